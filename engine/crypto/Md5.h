#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace engine {

// The MD5 digest (RFC 1321). Only for formats that already depend on it, such
// as the save file's key derivation; it is long broken as a secure hash.
class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5() = delete;
    static Digest Of(std::span<const uint8_t> bytes);
};

} // namespace engine
