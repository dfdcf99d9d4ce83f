#include "Settler.h"

#include "engine/core/Engine.h"
#include "game/scene/ContentHash.h"
#include "game/scene/StructureBaker.h"
#include "game/scene/StructureBuilder.h"
#include "game/scene/StructureSupport.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include <optional>
#include <vector>

namespace content_gen {

using game::StructureSource;

namespace {

using Part = StructureSource::PartSource;

glm::vec3 EulerOf(const glm::quat& q) {
    // Euler degrees turn about z, then x, then y: the Y * X * Z matrix.
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    return glm::degrees(glm::vec3(x, y, z));
}

// The part and every sub-part below it, each placed in the space the part
// is placed in, with no sub-parts of their own.
void Flatten(const Part& part, const glm::vec3& at, const glm::quat& turn, std::vector<Part>& out) {
    Part flat = part;
    flat.Children.clear();
    const glm::quat own = turn * StructureSource::RotationOf(part.Rotation);
    flat.Position = at + turn * part.Position;
    flat.Rotation = EulerOf(own);
    out.push_back(flat);
    for (const Part& child : part.Children) Flatten(child, flat.Position, own, out);
}

bool Unscaled(const Part& part) {
    if (part.Scale != glm::vec3(1.0f)) return false;
    for (const Part& child : part.Children)
        if (!Unscaled(child)) return false;
    return true;
}

} // namespace

std::vector<Part> Settler::ChildrenOf(const Part& holder, const Part& part) {
    std::vector<Part> flat;
    Flatten(part, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), flat);
    const glm::quat back = glm::inverse(StructureSource::RotationOf(holder.Rotation));
    for (Part& p : flat) {
        p.Position = back * (p.Position - holder.Position);
        p.Rotation = EulerOf(back * StructureSource::RotationOf(p.Rotation));
        p.Tag.clear();
    }
    return flat;
}

bool Settler::Settle(StructureSource& source, std::vector<std::string>& merged, std::string& error) {
    // Each round merges one piece, so a structure has at most as many rounds as pieces.
    const size_t parts = source.Parts.size();
    for (size_t round = 0; round <= parts; ++round) {
        source.Hash = game::ContentHash::OfJson(source.ToJson());
        std::optional<engine::Engine> engine;
        engine.emplace();
        auto baked = game::StructureBaker::Bake(source);
        if (!baked) {
            error = baked.Message();
            return false;
        }
        game::StructureBuilder builder;
        engine::GameObject& root = engine->Instantiate(builder.Baked(source, baked.Value()));
        const auto floating = game::StructureSupport::Check(root);
        if (floating.empty()) return true;
        const auto& first = floating.front();
        if (first.Holder < 0) {
            error = source.Id + ": \"" + first.Name + "\" floats and touches nothing that could carry it";
            return false;
        }
        // The holder joins the floating piece, which keeps its turn: what
        // already rested on the piece still does, and the merged piece
        // settles down towards the ground (a crank takes its axle, then the
        // post the axle rests on).
        const size_t piece = static_cast<size_t>(first.Part), holder = static_cast<size_t>(first.Holder);
        if (!Unscaled(source.Parts[piece]) || !Unscaled(source.Parts[holder])) {
            error = source.Id + ": \"" + first.Name + "\" floats and it or its holder is scaled";
            return false;
        }
        merged.push_back(source.Parts[holder].Name + " into " + first.Name);
        // Flat below the piece, so chains of merges never nest deeper.
        for (Part& child : ChildrenOf(source.Parts[piece], source.Parts[holder]))
            source.Parts[piece].Children.push_back(std::move(child));
        source.Parts.erase(source.Parts.begin() + static_cast<std::ptrdiff_t>(holder));
    }
    error = source.Id + ": settling did not end";
    return false;
}

} // namespace content_gen
