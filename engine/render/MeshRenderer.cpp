/*
 * Keeps a gap-free list of material slots and answers from it, the mesh and the flags what to
 * draw, with which material and within which world bounds.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// MaterialFor returns a reference, so its null result needs an object that outlives the call.
const std::shared_ptr<Material> NoMaterial;
}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : m_Mesh(std::move(mesh)) {
    // A null material adds no slot, so MaterialCount() stays 0.
    if (material) m_Materials.push_back(std::move(material));
}

void MeshRenderer::SetMaterial(size_t index, std::shared_ptr<Material> material) {
    if (index < m_Materials.size()) {
        m_Materials[index] = std::move(material);
    } else if (index == m_Materials.size()) {
        m_Materials.push_back(std::move(material));
    } else {
        Log::Error("MeshRenderer on '", GetGameObject().Name(), "': material slot ", index, " is past its ",
                   m_Materials.size(), " slots; unchanged");
    }
}

const std::shared_ptr<Material>& MeshRenderer::MaterialFor(size_t subMesh) const {
    return subMesh < m_Materials.size() ? m_Materials[subMesh] : NoMaterial;
}

Aabb MeshRenderer::WorldBounds() const {
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    if (!m_Mesh || m_Mesh->VertexCount() == 0) {
        // Column 3 of the matrix is the translation, so the box shrinks to that point.
        const glm::vec3 p(toWorld[3]);
        return Aabb{p, p};
    }
    return m_Mesh->Bounds().Transformed(toWorld);
}

bool MeshRenderer::ShouldDraw() const {
    return !m_Batched && m_Mesh && m_Mesh->TriangleCount() > 0 && IsActiveAndEnabled();
}

} // namespace engine
