#include "game/bonuses/DoubleProfitBonusController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/crew/Boosts.h"

namespace game {

void DoubleProfitBonusController::SetParts(const Parts& parts) {
    m_TimerFill = parts.TimerFill;
    m_Canvas = parts.Canvas;
}

void DoubleProfitBonusController::BoostChanged(bool active) {
    if (Boosts* boosts = Boosts::Instance()) boosts->SetProfitMultiplier(active ? 2 : 1);
}

void DoubleProfitBonusController::ApplyBonus() {
    if (engine::GameObject* canvas = m_Canvas.Get()) canvas->SetActive(true);
    if (engine::Image* fill = m_TimerFill.Get()) fill->SetFillAmount(1.0f);
    // Never stopped: it is never offered, so never taken again, while it runs.
    m_Bonus = Countdown(m_TimerFill.Get(), BonusSeconds, [this] {
        if (engine::GameObject* canvas = m_Canvas.Get()) canvas->SetActive(false);
        SetBonusActive(false);
    });
}

} // namespace game
