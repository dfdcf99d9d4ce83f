/*
 * Hashes bytes by xor and multiply; JSON goes through its compact text.
 */
#include "game/scene/ContentHash.h"

#include <cstdint>

namespace game {

std::string ContentHash::OfBytes(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        // A plain char may be signed, so without the cast byte 0xE9 would sign-extend and disturb
        // the upper bits too.
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<size_t>(i)] = Digits[hash & 0xf];
        hash >>= 4;
    }
    return text;
}

std::string ContentHash::OfJson(const engine::JsonDocument& json) { return OfBytes(json.Compact(json.Root())); }

} // namespace game
