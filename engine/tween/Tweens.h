#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <functional>
#include <span>

// Tweens start at once, all share the one default easing (ease-out
// quadratic; punches and shakes have their own shape), and are keyed by
// their target: killing a target's tweens, or destroying it, stops them
// without running their completion action.
namespace engine::tween {

// Moves, in world space or local space, on all axes or on one.
Tween Move(Transform& t, const glm::vec3& to, float duration);
Tween MoveX(Transform& t, float x, float duration);
Tween MoveY(Transform& t, float y, float duration);
Tween MoveZ(Transform& t, float z, float duration);
Tween MoveLocal(Transform& t, const glm::vec3& to, float duration);
Tween MoveLocalX(Transform& t, float x, float duration);
Tween MoveLocalY(Transform& t, float y, float duration);

// Local scale: uniform, per axis, or y only.
Tween Scale(Transform& t, float uniform, float duration);
Tween Scale(Transform& t, const glm::vec3& to, float duration);
Tween ScaleY(Transform& t, float y, float duration);

// Rotation, the shorter way round.
Tween Rotate(Transform& t, const glm::quat& to, float duration);
Tween RotateLocal(Transform& t, const glm::quat& to, float duration);
// To the look rotation of a world direction (+z along it, y up).
Tween RotateToward(Transform& t, const glm::vec3& direction, float duration);

// Out towards `punch` and back, `vibrato` times; ends on the start value.
Tween PunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1);

// Random-ish jolts of up to `strength` per axis (degrees for rotation),
// about `vibrato` a second, turned by up to `randomness` degrees, fading out
// when asked; ends on the start value.
Tween ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeScale(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);

// Through the waypoints (world space), from where the object is now, at an
// even speed along the path; curved paths use `resolution` points a segment.
Tween Path(Transform& t, std::span<const glm::vec3> waypoints, float duration, PathType type = PathType::Linear,
           int resolution = 10);

// Number and property tweens. `target` (may be null) keys the tween for
// KillAll and kills it when destroyed.
Tween Float(float from, float to, float duration, std::function<void(float)> setter, const Object* target = nullptr);
Tween Vec2(const glm::vec2& from, const glm::vec2& to, float duration, std::function<void(glm::vec2)> setter,
           const Object* target = nullptr);
Tween Vec3(const glm::vec3& from, const glm::vec3& to, float duration, std::function<void(glm::vec3)> setter,
           const Object* target = nullptr);
Tween Int64(int64_t from, int64_t to, float duration, std::function<void(int64_t)> setter,
            const Object* target = nullptr);
// A two-number property shaken about `from` as ShakePosition shakes a
// position (z of the strength unused); ends on `from`.
Tween ShakeVec2(const glm::vec2& from, float duration, const glm::vec2& strength, std::function<void(glm::vec2)> setter,
                const Object* target = nullptr, int vibrato = 10, float randomness = 90, bool fadeOut = true);
// Any float property of a target, from its current value.
Tween Fade(const Object& target, float current, float to, float duration, std::function<void(float)> setter);

// Interface rectangles: anything with AnchoredPosition()/SetAnchoredPosition.
template <class Rect> Tween AnchorMove(Rect& rect, const glm::vec2& to, float duration) {
    Rect* r = &rect;
    return Vec2(rect.AnchoredPosition(), to, duration, [r](glm::vec2 v) { r->SetAnchoredPosition(v); }, &rect);
}
template <class Rect> Tween AnchorMoveX(Rect& rect, float x, float duration) {
    Rect* r = &rect;
    const glm::vec2 start = rect.AnchoredPosition();
    return Float(start.x, x, duration,
                 [r](float v) { r->SetAnchoredPosition({v, r->AnchoredPosition().y}); }, &rect);
}

// Shakes a rectangle's anchored position about where it is now, on the axes
// `strength` names only (a slide of the other axis may run alongside).
template <class Rect> Tween AnchorShake(Rect& rect, float duration, const glm::vec2& strength, int vibrato = 10,
                                        float randomness = 90, bool fadeOut = true) {
    Rect* r = &rect;
    const bool x = strength.x != 0.0f, y = strength.y != 0.0f;
    return ShakeVec2(
        rect.AnchoredPosition(), duration, strength,
        [r, x, y](glm::vec2 v) {
            const glm::vec2 now = r->AnchoredPosition();
            r->SetAnchoredPosition({x ? v.x : now.x, y ? v.y : now.y});
        },
        &rect, vibrato, randomness, fadeOut);
}

// Delayed calls, in game time or in real time.
Tween Delay(float seconds, std::function<void()> action, const Object* target = nullptr);
Tween DelayReal(float seconds, std::function<void()> action, const Object* target = nullptr);

// Kills every tween keyed by the target; for a GameObject, also those of its
// components (its Transform's moves, say). Returns how many.
int KillAll(const Object& target, bool complete = false);
int KillAll(const GameObject& target, bool complete = false);

} // namespace engine::tween

namespace engine {
// `co_await tween;` in a routine waits until it completed or was killed.
inline WaitUntil operator co_await(Tween tween) {
    return WaitUntil([tween] { return !tween.IsRunning(); });
}
} // namespace engine
