#pragma once

#include <nlohmann/json.hpp>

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
    static std::string OfJson(const nlohmann::ordered_json& json);
};

} // namespace game
