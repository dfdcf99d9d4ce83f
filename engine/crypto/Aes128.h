#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The AES block cipher (FIPS-197) with a 128-bit key: one 16-byte block at a
// time. Modes and padding are Aes128Cbc's business. Table-driven and not
// hardened against timing: it guards files on the player's own device.
class Aes128 {
public:
    using Key = std::array<uint8_t, 16>;
    using Block = std::array<uint8_t, 16>;

    explicit Aes128(const Key& key);

    Block Encrypt(const Block& plain) const;
    Block Decrypt(const Block& cipher) const;

private:
    static constexpr int Rounds = 10;
    std::array<Block, Rounds + 1> m_RoundKeys{};
};

} // namespace engine
