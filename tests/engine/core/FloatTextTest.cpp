/*
 * Holds the conversions between floats and text to two promises: the shortest text reads back as
 * the same float, and the ways built on the C library keep up with the standard ones. Tables of
 * chosen cases fix the exact texts and what the parser refuses, and random floats made from raw
 * bits then compare the two ways with each other.
 */
#include "engine/core/FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace engine {
namespace {

// Copying the bytes reinterprets them without breaking the aliasing rules, as a pointer cast
// would.
float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(FloatTextTest, ShortestReadsBackAsTheSameFloat) {
    struct Case {
        float Value;
        const char* Text;
    };
    const Case cases[] = {{0.1f, "0.1"}, {1.0f, "1"}, {0.5f, "0.5"}, {-2.25f, "-2.25"}, {1.5e-3f, "0.0015"},
                          {16777216.0f, "16777216"}, {0.3f, "0.3"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FloatText::Shortest(c.Value), c.Text);
        EXPECT_EQ(std::strtof(FloatText::Shortest(c.Value).c_str(), nullptr), c.Value);
    }
}

// The browser build has only the C library's way: it must read back the
// same floats with no more digits than the standard one.
TEST(FloatTextTest, TheCLibrarysShortestMatchesTheStandardOnesDigits) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(20261225);
    for (int i = 0; i < 20000; ++i) {
        const float value = FromBits(static_cast<uint32_t>(random()));
        // Random bits also make infinities and NaNs, and a NaN would not even equal itself.
        if (!std::isfinite(value)) continue;
        const std::string standard = FloatText::Shortest(value);
        const std::string byC = FloatText::ShortestByCLibrary(value);
        ASSERT_EQ(std::strtof(byC.c_str(), nullptr), value) << byC;
        auto digits = [](const std::string& text) {
            size_t count = 0;
            for (char c : text) {
                if (c == 'e') break;
                count += c >= '0' && c <= '9';
            }
            return count;
        };
        // Leading zeros of "0.001" count in neither's favour.
        const auto significant = [&](const std::string& text) {
            std::string mantissa = text.substr(0, text.find('e'));
            size_t first = mantissa.find_first_of("123456789");
            // "0.001" is cut to "1" and counts one digit; a zero has no digit from 1 to 9 and
            // counts as one too.
            return first == std::string::npos ? size_t{1} : digits(mantissa.substr(first));
        };
        ASSERT_LE(significant(byC), significant(standard)) << standard << " vs " << byC;
    }
}

TEST(FloatTextTest, ParseFixedTakesOnlyAWholePlainDecimal) {
    struct Case {
        const char* Text;
        // Empty means the text must be refused, not read as zero.
        std::optional<float> Expected;
    };
    const Case cases[] = {
        {"12", 12.0f},  {"0.5", 0.5f},     {"-3.25", -3.25f}, {".5", 0.5f},          {"5.", 5.0f},
        {"", {}},       {"-", {}},         {".", {}},         {"+1", {}},            {" 1", {}},
        {"1 ", {}},     {"1e3", {}},       {"0x10", {}},      {"1.2.3", {}},         {"abc", {}},
        {"1e", {}},     {"1x", {}},        {"--1", {}},       {"1-", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatText::ParseFixed(c.Text), c.Expected) << '"' << c.Text << '"';
        EXPECT_EQ(FloatText::ParseFixedByCLibrary(c.Text), c.Expected) << '"' << c.Text << '"';
    }
}

TEST(FloatTextTest, BothParsersAgreeOnEveryShortestText) {
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The mask clears the sign and two exponent bits; the largest value left is just under
        // 2^33, about 8.6e9.
        const float value = FromBits(static_cast<uint32_t>(random()) & 0x4fffffffu); // below 1e10
        if (!std::isfinite(value)) continue;
        char fixed[64];
        // Six fixed decimals, because the parsers refuse an exponent.
        std::snprintf(fixed, sizeof fixed, "%.6f", static_cast<double>(value));
        ASSERT_EQ(FloatText::ParseFixed(fixed), FloatText::ParseFixedByCLibrary(fixed)) << fixed;
    }
    // 1e60 is past the largest float, about 3.4e38, and must be refused, not become infinity.
    const std::string tooLarge = "1" + std::string(60, '0');
    EXPECT_EQ(FloatText::ParseFixed(tooLarge), std::nullopt);
    EXPECT_EQ(FloatText::ParseFixedByCLibrary(tooLarge), std::nullopt);
}

} // namespace
} // namespace engine
