#include "game/economy/LongExtensions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace game {

namespace {

struct Unit {
    int MinPow;
    const char* Suffix;
    float Divisor;
};

// Highest first; an exponent takes the first unit it reaches.
constexpr Unit Units[] = {
    {18, "Q", 1e18f}, {15, "q", 1e15f}, {12, "t", 1e12f},
    {9, "b", 1e9f},   {6, "m", 1e6f},   {3, "k", 1e3f},
};

// "#,0": the integer with a group separator every three digits.
std::string GroupedInteger(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

uint64_t PowerOfTen(int exponent) {
    uint64_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

} // namespace

std::string LongExtensions::FormatNumber(uint64_t num) {
    int pow = 0;
    const uint64_t shortened = MaxThreeSignificantDigits(num, pow);
    std::string text = Format(shortened, pow);
    // The decimal separator is a point in every locale.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

uint64_t LongExtensions::MaxThreeSignificantDigits(uint64_t amount, int& pow) {
    if (amount == 0) {
        pow = 0;
        return 0;
    }
    // Single precision on purpose: amounts just under a power of ten turn
    // into that power here, and the displayed unit follows from it.
    const float asFloat = static_cast<float>(amount);
    pow = static_cast<int>(std::log10(asFloat));
    const int cut = std::max(0, pow - 2);
    // pow is at most 19 (2^64 is below 1e20), so the divisor fits.
    const uint64_t divisor = PowerOfTen(cut);
    return amount / divisor * divisor;
}

std::string LongExtensions::Format(uint64_t shortened, int pow) {
    for (const Unit& unit : Units) {
        if (pow >= unit.MinPow) {
            const float quotient = static_cast<float>(shortened) / unit.Divisor;
            return FormatTwoDecimals(quotient) + unit.Suffix;
        }
    }
    return GroupedInteger(shortened);
}

std::string LongExtensions::FormatTwoDecimals(float value) {
    assert(std::isfinite(value) && value >= 0.0f && value < 1e17f);
    // A float has 24 significant bits and 100 needs 7, so the product is
    // exact in a double: the rounding below sees the float's true value,
    // not a decimal approximation of it.
    const double hundredths = static_cast<double>(value) * 100.0;
    double whole = std::floor(hundredths);
    if (hundredths - whole >= 0.5) whole += 1.0;
    const auto rounded = static_cast<uint64_t>(whole);

    std::ostringstream out;
    out << rounded / 100;
    const uint64_t fraction = rounded % 100;
    if (fraction != 0) {
        out << '.';
        if (fraction % 10 == 0)
            out << fraction / 10;
        else
            out << std::setw(2) << std::setfill('0') << fraction;
    }
    return out.str();
}

} // namespace game
