#include "engine/core/JsonDocument.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <random>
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
        // The same floats again, and the two zeros, written from what was kept.
        "[0.5, -0.0, 0.0, 0.5, 1e-7, -0.0, 0.0, 1e-7, 0.5]",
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

// Most numbers are made from their digits at once, where one rounding is
// all it takes: each must be the double the standard reader makes, at the
// edges of that way too (17 digits, powers past 10^22, digits past 2^53).
TEST(JsonDocumentTest, ReadsEveryNumberAsTheStandardReaderDoes) {
    std::mt19937_64 random(20261225);
    std::vector<std::string> numbers = {"0",     "-0",    "0.0",        "-0.0",  "1e22",    "1e23",    "-1e-22",
                                        "1e-23", "0e400", "9007199254740992.0", "9007199254740993.0", "123456789012345678",
                                        "-999999999999999999", "1234567890123456789", "0.000000000000000000001",
                                        "4.35", "2.675", "1.7976931348623157e308", "2.2250738585072014e-308"};
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string mantissa;
        for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
        mantissa.erase(0, std::min(mantissa.find_first_not_of('0'), mantissa.size() - 1)); // no leading zeros
        const int point = static_cast<int>(random() % (mantissa.size() + 1));
        std::string text = (random() % 2 ? "-" : "") + mantissa;
        if (point < static_cast<int>(mantissa.size()) && point > 0) text.insert(text.size() - mantissa.size() + point, ".");
        if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        numbers.push_back(text);
    }
    for (const std::string& number : numbers) {
        const auto quick = JsonDocument::TryRead("[" + number + "]");
        const Json library = Json::parse("[" + number + "]")[0];
        if (!quick) {
            // Only a whole number past 64 bits, which the library reads as a float.
            EXPECT_EQ(number.find_first_of(".e"), std::string::npos) << number;
            EXPECT_TRUE(library.is_number_float()) << number;
            continue;
        }
        const JsonDocument::Node& value = quick->At(quick->Child(quick->At(quick->Root()), 0));
        if (library.is_number_float()) {
            double expected = 0;
            std::from_chars(number.data(), number.data() + number.size(), expected);
            ASSERT_EQ(value.Type, JsonDocument::Kind::Float) << number;
            EXPECT_EQ(std::signbit(value.Float), std::signbit(expected)) << number;
            EXPECT_EQ(value.Float, expected) << number;
        } else if (library.is_number_unsigned()) {
            ASSERT_EQ(value.Type, JsonDocument::Kind::Unsigned) << number;
            EXPECT_EQ(value.Unsigned, library.get<uint64_t>()) << number;
        } else {
            ASSERT_EQ(value.Type, JsonDocument::Kind::Integer) << number;
            EXPECT_EQ(value.Integer, library.get<int64_t>()) << number;
        }
    }
}

// Floats written from what was kept must never be another's: a thousand
// values, many sharing a place in what is kept, each written twice.
TEST(JsonDocumentTest, WritesManyFloatsAgainAsTheLibraryDoes) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> any(-1000.0, 1000.0);
    Json values = Json::array();
    for (int i = 0; i < 1000; ++i) values.push_back(any(random));
    for (int i = 0; i < 1000; ++i) values.push_back(values[static_cast<size_t>(i)]);
    const std::string text = values.dump();
    const auto quick = JsonDocument::TryRead(text);
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->Compact(), text);
    EXPECT_EQ(JsonDocument(values).Compact(), text);
}

TEST(JsonDocumentTest, CountsItsShapeAsItIsBuiltWhicheverWay) {
    const char* const text = R"({"a": [{"b": 1, "c": 2, "d": []}], "e": {}, "f": [[[[]]]]})";
    const auto quick = JsonDocument::TryRead(text);
    ASSERT_TRUE(quick);
    const JsonDocument library(Json::parse(text));
    for (const JsonDocument* document : {&*quick, &library}) {
        EXPECT_EQ(document->Depth(), 5u); // the root, "f" and three arrays in it
        EXPECT_EQ(document->WidestObject(), 3u);
        EXPECT_EQ(document->Keys(), 6u);
    }
    EXPECT_EQ(JsonDocument().Depth(), 0u);
    EXPECT_EQ(JsonDocument::TryRead("7")->Keys(), 0u);
}

TEST(JsonDocumentTest, TakesTheTextItReadsAndLeavesTheTextItDoesNot) {
    for (const std::string& original : {std::string("[1]"), std::string(R"({"long enough to be on the heap": [1, 2]})")}) {
        std::string text = original;
        const auto taken = JsonDocument::TryTake(text);
        ASSERT_TRUE(taken) << original;
        EXPECT_EQ(taken->Buffer(), original);
        EXPECT_EQ(taken->Compact(), Json::parse(original).dump());
    }
    for (const std::string& original : {std::string("[1,]"), std::string(R"({"escaped, so not read here": "\n"})")}) {
        std::string text = original;
        EXPECT_FALSE(JsonDocument::TryTake(text)) << original;
        EXPECT_EQ(text, original);
    }
}

} // namespace
