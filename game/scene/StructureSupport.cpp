/*
 * Replays the building of a structure with bounding boxes and reports the pieces that nothing
 * holds up. Check records the authored boxes, takes the pieces through DestroyedObject to learn
 * their order, then places the boxes one by one against the ground and what is already built. The
 * boxes have to be recorded before Init, and the replay uses only those copies.
 */
#include "game/scene/StructureSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Aabb.h"
#include "engine/render/MeshRenderer.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace game {

namespace {

engine::Aabb BoundsOf(const engine::GameObject& object) {
    engine::Aabb box = engine::Aabb::Empty();
    for (const engine::MeshRenderer* renderer : object.GetComponentsInChildren<engine::MeshRenderer>(true))
        box.Encapsulate(renderer->WorldBounds());
    return box;
}

// Two boxes are apart as soon as one axis separates them by more than the tolerance. With 0.02, a
// top at 1.00 and a bottom at 1.015 touch, while a bottom at 1.03 does not.
bool Touch(const engine::Aabb& a, const engine::Aabb& b, float tolerance) {
    for (int axis = 0; axis < 3; ++axis)
        if (a.Min[axis] > b.Max[axis] + tolerance || b.Min[axis] > a.Max[axis] + tolerance) return false;
    return true;
}

// Starts at the object itself and climbs to the root, so a mesh on a piece's sub-part counts as
// well. Taken for a fixed part, it would hold up its own piece.
bool InPiece(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Piece>()) return true;
    return false;
}

} // namespace

std::vector<StructureSupport::Floating> StructureSupport::Check(engine::GameObject& root, float tolerance) {
    auto* structure = root.GetComponent<DestroyedObject>();
    // An empty result can therefore also mean that there was no structure to check.
    if (!structure) return {};

    // Where everything stands as authored, before the truck takes the pieces.
    const float ground = root.GetTransform().Position().y;
    std::map<const Piece*, std::pair<engine::Aabb, int>> authored;
    std::vector<std::string> names(root.GetTransform().ChildCount());
    for (const Piece* piece : root.GetComponentsInChildren<Piece>(true)) {
        const size_t part = piece->GetTransform().SiblingIndex();
        authored[piece] = {BoundsOf(piece->GetGameObject()), static_cast<int>(part)};
        if (part < names.size()) names[part] = piece->GetGameObject().Name();
    }
    std::vector<engine::Aabb> built;
    for (const engine::MeshRenderer* renderer : root.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (!InPiece(renderer->GetGameObject())) built.push_back(renderer->WorldBounds());

    engine::Engine& engine = engine::Engine::Get();
    engine::GameObject& truck = engine.CreateObject("Support check truck");
    structure->Init(truck.GetTransform());
    std::vector<std::pair<engine::Aabb, int>> order;
    while (const Piece* piece = structure->GetPiece()) {
        const auto found = authored.find(piece);
        if (found != authored.end()) order.push_back(found->second);
    }
    engine.Destroy(truck);

    std::vector<Floating> out;
    for (size_t step = 0; step < order.size(); ++step) {
        // Named apart, not bound: the lambda below reads the box.
        const engine::Aabb& box = order[step].first;
        const int part = order[step].second;
        const bool onGround = box.Min.y <= ground + tolerance;
        const bool held = std::any_of(built.begin(), built.end(),
                                      [&](const engine::Aabb& other) { return Touch(box, other, tolerance); });
        // Added only after the test, or the box would touch itself. A floating piece is added too,
        // so one resting on it is not reported in turn.
        built.push_back(box);
        if (onGround || held) continue;
        Floating floating;
        floating.Name = names[static_cast<size_t>(part)];
        floating.Part = part;
        floating.Step = static_cast<int>(step) + 1;
        floating.Foot = box.Min.y - ground;
        // Picks the later piece whose top is nearest this foot, above or below: for a foot at 2.0,
        // a top at 1.95 wins over one at 2.6. On a tie the piece taken earlier stays.
        float best = std::numeric_limits<float>::max();
        for (size_t later = step + 1; later < order.size(); ++later) {
            const auto& [other, otherPart] = order[later];
            if (!Touch(box, other, HolderReach)) continue;
            const float gap = std::fabs(other.Max.y - box.Min.y);
            if (gap < best) {
                best = gap;
                floating.Holder = otherPart;
            }
        }
        out.push_back(std::move(floating));
    }
    return out;
}

} // namespace game
