#pragma once

#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>

namespace engine {
class Transform;
}

namespace game {

// Sends an object along a vertical arc instead of a straight line: a cubic
// Bezier curve whose inner control points are pushed up (or down) from the
// start and the end, sampled into waypoints and played as one path tween,
// so callers get an ordinary tween to wait for, chain or kill.
class TweenExtensions {
public:
    TweenExtensions() = delete;

    // Waypoints of one arc: 49 samples of the curve and the end itself.
    static constexpr int ArcSamples = 49;
    static constexpr int ArcWaypointCount = ArcSamples + 1;
    // Subdivisions per segment when the path is played as a curve.
    static constexpr int PathResolution = 5;

    using ArcWaypoints = std::array<glm::vec3, ArcWaypointCount>;

    // From where `t` stands now to `endPosition` in `time` seconds. The
    // start's control point lies `kof` from the start, the end's 2 x `kof`
    // from the end, both along (0, 1, 0), or (0, -1, 0) when `upSide`.
    // `callback` (may be empty) runs once when the tween completes; it is the
    // tween's completion action, so a caller that sets its own passes none.
    static engine::Tween DOMoveBizierVertical(engine::Transform& t, const glm::vec3& endPosition, float time,
                                              bool upSide, float kof, std::function<void()> callback = {},
                                              engine::PathType pathType = engine::PathType::Linear);

    // The waypoints DOMoveBizierVertical plays: the first is `start`, the
    // last exactly `endPosition`.
    static ArcWaypoints VerticalArc(const glm::vec3& start, const glm::vec3& endPosition, bool upSide, float kof);

private:
    // The cubic Bezier point at `t` (0..1), in single precision.
    static glm::vec3 Evaluate(float t, const glm::vec3& a1, const glm::vec3& a2, const glm::vec3& b1,
                              const glm::vec3& b2);
};

} // namespace game
