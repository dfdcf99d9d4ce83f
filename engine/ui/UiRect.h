#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle in an interface object's own space, y up: Min is
// the bottom-left corner.
struct UiRect {
    glm::vec2 Min{0.0f};
    glm::vec2 Size{0.0f};

    glm::vec2 Max() const { return Min + Size; }
    glm::vec2 Center() const { return Min + Size * 0.5f; }
    float Width() const { return Size.x; }
    float Height() const { return Size.y; }
    bool Contains(glm::vec2 p) const { return p.x >= Min.x && p.y >= Min.y && p.x <= Min.x + Size.x && p.y <= Min.y + Size.y; }

    friend bool operator==(const UiRect&, const UiRect&) = default;
};

} // namespace engine
