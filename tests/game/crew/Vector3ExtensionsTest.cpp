/*
 * Checks the float and vector helpers with fixed inputs and no engine. Approximate equality is
 * tested near one, at large values and next to zero, in both argument orders. The vector checks
 * cover comparison in the ground plane and edits of a single component.
 */
#include "game/crew/Vector3Extensions.h"

#include <gtest/gtest.h>

#include <cfloat>

using game::Vector3Extensions;

namespace {

TEST(Vector3ExtensionsTest, ApproximatelyUsesARelativeMillionthWithATinyFloor) {
    struct Case {
        float A, B;
        bool Expected;
    };
    // At 1e6 a millionth is 1, so a gap of 0.5 passes and 2 does not. Next to zero the relative
    // part vanishes and the floor decides: 8 x 1.401298e-45 is about 1.12e-44, which 1e-43
    // exceeds.
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0000005f, true},      // within a millionth of 1
        {1.0f, 1.00001f, false},       // ten millionths off
        {1e6f, 1e6f + 0.5f, true},     // the tolerance grows with the values: 1 here
        {1e6f, 1e6f + 2.0f, false},
        {-3.0f, 3.0f, false},
        {0.0f, 0.0f, true},
        {0.0f, 1.401298e-45f, true},   // one subnormal step is below the 8-step floor
        {0.0f, 1e-43f, false},         // about 71 steps: not approximately zero
        {0.0f, FLT_MIN, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vector3Extensions::Approximately(c.A, c.B), c.Expected) << c.A << " vs " << c.B;
        EXPECT_EQ(Vector3Extensions::Approximately(c.B, c.A), c.Expected) << "symmetric: " << c.B << " vs " << c.A;
    }
    EXPECT_FLOAT_EQ(8.0f * Vector3Extensions::TinyEpsilon, 1.1210388e-44f);
}

TEST(Vector3ExtensionsTest, ApproximatelyXZIgnoresHeight) {
    // The heights differ by 8 and must not matter, while 0.01 on x or z is far beyond the
    // millionth allowed.
    EXPECT_TRUE(Vector3Extensions::ApproximatelyXZ({1, 5, 2}, {1, -3, 2}));
    EXPECT_FALSE(Vector3Extensions::ApproximatelyXZ({1, 5, 2}, {1.01f, 5, 2}));
    EXPECT_FALSE(Vector3Extensions::ApproximatelyXZ({1, 5, 2}, {1, 5, 2.01f}));
}

TEST(Vector3ExtensionsTest, ComponentEditsTouchOnlyTheirComponent) {
    // A const input with three different components, so a changed or swapped neighbour would show
    // in the result.
    const glm::vec3 v(1, 2, 3);
    EXPECT_EQ(Vector3Extensions::WithY(v, 9), glm::vec3(1, 9, 3));
    EXPECT_EQ(Vector3Extensions::AddX(v, 0.5f), glm::vec3(1.5f, 2, 3));
    EXPECT_EQ(Vector3Extensions::AddZ(v, -4), glm::vec3(1, 2, -1));
}

} // namespace
