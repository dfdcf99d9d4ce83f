#pragma once

#include "engine/core/Ref.h"
#include "game/bonuses/TimedBonusController.h"

namespace game {

// Double speed for 60 s: workers walk twice as fast, turn in half the time
// and show their speed trail while it runs (through the crew's Boosts). Its button comes in from the right edge and is
// offered for 30 s.
class DoubleSpeedBonusController final : public TimedBonusController<DoubleSpeedBonusController> {
public:
    static constexpr float OfferSeconds = 30.0f;
    static constexpr float BonusSeconds = 60.0f;

    struct Parts {
        engine::Ref<engine::Image> Fill;      // the offer countdown on the button
        engine::Ref<engine::Image> TimerFill; // the bonus countdown
        engine::Ref<engine::GameObject> Timer; // holds the bonus countdown, shown while the bonus runs
    };
    void SetParts(Parts parts);

    float ShownX() const override { return -10.0f; }
    float HidedX() const override { return 300.0f; }

protected:
    void BoostChanged(bool active) override;
};

} // namespace game
