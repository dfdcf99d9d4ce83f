#include "game/economy/LongExtensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace game {
namespace {

struct NumberCase {
    uint64_t Amount;
    const char* Expected;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) { return out << c.Amount << " -> " << c.Expected; }

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, ShowsThreeDigitsCutWithUnit) {
    EXPECT_EQ(LongExtensions::FormatNumber(GetParam().Amount), GetParam().Expected);
}

// How the expected values come about. Up to 2^24 an amount is exact as a
// float; above, it rounds to the nearest float, and from 10^8 on that is
// 10^k itself for 10^k - 1 and 10^k + 1 (the float spacing there is 8 or
// more). The logarithm is single precision: just below 7 the floats are
// 2^-21 (4.8e-7) apart, so log10(9999999) = 7 - 4.3e-8 rounds to 7.0, while
// log10(999999) = 6 - 4.3e-7 rounds to 6 - 4.8e-7 and stays below 6.
INSTANTIATE_TEST_SUITE_P(Examples, FormatNumberTest,
    ::testing::Values(
        NumberCase{0, "0"},
        NumberCase{7, "7"},
        NumberCase{999, "999"},
        NumberCase{1000, "1k"},
        NumberCase{1005, "1k"},          // cut to 1000, not rounded
        NumberCase{1050, "1.05k"},       // 1.05f is 1.04999995..., still "1.05" at two decimals
        NumberCase{1234, "1.23k"},
        NumberCase{1299, "1.29k"},       // cut, never rounded up to 1.3k
        NumberCase{15500, "15.5k"},
        NumberCase{123456, "123k"},
        NumberCase{999999, "999k"},
        NumberCase{2500000, "2.5m"},
        NumberCase{12345678901, "12.3b"},
        NumberCase{1000000000000000, "1q"},
        NumberCase{99999999, "99m"},     // the float is exactly 1e8: pow 8, cut to 99000000
        NumberCase{999999999, "0.99b"}));// the float is exactly 1e9: pow 9, so billions

INSTANTIATE_TEST_SUITE_P(PowersOfTen, FormatNumberTest,
    ::testing::Values(
        NumberCase{9, "9"}, NumberCase{10, "10"}, NumberCase{11, "11"},
        NumberCase{99, "99"}, NumberCase{100, "100"}, NumberCase{101, "101"},
        NumberCase{1001, "1k"},
        NumberCase{9999, "9.99k"}, NumberCase{10000, "10k"}, NumberCase{10001, "10k"},
        NumberCase{99999, "99.9k"}, NumberCase{100000, "100k"}, NumberCase{100001, "100k"},
        NumberCase{1000000, "1m"}, NumberCase{1000001, "1m"},
        // log10f rounds up to 7 (see above), so one more digit is cut.
        NumberCase{9999999, "9.9m"}, NumberCase{10000000, "10m"}, NumberCase{10000001, "10m"},
        NumberCase{100000000, "100m"}, NumberCase{100000001, "100m"},
        NumberCase{1000000000, "1b"}, NumberCase{1000000001, "1b"},
        // From here 10^k - 1 becomes the float of 10^k: pow k, cut to 99 * 10^(k-2).
        NumberCase{9999999999, "9.9b"}, NumberCase{10000000000, "10b"}, NumberCase{10000000001, "10b"},
        // 1e11 is not a float; the nearest is 99999997952, whose log10 (11 - 9e-9) still rounds to 11.
        NumberCase{99999999999, "99b"}, NumberCase{100000000000, "100b"}, NumberCase{100000000001, "100b"},
        NumberCase{999999999999, "0.99t"}, NumberCase{1000000000000, "1t"}, NumberCase{1000000000001, "1t"},
        NumberCase{9999999999999, "9.9t"}, NumberCase{10000000000000, "10t"}, NumberCase{10000000000001, "10t"},
        NumberCase{99999999999999, "99t"}, NumberCase{100000000000000, "100t"},
        NumberCase{100000000000001, "100t"},
        NumberCase{999999999999999, "0.99q"}, NumberCase{1000000000000001, "1q"},
        NumberCase{9999999999999999, "9.9q"}, NumberCase{10000000000000000, "10q"},
        NumberCase{10000000000000001, "10q"},
        NumberCase{99999999999999999, "99q"}, NumberCase{100000000000000000, "100q"},
        NumberCase{100000000000000001, "100q"},
        NumberCase{999999999999999999, "0.99Q"}, NumberCase{1000000000000000000, "1Q"},
        NumberCase{1000000000000000001, "1Q"},
        NumberCase{9999999999999999999u, "9.9Q"}, NumberCase{10000000000000000000u, "10Q"},
        NumberCase{10000000000000000001u, "10Q"}));

