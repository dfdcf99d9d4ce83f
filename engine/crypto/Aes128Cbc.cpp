/*
 * Encrypts and decrypts whole byte sequences by chaining Aes128 blocks. Encrypt pads the input and
 * XORs each block with the previous cipher block, the IV standing in for the first; Decrypt
 * reverses this, then checks and strips the padding.
 */
#include "engine/crypto/Aes128Cbc.h"

#include "engine/crypto/Aes128.h"

#include <cstddef>

namespace engine {

namespace {

constexpr size_t BlockSize = 16;

} // namespace

std::vector<uint8_t> Aes128Cbc::Encrypt(const Key& key, const Iv& iv, std::span<const uint8_t> plain) {
    const Aes128 aes(key);
    // Ranges from 1 to 16: 5 bytes get 11 more, and 16 bytes get a full extra block, so the final
    // byte is a padding count in every case.
    const size_t padding = BlockSize - plain.size() % BlockSize;
    std::vector<uint8_t> out(plain.size() + padding);
    Aes128::Block chain = iv;
    for (size_t at = 0; at < out.size(); at += BlockSize) {
        Aes128::Block block{};
        for (size_t i = 0; i < BlockSize; ++i) {
            const size_t from = at + i;
            const uint8_t byte = from < plain.size() ? plain[from] : static_cast<uint8_t>(padding);
            block[i] = byte ^ chain[i];
        }
        chain = aes.Encrypt(block);
        for (size_t i = 0; i < BlockSize; ++i) out[at + i] = chain[i];
    }
    return out;
}

std::optional<std::vector<uint8_t>> Aes128Cbc::Decrypt(const Key& key, const Iv& iv,
                                                       std::span<const uint8_t> cipher) {
    // Turning away empty input here is also what makes out.back() below valid.
    if (cipher.empty() || cipher.size() % BlockSize != 0) return std::nullopt;
    const Aes128 aes(key);
    std::vector<uint8_t> out(cipher.size());
    Aes128::Block chain = iv;
    for (size_t at = 0; at < cipher.size(); at += BlockSize) {
        Aes128::Block block{};
        for (size_t i = 0; i < BlockSize; ++i) block[i] = cipher[at + i];
        const Aes128::Block plain = aes.Decrypt(block);
        for (size_t i = 0; i < BlockSize; ++i) out[at + i] = plain[i] ^ chain[i];
        // The chain carries the cipher block, not the decrypted one.
        chain = block;
    }
    // The last byte says how many bytes of padding there are, and each of
    // them must say the same.
    const uint8_t padding = out.back();
    // The range check keeps out.size() - padding from wrapping below zero.
    if (padding == 0 || padding > BlockSize) return std::nullopt;
    for (size_t i = out.size() - padding; i < out.size(); ++i)
        if (out[i] != padding) return std::nullopt;
    // A message that was all padding gives an empty vector, which is distinct from nullopt.
    out.resize(out.size() - padding);
    return out;
}

} // namespace engine
