#pragma once

#include "game/services/ServicesFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/CoinsPanel.h"
#include "game/ui/CollectX3Button.h"
#include "game/ui/MapPanel.h"
#include "game/ui/MapScreen.h"
#include "game/ui/PlayScreenBuilder.h"
#include "game/ui/UpgradeButton.h"
#include "game/ui/WinScreen.h"
#include "game/ui/WorldMapIcon.h"
#include "game/ui/WorldProgress.h"

#include <string>
#include <vector>

namespace ui_tests {

// The services scene (ads, analytics, rate-us; quarter-second frames) with
// the play screen built into it as the game builds it, booted to the first
// level, the ad service ready to show. Worlds: "Meadow" (done after 5
// wins) and "Desert" (2), plus two worlds on the map only.
class PlayScreenTest : public services::ServicesTest {
protected:
    game::PlayScreenBuilder::PlayScreen screen;
    std::vector<std::string> mapWorlds{"Meadow", "Desert"};

    void SetUp() override {
        ServicesTest::SetUp();
        // A first launch, so the ads' first-play hold is over on the second.
        Engine().Scenes().Register("Main", [this](engine::Engine& e) {
            BuildServicesScene(e);
            ExtendScene(e);
        });
        Boot();
        RunUntilLevelStarted();
        RelaunchWithScreen();
        RunUntilLevelStarted();
        ASSERT_TRUE(Backend().RunUntil([] { return Ads().IsRewardedReady(); }, 10));
    }

    // Quits and starts again with the play screen in the first scene.
    void RelaunchWithScreen() {
        Engine().SendApplicationQuit();
        m_Backend.reset();
        sdks = services::Fakes{};
        m_Backend = Make();
        Register();
        UseServices();
        Engine().Scenes().Register("Main", [this](engine::Engine& e) {
            BuildServicesScene(e);
            ExtendScene(e);
            screen = game::PlayScreenBuilder::Build(e, nullptr, mapWorlds);
        });
        Boot();
    }

    // A test's own additions to the first scene, made after the services and
    // before the play screen.
    virtual void ExtendScene(engine::Engine&) {}

    // Finds a part of the play screen by its object's name.
    template <class T> T* Part(const std::string& name) {
        for (T* c : screen.Root->GetComponentsInChildren<T>(true))
            if (c->GetGameObject().Name() == name) return c;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    engine::GameObject& Object(const std::string& name) { return Part<engine::RectTransform>(name)->GetGameObject(); }

    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }
    static game::UpgradeSystem& Upgrades() { return *game::UpgradeSystem::Instance(); }
    engine::Image& Shade() {
        return *Object("WinScreen").GetTransform().Find("Shade")->GetGameObject().GetComponent<engine::Image>();
    }
    engine::GameObject& WinContent() { return Object("WinPanel"); }
    engine::Image& Fill() { return *Part<engine::Image>("Fill"); }
    engine::GameObject& InProgress() { return Object("InProgress"); }
    engine::GameObject& Completed() { return Object("Completed"); }
    game::CollectX3Button& X3() { return *Part<game::CollectX3Button>("CollectX3"); }
    engine::Button& CloseButton() { return *Part<engine::Button>("Close"); }

    // Places every piece and waits for the win screen.
    void WinThisLevel() {
        bool passed = false;
        engine::Subscription s = Controller().LevelPassed.Subscribe([&] { passed = true; });
        BuildAll();
        ASSERT_TRUE(Backend().RunUntil([&] { return passed; }, 10));
    }
    // Wins, takes the single reward and waits for the next level.
    void WinAndCollect() {
        WinThisLevel();
        Finger().Tap(CloseButton());
        RunUntilLevelStarted();
    }
};

} // namespace ui_tests
