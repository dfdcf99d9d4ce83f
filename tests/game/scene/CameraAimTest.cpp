#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/scene/CameraAim.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// The angle between the rig's forward and the way to the target.
float DegreesOff(const engine::Transform& rig, const glm::vec3& target) {
    const glm::vec3 towards = glm::normalize(target - rig.Position());
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(rig.Forward()), towards), -1.0f, 1.0f)));
}

TEST(CameraAimTest, FacesItsTargetFromEveryPositionTheGameMovesItTo) {
    engine::HeadlessBackend backend(0.25);
    engine::GameObject& rig = backend.GetEngine().CreateObject("CameraRig");
    rig.GetTransform().SetPosition({1, 9, -13});
    const glm::vec3 target{1, 0, 2};
    auto& aim = rig.AddComponent<game::CameraAim>();
    aim.SetTarget(target);
    EXPECT_LT(DegreesOff(rig.GetTransform(), target), 0.1f);
    EXPECT_NEAR(glm::degrees(std::asin(-glm::normalize(rig.GetTransform().Forward()).y)), 30.96f, 0.01f)
        << "the near camera looks atan(9/15) down";

    // The far camera move over 1.5 s: on the target at the end of every frame, not one frame
    // late (a frame late would be off by almost 3 degrees; 0.1 is float rounding).
    engine::tween::Move(rig.GetTransform(), {1, 27, -23}, 1.5f);
    for (int frame = 0; frame < 6; ++frame) {
        backend.Step();
        EXPECT_LT(DegreesOff(rig.GetTransform(), target), 0.1f) << "frame " << frame;
    }
    EXPECT_NEAR(glm::degrees(std::asin(-glm::normalize(rig.GetTransform().Forward()).y)), 47.20f, 0.1f);

    // Sideways: the heading turns towards the target as well.
    aim.SetTarget({9, 0, 2});
    EXPECT_LT(DegreesOff(rig.GetTransform(), {9, 0, 2}), 0.1f);
    EXPECT_GT(rig.GetTransform().Forward().x, 0.0f);
}

TEST(CameraAimTest, ADisabledAimLeavesTheRigAsItIs) {
    engine::HeadlessBackend backend(0.25);
    engine::GameObject& rig = backend.GetEngine().CreateObject("CameraRig");
    auto& aim = rig.AddComponent<game::CameraAim>();
    aim.SetTarget({0, 0, 10});
    aim.SetEnabled(false);
    const glm::quat before = rig.GetTransform().Rotation();
    rig.GetTransform().SetPosition({0, 20, 0});
    backend.Step();
    EXPECT_EQ(rig.GetTransform().Rotation(), before);
}

// Standing still, the rig is not aimed anew each frame; but whatever moves
// or turns it, by hand or through its parent, is still caught by the frame's end.
TEST(CameraAimTest, ARigTurnedOrMovedBehindItsBackFacesTheTargetAgainByTheFramesEnd) {
    engine::HeadlessBackend backend(0.25);
    engine::Engine& engine = backend.GetEngine();
    engine::GameObject& stage = engine.CreateObject("Stage");
    engine::GameObject& rig = engine.CreateObject("CameraRig", &stage.GetTransform());
    rig.GetTransform().SetPosition({1, 9, -13});
    const glm::vec3 target{1, 0, 2};
    rig.AddComponent<game::CameraAim>().SetTarget(target);
    backend.Step();
    const glm::quat aimed = rig.GetTransform().Rotation();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"turned by hand", [&] { rig.GetTransform().SetRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0))); }},
        {"its parent turned", [&] { stage.GetTransform().SetRotation(glm::angleAxis(0.2f, glm::vec3(0, 1, 0))); }},
        {"its parent moved", [&] { stage.GetTransform().SetPosition({2, 0, 0}); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        backend.Step();
        EXPECT_LT(DegreesOff(rig.GetTransform(), target), 0.1f);
    }
    stage.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    stage.GetTransform().SetPosition({0, 0, 0});
    backend.Step();
    EXPECT_EQ(rig.GetTransform().Rotation(), aimed) << "back where it stood, turned exactly as then";
}

} // namespace
