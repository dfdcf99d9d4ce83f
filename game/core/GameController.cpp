/*
 * Drives the level cycle by events. The first level starts from the scene loader's callback, later
 * ones from WorldChanged or a direct PlayLevel, and each runs through the StartSequence routine.
 * WinLevel closes a level by advancing the index, saving and announcing it.
 */
#include "game/core/GameController.h"

#include "engine/routine/Wait.h"
#include "game/core/LevelsSystem.h"
#include "game/core/SceneLoader.h"
#include "game/core/WorldsController.h"
#include "game/economy/AFKIncome.h"
#include "game/economy/SaveSystem.h"
#include "game/economy/UpgradeSystem.h"

namespace game {

void GameController::OnAwake() {
    engine::Engine& engine = engine::Engine::Get();
    engine.GetTime().SetTargetFrameRate(60);
    WorldsController* worlds = WorldsController::Instance();
    SceneLoader::Instance()->Load(worlds->CurrentData().Name, [this] { PlayLevel(); }, true);
    m_Subscriptions.push_back(worlds->WorldChanged.Subscribe([this] { PlayLevel(); }));
    if (UpgradeSystem* upgrades = UpgradeSystem::Instance()) {
        m_Subscriptions.push_back(upgrades->SpeedUpgraded.Subscribe([this] { OnUpgrade(); }));
        m_Subscriptions.push_back(upgrades->WorkersUpgraded.Subscribe([this] { OnUpgrade(); }));
        m_Subscriptions.push_back(upgrades->StrengthUpgraded.Subscribe([this] { OnUpgrade(); }));
    }
}

void GameController::PlayLevel() {
    // A world change can arrive while a level is still being set up; the old sequence is stopped
    // so that two never build structures side by side.
    if (m_Start.IsRunning()) StopRoutine(m_Start);
    m_Start = StartRoutine(StartSequence());
}

engine::Routine GameController::StartSequence() {
    // One frame first, so every WorldChanged subscriber (the ones removing
    // the old structure and crew among them) has run.
    co_await engine::NextFrame();
    co_await LevelsSystem::Instance()->SetupLevel();
    if (AFKIncome* afk = AFKIncome::Instance()) co_await afk->CheckAFKIncome();
    m_LevelSetUp.Raise();
    m_LevelInProgress = true;
    // Counted before LevelStarted is raised, so its listeners already read the new number.
    LevelsSystem::Instance()->LevelCount += 1;
    m_LevelStarted.Raise();
    m_Start = {};
}

void GameController::WinLevel() {
    LevelsSystem* levels = LevelsSystem::Instance();
    // The index moves on before the save and before LevelPassed, so both the saved game and the
    // listeners see the next level.
    levels->SetCurrentLevelIndex(levels->CurrentLevelIndex() + 1);
    if (SaveSystem* save = SaveSystem::Instance()) save->SaveGame();
    m_LevelInProgress = false;
    m_LevelPassed.Raise();
}

} // namespace game
