/*
 * Turns ray hits on planes and boxes into distances along the ray, with an empty optional for a
 * miss.
 */
#include "engine/render/Ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Ray::Ray(const glm::vec3& origin, const glm::vec3& direction) : Origin(origin) {
    const float length = glm::length(direction);
    // A near-zero direction cannot be normalized, so it becomes +z.
    Direction = length > 1e-12f ? direction / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

std::optional<float> Ray::IntersectPlane(const glm::vec3& planePoint, const glm::vec3& planeNormal) const {
    const float denom = glm::dot(planeNormal, Direction);
    if (std::fabs(denom) < 1e-8f) return std::nullopt; // parallel
    const float t = glm::dot(planePoint - Origin, planeNormal) / denom;
    if (t < 0.0f) return std::nullopt;
    return t;
}

std::optional<float> Ray::Intersect(const Aabb& box) const {
    if (box.IsEmpty()) return std::nullopt;
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Origin[axis];
        const float d = Direction[axis];
        if (std::fabs(d) < 1e-12f) {
            // The ray runs parallel to this pair of faces, so an origin outside them can never get
            // in.
            if (o < box.Min[axis] || o > box.Max[axis]) return std::nullopt;
            continue;
        }
        float t0 = (box.Min[axis] - o) / d;
        float t1 = (box.Max[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        // The box is hit where the spans of the axes overlap: 2..5 and 3..7 leave 3..5, so the
        // result is 3.
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return std::nullopt;
    }
    return tMin;
}

} // namespace engine
