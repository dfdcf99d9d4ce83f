#pragma once

#include <glm/glm.hpp>

#include <string>

namespace engine {

class AtlasBitmap;

// One named picture inside an atlas bitmap. A sprite pixel is one canvas
// unit on the 1080 x 1920 reference canvas.
struct Sprite {
    std::string Name;
    glm::ivec2 Position{0}; // top-left pixel in the atlas (rows go down)
    glm::ivec2 Size{0};     // pixels
    glm::vec2 Pivot{0.5f};  // 0..1 from the bottom-left; where it is pinned when placed by a point
    glm::vec4 Border{0.0f}; // 9-slice insets in pixels: left, bottom, right, top
    const AtlasBitmap* Texture = nullptr;

    // Texture coordinates of a point given as a fraction of the sprite, (0, 0)
    // its bottom-left corner and (1, 1) its top-right.
    glm::vec2 UvAt(glm::vec2 fraction) const;
    bool HasBorder() const { return Border != glm::vec4(0.0f); }
    float Aspect() const { return Size.y > 0 ? static_cast<float>(Size.x) / static_cast<float>(Size.y) : 1.0f; }
};

} // namespace engine
