/*
 * Checks the AES-128 block cipher and its CBC mode against published vectors, then by round trips
 * and refusals. Hex literals become bytes through FromHex and Array16, pass through Encrypt, and
 * are compared as hex or fed back to Decrypt. Decrypt gives an optional, so a bad ciphertext is
 * told apart from an empty plaintext.
 */
#include "engine/crypto/Aes128.h"
#include "engine/crypto/Aes128Cbc.h"

#include "support/Hex.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> out;
    // Takes two digits at a time, so an odd digit at the end is dropped: "abc" gives the one byte
    // 0xab.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

using testing_support::Hex;

std::array<uint8_t, 16> Array16(std::string_view hex) {
    const std::vector<uint8_t> bytes = FromHex(hex);
    std::array<uint8_t, 16> out{};
    // The checked at() throws when the literal holds fewer than sixteen bytes, instead of leaving
    // a key or block partly zero. Bytes past the sixteenth are ignored.
    for (size_t i = 0; i < out.size(); ++i) out[i] = bytes.at(i);
    return out;
}

// FIPS-197, appendix C.1.
TEST(Aes128, EncryptsAndDecryptsTheReferenceBlock) {
    const Aes128 aes(Array16("000102030405060708090a0b0c0d0e0f"));
    const Aes128::Block cipher = aes.Encrypt(Array16("00112233445566778899aabbccddeeff"));
    EXPECT_EQ(Hex(cipher), "69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(Hex(aes.Decrypt(cipher)), "00112233445566778899aabbccddeeff");
}

// NIST SP 800-38A, F.2.1 (four whole blocks), then the block of padding
// sixteen bytes of 0x10 make.
TEST(Aes128Cbc, EncryptsTheReferenceVectorAndAddsAWholeBlockOfPadding) {
    const auto key = Array16("2b7e151628aed2a6abf7158809cf4f3c");
    const auto iv = Array16("000102030405060708090a0b0c0d0e0f");
    const std::vector<uint8_t> plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                               "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::vector<uint8_t> cipher = Aes128Cbc::Encrypt(key, iv, plain);
    EXPECT_EQ(Hex(cipher), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                           "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"
                           "8cb82807230e1321d3fae00d18cc2012");
    EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, cipher), plain);
}

// The lengths sit on both sides of the block edges, where padding goes wrong first. A length of 15
// gives 16 bytes, 16 gives 32, and 1000 gives (62 + 1) * 16 = 1008.
TEST(Aes128Cbc, PadsEveryLengthToTheNextWholeBlock) {
    const auto key = Array16("000102030405060708090a0b0c0d0e0f");
    const auto iv = Array16("f0e0d0c0b0a090807060504030201000");
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        const std::vector<uint8_t> plain(length, 0x5a);
        const std::vector<uint8_t> cipher = Aes128Cbc::Encrypt(key, iv, plain);
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, cipher), plain) << length;
    }
}

TEST(Aes128Cbc, RefusesWhatIsNotWholeBlocksOrBadlyPadded) {
    const auto key = Array16("000102030405060708090a0b0c0d0e0f");
    const auto iv = Array16("000102030405060708090a0b0c0d0e0f");
    // Padding is added even to an empty plaintext, so a real ciphertext has at least one block and
    // an empty one is refused.
    EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, {}), std::nullopt);
    EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, std::vector<uint8_t>(15, 1)), std::nullopt);
    EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, std::vector<uint8_t>(17, 1)), std::nullopt);

    const std::vector<uint8_t> cipher = Aes128Cbc::Encrypt(key, iv, std::vector<uint8_t>(20, 7));
    // The wrong key scrambles the padding.
    EXPECT_EQ(Aes128Cbc::Decrypt(Array16("ffffffffffffffffffffffffffffffff"), iv, cipher), std::nullopt);
    // A bit flipped in the block before the last flips the same bit of the
    // padding (twelve bytes of 0x0c here).
    std::vector<uint8_t> damaged = cipher;
    // Twenty bytes encrypt to 32, so this is index 15, the last byte of the first block. CBC XORs
    // it into the last plaintext byte, turning 0x0c into 0x0d, which claims thirteen padding bytes
    // where the others still say 0x0c.
    damaged[damaged.size() - 17] ^= 0x01;
    EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, damaged), std::nullopt);
}

} // namespace
} // namespace engine
