#pragma once

#include "engine/ui/UiVertex.h"

#include <cstdint>
#include <vector>

namespace engine {

class AtlasBitmap;

// What one graphic draws: triangles, one part per texture, in drawing
// order. Positions are in the graphic's own rect space until a canvas puts
// them on the screen or in the world.
struct UiMesh {
    struct Part {
        const AtlasBitmap* Texture = nullptr; // null: untextured (plain colour)
        std::vector<UiVertex> Vertices;
        std::vector<uint32_t> Indices; // triangles, counter-clockwise with y up

        // Corners given bottom-left and top-right, with their texture coordinates.
        void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color);
        void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    };

    std::vector<Part> Parts;

    // The last part when it draws with `texture`, else a new one.
    Part& PartFor(const AtlasBitmap* texture);
    size_t VertexCount() const;
    size_t TriangleCount() const;
    // Takes the last part away, its buffers kept for the parts to come.
    void RemoveLastPart();
    // Empties the mesh. The parts' buffers are kept for the parts to come, so
    // a mesh filled again every frame allocates nothing once grown.
    void Clear();

private:
    std::vector<Part> m_Spare; // emptied parts, their buffers kept
};

} // namespace engine
