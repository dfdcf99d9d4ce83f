#pragma once

#include <glm/glm.hpp>

namespace engine {

// Vertex colouring of a primitive: `Color` at the bottom, mixed toward
// white by `Gradient` (0..1) at the top, so tall parts read lighter on top.
struct MeshPaint {
    // The faint top lightening the art style asks for.
    static constexpr float SoftGradient = 0.12f;

    glm::vec4 Color{1.0f};
    float Gradient = 0.0f;
};

} // namespace engine
