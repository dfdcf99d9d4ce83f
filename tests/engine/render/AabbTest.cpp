/*
 * Compares Aabb::Transformed with a plain reference that puts all eight corners through the matrix
 * and boxes the results. Fixed cases cover moves, turns, mirroring, flat and point boxes and a
 * projective matrix; a seeded run adds 5000 random placements. Results are compared for exact
 * equality with no tolerance, so a change in how Transformed orders its arithmetic can fail the
 * tests.
 */
#include "engine/render/Aabb.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using engine::Aabb;

// The box about the eight corners, each put through the whole matrix product.
Aabb ThroughEachCorner(const Aabb& box, const glm::mat4& matrix) {
    Aabb out = Aabb::Empty();
    // The three low bits of i choose Max or Min for x, y and z: i = 5 is binary 101, so it takes
    // Max.x, Min.y and Max.z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? box.Max.x : box.Min.x, (i & 2) ? box.Max.y : box.Min.y,
                               (i & 4) ? box.Max.z : box.Min.z);
        // The w of the product is dropped without dividing by it, so for a projective matrix the
        // box is about the undivided x, y and z.
        out.Encapsulate(glm::vec3(matrix * glm::vec4(corner, 1.0f)));
    }
    return out;
}

struct Case {
    const char* Name;
    Aabb Box;
    glm::mat4 Matrix;
};

// The product acts from right to left: scale first, then turn, then move. Angles are given in
// degrees and turned into radians here.
glm::mat4 Placed(glm::vec3 at, glm::vec3 degrees, glm::vec3 scale) {
    return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(glm::quat(glm::radians(degrees))) *
           glm::scale(glm::mat4(1.0f), scale);
}

class AabbTransformed : public ::testing::TestWithParam<Case> {};

// Bit for bit: culling and the shadow's reach are decided on these boxes.
TEST_P(AabbTransformed, IsExactlyTheBoxAboutTheTransformedCorners) {
    const Aabb got = GetParam().Box.Transformed(GetParam().Matrix);
    const Aabb want = ThroughEachCorner(GetParam().Box, GetParam().Matrix);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(got.Min[axis], want.Min[axis]) << "min " << axis;
        EXPECT_EQ(got.Max[axis], want.Max[axis]) << "max " << axis;
    }
}

// GoogleTest builds each test's name from Case::Name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AabbTransformed,
    ::testing::Values(
        Case{"Identity", {{-1, -2, -3}, {1, 2, 3}}, glm::mat4(1.0f)},
        Case{"Moved", {{0.1f, 0.2f, 0.3f}, {0.7f, 1.9f, 0.31f}}, Placed({1e3f, -7.25f, 0.001f}, {0, 0, 0}, {1, 1, 1})},
        Case{"TurnedAndScaled", {{-0.3f, 0, -0.17f}, {0.3f, 1.4f, 0.17f}}, Placed({2.1f, 0.02f, -1.4f}, {33, -71, 12}, {1.7f, 0.61538464f, 1})},
        Case{"Mirrored", {{-1, -1, -1}, {1, 1, 1}}, Placed({0, 0, 0}, {0, 90, 0}, {-1, 1, 1})},
        Case{"AFlatBox", {{-2, 0, -2}, {2, 0, 2}}, Placed({5, 3, 1}, {45, 10, 0}, {0.5f, 2, 3})},
        Case{"APoint", {{1, 2, 3}, {1, 2, 3}}, Placed({-1, -1, -1}, {10, 20, 30}, {3, 3, 3})},
        Case{"Projective", {{-1, -1, 2}, {1, 1, 5}}, glm::perspective(glm::radians(40.0f), 0.5625f, 0.1f, 100.0f)}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.Name); });

// Parts as a scene places them, many times over with a fixed seed: any
// other order of the sums would round differently somewhere among them.
TEST(Aabb, TransformedIsExactForManyPlacedParts) {
    std::mt19937 random(20261225);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f), turn(-180.0f, 180.0f), size(0.01f, 4.0f);
    // Mismatches are counted so that a failure reports how many placements differ, not thousands
    // of separate lines.
    int differing = 0;
    for (int i = 0; i < 5000; ++i) {
        const glm::vec3 lo(place(random) * 0.1f, place(random) * 0.1f, place(random) * 0.1f);
        const Aabb box{lo, lo + glm::vec3(size(random), size(random), size(random))};
        const glm::mat4 matrix = Placed({place(random), place(random), place(random)},
                                        {turn(random), turn(random), turn(random)},
                                        {size(random), size(random), size(random)});
        const Aabb got = box.Transformed(matrix);
        const Aabb want = ThroughEachCorner(box, matrix);
        if (got.Min != want.Min || got.Max != want.Max) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

TEST(Aabb, AnEmptyBoxStaysEmptyThroughAnyMatrix) {
    EXPECT_TRUE(Aabb::Empty().Transformed(Placed({1, 2, 3}, {10, 0, 0}, {2, 2, 2})).IsEmpty());
}

} // namespace
