#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/event/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/bonuses/BonusController.h"

#include <vector>

namespace engine {
class Image;
class ParticleSystem;
class Text;
class Transform;
} // namespace engine

namespace game {

class Demontajnik;
class SquadBonusDemontajnik;

// The squad bonus: a group of extra workers, called all at once, who make
// one trip each and leave. Its button comes in from the right edge with the
// squad size ("+N") and is offered for 30 s. Squad workers are paid and
// counted towards the win exactly like the crew; a win or a world change
// removes them all.
class SquadBonusController final : public BonusController<SquadBonusController> {
public:
    static constexpr float OfferSeconds = 30.0f;
    // The smallest squad; a big crew brings a squad of 80 % of its size.
    static constexpr int MinSquadSize = 12;
    static constexpr float CrewShare = 0.8f;

    // The authored parts: the button's countdown and size label, the squad's
    // looks (at least one worker template built on SquadBonusDemontajnik),
    // and where the squad comes in, works and leaves.
    struct Parts {
        engine::Ref<engine::Image> Fill;
        engine::Ref<engine::Text> SquadSizeText;
        std::vector<engine::Template> Prefabs;
        engine::Ref<engine::Transform> Exit;
        engine::Ref<engine::Transform> Truck;
        engine::Ref<engine::Transform> Gate;
        engine::Ref<engine::Transform> SpawnPosition;
        engine::Ref<engine::ParticleSystem> SpawnFX;
    };
    void SetParts(Parts parts);

    float ShownX() const override { return -10.0f; }
    float HidedX() const override { return 300.0f; }

    // Workers in the next squad.
    int SquadSize() const { return m_SquadSize; }
    // The squad size for a crew of `workersLevel`: the larger of 12 and
    // ceil(0.8 x the crew), in single precision.
    static int SquadSizeFor(int workersLevel);

    // The squad workers alive now, in spawn order.
    const std::vector<engine::Ref<SquadBonusDemontajnik>>& Guys() const { return m_Guys; }
    int LastType() const { return m_LastType; }
    // A squad worker placed `count` pieces (its PiecesDelivered comes here):
    // paid and counted like the crew, then it leaves once its hands are free.
    void OnPiecesDelivered(SquadBonusDemontajnik* guy, int count);

protected:
    void OnAwake() override;
    void ApplyBonus() override;
    void OnShow() override;

private:
    struct Links {
        engine::Subscription Delivered;
        engine::Subscription Exited;
    };

    void UpdateSquadSize();
    engine::Routine SpawnGuys();
    const engine::Template& GetPrefab();
    void OnExitReached(SquadBonusDemontajnik* guy);
    void OnLevelPassed();
    void OnWorldChanged();
    void ClearSquad();

    Parts m_Parts;

    int m_SquadSize = MinSquadSize;
    int m_LastType = 0;
    std::vector<engine::Ref<SquadBonusDemontajnik>> m_Guys;
    std::vector<Links> m_Links; // one per entry of m_Guys
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
