#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

// Component-wise helpers the crew's movement code reads well with.
class Vector3Extensions {
public:
    Vector3Extensions() = delete;

    // The smallest positive float; eight of it is the floor of the tolerance,
    // so values at or near zero still compare sensibly.
    static constexpr float TinyEpsilon = std::numeric_limits<float>::denorm_min();

    // Equal up to a relative millionth, with a tiny absolute floor: the rule
    // positions that went through a few transforms are compared by.
    static bool Approximately(float a, float b) {
        const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * TinyEpsilon);
        return std::fabs(b - a) < tolerance;
    }

    static glm::vec3 WithY(const glm::vec3& v, float y) { return {v.x, y, v.z}; }
    static glm::vec3 AddX(const glm::vec3& v, float x) { return {v.x + x, v.y, v.z}; }
    static glm::vec3 AddZ(const glm::vec3& v, float z) { return {v.x, v.y, v.z + z}; }

    // Same spot on the ground; height is ignored.
    static bool ApproximatelyXZ(const glm::vec3& a, const glm::vec3& b) {
        return Approximately(a.x, b.x) && Approximately(a.z, b.z);
    }
};

} // namespace game
