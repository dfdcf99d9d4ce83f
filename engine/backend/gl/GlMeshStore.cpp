/*
 * Keeps a GPU copy of each mesh it is asked for, keyed by the mesh's address. Get finds or makes
 * the entry and calls Upload when the mesh is new, has another revision or sits at a reused
 * address. Entries hold only a weak pointer, so the store never keeps a mesh alive; ReleaseUnused
 * frees the entries whose mesh has died.
 */
#include "engine/backend/gl/GlMeshStore.h"

#include <vector>

namespace engine {

namespace {

// Ten floats, 40 bytes a vertex: the normal starts at byte 12 and the colour at 24. The attribute
// pointers in Upload follow this layout.
struct PackedVertex {
    float Position[3];
    float Normal[3];
    float Color[4];
};

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

} // namespace

GlMeshStore::~GlMeshStore() {
    for (auto& [mesh, buffers] : m_Meshes) Free(buffers);
}

// The reference points into the map. Adding other meshes leaves it valid; ReleaseUnused or Abandon
// may end it.
const GlMeshStore::Buffers& GlMeshStore::Get(const std::shared_ptr<const Mesh>& mesh) {
    auto it = m_Meshes.find(mesh.get());
    if (it != m_Meshes.end()) {
        Buffers& known = it->second;
        // Same address but a different mesh: the old one died and its memory was reused.
        const bool sameMesh = !known.Source.expired() && known.Source.lock() == mesh;
        if (sameMesh && known.Revision == mesh->Revision()) return known;
        if (!sameMesh) known.Source = mesh;
        // The GL names are kept and only their contents replaced, so a reused address needs no new
        // buffers.
        Upload(*mesh, known);
        ++m_Uploads;
        return known;
    }
    Buffers& fresh = m_Meshes[mesh.get()];
    fresh.Source = mesh;
    glGenVertexArrays(1, &fresh.VertexArray);
    glGenBuffers(1, &fresh.Vertices);
    glGenBuffers(1, &fresh.Indices);
    Upload(*mesh, fresh);
    ++m_Uploads;
    return fresh;
}

void GlMeshStore::Upload(const Mesh& mesh, Buffers& buffers) {
    std::vector<PackedVertex> vertices(mesh.VertexCount());
    const auto& positions = mesh.Positions();
    const auto& normals = mesh.Normals();
    const auto& colors = mesh.Colors();
    for (size_t i = 0; i < vertices.size(); ++i) {
        PackedVertex& v = vertices[i];
        // Missing normals point up and missing colours are white, so shorter arrays are never read
        // past their end.
        const glm::vec3 n = i < normals.size() ? normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec4 c = i < colors.size() ? colors[i] : glm::vec4(1.0f);
        for (int k = 0; k < 3; ++k) {
            v.Position[k] = positions[i][k];
            v.Normal[k] = n[k];
        }
        for (int k = 0; k < 4; ++k) v.Color[k] = c[k];
    }
    glBindVertexArray(buffers.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PackedVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), Offset(offsetof(PackedVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), Offset(offsetof(PackedVertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), Offset(offsetof(PackedVertex, Color)));
    // The index buffer binding is stored in the vertex array, so this must happen while that array
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    buffers.Revision = mesh.Revision();
    // The driver has its own copy now; a mesh that can be made again lets ours go.
    mesh.ReleaseData();
}

void GlMeshStore::Free(Buffers& buffers) {
    glDeleteVertexArrays(1, &buffers.VertexArray);
    glDeleteBuffers(1, &buffers.Vertices);
    glDeleteBuffers(1, &buffers.Indices);
    buffers = Buffers{};
}

void GlMeshStore::ReleaseUnused() {
    for (auto it = m_Meshes.begin(); it != m_Meshes.end();) {
        if (it->second.Source.expired()) {
            Free(it->second);
            it = m_Meshes.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
