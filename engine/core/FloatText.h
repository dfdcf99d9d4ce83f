#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Floats as text and back, exactly. std::to_chars/from_chars where the
// standard library has them for floats; a standard library without (libc++
// before 14, the browser build's) gets the same answers from the C library.
class FloatText {
public:
    // The shortest text that reads back as the same float ("0.1", "1e+20").
    static std::string Shortest(float value);
    // The whole text as a plain decimal ("12", "0.5", "-3.25"; no exponent,
    // no leading '+' or blanks), or nothing. Too large reads as nothing.
    static std::optional<float> ParseFixed(std::string_view text);

    // A number as JSON writes one (checked by the caller: an optional minus,
    // digits, an optional fraction and exponent) as the nearest double, or
    // nothing when it lies beyond a double's range either way.
    static std::optional<double> ParseDouble(std::string_view text);

    // The C library's way, built everywhere so the desktop's tests hold it
    // to the standard one.
    static std::string ShortestByCLibrary(float value);
    static std::optional<float> ParseFixedByCLibrary(std::string_view text);
    static std::optional<double> ParseDoubleByCLibrary(std::string_view text);
};

} // namespace engine
