/*
 * Stores the two multipliers and raises Changed after each is set, so a listener that reads back
 * gets the new value.
 */
#include "game/crew/Boosts.h"

#include <cassert>

namespace game {

void Boosts::SetSpeedMultiplier(float multiplier) {
    assert(multiplier > 0.0f && "a speed multiplier stops or reverses the crew");
    m_Speed = multiplier;
    m_Changed.Raise();
}

void Boosts::SetProfitMultiplier(int multiplier) {
    assert(multiplier > 0 && "a profit multiplier takes coins away");
    m_Profit = multiplier;
    m_Changed.Raise();
}

} // namespace game
