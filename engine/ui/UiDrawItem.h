#pragma once

#include "engine/ui/UiMesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class AtlasBitmap;
class Canvas;
class Graphic;

// One batch of triangles ready to draw, in drawing order: positions in screen
// pixels for an overlay canvas (origin bottom-left) or in the world for a
// world canvas; colours already carry the canvas groups' alpha.
//
// Drawing: blend premultiplied (ONE, ONE_MINUS_SRC_ALPHA) with
// out = texel * vec4(c.rgb * c.a, c.a), c the vertex colour; a 4-channel
// texel is already premultiplied, a 1-channel (glyph) texel t counts as
// (t, t, t, t), and no texture counts as (1, 1, 1, 1). Masks clip what
// world canvases draw only for touches; their drawing is not clipped.
struct UiDrawItem {
    const Graphic* Source = nullptr;
    const Canvas* RootCanvas = nullptr;
    const AtlasBitmap* Texture = nullptr; // null: untextured
    std::vector<UiVertex> Vertices;
    std::vector<uint32_t> Indices;
    // Overlay canvases clip to the masks above: x, y, width, height in pixels.
    bool Clipped = false;
    glm::vec4 ClipRect{0.0f};
};

} // namespace engine
