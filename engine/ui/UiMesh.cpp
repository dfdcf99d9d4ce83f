/*
 * Builds a graphic's triangles as a list of parts and recycles their buffers. PartFor hands out
 * the part to append to, taking an emptied one from m_Spare before making a new one;
 * RemoveLastPart and Clear put parts back there with their capacity intact.
 */
#include "engine/ui/UiMesh.h"

namespace engine {

void UiMesh::Part::AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color) {
    // Taken before the corners are added, since indices count from the part's first vertex. A
    // second quad has base 4 and indices 4, 7, 6 and 4, 6, 5.
    const auto base = static_cast<uint32_t>(Vertices.size());
    Vertices.push_back({{min.x, min.y, 0.0f}, {uvMin.x, uvMin.y}, color});
    Vertices.push_back({{min.x, max.y, 0.0f}, {uvMin.x, uvMax.y}, color});
    Vertices.push_back({{max.x, max.y, 0.0f}, {uvMax.x, uvMax.y}, color});
    Vertices.push_back({{max.x, min.y, 0.0f}, {uvMax.x, uvMin.y}, color});
    Indices.insert(Indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
}

void UiMesh::Part::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    const auto base = static_cast<uint32_t>(Vertices.size());
    Vertices.push_back(a);
    Vertices.push_back(b);
    Vertices.push_back(c);
    Indices.insert(Indices.end(), {base, base + 1, base + 2});
}

UiMesh::Part& UiMesh::PartFor(const AtlasBitmap* texture) {
    // Only the last part is considered, to keep the drawing order: textures A, B, A make three
    // parts. The reference returned may dangle once another part is added.
    if (Parts.empty() || Parts.back().Texture != texture) {
        if (m_Spare.empty()) {
            Parts.emplace_back();
        } else {
            Parts.push_back(std::move(m_Spare.back()));
            m_Spare.pop_back();
        }
        Parts.back().Texture = texture;
    }
    return Parts.back();
}

void UiMesh::RemoveLastPart() {
    if (Parts.empty()) return;
    Part& last = Parts.back();
    last.Vertices.clear();
    last.Indices.clear();
    m_Spare.push_back(std::move(last));
    Parts.pop_back();
}

void UiMesh::Clear() {
    // Last part first, so the next fill takes them back in their order: a
    // mesh made again in the same shape finds each buffer of the size it needs.
    for (auto part = Parts.rbegin(); part != Parts.rend(); ++part) {
        part->Vertices.clear();
        part->Indices.clear();
        m_Spare.push_back(std::move(*part));
    }
    Parts.clear();
}

size_t UiMesh::VertexCount() const {
    size_t n = 0;
    for (const Part& part : Parts) n += part.Vertices.size();
    return n;
}

size_t UiMesh::TriangleCount() const {
    size_t n = 0;
    for (const Part& part : Parts) n += part.Indices.size() / 3;
    return n;
}

} // namespace engine
