#include "engine/core/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

using engine::JsonDocument;
using Json = nlohmann::ordered_json;

namespace {

// Texts the quick reader takes: it must hold what the JSON library holds
// for them, kinds included, and write them out as the library does.
TEST(JsonDocumentTest, WhatItReadsIsWhatTheJsonLibraryReads) {
    const char* const texts[] = {
        "{}",
        "[]",
        " \t\r\n[ null , true , false ] \n",
        R"({"name": "Barn", "position": [2, 0, -2.5], "IsBig": false, "parts": [{"a": {"b": [[], {}]}}]})",
        // Whole numbers: unsigned, integers with a minus (-0 too), and the
        // largest of each; a fraction or an exponent makes a float.
        "[0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 1.0, 1e5, 1E-5, -0.0, 0.1, 2.0098, 1e308]",
        // Characters of two, three and four bytes stay as they are.
        "[\"caf\xc3\xa9\", \"\xe2\x82\xac\", \"\xf0\x9f\x98\x80\", \"\x7f\"]",
    };
    for (const char* text : texts) {
        const auto quick = JsonDocument::TryRead(text);
        ASSERT_TRUE(quick) << text;
        const Json library = Json::parse(text);
        EXPECT_EQ(quick->Compact(), library.dump()) << text;
        EXPECT_EQ(quick->ToJson(), library) << text;
    }
}

// Everything else is left to the library: broken text, escapes, a key given
// twice, numbers that do not fit their kind, the library's own allowances
// (a byte-order mark, a zero byte ending the text).
TEST(JsonDocumentTest, WhatItLeavesToTheLibraryIsNotReadHalfway) {
    const char* const texts[] = {
        "",
        "[1, 2,, 3]",
        "[1,]",
        "{\"a\": 1,}",
        "[01]",
        "[1.]",
        "[-]",
        "[1e]",
        "{\"a\" 1}",
        "[1] 2",
        "[\"open",
        "[\"tab\there\"]",
        "[\"\\n\"]",
        "{\"a\": 1, \"a\": 2}",
        "[18446744073709551616]",
        "[-9223372036854775809]",
        "[1e400]",
        "[\"\xc0\xaf\"]",     // an overlong '/'
        "[\"\xed\xa0\x80\"]", // a surrogate
        "[\"\xf4\x90\x80\x80\"]", // past U+10FFFF
        "[\"\xe2\x82\"]",     // cut short
        "\xef\xbb\xbf[1]",
        "tru",
        "[nul]",
    };
    for (const char* text : texts) EXPECT_FALSE(JsonDocument::TryRead(text)) << text;
    EXPECT_FALSE(JsonDocument::TryRead(std::string("[1]\0[2]", 7)));
}

// A document the library made (or one built in code) is taken over whole,
// a key given twice already folded as the library folds it: where it first
// stood, with the value it was given last.
TEST(JsonDocumentTest, TakesOverTheLibrarysDocument) {
    const Json library = Json::parse(R"({"a": 1, "b": "\u00e9\n\"\\\u0001", "a": [2.5, -3, {"c": null}]})");
    const JsonDocument document(library);
    EXPECT_EQ(document.Compact(), library.dump());
    EXPECT_EQ(document.Compact(), "{\"a\":[2.5,-3,{\"c\":null}],\"b\":\"\xc3\xa9\\n\\\"\\\\\\u0001\"}");
    EXPECT_EQ(document.ToJson(), library);

    const JsonDocument::Node& root = document.At(document.Root());
    ASSERT_EQ(root.Type, JsonDocument::Kind::Object);
    ASSERT_EQ(root.Count, 2u);
    const JsonDocument::Index a = document.Find(root, "a");
    ASSERT_NE(a, JsonDocument::NoParent);
    EXPECT_EQ(document.At(a).Type, JsonDocument::Kind::Array);
    EXPECT_EQ(document.At(a).Parent, document.Root());
    EXPECT_EQ(document.Find(root, "z"), JsonDocument::NoParent);
    EXPECT_EQ(JsonDocument::Number(document.At(document.Child(document.At(a), 1))), -3.0);
}

TEST(JsonDocumentTest, ReadsNumbersExactlyAsTheLibraryDoes) {
    for (const char* number : {"0.1", "2.0098", "0.45000005", "1e-7", "3.4028235e38", "4.9e-324", "123456.79",
                               "0.30000000000000004", "9007199254740993"}) {
        const std::string text = std::string("[") + number + "]";
        const auto quick = JsonDocument::TryRead(text);
        ASSERT_TRUE(quick) << number;
        const JsonDocument::Node& value = quick->At(quick->Child(quick->At(quick->Root()), 0));
        EXPECT_EQ(JsonDocument::Number(value), Json::parse(text)[0].get<double>()) << number;
    }
}

} // namespace
