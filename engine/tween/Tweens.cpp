#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"

namespace engine::tween {

namespace {

TweenSystem::Spec TransformSpec(TweenKind kind, Transform& t, float duration) {
    TweenSystem::Spec spec;
    spec.Kind = kind;
    spec.Duration = duration;
    spec.Target = t.Id();
    spec.TargetTransform = &t;
    return spec;
}

Tween Vector(TweenKind kind, Transform& t, const glm::vec3& from, const glm::vec3& to, float duration, uint8_t axes) {
    auto spec = TransformSpec(kind, t, duration);
    spec.From = glm::vec4(from, 0);
    spec.To = glm::vec4(to, 0);
    spec.Axes = axes;
    return TweenSystem::Current().Start(std::move(spec));
}

Tween Turn(TweenKind kind, Transform& t, const glm::quat& from, const glm::quat& to, float duration) {
    auto spec = TransformSpec(kind, t, duration);
    spec.From = {from.x, from.y, from.z, from.w};
    spec.To = {to.x, to.y, to.z, to.w};
    return TweenSystem::Current().Start(std::move(spec));
}

Tween Punch(TweenKind kind, Transform& t, const glm::vec3& start, const glm::vec3& punch, float duration, int vibrato,
            float elasticity) {
    auto spec = TransformSpec(kind, t, duration);
    spec.From = glm::vec4(start, 0);
    spec.Strength = punch;
    spec.Vibrato = vibrato;
    spec.Elasticity = elasticity;
    return TweenSystem::Current().Start(std::move(spec));
}

Tween Shake(TweenKind kind, Transform& t, const glm::vec4& start, float duration, const glm::vec3& strength,
            int vibrato, float randomness, bool fadeOut) {
    auto spec = TransformSpec(kind, t, duration);
    spec.From = start;
    spec.Strength = strength;
    spec.Vibrato = vibrato;
    spec.Randomness = randomness;
    spec.FadeOut = fadeOut;
    return TweenSystem::Current().Start(std::move(spec));
}

ObjectId IdOf(const Object* target) { return target ? target->Id() : ObjectId{}; }

} // namespace

Tween Move(Transform& t, const glm::vec3& to, float duration) {
    return Vector(TweenKind::MoveWorld, t, t.Position(), to, duration, AxisAll);
}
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
Tween ShakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
    const glm::quat q = t.LocalRotation();
    return Shake(TweenKind::ShakeRotation, t, {q.x, q.y, q.z, q.w}, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(TweenKind::ShakeScale, t, glm::vec4(t.LocalScale(), 0), duration, strength, vibrato, randomness, fadeOut);
}

Tween Path(Transform& t, std::span<const glm::vec3> waypoints, float duration, PathType type, int resolution) {
    auto spec = TransformSpec(TweenKind::PathWorld, t, duration);
    spec.From = glm::vec4(t.Position(), 0);
    spec.Waypoints = waypoints.data();
    spec.WaypointCount = waypoints.size();
    spec.Path = type;
    spec.Resolution = resolution;
    return TweenSystem::Current().Start(std::move(spec));
}

Tween Float(float from, float to, float duration, std::function<void(float)> setter, const Object* target) {
    TweenSystem::Spec spec;
    spec.Kind = TweenKind::Float;
    spec.Duration = duration;
    spec.Target = IdOf(target);
    spec.From.x = from;
    spec.To.x = to;
    spec.SetFloat = std::move(setter);
    return TweenSystem::Current().Start(std::move(spec));
}

Tween Vec2(const glm::vec2& from, const glm::vec2& to, float duration, std::function<void(glm::vec2)> setter,
           const Object* target) {
    TweenSystem::Spec spec;
    spec.Kind = TweenKind::Vec2;
    spec.Duration = duration;
    spec.Target = IdOf(target);
    spec.From = glm::vec4(from, 0, 0);
    spec.To = glm::vec4(to, 0, 0);
    spec.SetVec2 = std::move(setter);
    return TweenSystem::Current().Start(std::move(spec));
}

Tween Vec3(const glm::vec3& from, const glm::vec3& to, float duration, std::function<void(glm::vec3)> setter,
           const Object* target) {
    TweenSystem::Spec spec;
    spec.Kind = TweenKind::Vec3;
    spec.Duration = duration;
    spec.Target = IdOf(target);
    spec.From = glm::vec4(from, 0);
    spec.To = glm::vec4(to, 0);
    spec.SetVec3 = std::move(setter);
    return TweenSystem::Current().Start(std::move(spec));
}

Tween Int64(int64_t from, int64_t to, float duration, std::function<void(int64_t)> setter, const Object* target) {
    TweenSystem::Spec spec;
    spec.Kind = TweenKind::Int64;
    spec.Duration = duration;
    spec.Target = IdOf(target);
    spec.FromInt = from;
    spec.ToInt = to;
    spec.SetInt64 = std::move(setter);
    return TweenSystem::Current().Start(std::move(spec));
}

Tween Fade(const Object& target, float current, float to, float duration, std::function<void(float)> setter) {
    return Float(current, to, duration, std::move(setter), &target);
}

Tween Delay(float seconds, std::function<void()> action, const Object* target) {
    TweenSystem::Spec spec;
    spec.Kind = TweenKind::Delay;
    spec.Duration = seconds;
    spec.Target = IdOf(target);
    spec.OnComplete = std::move(action);
    return TweenSystem::Current().Start(std::move(spec));
}

Tween DelayReal(float seconds, std::function<void()> action, const Object* target) {
    TweenSystem::Spec spec;
    spec.Kind = TweenKind::Delay;
    spec.Duration = seconds;
    spec.Target = IdOf(target);
    spec.RealTime = true;
    spec.OnComplete = std::move(action);
    return TweenSystem::Current().Start(std::move(spec));
}

int KillAll(const Object& target, bool complete) { return TweenSystem::Current().KillTarget(target.Id(), complete); }

int KillAll(const GameObject& target, bool complete) {
    int killed = TweenSystem::Current().KillTarget(target.Id(), complete);
    for (const auto& component : target.Components()) killed += TweenSystem::Current().KillTarget(component->Id(), complete);
    return killed;
}

} // namespace engine::tween
