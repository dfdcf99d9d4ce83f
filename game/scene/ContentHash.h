#pragma once

#include "engine/core/JsonDocument.h"

#include <string>
#include <string_view>

namespace game {

// Fingerprint of authored data, stored in the files baked from it so the
// game can tell a stale bake. Taken over the parsed JSON (compact, keys in
// file order), so re-indenting or changing line endings keeps it.
class ContentHash {
public:
    ContentHash() = delete;

    // 64-bit FNV-1a as 16 lower-case hex digits.
    static std::string OfBytes(std::string_view bytes);
    // Of the document as the JSON library writes it compact (`dump()`).
    static std::string OfJson(const engine::JsonDocument& json);
};

} // namespace game
