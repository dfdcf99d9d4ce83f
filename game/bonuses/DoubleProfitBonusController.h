#pragma once

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/bonuses/BonusController.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace game {

// Double profit for 60 s: every placed piece pays twice the coins and
// throws twice the coin particles. Its button comes in from the left edge
// and stays offered until taken; BonusKing never offers it while it runs.
class DoubleProfitBonusController final : public BonusController<DoubleProfitBonusController> {
public:
    static constexpr float BonusSeconds = 60.0f;

    struct Parts {
        engine::Ref<engine::Image> TimerFill;  // the bonus countdown
        engine::Ref<engine::GameObject> Canvas; // holds it, shown while the bonus runs
    };
    void SetParts(Parts parts);

    float ShownX() const override { return 10.0f; }
    float HidedX() const override { return -300.0f; }

    // Seconds of the running bonus still to come; 0 when it is not running.
    float SecondsLeft() const { return m_Bonus.IsRunning() ? m_Bonus.Duration() - m_Bonus.Elapsed() : 0.0f; }

protected:
    void ApplyBonus() override;
    void BoostChanged(bool active) override;

private:
    Parts m_Parts;
    engine::Tween m_Bonus; // read for the seconds left, never stopped
};

} // namespace game
