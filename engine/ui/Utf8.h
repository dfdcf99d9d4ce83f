#pragma once

#include <string>
#include <string_view>

namespace engine {

// UTF-8 reading for text layout. Broken sequences read as U+FFFD, one per
// bad byte, so a mangled string still lays out and never reads past its end.
class Utf8 {
public:
    static constexpr char32_t Replacement = 0xFFFD;

    // The character at `at`, moving `at` past it.
    static char32_t Next(std::string_view text, size_t& at);
    static std::u32string Decode(std::string_view text);
};

} // namespace engine
