/*
 * Checks Base64 in both directions over text, and the strictness of decoding. The two helpers turn
 * strings into bytes and back, so that the tables can hold plain literals. Decoding reports
 * failure by an empty optional and explains it through the reason argument.
 */
#include "engine/crypto/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

std::string Encode(std::string_view text) {
    return Base64::Encode({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// An empty optional means refusal, while an empty string is a good result, as the first reference
// case needs.
std::optional<std::string> Decode(std::string_view text, std::string& reason) {
    const auto bytes = Base64::Decode(text, reason);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// RFC 4648, section 10.
TEST(Base64, EncodesAndDecodesTheReferenceVectors) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Encode(plain), encoded);
        std::string reason;
        EXPECT_EQ(Decode(encoded, reason), std::optional<std::string>(plain)) << encoded;
    }
    // Both ends of the alphabet.
    EXPECT_EQ(Encode("\xfb\xff\xbf"), "+/+/");
}

TEST(Base64, RefusesWhatIsNotStrictBase64WithAReason) {
    // Some inputs break more than one rule, so the table also fixes which reason wins. "Zm9v\n"
    // has five characters and is refused for its length, not for the newline.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Zm9", "its length is not a multiple of 4"},
        {"Zm 9", "a character outside the Base64 alphabet"},
        {"Zm9v\n", "its length is not a multiple of 4"},
        {"Z===", "'=' before the end"},
        {"Zg==Zm9v", "'=' before the end"},
        {"Zm-v", "a character outside the Base64 alphabet"},
    };
    for (const auto& [text, why] : cases) {
        std::string reason;
        EXPECT_EQ(Decode(text, reason), std::nullopt) << text;
        EXPECT_EQ(reason, why) << text;
    }
}

} // namespace
} // namespace engine
