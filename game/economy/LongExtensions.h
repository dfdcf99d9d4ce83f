#pragma once

#include <cstdint>
#include <string>

namespace game {

// The short form of a coin amount shown everywhere in the interface: three
// significant digits at most, cut (never rounded up) so a player is never
// shown more coins than they have, followed by a unit suffix.
//
// The arithmetic is deliberately single precision, the way players have
// always seen it; near powers of ten that costs a digit ("99m" for
// 99,999,999), and changing it would change every number on screen.
class LongExtensions {
public:
    LongExtensions() = delete;

    // 1234 -> "1.23k", 15500 -> "15.5k", 2500000 -> "2.5m", 2^64-1 -> "18.4Q".
    static std::string FormatNumber(uint64_t num);

    // Cuts the amount to its first three significant digits. `pow` receives
    // the decimal exponent the unit is picked by: the single-precision
    // base-10 logarithm of the amount, truncated (0 for 0).
    static uint64_t MaxThreeSignificantDigits(uint64_t amount, int& pow);

    // The value with at most two decimals, trailing zeros and point dropped,
    // rounded half away from zero on the value the float really holds
    // (1.005f holds 1.00499999..., so it reads "1"; 0.125f reads "0.13").
    // Expects a finite value in [0, 1e17).
    static std::string FormatTwoDecimals(float value);

private:
    static std::string Format(uint64_t shortened, int pow);
};

} // namespace game
