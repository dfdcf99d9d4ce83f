/*
 * Converts colours between "#RRGGBB" text and float channels, reading two hex digits per channel
 * and writing them back the same way.
 */
#include "game/base/HexColor.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<glm::vec4> HexColor::Parse(std::string_view text) {
    // The exact length makes the fixed indices 1 to 6 below valid.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = Digit(text[1 + 2 * i]);
        const int low = Digit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, or about 0.502.
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return glm::vec4(channels[0], channels[1], channels[2], 1.0f);
}

std::string HexColor::Format(const glm::vec3& rgb) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int i = 0; i < 3; ++i) {
        // std::clamp would let a NaN through, so non-finite channels become 0 first.
        const float v = std::isfinite(rgb[i]) ? std::clamp(rgb[i], 0.0f, 1.0f) : 0.0f;
        // 0.5 gives 127.5, which rounds to 128, written "80".
        const int byte = static_cast<int>(std::lround(v * 255.0f));
        text += Digits[byte / 16];
        text += Digits[byte % 16];
    }
    return text;
}

} // namespace game
