#include "engine/render/Frustum.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <utility>

using namespace engine;

namespace {

// A camera at the origin looking down -z, 90 degrees wide and high, seeing 1..100.
TEST(FrustumTest, BoxesInsideAcrossOrOutsideThePlanes) {
    const glm::mat4 viewProjection = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const Frustum frustum = Frustum::FromViewProjection(viewProjection);
    // {box centre, expected}; every box is 1 across.
    const std::pair<glm::vec3, bool> cases[] = {
        {{0, 0, -10}, true},     // straight ahead
        {{10.4f, 0, -10}, true}, // across the right plane
        {{12, 0, -10}, false},   // wholly right of it
        {{0, -12, -10}, false},  // below
        {{0, 0, 5}, false},      // behind the camera
        {{0, 0, -0.2f}, false},  // before the near plane
        {{0, 0, -100.3f}, true}, // across the far plane
        {{0, 0, -102}, false},   // past it
    };
    for (const auto& [centre, expected] : cases)
        EXPECT_EQ(frustum.Intersects(Aabb::FromCenterSize(centre, glm::vec3(1.0f))), expected)
            << centre.x << ", " << centre.y << ", " << centre.z;
    EXPECT_FALSE(frustum.Intersects(Aabb::Empty()));
}

} // namespace
