#pragma once

#include "engine/render/Aabb.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Triangle geometry with per-vertex normals and colours, split into
// submeshes (index ranges) that a renderer draws with one material each.
// Triangles wind clockwise seen from their front in our left-handed world:
// the stored normal equals normalize(cross(b - a, c - a)), and the GL
// renderer culls with glFrontFace(GL_CW). Shared between renderers as
// std::shared_ptr<Mesh>.
class Mesh {
public:
    struct SubMesh {
        uint32_t IndexStart = 0;
        uint32_t IndexCount = 0;
    };

    Mesh() = default;
    explicit Mesh(std::string name) : m_Name(std::move(name)) {}

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    // Replaces every vertex and drops the triangles, which would point at the
    // old ones. Normals and colours either match the positions in number or
    // are empty (up, white); a mismatch is logged and replaced by those.
    void SetVertices(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals = {},
                     std::vector<glm::vec4> colors = {});
    // Replaces the triangles. With no submeshes given, one covers them all.
    // Indices past the vertices, a count that is not whole triangles or
    // ranges outside the indices are refused with a logged error (the mesh
    // then has no triangles, or one submesh for bad ranges), never drawn as
    // garbage.
    bool SetIndices(std::vector<uint32_t> indices, std::vector<SubMesh> subMeshes = {});

    // Drops every vertex and triangle but keeps the storage, for a mesh
    // refilled every frame.
    void Clear();

    // Appends one submesh of `source` (only the vertices it uses) moved by
    // `transform`, into this mesh's last submesh (creating one if none).
    // Normals follow the inverse transpose; a mirroring transform reverses
    // the winding so fronts stay fronts. Colours are multiplied by `tint`.
    void AppendSubMesh(const Mesh& source, size_t subMesh, const glm::mat4& transform,
                       const glm::vec4& tint = glm::vec4(1.0f));

    const std::vector<glm::vec3>& Positions() const { return Restored(m_Positions); }
    const std::vector<glm::vec3>& Normals() const { return Restored(m_Normals); }
    const std::vector<glm::vec4>& Colors() const { return Restored(m_Colors); }
    const std::vector<uint32_t>& Indices() const { return Restored(m_Indices); }
    const std::vector<SubMesh>& SubMeshes() const { return m_SubMeshes; }
    size_t SubMeshCount() const { return m_SubMeshes.size(); }
    std::span<const uint32_t> SubMeshIndices(size_t subMesh) const;

    // Counts, submeshes and bounds stay known while the data is released.
    size_t VertexCount() const { return m_VertexCount; }
    size_t TriangleCount() const { return m_IndexCount / 3; }
    const Aabb& Bounds() const { return m_Bounds; }

    // A mesh that can be made again (a static batch, from its parts) lets a
    // renderer drop its vertices and indices from main memory once its GPU
    // holds them: `rebuild` fills an empty mesh with the same data. Any read
    // brings the data back first (a new GL context, a test); a write by hand
    // keeps it resident from then on.
    using Rebuild = std::function<void(Mesh& into)>;
    void SetRebuild(Rebuild rebuild) { m_Rebuild = std::move(rebuild); }
    bool CanRebuild() const { return static_cast<bool>(m_Rebuild); }
    // Frees the data when the rebuild can bring it back; true when freed.
    bool ReleaseData() const;
    bool HoldsData() const { return !m_Released; }

    // Bumped on every change so the GL renderer re-uploads only what changed.
    uint64_t Revision() const { return m_Revision; }

private:
    void RecalculateBounds();
    void Restore() const;
    // Before a write: the data back, and the rebuild no longer describes it.
    void BeginWrite();
    void Counted();
    template <class T> const T& Restored(const T& data) const {
        Restore();
        return data;
    }

    std::string m_Name;
    // Mutable: once released they are a cache of what m_Rebuild makes.
    mutable std::vector<glm::vec3> m_Positions;
    mutable std::vector<glm::vec3> m_Normals;
    mutable std::vector<glm::vec4> m_Colors;
    mutable std::vector<uint32_t> m_Indices;
    mutable bool m_Released = false;
    size_t m_VertexCount = 0;
    size_t m_IndexCount = 0;
    Rebuild m_Rebuild;
    std::vector<SubMesh> m_SubMeshes;
    Aabb m_Bounds;
    uint64_t m_Revision = 0;
};

} // namespace engine
