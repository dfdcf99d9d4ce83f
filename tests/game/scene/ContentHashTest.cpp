/*
 * Ties the content fingerprint down from two sides. The parameterised test demands that OfJson
 * agree with OfBytes over the compact dump of many kinds of document, and the plain test holds
 * OfBytes to known FNV-1a values. Without the second, a change that altered both functions alike
 * would go unnoticed.
 */
#include "game/scene/ContentHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::ContentHash;

// The fingerprint of a document is that of its compact text, whatever it
// holds and however long it is, since baked files store it.
class ContentHashOfJson : public ::testing::TestWithParam<const char*> {};

TEST_P(ContentHashOfJson, IsTheHashOfItsCompactText) {
    const auto json = nlohmann::ordered_json::parse(GetParam());
    EXPECT_EQ(ContentHash::OfJson(json), ContentHash::OfBytes(json.dump()));
}

// Builds an array of 3000 small objects, with a comma before each but the first. to_string writes
// six decimals, so the second is {"x":0.370000}, which the compact dump shortens to 0.37.
std::string Long() {
    std::string text = "[";
    for (int i = 0; i < 3000; ++i) text += (i ? "," : "") + std::string("{\"x\":") + std::to_string(i * 0.37) + "}";
    return text + "]";
}
// The test parameter is a bare pointer into this string, so it must live at namespace scope and
// stay unchanged for the whole run.
const std::string LongText = Long();

INSTANTIATE_TEST_SUITE_P(Documents, ContentHashOfJson,
                         ::testing::Values("{}", "[]", "null", "0", R"({"b":1,"a":2})",
                                           R"({"name":"Barn","position":[2,0,-1.4],"IsBig":false,"n":null})",
                                           R"({"f":[0.1,1e-7,123456789.125,-0.0,3.0]})",
                                           R"({"s":"quote \" slash \\ tab \t line \n é ☃ \u0001"})",
                                           R"({"deep":[[[[{"a":[[]]}]]]]})", LongText.c_str()));

TEST(ContentHash, IsSixteenHexDigitsOfFnv1a) {
    EXPECT_EQ(ContentHash::OfBytes(""), "cbf29ce484222325");
    EXPECT_EQ(ContentHash::OfBytes("a"), "af63dc4c8601ec8c");
    // Parsing drops the spaces, so both sides hash the same seven bytes.
    EXPECT_EQ(ContentHash::OfJson(nlohmann::ordered_json::parse(R"( { "a" : 1 } )")), ContentHash::OfBytes(R"({"a":1})"));
}

} // namespace
