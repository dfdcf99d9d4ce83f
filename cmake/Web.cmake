# The browser build (Debian's emscripten; the `web` preset). Its compiler
# sees only its own system headers, so the header-only libraries the code
# uses are handed over one folder each, never all of /usr/include (whose C
# library headers are the desktop's, not the browser's).
set(PIECEWORK_WEB_SYSTEM_INCLUDE "/usr/include" CACHE PATH "Where glm/, nlohmann/ and stb/ are (Debian: libglm-dev, nlohmann-json3-dev, libstb-dev)")
set(_web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${_web_headers})
foreach(_library glm nlohmann stb)
  if(NOT EXISTS ${PIECEWORK_WEB_SYSTEM_INCLUDE}/${_library})
    message(FATAL_ERROR "The browser build needs ${PIECEWORK_WEB_SYSTEM_INCLUDE}/${_library} (scripts/setup installs it)")
  endif()
  file(CREATE_LINK ${PIECEWORK_WEB_SYSTEM_INCLUDE}/${_library} ${_web_headers}/${_library} SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${_web_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_web_headers})

# Outside input is refused by throwing (JSON, content, saves) and caught
# where it enters, so the browser build keeps C++ exceptions on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# libc++ 13 has coroutines only under std::experimental (engine/routine/
# Coroutine.h chooses); its compiler warns at every routine that this goes
# away in the next version, which is the desktop's.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A routine that ends hands control straight to the one waiting on it
# (symmetric transfer), which WebAssembly does as a tail call; browsers have
# had them since 2023.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
