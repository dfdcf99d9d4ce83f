// engine/crypto against OpenSSL on arbitrary bytes: the first 16 are the
// key, the next 16 the IV, the rest the message. Both must give the same
// ciphertext, digest and Base64 text, take the message as ciphertext alike
// (refusing the same bad padding), and our Base64 must read its own text back.
#include "engine/crypto/Aes128Cbc.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::optional<Bytes> OpenSslCbc(bool encrypt, const uint8_t* key, const uint8_t* iv, const Bytes& in) {
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    Bytes out(in.size() + 16);
    int update = 0;
    int final = 0;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
        EVP_CipherUpdate(context.get(), out.data(), &update, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + update, &final) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(update + final));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 32) return 0;
    engine::Aes128Cbc::Key key{};
    engine::Aes128Cbc::Iv iv{};
    for (size_t i = 0; i < 16; ++i) {
        key[i] = data[i];
        iv[i] = data[16 + i];
    }
    const Bytes message(data + 32, data + size);

    if (std::optional<Bytes>(engine::Aes128Cbc::Encrypt(key, iv, message)) != OpenSslCbc(true, key.data(), iv.data(), message))
        std::abort();
    if (engine::Aes128Cbc::Decrypt(key, iv, message) != OpenSslCbc(false, key.data(), iv.data(), message))
        std::abort();

    engine::Md5::Digest digest{};
    unsigned int digestSize = 0;
    EVP_Digest(message.data(), message.size(), digest.data(), &digestSize, EVP_md5(), nullptr);
    if (engine::Md5::Of(message) != digest) std::abort();

    std::string theirs(4 * ((message.size() + 2) / 3) + 1, '\0');
    theirs.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(theirs.data()), message.data(),
                                                      static_cast<int>(message.size()))));
    const std::string ours = engine::Base64::Encode(message);
    if (ours != theirs) std::abort();
    std::string reason;
    if (engine::Base64::Decode(ours, reason) != message) std::abort();
    return 0;
}
