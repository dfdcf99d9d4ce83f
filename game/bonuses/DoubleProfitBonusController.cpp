/*
 * Hands its timer parts to the timed base and switches the shared profit multiplier between 2 and
 * 1.
 */
#include "game/bonuses/DoubleProfitBonusController.h"

#include "game/crew/Boosts.h"

namespace game {

void DoubleProfitBonusController::SetParts(Parts parts) { SetTimer({parts.TimerFill, parts.Canvas}); }

void DoubleProfitBonusController::BoostChanged(bool active) {
    if (Boosts* boosts = Boosts::Instance()) boosts->SetProfitMultiplier(active ? 2 : 1);
}

} // namespace game
