#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Transform;
}

namespace game {

// One part of a structure that the crew carries from the truck and sets in
// place. Its authored placement is stored on it, because while it waits in
// the truck or rides in a worker's hands its transform says nothing about
// where it belongs. At most one per object.
class Piece final : public engine::Component {
public:
    // The largest extent, in world units, a piece may have in a worker's hands.
    static constexpr float MaxMeshSize = 0.4f;
    // How long a placed piece takes to grow to its full size.
    static constexpr float DismantleSeconds = 4.0f;

    float ScaleInHands = 1.0f;      // uniform scale while carried
    glm::vec3 LocalPosition{0.0f};  // relative to the structure root, as authored
    glm::vec3 TargetPosition{0.0f}; // world position as authored: where a worker walks to
    glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 LocalScale{1.0f};

    // Back into the structure at its authored local place, invisible (zero
    // scale) until Dismantle grows it.
    void Restore(engine::Transform& parent);
    // Grows the piece to its authored scale; ends when the growth is done
    // (or the piece is destroyed meanwhile).
    engine::Routine Dismantle();

    // Authoring: the scale in hands and the authored placement, read from
    // where the piece stands now (the structure at its authored place).
    void CalculateScale();
    void ShowScale() const;

protected:
    void Awake() override;
};

} // namespace game
