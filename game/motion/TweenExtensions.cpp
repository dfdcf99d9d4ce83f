/*
 * Turns a start and an end into points along a cubic curve and hands them to one path tween.
 * DOMoveBizierVertical reads the transform's position once, at the call, so moving the transform
 * before the tween plays does not reshape the arc.
 */
#include "game/motion/TweenExtensions.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

glm::vec3 TweenExtensions::Evaluate(float t, const glm::vec3& a1, const glm::vec3& a2, const glm::vec3& b1,
                                    const glm::vec3& b2) {
    // The four weights sum to 1 for each `t`: at 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float s = 1.0f - t;
    return s * s * s * a1 + 3.0f * t * s * s * a2 + 3.0f * t * t * s * b1 + t * t * t * b2;
}

TweenExtensions::ArcWaypoints TweenExtensions::VerticalArc(const glm::vec3& start, const glm::vec3& endPosition,
                                                           bool upSide, float kof) {
    const glm::vec3 direction = upSide ? glm::vec3(0.0f, -1.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 p0 = start;
    const glm::vec3 p1 = start + direction * kof;
    // The doubled offset moves the peak past the middle. On level ground with `kof` 3 the height
    // is 9t(1 - t)(1 + t): 3.375 at the middle, about 3.46 at t = 0.58.
    const glm::vec3 p2 = endPosition + direction * kof * 2.0f;
    const glm::vec3 p3 = endPosition;
    ArcWaypoints waypoints;
    // The divisor is the sample count, so the curve is never evaluated at 1:
    // the end goes in as itself and is reached exactly.
    for (int k = 0; k < ArcSamples; ++k)
        waypoints[static_cast<size_t>(k)] =
            Evaluate(static_cast<float>(k) / static_cast<float>(ArcSamples), p0, p1, p2, p3);
    waypoints[ArcSamples] = endPosition;
    return waypoints;
}

engine::Tween TweenExtensions::DOMoveBizierVertical(engine::Transform& t, const glm::vec3& endPosition, float time,
                                                    bool upSide, float kof, std::function<void()> callback,
                                                    engine::PathType pathType) {
    const ArcWaypoints waypoints = VerticalArc(t.Position(), endPosition, upSide, kof);
    engine::Tween tween = engine::tween::Path(t, waypoints, time, pathType, PathResolution);
    // Calling an empty std::function throws, hence the check.
    tween.OnComplete([callback = std::move(callback)] {
        if (callback) callback();
    });
    return tween;
}

} // namespace game
