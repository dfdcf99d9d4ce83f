/*
 * Checks a scene light through an engine with no display: which light is chosen as the main one,
 * where it points, the shadow matrix it builds and how its setters treat bad values. The fixture
 * gives every test a fresh engine holding one light, so the choice of main light starts from a
 * known state. The shadow test works out the expected depth order from the light's direction alone
 * and then compares it with the matrix.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class LightTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so backend must come first: the references below
    // are obtained from it, one through the other.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& sunObject = engine.CreateObject("sun");
    Light& sun = sunObject.AddComponent<Light>();
};

TEST_F(LightTest, MainIsTheFirstActiveEnabledLight) {
    Light& fill = engine.CreateObject("fill").AddComponent<Light>();
    EXPECT_EQ(Light::Main(), &sun);
    sun.SetEnabled(false);
    EXPECT_EQ(Light::Main(), &fill);
    // Deactivating the object rules its light out just as disabling the component does; with both
    // lights out, the result is null.
    fill.GetGameObject().SetActive(false);
    EXPECT_EQ(Light::Main(), nullptr);
}

TEST_F(LightTest, ShinesAlongTheObjectsForward) {
    sunObject.GetTransform().SetRotation(LookRotation({1, -2, 1}));
    EXPECT_LT(glm::distance(sun.Direction(), glm::normalize(glm::vec3(1, -2, 1))), 1e-5f);
}

// Every corner of the region lands in the shadow map's clip box, which it
// fills; the corner nearest the sun is shallowest.
TEST_F(LightTest, ShadowViewProjectionJustHoldsTheBounds) {
    sunObject.GetTransform().SetRotation(LookRotation({0.4f, -1, 0.7f}));
    const Aabb bounds{{-6, 0, -4}, {8, 5, 10}};
    const glm::mat4 m = sun.ShadowViewProjection(bounds);
    // These start outside the expected -1 to 1 range, so the first corner replaces them.
    glm::vec3 lo(10.0f), hi(-10.0f);
    float nearest = 10.0f;
    glm::vec3 nearestCorner(0.0f);
    float leastAlong = 1e9f;
    glm::vec3 firstLit(0.0f);
    // Bits 0, 1 and 2 of i pick the maximum on x, y and z: i = 5 gives (8, 0, 10).
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? bounds.Max.x : bounds.Min.x, (i & 2) ? bounds.Max.y : bounds.Min.y,
                               (i & 4) ? bounds.Max.z : bounds.Min.z);
        const glm::vec4 clip = m * glm::vec4(corner, 1.0f);
        EXPECT_NEAR(clip.w, 1.0f, 1e-6f); // orthographic
        const glm::vec3 ndc(clip);
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
        if (ndc.z < nearest) {
            nearest = ndc.z;
            nearestCorner = corner;
        }
        // The smallest projection on the light's direction is the corner its rays reach first.
        // Here that is (-6, 5, -4).
        const float along = glm::dot(corner, sun.Direction());
        if (along < leastAlong) {
            leastAlong = along;
            firstLit = corner;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], -1.0f, 1e-4f) << axis;
        EXPECT_NEAR(hi[axis], 1.0f, 1e-4f) << axis;
    }
    EXPECT_EQ(nearestCorner, firstLit);
}

TEST_F(LightTest, SettingsOutOfRangeAreClampedWithAWarning) {
    LogCapture log;
    sun.SetShadowStrength(1.5f);
    EXPECT_FLOAT_EQ(sun.ShadowStrength(), 1.0f);
    sun.SetIntensity(-2.0f);
    EXPECT_FLOAT_EQ(sun.Intensity(), 0.0f);
    sun.SetShadowBias(-0.1f);
    EXPECT_FLOAT_EQ(sun.ShadowBias(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "shadow strength"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "intensity"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "shadow bias"));
}

} // namespace
