# Our own targets build with strict warnings, treated as errors.
function(piecework_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
      -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
      -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false -Wrestrict and -Wstringop-overflow inside
    # libstdc++'s string and vector code at -O2 and above (GCC bugs 105329,
    # 106199), and false -Wnull-dereference inside <streambuf>; keep the null
    # check in debug builds, where it is quiet.
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow
                           $<$<CONFIG:Debug>:-Wnull-dereference>)
  else()
    target_compile_options(${target} PRIVATE -Wnull-dereference)
  endif()
endfunction()
