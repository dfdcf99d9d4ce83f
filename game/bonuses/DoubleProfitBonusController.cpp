#include "game/bonuses/DoubleProfitBonusController.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace game {

void DoubleProfitBonusController::SetParts(const Parts& parts) {
    m_TimerFill = parts.TimerFill;
    m_Canvas = parts.Canvas;
}

void DoubleProfitBonusController::ApplyBonus() {
    if (engine::GameObject* canvas = m_Canvas.Get()) canvas->SetActive(true);
    if (engine::Image* fill = m_TimerFill.Get()) fill->SetFillAmount(1.0f);
    // Not kept: it is never offered, so never taken again, while it runs.
    engine::Ref<engine::Image> timerFill = m_TimerFill;
    engine::tween::Float(1.0f, 0.0f, BonusSeconds,
                         [timerFill](float amount) {
                             if (engine::Image* image = timerFill.Get()) image->SetFillAmount(amount);
                         },
                         this)
        .OnComplete([this] {
            if (engine::GameObject* canvas = m_Canvas.Get()) canvas->SetActive(false);
            SetBonusActive(false);
        });
}

} // namespace game
