#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

#include <deque>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class Material;
class MeshRenderer;
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

class DestroyedObject;
class Boosts;
class Piece;

// One worker of the crew. It waits at the truck until the foreman releases
// it, hops to the gate, and then makes trips until the truck is empty: at
// the gate it takes as many pieces as its strength allows, carries each to
// its place, sets it and waits while it grows, reports it, and walks back.
// With the truck empty it faces the truck from the gate, falls over, and
// stays until the foreman removes it. None of its operations is virtual;
// the squad worker builds on the protected ones.
class Demontajnik : public engine::Component {
public:
    // The character's authored parts, wired by its template.
    struct Rig {
        engine::Transform* Hands = nullptr;
        engine::Animator* Animator = nullptr;
        engine::ParticleSystem* SpeedUpFX = nullptr;
        engine::ParticleSystem* StrengthUpFX = nullptr;
        engine::GameObject* DoubleSpeedTrail = nullptr;
        engine::ParticleSystem* MoneyGatheringFX = nullptr;
        // A puff of dust (world space) where each piece it sets lands.
        engine::ParticleSystem* LandingFX = nullptr;
        // Body look per strength level; index 0 is level 1.
        std::vector<std::shared_ptr<engine::Material>> BodyMaterials;
        engine::MeshRenderer* Body = nullptr; // may be absent: the look never changes
        float SpeedModifier = 1.0f;
    };

    // Turning time, halved under double speed.
    static constexpr float TurnSeconds = 0.3f;
    static constexpr float HopSeconds = 0.75f;
    static constexpr float HopKof = 0.45f;
    static constexpr float PieceScaleSeconds = 0.15f;
    static constexpr float PieceFlightSeconds = 0.25f;
    static constexpr float PieceFlightKof = 0.25f;
    // Workers stop this far beside a piece's spot, never on it.
    static constexpr float PieceOffset = 0.5f;
    // The gate counts as reached within this horizontal distance.
    static constexpr float GateRadius = 0.25f;
    // The animation never plays faster than this, however fast the worker.
    static constexpr float MaxAnimationSpeed = 7.0f;
    static constexpr float AnimationSpeedFactor = 0.75f;

    Demontajnik();

    void SetRig(const Rig& rig);

    // Right after creation, before the first frame: where the truck and the
    // gate are, and whether to start at once or wait at the truck.
    void Init(const glm::vec3& truck, const glm::vec3& gate, bool active);
    // Release from the truck: hop to the gate, then work. Only a worker
    // waiting at the truck is released, and only once.
    void Activate();

    bool FreeHands() const { return m_InHands.empty(); }
    engine::ParticleSystem* MoneyGatheringFX() const { return m_MoneyGatheringFX.Get(); }
    engine::ParticleSystem* LandingFX() const { return m_LandingFX.Get(); }
    bool IsActive() const { return m_Active; }
    float SpeedModifier() const { return m_SpeedModifier; }
    size_t PiecesInHands() const { return m_InHands.size(); }
    // What it carries, next to be placed first.
    const std::deque<engine::Ref<Piece>>& InHands() const { return m_InHands; }

    // With count 1, after each placed piece has grown to full size.
    engine::Event<Demontajnik*, int> PiecesDelivered{m_PiecesDelivered};

protected:
    void Start() override;
    void OnDestroy() override;

    // Faces the target horizontally, without waiting for the turn.
    engine::Tween RotateTo(const glm::vec3& target);
    // Walks straight to beside `target` (x + offset, z - offset), at its own
    // height.
    engine::Routine MoveTo(glm::vec3 target, float offset);

    std::deque<engine::Ref<Piece>> m_InHands;
    // Done working (a squad worker on its way out): no new trip starts.
    bool m_Leaving = false;

private:
    engine::Signal<Demontajnik*, int> m_PiecesDelivered;

    void StartMoving();
    engine::Routine GetPiecesFromTruck();
    engine::Routine MoveToPiece();
    engine::Routine WorkWithPiece();
    engine::Routine MoveToGate();
    engine::Routine MoveToTruck();
    engine::Routine WaitForRotateTo(glm::vec3 target);

    glm::vec3 GateRnd() const;
    float WalkSpeed() const;
    void PlayFromRandomPhase(const char* state);
    void PlayState(const char* state);
    void SetAnimationSpeed();
    void UpdateBody();
    void ShowDoubleSpeedTrail(bool show);
    void PuffAt(const glm::vec3& where);
    void OnSpeedUpgraded();
    void OnStrengthUpgraded();

    // Read at every use, so a bonus starting or ending mid-walk counts on
    // the next frame.
    bool DoubleSpeedActive() const;
    float SpeedMultiplier() const;

    engine::Ref<engine::Transform> m_Hands;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::ParticleSystem> m_SpeedUpFX;
    engine::Ref<engine::ParticleSystem> m_StrengthUpFX;
    engine::Ref<engine::GameObject> m_DoubleSpeedTrail;
    engine::Ref<engine::ParticleSystem> m_MoneyGatheringFX;
    engine::Ref<engine::ParticleSystem> m_LandingFX;
    std::vector<std::shared_ptr<engine::Material>> m_BodyMaterials;
    engine::Ref<engine::MeshRenderer> m_Body;
    float m_SpeedModifier = 1.0f;

    glm::vec3 m_Truck{0.0f};
    glm::vec3 m_Gate{0.0f};
    bool m_MustBeActive = false;
    bool m_Active = false;
    bool m_Released = false;

    int m_FallID = 0;
    int m_SpeedID = 0;

    // Found at Init: asking the singleton each frame would search the scene
    // every time where the game runs without bonuses.
    engine::Ref<Boosts> m_Boosts;

    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
