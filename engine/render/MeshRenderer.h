#pragma once

#include "engine/core/Component.h"
#include "engine/render/Aabb.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

// Draws a mesh with one material per submesh: slot i colours submesh i.
// A submesh without a material in its slot is not drawn; extra slots are
// unused. Mesh and materials are shared; the renderer only points at them.
class MeshRenderer final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_Mesh = std::move(mesh); }

    // A copy: changing it changes nothing until passed to SetMaterials.
    std::vector<std::shared_ptr<Material>> Materials() const { return m_Materials; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { m_Materials = std::move(materials); }
    // Replaces one slot and keeps the others. `index` may be one past the
    // last slot to add a slot; further out is refused with a logged error.
    void SetMaterial(size_t index, std::shared_ptr<Material> material);
    size_t MaterialCount() const { return m_Materials.size(); }
    // The material of submesh `subMesh`, or null when its slot is empty.
    const std::shared_ptr<Material>& MaterialFor(size_t subMesh) const;

    // Slot 0 (null when there are no slots).
    const std::shared_ptr<Material>& SharedMaterial() const { return MaterialFor(0); }
    void SetSharedMaterial(std::shared_ptr<Material> material) { SetMaterial(0, std::move(material)); }

    // The mesh's local bounds through the object's LocalToWorld; a point at
    // the object's position when there is no mesh.
    Aabb WorldBounds() const;

    bool CastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }

    // Leans in the breeze (Wind): only its drawn copy moves, never its transform.
    bool Sways() const { return m_Sways; }
    void SetSways(bool sways) { m_Sways = sways; }

    // Set by StaticBatching: the mesh is drawn as part of a combined batch,
    // so this renderer is not drawn on its own.
    bool Batched() const { return m_Batched; }
    // This renderer holds a combined batch made by StaticBatching.
    bool IsCombinedBatch() const { return m_CombinedBatch; }

    // What the GL renderer asks before drawing this one.
    bool ShouldDraw() const;

private:
    friend class StaticBatching;

    std::shared_ptr<Mesh> m_Mesh;
    std::vector<std::shared_ptr<Material>> m_Materials;
    bool m_CastShadows = true;
    bool m_Sways = false;
    bool m_Batched = false;
    bool m_CombinedBatch = false;
};

} // namespace engine