INSTANTIATE_TEST_SUITE_P(LargestAmounts, FormatNumberTest,
    ::testing::Values(
        // The float of 2^64 - 1 is 2^64 (log10 19.27): pow 19, cut to 184 * 10^17.
        NumberCase{std::numeric_limits<uint64_t>::max(), "18.4Q"},
        NumberCase{std::numeric_limits<uint64_t>::max() - 1, "18.4Q"},
        NumberCase{18000000000000000000u, "18Q"},
        // 2^63 - 1 and 2^63 share a float; both cut to 922 * 10^16.
        NumberCase{9223372036854775807u, "9.22Q"},
        NumberCase{9223372036854775808u, "9.22Q"},
        // 2^53 + 1 is past exact doubles, yet the integer cut keeps the digits right.
        NumberCase{9007199254740993u, "9q"},
        // 2^24 + 1 is the first amount that is not exact as a float.
        NumberCase{16777217, "16.7m"}));

struct ShortenCase {
    uint64_t Amount;
    uint64_t Shortened;
    int Pow;
};

std::ostream& operator<<(std::ostream& out, const ShortenCase& c) { return out << c.Amount; }

class MaxThreeSignificantDigitsTest : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(MaxThreeSignificantDigitsTest, CutsAndReportsExponent) {
    int pow = -1;
    EXPECT_EQ(LongExtensions::MaxThreeSignificantDigits(GetParam().Amount, pow), GetParam().Shortened);
    EXPECT_EQ(pow, GetParam().Pow);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaxThreeSignificantDigitsTest,
    ::testing::Values(
        ShortenCase{0, 0, 0},
        ShortenCase{1, 1, 0},
        ShortenCase{999, 999, 2},
        ShortenCase{1000, 1000, 3},
        ShortenCase{98765, 98700, 4},
        ShortenCase{999999, 999000, 5},
        ShortenCase{9999999, 9900000, 7},     // the logarithm rounds up to 7
        ShortenCase{99999999, 99000000, 8},   // the float itself is 1e8
        ShortenCase{123456789012345678u, 123000000000000000u, 17},
        ShortenCase{std::numeric_limits<uint64_t>::max(), 18400000000000000000u, 19}));

struct DecimalsCase {
    float Value;
    const char* Expected;
};

std::ostream& operator<<(std::ostream& out, const DecimalsCase& c) { return out << c.Value << " -> " << c.Expected; }

class FormatTwoDecimalsTest : public ::testing::TestWithParam<DecimalsCase> {};

TEST_P(FormatTwoDecimalsTest, RoundsHalfAwayFromZeroOnTheFloatsValue) {
    EXPECT_EQ(LongExtensions::FormatTwoDecimals(GetParam().Value), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTwoDecimalsTest,
    ::testing::Values(
        DecimalsCase{0.0f, "0"},
        DecimalsCase{0.5f, "0.5"},
        DecimalsCase{12.5f, "12.5"},
        DecimalsCase{1234.5f, "1234.5"},
        DecimalsCase{3.0f, "3"},
        DecimalsCase{0.001f, "0"},
        // Exact binary halves: half away from zero, where round-half-even
        // (what printf does) would give 0.12 and 0.62.
        DecimalsCase{0.125f, "0.13"},
        DecimalsCase{0.625f, "0.63"},
        DecimalsCase{0.375f, "0.38"},
        // The float holds slightly less than the decimal written here
        // (1.00499999523, 2.67499995232, 0.00499999989, 0.01499999966): down.
        DecimalsCase{1.005f, "1"},
        DecimalsCase{2.675f, "2.67"},
        DecimalsCase{0.005f, "0"},
        DecimalsCase{0.015f, "0.01"},
        // ... or slightly more (0.99500000477, 99.9950027466, 0.02500000037): up.
        DecimalsCase{0.995f, "1"},
        DecimalsCase{99.995f, "100"},
        DecimalsCase{0.025f, "0.03"},
        DecimalsCase{1.1f, "1.1"},
        DecimalsCase{16777216.0f, "16777216"}));

} // namespace
} // namespace game
