#pragma once

#include "game/scene/MaterialCache.h"
#include "game/scene/MeshCache.h"
#include "game/scene/StructureSource.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

// Makes scenery and stage props (trees, the truck, the gate) from authored
// parts: one child object per part, with a shared mesh and material.
class PropBuilder {
public:
    void Build(const std::vector<StructureSource::PartSource>& parts, engine::Transform& parent);

    size_t MeshCount() const { return m_Meshes.Count(); }

private:
    void BuildPart(const StructureSource::PartSource& part, engine::Transform& parent);

    MeshCache m_Meshes;
    MaterialCache m_Materials;
};

} // namespace game
