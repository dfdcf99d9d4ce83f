// The save's primitives from OpenSSL's EVP interface: desktop builds.
#include "game/economy/SaveCipher.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace game {

namespace {

// Lets unique_ptr free the context on each way out of Run, the failing ones included.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

constexpr size_t BlockSize = 16;
// EVP takes int lengths; keep well clear of them.
constexpr size_t MaxInput = static_cast<size_t>(INT_MAX) - 2 * BlockSize;

// Puts one whole message through EVP in either direction. PKCS#7 padding is EVP's default for this
// cipher, so it is not set here; when decrypting, the final step is the one that checks it.
std::optional<std::vector<uint8_t>> Run(bool encrypt, const SaveCipher::Block& key, const SaveCipher::Block& iv,
                                        std::span<const uint8_t> input) {
    if (input.size() > MaxInput) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    // The spare block is for padding: 16 bytes of input encrypt to 32, because input that already
    // ends on a block boundary gains a full block.
    std::vector<uint8_t> out(input.size() + BlockSize);
    int updateSize = 0;
    int finalSize = 0;
    // The calls depend on this order, and the chain stops at the first failure. The final step
    // writes behind what the update produced, hence the offset into the buffer.
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
        EVP_CipherUpdate(context.get(), out.data(), &updateSize, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + updateSize, &finalSize) != 1)
        return std::nullopt;
    // Trims the buffer to what was produced: 32 bytes of ciphertext holding 20 bytes of text start
    // with a 48-byte buffer and end with 20.
    out.resize(static_cast<size_t>(updateSize) + static_cast<size_t>(finalSize));
    return out;
}

} // namespace

std::string_view SaveCipher::Implementation() { return "OpenSSL"; }

std::optional<SaveCipher::Block> SaveCipher::Md5(std::string_view text) {
    Block digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 || size != digest.size())
        return std::nullopt;
    return digest;
}

std::optional<std::vector<uint8_t>> SaveCipher::Encrypt(const Block& key, const Block& iv,
                                                        std::span<const uint8_t> plain) {
    return Run(true, key, iv, plain);
}

std::optional<std::vector<uint8_t>> SaveCipher::Decrypt(const Block& key, const Block& iv,
                                                        std::span<const uint8_t> cipher) {
    // Refused before EVP, exactly as the own implementation refuses them.
    if (cipher.empty() || cipher.size() % BlockSize != 0) return std::nullopt;
    return Run(false, key, iv, cipher);
}

std::string SaveCipher::Base64(std::span<const uint8_t> bytes) {
    // Base64 turns three bytes into four characters, so the input is limited to three quarters of
    // MaxInput to keep the int result in range.
    if (bytes.size() > MaxInput / 4 * 3) return {};
    // EVP_EncodeBlock also writes a terminating NUL that its result does not count. For 16 bytes
    // that is 24 characters plus one, and the resize below drops the extra.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    if (written < 0) return {};
    out.resize(static_cast<size_t>(written));
    return out;
}

} // namespace game
