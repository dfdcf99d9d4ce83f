#pragma once

#include "engine/render/Aabb.h"

#include <glm/glm.hpp>

#include <optional>

namespace engine {

// A half-line in world space; Direction is kept unit length so distances
// along it are world units.
struct Ray {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& origin, const glm::vec3& direction);

    glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }

    // Distance to where the ray crosses the plane, if it does so ahead of
    // its origin.
    std::optional<float> IntersectPlane(const glm::vec3& planePoint, const glm::vec3& planeNormal) const;
    // Distance to where the ray enters the box (0 when it starts inside).
    std::optional<float> Intersect(const Aabb& box) const;
};

} // namespace engine
