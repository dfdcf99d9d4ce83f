#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard Base64 (RFC 4648: "+" and "/", "=" padding, no line breaks).
class Base64 {
public:
    Base64() = delete;

    static std::string Encode(std::span<const uint8_t> bytes);
    // Strict, so that damage shows up here with a clear reason: the length
    // must be a multiple of 4, every character in the alphabet, "=" only as
    // the last one or two. nullopt with `reason` set otherwise. Unused low
    // bits of a padded group are ignored, as other decoders do.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text, std::string& reason);
};

} // namespace engine
