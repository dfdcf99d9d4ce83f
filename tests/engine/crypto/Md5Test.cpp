#include "engine/crypto/Md5.h"

#include "support/Hex.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace engine {
namespace {

using testing_support::Hex;

std::string Md5Hex(std::string_view text) {
    return Hex(Md5::Of({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
}

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, GivesTheReferenceDigests) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Md5Hex("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
    EXPECT_EQ(Md5Hex("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              "d174ab98d277d9f5a5611c2c9f419d9f");
    EXPECT_EQ(Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

// 55 bytes leave room for the length in the last block, 56 do not; 64 is a
// whole block and its padding takes a block of its own.
TEST(Md5, PadsAtTheBlockEdges) {
    EXPECT_EQ(Md5Hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(Md5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

} // namespace
} // namespace engine
