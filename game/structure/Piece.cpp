/*
 * Records where a piece belongs and how large it may look when carried, then uses that record to
 * put it back. CalculateScale must have filled the fields, or authored values been loaded, before
 * Restore places the piece at zero scale and Dismantle grows it.
 */
#include "game/structure/Piece.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"

#include <algorithm>

namespace game {

void Piece::Awake() {
    // A second piece on one object would be handed out twice.
    std::vector<Piece*> pieces;
    GetGameObject().GetComponents(pieces);
    // Only a piece that is not first on the object removes itself, so exactly one survives.
    if (pieces.size() > 1 && pieces.front() != this) {
        engine::Log::Error("'", GetGameObject().Name(), "' already has a Piece; the extra one is removed");
        engine::Destroy(*this);
    }
}

void Piece::Restore(engine::Transform& parent) {
    engine::Transform& t = GetTransform();
    t.SetParent(&parent, false);
    t.SetLocalPosition(LocalPosition);
    t.SetLocalRotation(LocalRotation);
    t.SetLocalScale(glm::vec3(0.0f));
}

engine::Routine Piece::Dismantle() { co_await engine::tween::Scale(GetTransform(), LocalScale, DismantleSeconds); }

void Piece::CalculateScale() {
    engine::Transform& t = GetTransform();
    glm::vec3 size(0.0f);
    if (const auto* renderer = GetGameObject().GetComponentInChildren<engine::MeshRenderer>())
        size = renderer->WorldBounds().Size();
    // Including the limit keeps small pieces from being enlarged and the divisor above zero
    // without a renderer: an extent of 2 gives a factor of 0.2, one of 0.1 gives 1.
    const float largest = std::max({size.x, size.y, size.z, MaxMeshSize});
    const float parentScale = t.Parent() ? t.Parent()->LocalScale().x : 1.0f;
    // The bounds are in world units, so the current scale is multiplied back in; x stands for all
    // axes.
    ScaleInHands = MaxMeshSize / largest * t.LocalScale().x * parentScale;

    TargetPosition = t.Position();
    LocalPosition = t.LocalPosition();
    LocalRotation = t.LocalRotation();
    LocalScale = t.LocalScale();
}

void Piece::ShowScale() const { engine::Log::Info("Scale: ", ScaleInHands); }

} // namespace game
