// The save's primitives from engine/crypto: builds without OpenSSL.
#include "game/economy/SaveCipher.h"

#include "engine/crypto/Aes128Cbc.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"

namespace game {

std::string_view SaveCipher::Implementation() { return "own"; }

// The characters are viewed as bytes in place, with the length passed along, so an embedded NUL
// does not end the input.
std::optional<SaveCipher::Block> SaveCipher::Md5(std::string_view text) {
    return engine::Md5::Of({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// This layer sets no size limit of its own, whereas the OpenSSL build returns nullopt for input
// close to INT_MAX.
std::optional<std::vector<uint8_t>> SaveCipher::Encrypt(const Block& key, const Block& iv,
                                                        std::span<const uint8_t> plain) {
    return engine::Aes128Cbc::Encrypt(key, iv, plain);
}

// Nothing is tested before the call, so refusing empty input, partial blocks and bad padding rests
// on engine::Aes128Cbc.
std::optional<std::vector<uint8_t>> SaveCipher::Decrypt(const Block& key, const Block& iv,
                                                        std::span<const uint8_t> cipher) {
    return engine::Aes128Cbc::Decrypt(key, iv, cipher);
}

std::string SaveCipher::Base64(std::span<const uint8_t> bytes) { return engine::Base64::Encode(bytes); }

} // namespace game
