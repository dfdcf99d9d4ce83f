#pragma once

#include "engine/render/Aabb.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

// The six planes of what a camera sees, from its view-projection matrix;
// a box wholly outside any of them cannot show on screen.
struct Frustum {
    // ax + by + cz + d >= 0 inside, in world space.
    std::array<glm::vec4, 6> Planes{};

    static Frustum FromViewProjection(const glm::mat4& viewProjection);
    // Conservative: a box near a corner may pass though it shows nothing.
    bool Intersects(const Aabb& box) const;
};

} // namespace engine
