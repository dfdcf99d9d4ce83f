#include "engine/core/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>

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

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonLimitsCheck,
    ::testing::Values(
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
        Case{"BrokenAfterTheLimit", Keys(5) + "garbage", {.MaxKeys = 2}, "holds more than 2 keys"}),
    [](const auto& p) { return std::string(p.param.Name); });

} // namespace
