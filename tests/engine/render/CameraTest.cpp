/*
 * Checks how a Camera turns its pose, lens and screen size into matrices, screen points and rays.
 * Screen points are in pixels, with y growing upwards and z holding the distance along the view
 * direction, negative behind the camera. Several tests place points relative to the camera's own
 * axes, so the expected pixel follows from geometry. Others cover which camera counts as the main
 * one, and that the kept view-projection is brought up to date when something it depends on
 * changes.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace engine;

namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    // A NaN coordinate makes this comparison false, so it is reported as a failure and cannot pass
    // as near.
    if (glm::distance(a, b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// The game's view: high, behind and looking down at the structure.
class CameraTest : public ::testing::Test {
protected:
    // Runs after the members below have been built, so the camera object and its component already
    // exist here.
    CameraTest() {
        cameraObject.SetTag("MainCamera");
        cameraObject.GetTransform().SetPosition({1, 9, -13});
        cameraObject.GetTransform().LookAt({1, 0, 0});
    }

    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& cameraObject = engine.CreateObject("camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    // A reference, not a copy, so it follows later changes to the camera's transform.
    const Transform& view = cameraObject.GetTransform();
};

TEST_F(CameraTest, StraightAheadIsTheScreenCentreAtItsDistance) {
    const glm::vec3 ahead = view.Position() + view.Forward() * 12.0f;
    // The tests start from a 1080 x 1920 screen, so its centre is (540, 960).
    EXPECT_TRUE(Near(camera.WorldToScreenPoint(ahead), {540, 960, 12}));
}

TEST_F(CameraTest, RightIsRightAndUpIsUp) {
    const glm::vec3 ahead = view.Position() + view.Forward() * 12.0f;
    const glm::vec3 right = camera.WorldToScreenPoint(ahead + view.Right());
    EXPECT_GT(right.x, 541.0f);
    EXPECT_NEAR(right.y, 960.0f, 1e-2f);
    const glm::vec3 up = camera.WorldToScreenPoint(ahead + view.Up());
    EXPECT_GT(up.y, 961.0f);
    EXPECT_NEAR(up.x, 540.0f, 1e-2f);
    // World +x, with the camera facing +z, is on the right of the screen too.
    EXPECT_GT(camera.WorldToScreenPoint({3, 0, 0}).x, camera.WorldToScreenPoint({-1, 0, 0}).x);
}

TEST_F(CameraTest, ProjectionMatchesTheFieldOfView) {
    // At distance d, the top edge of the screen is d * tan(fov / 2) above the centre.
    const float d = 10.0f;
    // The field of view is the full vertical angle, so half of it reaches from the centre to the
    // top edge; the half width follows by multiplying by the aspect.
    const float halfHeight = d * std::tan(glm::radians(camera.FieldOfView() * 0.5f));
    const glm::vec3 top = view.Position() + view.Forward() * d + view.Up() * halfHeight;
    EXPECT_NEAR(camera.WorldToScreenPoint(top).y, 1920.0f, 0.05f);
    const glm::vec3 side = view.Position() + view.Forward() * d + view.Right() * halfHeight * camera.Aspect();
    EXPECT_NEAR(camera.WorldToScreenPoint(side).x, 1080.0f, 0.05f);
}

TEST_F(CameraTest, GlClipSpaceHasPositiveDepthAheadAndSpansNearToFar) {
    const glm::mat4 vp = camera.ViewProjection();
    auto clip = [&](float distance) { return vp * glm::vec4(view.Position() + view.Forward() * distance, 1.0f); };
    // w is the distance along the view direction, so it is positive ahead, and dividing by it
    // gives the OpenGL depth range: -1 at the near plane and 1 at the far plane.
    EXPECT_NEAR(clip(5).w, 5.0f, 1e-4f);
    EXPECT_NEAR(clip(camera.NearClip()).z / clip(camera.NearClip()).w, -1.0f, 1e-4f);
    EXPECT_NEAR(clip(camera.FarClip()).z / clip(camera.FarClip()).w, 1.0f, 1e-3f);
    const float mid = clip(20).z / clip(20).w;
    EXPECT_GT(mid, -1.0f);
    EXPECT_LT(mid, 1.0f);
    EXPECT_LT(camera.WorldToScreenPoint(view.Position() - view.Forward()).z, 0.0f); // behind
}

TEST_F(CameraTest, ScreenPointToRayRoundTrips) {
    for (const glm::vec3 world :
         {glm::vec3(1, 0, 0), glm::vec3(-3, 0.5f, 4), glm::vec3(4, 2, -2), glm::vec3(0, 0, 9)}) {
        SCOPED_TRACE(world.x);
        const glm::vec3 screen = camera.WorldToScreenPoint(world);
        const Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
        // It starts on the near plane and passes through the point.
        EXPECT_NEAR(glm::dot(ray.Origin - view.Position(), view.Forward()), camera.NearClip(), 1e-4f);
        // The dot product gives the distance along the ray only if Direction has unit length,
        // which this round trip depends on.
        const float along = glm::dot(world - ray.Origin, ray.Direction);
        EXPECT_TRUE(Near(ray.GetPoint(along), world));
        EXPECT_TRUE(Near(camera.ScreenToWorldPoint(screen), world));
    }
}

TEST_F(CameraTest, AspectComesFromTheScreenSize) {
    camera.SetScreenSize({1920, 1080});
    EXPECT_FLOAT_EQ(camera.Aspect(), 1920.0f / 1080.0f);
    const glm::vec3 ahead = view.Position() + view.Forward() * 7.0f;
    EXPECT_TRUE(Near(camera.WorldToScreenPoint(ahead), {960, 540, 7}));

    LogCapture log;
    // A size of zero is refused and the last one kept, as an aspect ratio cannot be worked out
    // from 0 / 0.
    camera.SetScreenSize({0, 0}); // minimised
    EXPECT_EQ(camera.ScreenSize(), glm::vec2(1920, 1080));
    // Near 5 lies beyond far 1, so the call is refused and the default near distance of 0.3 stays.
    camera.SetClipPlanes(5, 1);
    EXPECT_FLOAT_EQ(camera.NearClip(), 0.3f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "screen size"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "clip planes"));
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstActiveOne) {
    GameObject& other = engine.CreateObject("other");
    Camera& untagged = other.AddComponent<Camera>();
    // The untagged one was created later but the tag wins either way.
    EXPECT_EQ(Camera::Main(), &camera);
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &untagged);
    camera.SetEnabled(true);
    cameraObject.SetActive(false);
    EXPECT_EQ(Camera::Main(), &untagged);
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(CameraMain, NullWithoutAnEngine) { EXPECT_EQ(Camera::Main(), nullptr); }

} // namespace

namespace {

// The view-projection is kept between calls; whatever the camera's picture
// depends on must still show at once, the same as on a camera that never
// kept one (a fresh camera standing where this one stands).
TEST_F(CameraTest, WhatItKeepsFollowsEveryChangeOfPoseLensAndScreen) {
    GameObject& rig = engine.CreateObject("rig");
    // With a parent, the camera's pose in the world can change while its own local values do not,
    // which the two rig changes below exercise.
    cameraObject.GetTransform().SetParent(&rig.GetTransform(), true);
    const glm::vec3 point{2, 1, 4};
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"moved", [&] { cameraObject.GetTransform().SetPosition({0, 8, -12}); }},
        {"turned", [&] { cameraObject.GetTransform().LookAt({2, 0, 1}); }},
        {"its parent moved", [&] { rig.GetTransform().SetPosition({0.5f, 0, 0}); }},
        {"its parent turned", [&] { rig.GetTransform().SetRotation(glm::angleAxis(0.1f, glm::vec3(0, 1, 0))); }},
        {"field of view", [&] { camera.SetFieldOfView(40.0f); }},
        {"clip planes", [&] { camera.SetClipPlanes(0.5f, 90.0f); }},
        {"lens shift", [&] { camera.SetLensShift({0.1f, -0.2f}); }},
        {"screen size", [&] { camera.SetScreenSize({1080, 2400}); }},
    };
    // The changes pile up: each starts from the state the previous one left.
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // This call makes the camera keep a matrix for the old picture, which a missed change
        // would then give back below.
        const glm::mat4 before = camera.ViewProjection();
        change();
        GameObject& twinObject = engine.CreateObject("twin");
        Camera& twin = twinObject.AddComponent<Camera>();
        twinObject.GetTransform().SetPosition(view.Position());
        twinObject.GetTransform().SetRotation(view.Rotation());
        twin.SetFieldOfView(camera.FieldOfView());
        twin.SetClipPlanes(camera.NearClip(), camera.FarClip());
        twin.SetLensShift(camera.LensShift());
        twin.SetScreenSize(camera.ScreenSize());
        // Guards against a change that alters nothing, for which the comparison with the twin
        // would prove nothing.
        EXPECT_NE(camera.ViewProjection(), before);
        EXPECT_EQ(camera.ViewProjection(), twin.ProjectionMatrix() * twin.ViewMatrix());
        EXPECT_EQ(camera.WorldToScreenPoint(point), twin.WorldToScreenPoint(point));
        engine.Destroy(twinObject);
    }
}

} // namespace
