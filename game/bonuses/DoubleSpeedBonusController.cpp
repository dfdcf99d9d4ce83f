/*
 * Gives the base classes their offer and bonus countdown parts, and switches the shared speed
 * multiplier between 2 and 1.
 */
#include "game/bonuses/DoubleSpeedBonusController.h"

#include "game/crew/Boosts.h"

namespace game {

void DoubleSpeedBonusController::SetParts(Parts parts) {
    SetOffer(parts.Fill.Get(), OfferSeconds);
    SetTimer({parts.TimerFill, parts.Timer});
}

void DoubleSpeedBonusController::BoostChanged(bool active) {
    if (Boosts* boosts = Boosts::Instance()) boosts->SetSpeedMultiplier(active ? 2.0f : 1.0f);
}

} // namespace game
