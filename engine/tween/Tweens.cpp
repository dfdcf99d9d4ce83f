/*
 * Turns each tween call into a TweenSystem request and passes it to the current system, which
 * stores and advances the tween; nothing is kept here. Transform tweens read their start value at
 * the moment of the call, so one started while another still runs begins from wherever the
 * Transform is then. Value tweens take their start from the caller and deliver results through a
 * setter. Starting functions return the handle given by Start, while the KillAll functions return
 * how many tweens they ended.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"

namespace engine::tween {

namespace {

// The Transform is both what gets written and the key: KillTarget finds the tween under the
// Transform, not under its GameObject, and the Transform's death ends it.
TweenSystem::Request TransformRequest(TweenKind kind, Transform& t, float duration) {
    TweenSystem::Request request;
    request.Kind = kind;
    request.Duration = duration;
    request.Target = &t;
    request.TargetTransform = &t;
    return request;
}

// Both ends are full vectors even for a single-axis tween; axes decides which components are
// written. Only a whole-vector move or scale on the game clock can take the system's block lanes,
// so a masked one goes through the one-by-one path.
Tween Vector(TweenKind kind, Transform& t, const glm::vec3& from, const glm::vec3& to, float duration, uint8_t axes) {
    auto request = TransformRequest(kind, t, duration);
    request.From = glm::vec4(from, 0);
    request.To = glm::vec4(to, 0);
    request.Axes = axes;
    return TweenSystem::Current().Start(std::move(request));
}

// Quaternions are packed as x, y, z, w, so identity is (0, 0, 0, 1). The glm::quat constructor
// takes w first by default: keep this order in step with the code that unpacks them.
Tween Turn(TweenKind kind, Transform& t, const glm::quat& from, const glm::quat& to, float duration) {
    auto request = TransformRequest(kind, t, duration);
    request.From = {from.x, from.y, from.z, from.w};
    request.To = {to.x, to.y, to.z, to.w};
    return TweenSystem::Current().Start(std::move(request));
}

// There is no end value: To keeps its zero default, and the motion is described by the start and
// Strength.
Tween Punch(TweenKind kind, Transform& t, const glm::vec3& start, const glm::vec3& punch, float duration, int vibrato,
            float elasticity) {
    auto request = TransformRequest(kind, t, duration);
    request.From = glm::vec4(start, 0);
    request.Strength = punch;
    request.Vibrato = vibrato;
    request.Elasticity = elasticity;
    return TweenSystem::Current().Start(std::move(request));
}

// The start is a vec4 because it carries either a vector with w at 0 or, for ShakeRotation, a
// whole quaternion.
Tween Shake(TweenKind kind, Transform& t, const glm::vec4& start, float duration, const glm::vec3& strength,
            int vibrato, float randomness, bool fadeOut) {
    auto request = TransformRequest(kind, t, duration);
    request.From = start;
    request.Strength = strength;
    request.Vibrato = vibrato;
    request.Randomness = randomness;
    request.FadeOut = fadeOut;
    return TweenSystem::Current().Start(std::move(request));
}

} // namespace

Tween Move(Transform& t, const glm::vec3& to, float duration) {
    return Vector(TweenKind::MoveWorld, t, t.Position(), to, duration, AxisAll);
}
// The other two axes are copied into the end value and masked out. From (1, 2, 3), MoveX to 5 asks
// for (5, 2, 3) with mask 1, so y and z stay free for other code or a MoveY running alongside.
Tween MoveX(Transform& t, float x, float duration) {
    glm::vec3 p = t.Position();
    return Vector(TweenKind::MoveWorld, t, p, {x, p.y, p.z}, duration, AxisX);
}
Tween MoveY(Transform& t, float y, float duration) {
    glm::vec3 p = t.Position();
    return Vector(TweenKind::MoveWorld, t, p, {p.x, y, p.z}, duration, AxisY);
}
Tween MoveZ(Transform& t, float z, float duration) {
    glm::vec3 p = t.Position();
    return Vector(TweenKind::MoveWorld, t, p, {p.x, p.y, z}, duration, AxisZ);
}
// The kind and the start value must be in the same space: MoveLocal goes with LocalPosition as
// MoveWorld goes with Position, or the tween would jump on its first step.
Tween MoveLocal(Transform& t, const glm::vec3& to, float duration) {
    return Vector(TweenKind::MoveLocal, t, t.LocalPosition(), to, duration, AxisAll);
}
Tween MoveLocalX(Transform& t, float x, float duration) {
    glm::vec3 p = t.LocalPosition();
    return Vector(TweenKind::MoveLocal, t, p, {x, p.y, p.z}, duration, AxisX);
}
Tween MoveLocalY(Transform& t, float y, float duration) {
    glm::vec3 p = t.LocalPosition();
    return Vector(TweenKind::MoveLocal, t, p, {p.x, y, p.z}, duration, AxisY);
}

// The explicit vec3 picks the overload below: a uniform 2 becomes (2, 2, 2).
Tween Scale(Transform& t, float uniform, float duration) { return Scale(t, glm::vec3(uniform), duration); }
Tween Scale(Transform& t, const glm::vec3& to, float duration) {
    return Vector(TweenKind::ScaleLocal, t, t.LocalScale(), to, duration, AxisAll);
}
Tween ScaleY(Transform& t, float y, float duration) {
    glm::vec3 s = t.LocalScale();
    return Vector(TweenKind::ScaleLocal, t, s, {s.x, y, s.z}, duration, AxisY);
}

Tween Rotate(Transform& t, const glm::quat& to, float duration) {
    return Turn(TweenKind::RotateWorld, t, t.Rotation(), to, duration);
}
Tween RotateLocal(Transform& t, const glm::quat& to, float duration) {
    return Turn(TweenKind::RotateLocal, t, t.LocalRotation(), to, duration);
}
// The direction is turned into a fixed end rotation once, at the call; later changes to it are not
// followed.
Tween RotateToward(Transform& t, const glm::vec3& direction, float duration) {
    return Rotate(t, LookRotation(direction), duration);
}

Tween PunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch(TweenKind::PunchPosition, t, t.LocalPosition(), punch, duration, vibrato, elasticity);
}
Tween PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    return Punch(TweenKind::PunchScale, t, t.LocalScale(), punch, duration, vibrato, elasticity);
}

Tween ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(TweenKind::ShakePosition, t, glm::vec4(t.LocalPosition(), 0), duration, strength, vibrato, randomness, fadeOut);
}
// Passes the rotation's own w, where the position and scale shakes pass 0.
Tween ShakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
    const glm::quat q = t.LocalRotation();
    return Shake(TweenKind::ShakeRotation, t, {q.x, q.y, q.z, q.w}, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(TweenKind::ShakeScale, t, glm::vec4(t.LocalScale(), 0), duration, strength, vibrato, randomness, fadeOut);
}

// Without a target the tween is tied to no object's life, so whatever the setter captures must
// stay valid until the tween ends or is killed. The same holds for the other setter tweens below.
Tween ShakeVec2(const glm::vec2& from, float duration, const glm::vec2& strength, std::function<void(glm::vec2)> setter,
                const Object* target, int vibrato, float randomness, bool fadeOut) {
    TweenSystem::Request request;
    request.Kind = TweenKind::ShakeVec2;
    request.Duration = duration;
    request.Target = target;
    request.From = glm::vec4(from, 0, 0);
    request.Strength = glm::vec3(strength, 0.0f);
    request.Vibrato = vibrato;
    request.Randomness = randomness;
    request.FadeOut = fadeOut;
    request.SetVec2 = std::move(setter);
    return TweenSystem::Current().Start(std::move(request));
}

// The request only borrows the waypoints, as a pointer and a count, so the caller's array must
// live at least until Start returns. The current world position travels separately in From.
Tween Path(Transform& t, std::span<const glm::vec3> waypoints, float duration, PathType type, int resolution) {
    auto request = TransformRequest(TweenKind::PathWorld, t, duration);
    request.From = glm::vec4(t.Position(), 0);
    request.Waypoints = waypoints.data();
    request.WaypointCount = waypoints.size();
    request.Path = type;
    request.Resolution = resolution;
    return TweenSystem::Current().Start(std::move(request));
}

// Only x of From and To is used; the other components stay at zero.
Tween Float(float from, float to, float duration, std::function<void(float)> setter, const Object* target) {
    TweenSystem::Request request;
    request.Kind = TweenKind::Float;
    request.Duration = duration;
    request.Target = target;
    request.From.x = from;
    request.To.x = to;
    request.SetFloat = std::move(setter);
    return TweenSystem::Current().Start(std::move(request));
}

Tween Vec2(const glm::vec2& from, const glm::vec2& to, float duration, std::function<void(glm::vec2)> setter,
           const Object* target) {
    TweenSystem::Request request;
    request.Kind = TweenKind::Vec2;
    request.Duration = duration;
    request.Target = target;
    request.From = glm::vec4(from, 0, 0);
    request.To = glm::vec4(to, 0, 0);
    request.SetVec2 = std::move(setter);
    return TweenSystem::Current().Start(std::move(request));
}

Tween Vec3(const glm::vec3& from, const glm::vec3& to, float duration, std::function<void(glm::vec3)> setter,
           const Object* target) {
    TweenSystem::Request request;
    request.Kind = TweenKind::Vec3;
    request.Duration = duration;
    request.Target = target;
    request.From = glm::vec4(from, 0);
    request.To = glm::vec4(to, 0);
    request.SetVec3 = std::move(setter);
    return TweenSystem::Current().Start(std::move(request));
}

// The ends go in the integer fields because a float holds whole numbers exactly only up to
// 16,777,216: 16,777,217 would already be rounded.
Tween Int64(int64_t from, int64_t to, float duration, std::function<void(int64_t)> setter, const Object* target) {
    TweenSystem::Request request;
    request.Kind = TweenKind::Int64;
    request.Duration = duration;
    request.Target = target;
    request.FromInt = from;
    request.ToInt = to;
    request.SetInt64 = std::move(setter);
    return TweenSystem::Current().Start(std::move(request));
}

// The target serves only as the key and lifetime; its current value must be passed in, and the
// setter does the writing.
Tween Fade(const Object& target, float current, float to, float duration, std::function<void(float)> setter) {
    return Float(current, to, duration, std::move(setter), &target);
}

// The action is the tween's completion action, so if the target is destroyed first, it never runs.
Tween Delay(float seconds, std::function<void()> action, const Object* target) {
    TweenSystem::Request request;
    request.Kind = TweenKind::Delay;
    request.Duration = seconds;
    request.Target = target;
    request.OnComplete = std::move(action);
    return TweenSystem::Current().Start(std::move(request));
}

// The real clock is chosen in the request, so the delay is timed on it from the start and needs no
// later SetRealTime.
Tween DelayReal(float seconds, std::function<void()> action, const Object* target) {
    TweenSystem::Request request;
    request.Kind = TweenKind::Delay;
    request.Duration = seconds;
    request.Target = target;
    request.RealTime = true;
    request.OnComplete = std::move(action);
    return TweenSystem::Current().Start(std::move(request));
}

// Matches this exact key only. The overload is chosen by static type, so a GameObject passed as an
// Object reference does not have its components' tweens killed.
int KillAll(const Object& target, bool complete) { return TweenSystem::Current().KillTarget(target, complete); }

// Tweens on a component are keyed by that component, so the object's own key would miss them. One
// delay keyed by the object and two tweens on one component return 3; a tween has a single key, so
// none is counted twice.
int KillAll(const GameObject& target, bool complete) {
    int killed = TweenSystem::Current().KillTarget(target, complete);
    for (const auto& component : target.Components()) killed += TweenSystem::Current().KillTarget(*component, complete);
    return killed;
}

} // namespace engine::tween
