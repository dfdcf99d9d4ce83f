#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// AES-128 in CBC mode with PKCS#7 padding: what the common command-line and
// library defaults for "aes-128-cbc" produce, byte for byte.
class Aes128Cbc {
public:
    using Key = std::array<uint8_t, 16>;
    using Iv = std::array<uint8_t, 16>;

    Aes128Cbc() = delete;

    // Always one to sixteen bytes longer than `plain`, a whole number of blocks.
    static std::vector<uint8_t> Encrypt(const Key& key, const Iv& iv, std::span<const uint8_t> plain);
    // nullopt when the input is empty, not whole blocks, or its padding does
    // not check out (the wrong key, or damaged data).
    static std::optional<std::vector<uint8_t>> Decrypt(const Key& key, const Iv& iv, std::span<const uint8_t> cipher);
};

} // namespace engine
