#include "engine/render/gl/RigPose.h"

#include "engine/render/Animator.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float TwoPi = 6.28318530718f;
// Sizes for a character about a metre tall: enough to read at the game's
// camera distance, small enough that the feet stay near the ground.
constexpr float StepBob = 0.045f;
constexpr float WalkLean = 0.12f;
constexpr float LegAmplitude = 0.62f;
constexpr float ArmAmplitude = 0.5f;
constexpr float CarryRaise = 1.25f;
constexpr float BreathBob = 0.012f;
constexpr float IdleArmSway = 0.06f;
constexpr float FallAngle = 1.45f;  // not quite flat: the character lands on its back pack
constexpr float FallLift = 0.16f;   // about the body's radius, so it lies on the ground, not in it

glm::quat AboutX(float radians) { return glm::angleAxis(radians, glm::vec3(1.0f, 0.0f, 0.0f)); }

float EaseOutBack(float t) {
    // A small overshoot reads as a bump on landing.
    const float c = 1.4f;
    const float u = t - 1.0f;
    return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}

} // namespace

namespace {
PoseTable& Registered() {
    static PoseTable table;
    return table;
}
} // namespace

void RigPose::Register(PoseTable table) { Registered() = std::move(table); }

const PoseTable& RigPose::Table() { return Registered(); }

RigPose::Limb RigPose::LimbOf(const PoseTable& table, std::string_view name) {
    if (name.empty()) return Limb::None;
    if (name == table.LegLeft) return Limb::LegLeft;
    if (name == table.LegRight) return Limb::LegRight;
    if (name == table.ArmLeft) return Limb::ArmLeft;
    if (name == table.ArmRight) return Limb::ArmRight;
    return Limb::None;
}

RigPose::Pose RigPose::Evaluate(const PoseTable& table, const Animator& animator, bool carrying) {
    return Evaluate(table.MotionOf(animator.CurrentState()), animator.NormalizedTime(), carrying);
}

RigPose::Pose RigPose::Evaluate(Motion motion, float normalizedTime, bool carrying) {
    Pose pose;
    const float t = std::clamp(normalizedTime, 0.0f, 1.0f);
    const float phase = t * TwoPi;
    if (motion == Motion::Walk) {
        const float swing = std::sin(phase);
        pose.LegSwing = swing * LegAmplitude;
        pose.ArmSwing = -swing * ArmAmplitude;
        // Two steps a cycle: the body rises on each passing leg.
        pose.RootOffset.y = std::fabs(std::cos(phase)) * StepBob;
        pose.RootRotation = AboutX(WalkLean);
    } else if (motion == Motion::TipOver) {
        const float k = EaseOutBack(t);
        pose.RootRotation = AboutX(-FallAngle * k);
        pose.RootOffset.y = FallLift * std::min(k, 1.0f);
        pose.ArmSwing = 0.9f * std::min(k, 1.0f); // arms fly up as it goes over
        carrying = false;
    } else if (motion == Motion::Breathe) {
        pose.RootOffset.y = (0.5f + 0.5f * std::sin(phase)) * BreathBob;
        pose.ArmSwing = std::sin(phase) * IdleArmSway;
    }
    if (carrying) {
        pose.ArmRaise = CarryRaise;
        pose.ArmSwing *= 0.15f; // carried pieces barely rock
    }
    return pose;
}

glm::quat RigPose::LimbRotation(const Pose& pose, Limb limb) {
    // A limb hangs along -y from its joint; turning it by a negative angle
    // about x brings its end forward (+z).
    switch (limb) {
    case Limb::LegLeft: return AboutX(-pose.LegSwing);
    case Limb::LegRight: return AboutX(pose.LegSwing);
    case Limb::ArmLeft: return AboutX(-pose.ArmRaise - pose.ArmSwing);
    case Limb::ArmRight: return AboutX(-pose.ArmRaise + pose.ArmSwing);
    case Limb::None: break;
    }
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

glm::mat4 RigPose::RootMatrix(const Pose& pose) {
    return glm::translate(glm::mat4(1.0f), pose.RootOffset) * glm::mat4_cast(pose.RootRotation);
}

} // namespace engine
