#pragma once

#include "engine/event/Event.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "game/base/Singleton.h"

#include <vector>

namespace game {

// Runs the game: loads the current world behind the splash at start-up,
// starts levels (structure, offline-income check, then LevelSetUp for the
// crew, then the announcement), turns a finished level into a win, and
// counts upgrades: more than three make an interstitial due (AdSystem asks
// for it and reports it shown).
class GameController final : public Singleton<GameController> {
public:
    void PlayLevel();
    void WinLevel();
    bool LevelInProgress() const { return m_LevelInProgress; }
    int UpgradeCount() const { return m_UpgradeCount; }
    bool UpgradeInterstitialDue() const { return m_UpgradeCount > kUpgradesPerInterstitial; }
    // An interstitial was shown for the upgrades: the count starts again.
    void UpgradeInterstitialShown() { m_UpgradeCount = 0; }

    // The level's structure stands and offline income is settled: the crew
    // comes now, before LevelStarted.
    engine::Event<> LevelSetUp{m_LevelSetUp};
    engine::Event<> LevelStarted{m_LevelStarted};
    engine::Event<> LevelPassed{m_LevelPassed};

    static constexpr int kUpgradesPerInterstitial = 3; // more than this asks for one

protected:
    void OnAwake() override;

private:
    engine::Signal<> m_LevelSetUp;
    engine::Signal<> m_LevelStarted;
    engine::Signal<> m_LevelPassed;

    engine::Routine StartSequence();
    void OnUpgrade() { ++m_UpgradeCount; }

    bool m_LevelInProgress = false;
    engine::RoutineHandle m_Start;
    int m_UpgradeCount = 0;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
