// Our MD5, AES-128-CBC and Base64 stand in for OpenSSL's in builds without
// it, and a save written by one must read with the other: the same bytes out
// for the same bytes in, and the same refusals.
#include "engine/crypto/Aes128Cbc.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"

#include <gtest/gtest.h>

#ifdef PIECEWORK_HAVE_OPENSSL
#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

std::optional<Bytes> OpenSslCbc(bool encrypt, const Aes128Cbc::Key& key, const Aes128Cbc::Iv& iv, const Bytes& in) {
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    Bytes out(in.size() + 16);
    int update = 0;
    int final = 0;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
        EVP_CipherUpdate(context.get(), out.data(), &update, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + update, &final) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(update + final));
    return out;
}

Md5::Digest OpenSslMd5(const Bytes& in) {
    Md5::Digest digest{};
    unsigned int size = 0;
    EVP_Digest(in.data(), in.size(), digest.data(), &size, EVP_md5(), nullptr);
    return digest;
}

std::string OpenSslBase64(const Bytes& in) {
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), in.data(), static_cast<int>(in.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

struct Random {
    std::mt19937 engine{20261225};
    Bytes Take(size_t count) {
        Bytes out(count);
        for (uint8_t& b : out) b = static_cast<uint8_t>(engine());
        return out;
    }
    std::array<uint8_t, 16> Block() {
        std::array<uint8_t, 16> out{};
        for (uint8_t& b : out) b = static_cast<uint8_t>(engine());
        return out;
    }
};

constexpr size_t Lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 255, 4096, 4099, 5000};

TEST(CryptoMatchesOpenSsl, Md5AndBase64GiveTheSameBytes) {
    Random random;
    for (size_t length : Lengths) {
        for (int round = 0; round < 8; ++round) {
            const Bytes in = random.Take(length);
            EXPECT_EQ(Md5::Of(in), OpenSslMd5(in)) << length;
            EXPECT_EQ(Base64::Encode(in), OpenSslBase64(in)) << length;
            std::string reason;
            EXPECT_EQ(Base64::Decode(OpenSslBase64(in), reason), in) << length;
        }
    }
}

TEST(CryptoMatchesOpenSsl, CbcEncryptsAndDecryptsToTheSameBytesWithRandomKeysAndIvs) {
    Random random;
    for (size_t length : Lengths) {
        for (int round = 0; round < 8; ++round) {
            const auto key = random.Block();
            const auto iv = random.Block();
            const Bytes plain = random.Take(length);
            const Bytes ours = Aes128Cbc::Encrypt(key, iv, plain);
            ASSERT_EQ(std::optional<Bytes>(ours), OpenSslCbc(true, key, iv, plain)) << length;
            EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, ours), std::optional<Bytes>(plain)) << length;
        }
    }
}

// Random ciphertext mostly has bad padding, one in about 256 good padding:
// both sides must refuse and accept the same ones, and agree on what a good
// one holds. Damage to a real ciphertext's last two blocks too.
TEST(CryptoMatchesOpenSsl, CbcRefusesAndAcceptsTheSameDamagedInput) {
    Random random;
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        const auto key = random.Block();
        const auto iv = random.Block();
        const Bytes cipher = random.Take(16 * (1 + round % 3));
        const std::optional<Bytes> ours = Aes128Cbc::Decrypt(key, iv, cipher);
        ASSERT_EQ(ours, OpenSslCbc(false, key, iv, cipher)) << round;
        accepted += ours.has_value();
    }
    EXPECT_GT(accepted, 0); // good padding was met, so that path was compared too

    const auto key = random.Block();
    const auto iv = random.Block();
    const Bytes cipher = Aes128Cbc::Encrypt(key, iv, random.Take(40));
    for (size_t at = cipher.size() - 32; at < cipher.size(); ++at) {
        for (uint8_t flip : {0x01, 0x10, 0x80, 0xff}) {
            Bytes damaged = cipher;
            damaged[at] ^= flip;
            EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, damaged), OpenSslCbc(false, key, iv, damaged)) << at;
        }
    }
    // Not whole blocks: refused by both.
    for (size_t length : {0u, 1u, 15u, 17u}) {
        const Bytes partial = random.Take(length);
        EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, partial), std::nullopt) << length;
        EXPECT_EQ(OpenSslCbc(false, key, iv, partial), std::nullopt) << length;
    }
}

} // namespace
} // namespace engine
#endif
