/*
 * Makes structure templates in two stages. Make first resolves a source into plain data, fetching
 * meshes and materials from the builder's caches; the template's Build callback later turns that
 * data into objects each time it runs. The callback holds the data through a shared pointer to
 * const, so repeated instances read the same data and none can change it for the next. Whether
 * pieces are added depends solely on the resolved piece list.
 */
#include "game/scene/StructureBuilder.h"

#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/scene/BakedStructure.h"
#include "game/scene/StructureSource.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"

#include <cassert>
#include <memory>
#include <optional>
#include <vector>

namespace game {

namespace {

// Everything a template needs, resolved once: the shared meshes and
// materials are looked up here, not each time a level is set up.
struct ResolvedPart {
    std::string Name;
    std::string Tag;
    bool Sway = false;
    std::shared_ptr<engine::Mesh> Mesh;
    std::shared_ptr<engine::Material> Material;
    glm::vec3 Position{0.0f};
    // The quaternion constructor takes w first, so this is the identity rotation.
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f};
    std::vector<ResolvedPart> Children;
};

// The complete input of Build. It keeps no pointer to the source or the baked data, so both may be
// gone by the time the template is instantiated.
struct ResolvedStructure {
    glm::vec3 Position{0.0f};
    bool IsBig = false;
    std::optional<StructureSource::LineSource> Line;
    std::vector<ResolvedPart> Parts;
    std::vector<BakedStructure::BakedPiece> Pieces; // empty when unbaked
};

// Converts a part and, recursively, its children. The authored angles become a quaternion here, so
// Build need not convert them again for each instance.
ResolvedPart Resolve(const StructureSource::PartSource& part, MeshCache& meshes, MaterialCache& materials) {
    ResolvedPart out;
    out.Name = part.Name;
    out.Tag = part.Tag;
    out.Sway = part.Sway;
    out.Mesh = meshes.Get(part.Mesh);
    out.Material = materials.Get(part.Color);
    out.Position = part.Position;
    out.Rotation = StructureSource::RotationOf(part.Rotation);
    out.Scale = part.Scale;
    for (const auto& child : part.Children) out.Children.push_back(Resolve(child, meshes, materials));
    return out;
}

engine::GameObject& BuildPart(engine::Engine& engine, const ResolvedPart& part, engine::Transform& parent) {
    engine::GameObject& object = engine.CreateObject(part.Name, &parent);
    if (!part.Tag.empty()) object.SetTag(part.Tag);
    engine::Transform& t = object.GetTransform();
    t.SetLocalPosition(part.Position);
    t.SetLocalRotation(part.Rotation);
    t.SetLocalScale(part.Scale);
    object.AddComponent<engine::MeshRenderer>(part.Mesh, part.Material).SetSways(part.Sway);
    for (const auto& child : part.Children) BuildPart(engine, child, t);
    return object;
}

// The parts must be created first and in file order, so that part i is the root's child i.
// StructureBaker reads sibling indexes on that assumption, and the line would shift them if it
// came earlier.
void Build(const ResolvedStructure& s, engine::GameObject& root) {
    engine::Engine& engine = root.GetEngine();
    engine::Transform& rootTransform = root.GetTransform();
    rootTransform.SetLocalPosition(s.Position);
    auto& structure = root.AddComponent<DestroyedObject>();
    structure.SetIsBig(s.IsBig);

    // Holds only top-level parts, at their source indexes. Sub-parts are built inside BuildPart
    // and get no Piece of their own.
    std::vector<engine::GameObject*> parts;
    parts.reserve(s.Parts.size());
    for (const auto& part : s.Parts) parts.push_back(&BuildPart(engine, part, rootTransform));

    if (s.Line) {
        engine::GameObject& object = engine.CreateObject(std::string(StructureBuilder::LineName), &rootTransform);
        object.SetTag(std::string(StructureSource::IgnorePieceTag));
        auto& line = object.AddComponent<engine::LineRenderer>();
        line.SetUseWorldSpace(false); // rides along when the structure slides in and out
        line.SetPositions(s.Line->Points);
        line.SetWidth(s.Line->Width);
        line.SetColor(s.Line->Color);
        line.SetLoop(s.Line->Loop);
    }

    // An unbaked structure stops here, with its parts in place and no piece list set.
    if (s.Pieces.empty()) return;
    std::vector<Piece*> pieces;
    pieces.reserve(s.Pieces.size());
    for (const auto& baked : s.Pieces) {
        // Part picks the object, while the loop order sets the piece order. Baked parts 2, 0, 1
        // put components on those three objects and list them in that same sequence.
        auto& piece = parts[static_cast<size_t>(baked.Part)]->AddComponent<Piece>();
        piece.ScaleInHands = baked.ScaleInHands;
        piece.LocalPosition = baked.LocalPosition;
        piece.TargetPosition = baked.TargetPosition;
        piece.LocalRotation = baked.LocalRotation;
        piece.LocalScale = baked.LocalScale;
        pieces.push_back(&piece);
    }
    structure.SetPieces(pieces);
}

} // namespace

engine::Template StructureBuilder::Unbaked(const StructureSource& source) { return Make(source, nullptr); }

engine::Template StructureBuilder::Baked(const StructureSource& source, const BakedStructure& baked) {
    return Make(source, &baked);
}

// Both kinds of template come from here; a null `baked` leaves Pieces empty, which is how Build
// recognises the unbaked case.
engine::Template StructureBuilder::Make(const StructureSource& source, const BakedStructure* baked) {
    auto resolved = std::make_shared<ResolvedStructure>();
    resolved->Position = source.Position;
    resolved->IsBig = source.IsBig;
    resolved->Line = source.Line;
    for (const auto& part : source.Parts) resolved->Parts.push_back(Resolve(part, m_Meshes, m_Materials));
    if (baked) {
        // Build uses Part as an index into its parts, so it must lie from 0 to the part count
        // minus one: with 5 parts, 4 is the last valid value. The attribute is there because
        // builds with NDEBUG drop the assert and leave the variable unused.
        for ([[maybe_unused]] const auto& piece : baked->Pieces)
            assert(piece.Part >= 0 && static_cast<size_t>(piece.Part) < source.Parts.size() && "checked baked data only");
        resolved->Pieces = baked->Pieces;
    }

    engine::Template prefab;
    prefab.Name = source.Name;
    // Turning the pointer into one to const happens before the capture, so the data is fixed from
    // the moment the template exists.
    std::shared_ptr<const ResolvedStructure> data = std::move(resolved);
    prefab.Build = [data](engine::GameObject& root) { Build(*data, root); };
    return prefab;
}

} // namespace game
