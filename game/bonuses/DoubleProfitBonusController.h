#pragma once

#include "engine/core/Ref.h"
#include "game/bonuses/TimedBonusController.h"

namespace game {

// Double profit for 60 s: every placed piece pays twice the coins and
// throws twice the coin particles. Its button comes in from the left edge
// and stays offered until taken; BonusKing never offers it while it runs.
class DoubleProfitBonusController final : public TimedBonusController<DoubleProfitBonusController> {
public:
    static constexpr float BonusSeconds = 60.0f;

    struct Parts {
        engine::Ref<engine::Image> TimerFill;  // the bonus countdown
        engine::Ref<engine::GameObject> Canvas; // holds it, shown while the bonus runs
    };
    void SetParts(Parts parts);

    float ShownX() const override { return 10.0f; }
    float HidedX() const override { return -300.0f; }

protected:
    void BoostChanged(bool active) override;
};

} // namespace game
