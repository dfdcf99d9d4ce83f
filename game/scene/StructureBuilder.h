#pragma once

#include "engine/core/Template.h"
#include "game/scene/MaterialCache.h"
#include "game/scene/MeshCache.h"

#include <string_view>

namespace game {

class BakedStructure;
class StructureSource;

// Turns authored structures into templates. The root stands at the
// authored position and carries the DestroyedObject; each part is a child
// (name, tag, placement, a MeshRenderer with a shared mesh and material),
// its sub-parts below it; the outline is a last child named "Line", tagged
// IgnorePiece so it never becomes a piece. The sources are copied into the
// templates, which stay valid after the builder is gone.
class StructureBuilder {
public:
    static constexpr std::string_view LineName = "Line";

    // As authored, with no pieces: what the level baker sorts.
    engine::Template Unbaked(const StructureSource& source);
    // Ready to play: a Piece on every baked part, filled from the baked data,
    // and the structure's piece list in the baked order. `baked` must have
    // passed BakedStructure::CheckAgainst(source).
    engine::Template Baked(const StructureSource& source, const BakedStructure& baked);

    size_t MeshCount() const { return m_Meshes.Count(); }
    size_t MaterialCount() const { return m_Materials.Count(); }

private:
    engine::Template Make(const StructureSource& source, const BakedStructure* baked);

    MeshCache m_Meshes;
    MaterialCache m_Materials;
};

} // namespace game
