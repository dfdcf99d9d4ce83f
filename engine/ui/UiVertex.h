#pragma once

#include <glm/glm.hpp>

namespace engine {

// One corner of an interface triangle.
struct UiVertex {
    glm::vec3 Position{0.0f};
    glm::vec2 Uv{0.0f};    // v = 0 is the texture's first row (see AtlasBitmap)
    glm::vec4 Color{1.0f}; // straight alpha; multiplies the texture
};

} // namespace engine
