#include "game/bonuses/DoubleSpeedBonusController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/crew/Boosts.h"

namespace game {

void DoubleSpeedBonusController::SetParts(Parts parts) {
    m_Parts = std::move(parts);
    SetOffer(m_Parts.Fill.Get(), OfferSeconds);
}

void DoubleSpeedBonusController::BoostChanged(bool active) {
    if (Boosts* boosts = Boosts::Instance()) boosts->SetSpeedMultiplier(active ? 2.0f : 1.0f);
}

void DoubleSpeedBonusController::ApplyBonus() {
    if (engine::GameObject* timer = m_Parts.Timer.Get()) timer->SetActive(true);
    if (engine::Image* fill = m_Parts.TimerFill.Get()) fill->SetFillAmount(1.0f);
    // Taken again while it runs: the 60 s start over, BonusActive stays on.
    m_Bonus.Kill();
    m_Bonus = Countdown(m_Parts.TimerFill.Get(), BonusSeconds, [this] {
        if (engine::GameObject* timer = m_Parts.Timer.Get()) timer->SetActive(false);
        SetBonusActive(false);
        m_Bonus = {};
    });
}

} // namespace game
