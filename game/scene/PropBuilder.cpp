/*
 * Turns authored parts into child objects under a given transform, recursing so that sub-parts
 * hang below their part. Meshes and materials come from the builder's two caches, which persist
 * between Build calls, so later props reuse what earlier ones made.
 */
#include "game/scene/PropBuilder.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void PropBuilder::Build(const std::vector<StructureSource::PartSource>& parts, engine::Transform& parent) {
    for (const auto& part : parts) BuildPart(part, parent);
}

void PropBuilder::BuildPart(const StructureSource::PartSource& part, engine::Transform& parent) {
    engine::GameObject& object = parent.GetGameObject().GetEngine().CreateObject(part.Name, &parent);
    engine::Transform& t = object.GetTransform();
    t.SetLocalPosition(part.Position);
    t.SetLocalRotation(StructureSource::RotationOf(part.Rotation));
    t.SetLocalScale(part.Scale);
    if (!part.Tag.empty()) object.SetTag(part.Tag);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(m_Meshes.Get(part.Mesh));
    renderer.SetMaterials({m_Materials.Get(part.Color)});
    renderer.SetSways(part.Sway);
    // Passing this part's transform as the parent makes the children's authored placement relative
    // to it.
    for (const auto& child : part.Children) BuildPart(child, t);
}

} // namespace game
