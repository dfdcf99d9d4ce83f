#include "engine/core/JsonDocument.h"
#include "engine/core/JsonLimits.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::JsonLimits;

std::string Keys(int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":0";
    return text + "}";
}

struct Case {
    const char* Name;
    std::string Text;
    JsonLimits Limits;
    std::string Problem;
};

class JsonLimitsCheck : public ::testing::TestWithParam<Case> {};

TEST_P(JsonLimitsCheck, RefusesOnlyPastALimit) {
    EXPECT_EQ(GetParam().Limits.Check(GetParam().Text), GetParam().Problem);
}

std::vector<Case> Cases() {
    return {
        Case{"NoLimits", Keys(1000), {}, ""},
        Case{"AtTheObjectLimit", Keys(3), {.MaxKeysPerObject = 3}, ""},
        Case{"PastTheObjectLimit", Keys(4), {.MaxKeysPerObject = 3}, "has an object of more than 3 keys"},
        // Four keys, but never more than two in one object.
        Case{"ManySmallObjects", R"({"a":{"x":1,"y":2},"b":[{"x":1},{"y":2}]})", {.MaxKeysPerObject = 2}, ""},
        Case{"PastTheWholeLimit", R"({"a":{"x":1,"y":2},"b":[{"x":1},{"y":2}]})", {.MaxKeys = 5},
             "holds more than 5 keys"},
        Case{"AtTheDepthLimit", "[[{}]]", {.MaxDepth = 3}, ""},
        Case{"PastTheDepthLimit", "[[[{}]]]", {.MaxDepth = 3}, "nests objects and arrays more than 3 deep"},
        // Keys counted per object even after a nested one closed.
        Case{"KeysAfterANestedObject", R"({"a":1,"b":{"x":1,"y":2,"z":3},"c":3,"d":4})", {.MaxKeysPerObject = 3},
             "has an object of more than 3 keys"},
        // Not JSON: left to the parse that follows, which says where.
        Case{"NotJson", "{\"a\":", {.MaxKeys = 1}, ""},
        Case{"BrokenAfterTheLimit", Keys(5) + "garbage", {.MaxKeys = 2}, "holds more than 2 keys"},
        // Brackets, colons and escaped quotes inside strings are text, not structure.
        Case{"StructureInStrings", R"({"a:{[":"}]:,","b\"{:":"\\","c":["[{\"::"]})",
             {.MaxKeysPerObject = 3, .MaxKeys = 3, .MaxDepth = 2}, ""},
        Case{"KeysCountedAfterAnEscapedQuote", R"({"x\"":1,"y":2,"z":3})", {.MaxKeys = 2}, "holds more than 2 keys"},
        // An even run of backslashes ends in the string's own quote, an odd one escapes it.
        Case{"BackslashRunsBeforeAQuote", R"({"a\\":{"b\\\"}:[":1},"c":2})", {.MaxKeysPerObject = 2, .MaxKeys = 3}, ""},
        Case{"KeysPastBackslashRuns", R"({"a\\":1,"b\\\"":2,"c":3})", {.MaxKeysPerObject = 2}, "has an object of more than 2 keys"},
        // Past the outermost value, or after a bracket that closes the wrong
        // kind, nothing is counted: the parse refuses the text as not JSON.
        Case{"MoreAfterTheValue", R"({"a":1} {"b":{"c":{"d":1}}})", {.MaxKeys = 1, .MaxDepth = 1}, ""},
        Case{"WrongClosingBracket", R"({"a":[1}, "b":2, "c":3})", {.MaxKeys = 1}, ""},
        Case{"StrayClosingBracket", "][[[[", {.MaxDepth = 1}, ""},
        Case{"ColonInAnArray", R"([1:2, {"a":1}])", {.MaxKeys = 0}, ""},
        Case{"StringNeverClosed", R"({"a":"[[[[)", {.MaxDepth = 1}, ""},
        // The parser ends the text at a zero byte and accepts "308" here, so
        // what follows it must not be counted (a fuzzer found this one).
        Case{"NothingPastAZeroByte", std::string("308\0{\"a\":[[1]]}", 15), {.MaxKeys = 0, .MaxDepth = 0}, ""},
        Case{"AZeroByteInsideAnObjectEndsTheCount", std::string("{\"a\":1\0,\"b\":2}", 14), {.MaxKeys = 1}, ""},
        // Numbers, literals and the colons of a text that is whole are counted exactly.
        Case{"ArraysOfScalars", R"({"n":[1,-2.5e3,true,false,null,"s"],"m":{}})", {.MaxKeysPerObject = 2, .MaxKeys = 2}, ""},
        Case{"DepthCountsArraysAndObjectsAlike", R"({"a":[{"b":[[]]}]})", {.MaxDepth = 4}, "nests objects and arrays more than 4 deep"}};
}

// The cases whose text is JSON (the limits aside).
std::vector<Case> JsonCases() {
    std::vector<Case> json;
    for (Case& c : Cases())
        if (nlohmann::ordered_json::accept(c.Text)) json.push_back(std::move(c));
    return json;
}

std::string NameOf(const ::testing::TestParamInfo<Case>& p) { return p.param.Name; }

INSTANTIATE_TEST_SUITE_P(Cases, JsonLimitsCheck, ::testing::ValuesIn(Cases()), NameOf);

// A document read already is held to the limits without its bytes, whichever
// reader made it: the quick one, or the JSON library for what the quick one
// leaves. Only texts that are JSON make a document, so only they are asked.
class JsonLimitsHolds : public ::testing::TestWithParam<Case> {};

TEST_P(JsonLimitsHolds, ADocumentReadAlreadyIsHeldToThemAlike) {
    const std::string& text = GetParam().Text;
    std::optional<engine::JsonDocument> document = engine::JsonDocument::TryRead(text);
    if (!document) document.emplace(nlohmann::ordered_json::parse(text));
    EXPECT_EQ(GetParam().Limits.Holds(*document), GetParam().Problem.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonLimitsHolds, ::testing::ValuesIn(JsonCases()), NameOf);

} // namespace
