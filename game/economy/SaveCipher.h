#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The primitives the save file is made of: MD5, AES-128-CBC with PKCS#7
// padding, Base64. OpenSSL provides them where it is there; builds without
// it (the browser), or with PIECEWORK_OWN_CRYPTO, use engine/crypto, which
// the differential tests hold to the same bytes.
class SaveCipher {
public:
    using Block = std::array<uint8_t, 16>;

    SaveCipher() = delete;

    // Which implementation this build uses, for the log ("OpenSSL" or "own").
    static std::string_view Implementation();

    static std::optional<Block> Md5(std::string_view text);
    // nullopt only when the implementation itself fails.
    static std::optional<std::vector<uint8_t>> Encrypt(const Block& key, const Block& iv,
                                                       std::span<const uint8_t> plain);
    // nullopt when the input is not whole blocks or its padding is wrong.
    static std::optional<std::vector<uint8_t>> Decrypt(const Block& key, const Block& iv,
                                                       std::span<const uint8_t> cipher);
    static std::string Base64(std::span<const uint8_t> bytes);
};

} // namespace game
