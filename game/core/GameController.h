#pragma once

#include "engine/event/Event.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "game/base/Singleton.h"

#include <vector>

namespace game {

// Runs the game: loads the current world behind the splash at start-up,
// starts levels (structure, offline-income check, crew, announcement), turns
// a finished level into a win, and asks for an interstitial after more than
// three upgrades.
class GameController final : public Singleton<GameController> {
public:
    void PlayLevel();
    void WinLevel();
    bool LevelInProgress() const { return m_LevelInProgress; }
    int UpgradeCount() const { return m_UpgradeCount; }

    engine::Event<> LevelStarted;
    engine::Event<> LevelPassed;

    static constexpr int kUpgradesPerInterstitial = 3; // more than this asks for one

protected:
    void OnAwake() override;
    // Asks for the "upgrade" interstitial while more than three upgrades
    // wait for one.
    void Update() override;

private:
    engine::Routine StartSequence();
    void OnUpgrade() { ++m_UpgradeCount; }

    bool m_LevelInProgress = false;
    engine::RoutineHandle m_Start;
    int m_UpgradeCount = 0;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
