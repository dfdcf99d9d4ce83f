#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/bonuses/BonusController.h"

namespace game {

// A bonus that runs for `T::BonusSeconds` once taken, shown by its timer: a
// ring (`Fill`) that empties over the time, on an object (`Holder`) shown
// while the bonus runs. Taken again while it runs, the time starts over and
// BonusActive stays on.
template <class T> class TimedBonusController : public BonusController<T> {
public:
    struct Timer {
        engine::Ref<engine::Image> Fill;
        engine::Ref<engine::GameObject> Holder;
    };

    const engine::Tween& BonusCountdown() const { return m_Bonus; }
    // Seconds of the running bonus still to come; 0 when it is not running.
    float SecondsLeft() const { return m_Bonus.IsRunning() ? m_Bonus.Duration() - m_Bonus.Elapsed() : 0.0f; }

protected:
    void SetTimer(Timer timer) { m_Timer = std::move(timer); }

    void ApplyBonus() override {
        if (engine::GameObject* holder = m_Timer.Holder.Get()) holder->SetActive(true);
        if (engine::Image* fill = m_Timer.Fill.Get()) fill->SetFillAmount(1.0f);
        m_Bonus.Kill();
        m_Bonus = this->Countdown(m_Timer.Fill.Get(), T::BonusSeconds, [this] {
            if (engine::GameObject* holder = m_Timer.Holder.Get()) holder->SetActive(false);
            this->SetBonusActive(false);
            m_Bonus = {};
        });
    }

private:
    Timer m_Timer;
    engine::Tween m_Bonus;
};

} // namespace game
