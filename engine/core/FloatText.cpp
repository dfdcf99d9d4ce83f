/*
 * Converts floating-point numbers to text and back. The public functions use to_chars and
 * from_chars where the standard library has them for floating point, and otherwise pass to the C
 * library versions, which are built either way. The readers report failure as an empty optional.
 */
#include "engine/core/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

// Tries 1 to 8 digits and returns the first text that reads back as the same float: 0.1f stops at
// one digit, 16777216 needs all eight. NaN equals nothing, so it falls through to the last format.
std::string FloatText::ShortestByCLibrary(float value) {
    // Nine significant digits always read back; fewer often do.
    char buffer[32];
    for (int digits = 1; digits < 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::optional<float> FloatText::ParseFixedByCLibrary(std::string_view text) {
    // The C reader takes more (blanks, '+', exponents, hex, "inf"): check the form first.
    size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    size_t digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Lets "5." and "-.5" through, but not "", "-" or ".".
    if (digits == 0) return std::nullopt;
    const std::string copy(text);
    // strtof sets errno on a range error but doesn't clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const float value = std::strtof(copy.c_str(), nullptr);
    if (errno == ERANGE) return std::nullopt;
    return value;
}

std::optional<double> FloatText::ParseDoubleByCLibrary(std::string_view text) {
    char copy[128]; // the C reader wants an ending zero; longer numbers take the slow way
    std::string slow;
    const char* terminated = copy;
    // Strictly less, to leave room for the zero: 127 characters fit, 128 go to the string.
    if (text.size() < sizeof copy) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    } else {
        slow.assign(text);
        terminated = slow.c_str();
    }
    errno = 0;
    const double value = std::strtod(terminated, nullptr);
    if (errno == ERANGE) return std::nullopt;
    return value;
}

#if defined(__cpp_lib_to_chars)

std::string FloatText::Shortest(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no ending zero, so the length comes from the returned pointer.
    return std::string(buffer, result.ptr);
}

std::optional<float> FloatText::ParseFixed(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The whole text must be used: in "1e3" the fixed format stops at the "e", so it is refused.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> FloatText::ParseDouble(std::string_view text) {
    double value = 0.0;
    // The default format takes exponents, so here "1e3" gives 1000.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

#else

std::string FloatText::Shortest(float value) { return ShortestByCLibrary(value); }
std::optional<float> FloatText::ParseFixed(std::string_view text) { return ParseFixedByCLibrary(text); }
std::optional<double> FloatText::ParseDouble(std::string_view text) { return ParseDoubleByCLibrary(text); }

#endif

} // namespace engine
