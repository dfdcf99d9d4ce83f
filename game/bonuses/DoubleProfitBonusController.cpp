#include "game/bonuses/DoubleProfitBonusController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/crew/Boosts.h"

namespace game {

void DoubleProfitBonusController::SetParts(Parts parts) { m_Parts = std::move(parts); }

void DoubleProfitBonusController::BoostChanged(bool active) {
    if (Boosts* boosts = Boosts::Instance()) boosts->SetProfitMultiplier(active ? 2 : 1);
}

void DoubleProfitBonusController::ApplyBonus() {
    if (engine::GameObject* canvas = m_Parts.Canvas.Get()) canvas->SetActive(true);
    if (engine::Image* fill = m_Parts.TimerFill.Get()) fill->SetFillAmount(1.0f);
    // Never stopped: it is never offered, so never taken again, while it runs.
    m_Bonus = Countdown(m_Parts.TimerFill.Get(), BonusSeconds, [this] {
        if (engine::GameObject* canvas = m_Parts.Canvas.Get()) canvas->SetActive(false);
        SetBonusActive(false);
    });
}

} // namespace game
