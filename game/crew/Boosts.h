#pragma once

#include "engine/event/Event.h"
#include "game/base/Singleton.h"

namespace game {

// What running bonuses do to the crew, as plain numbers: how many times
// faster the workers walk and turn, and how many times a delivered piece
// pays. The bonuses set them; the crew reads them and follows Changed.
class Boosts final : public Singleton<Boosts> {
public:
    float SpeedMultiplier() const { return m_Speed; }
    int ProfitMultiplier() const { return m_Profit; }
    bool SpeedBoosted() const { return m_Speed > 1.0f; }

    void SetSpeedMultiplier(float multiplier);
    void SetProfitMultiplier(int multiplier);

    // After either multiplier was set, also to the value it had.
    engine::Event<> Changed{m_Changed};

private:
    engine::Signal<> m_Changed;

    float m_Speed = 1.0f;
    int m_Profit = 1;
};

} // namespace game
