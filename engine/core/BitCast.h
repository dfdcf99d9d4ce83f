#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

namespace engine {

// std::bit_cast, where the standard library has it; a copy of the bytes in a
// library without it (libc++ before 14, the browser build's). Same result.
template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

} // namespace engine
