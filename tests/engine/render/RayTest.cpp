/*
 * Checks that Ray normalises its direction, so distances come back in world units, and that a
 * plane or box which is behind, parallel or missed gives an empty result.
 */
#include "engine/render/Ray.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Ray, DirectionIsNormalised) {
    const Ray ray({1, 2, 3}, {0, 0, 5});
    EXPECT_EQ(ray.Direction, glm::vec3(0, 0, 1));
    // Direction (0, 0, 5) is stored as (0, 0, 1), so going 2 along the ray takes z from 3 to 5,
    // not to 13.
    EXPECT_EQ(ray.GetPoint(2), glm::vec3(1, 2, 5));
}

TEST(Ray, MeetsAPlaneOnlyAhead) {
    const Ray ray({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(ray.IntersectPlane({5, 2, 5}, {0, 1, 0}).has_value());
    EXPECT_FLOAT_EQ(*ray.IntersectPlane({5, 2, 5}, {0, 1, 0}), 8.0f);
    EXPECT_FALSE(ray.IntersectPlane({0, 12, 0}, {0, 1, 0}).has_value()); // behind
    EXPECT_FALSE(ray.IntersectPlane({0, 0, 0}, {1, 0, 0}).has_value());  // parallel
}

TEST(Ray, EntersABoxAtItsNearFace) {
    const Aabb box{{-1, -1, 4}, {1, 1, 6}};
    EXPECT_FLOAT_EQ(Ray({0, 0, 0}, {0, 0, 1}).Intersect(box).value_or(-1), 4.0f);
    EXPECT_FLOAT_EQ(Ray({0, 0, 5}, {0, 0, 1}).Intersect(box).value_or(-1), 0.0f); // from inside
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, -1}).Intersect(box).has_value());
    EXPECT_FALSE(Ray({2, 0, 0}, {0, 0, 1}).Intersect(box).has_value());
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}).Intersect(Aabb::Empty()).has_value());
}

} // namespace
