#pragma once

#include "game/core/SpineFixture.h"
#include "game/scene/GameSaveLayout.h"

#include "game/services/AdSystem.h"
#include "game/services/AnalyticSystem.h"
#include "game/services/FacebookManager.h"
#include "game/services/RateUsScreen.h"
#include "game/services/SdkServicesBuilder.h"
#include "game/services/SdkSet.h"
#include "sdk/ads/HouseAdNetwork.h"
#include "sdk/ads/ScriptedAdNetwork.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "sdk/attribution/CountingAttribution.h"
#include "sdk/social/ScriptedSocialSdk.h"

#include <functional>
#include <memory>

namespace services {

using Format = sdk::ScriptedAdNetwork::Format;

// The scriptable SDKs of one launch.
struct Fakes {
    std::shared_ptr<sdk::ScriptedAdNetwork> Ads = std::make_shared<sdk::ScriptedAdNetwork>();
    std::shared_ptr<sdk::RecordingAnalytics> Analytics = std::make_shared<sdk::RecordingAnalytics>();
    std::shared_ptr<sdk::ScriptedSocialSdk> Social = std::make_shared<sdk::ScriptedSocialSdk>();
    std::shared_ptr<sdk::CountingAttribution> Attribution = std::make_shared<sdk::CountingAttribution>();
    // When set, the desktop house-ad network serves the ads instead.
    std::shared_ptr<sdk::HouseAdNetwork> HouseAds;

    game::SdkSet Set() const {
        if (HouseAds) return game::SdkSet{HouseAds, HouseAds, Analytics, Social, Attribution};
        return game::SdkSet{Ads, nullptr, Analytics, Social, Attribution};
    }
};

// The game-flow scene of SpineTest with the ad, analytics, social and
// attribution services and the rate-us screen in their start-up places
// (after the save and the economy, before the game controller), every SDK a
// scriptable one. Frames are a quarter second, so times are exact in binary.
class ServicesTest : public spine::SpineTest {
protected:
    static constexpr double Frame = 0.25;

    Fakes sdks;
    // Runs on each launch's fresh fakes before its scene is built.
    std::function<void(Fakes&)> Script;

    void SetUp() override {
        Register();
        UseServices();
    }

    void UseServices() {
        Backend().SetFrameSeconds(Frame);
        Engine().Scenes().Register("Main", [this](engine::Engine& e) { BuildServicesScene(e); });
    }

    void BuildServicesScene(engine::Engine& e) {
        if (Script) Script(sdks);
        e.CreateObject("SaveSystem").AddComponent<game::SaveSystem>(game::GameSaveLayout::Get());
        std::vector<game::WorldsController::WorldData> worlds(2);
        worlds[0].Name = "Meadow";
        worlds[0].LevelsCount = 5;
        worlds[0].Levels = {spine::FixtureStructure("cottage", meadowPieces), spine::FixtureStructure("tower", meadowPieces, true),
                            spine::FixtureStructure("well", meadowPieces)};
        worlds[1].Name = "Desert";
        worlds[1].LevelsCount = 2;
        worlds[1].Levels = {spine::FixtureStructure("tent", 2), spine::FixtureStructure("arch", 2)};
        e.CreateObject("WorldsController").AddComponent<game::WorldsController>().SetWorlds(std::move(worlds));
        auto& truck = e.CreateObject("Truck");
        truck.GetTransform().SetPosition({-6, 0, 2});
        auto& camera = e.CreateObject("Camera");
        auto& levels = e.CreateObject("LevelsSystem").AddComponent<game::LevelsSystem>();
        levels.SetTruck(&truck.GetTransform());
        levels.SetCamera(&camera.GetTransform());
        e.CreateObject("SceneLoader").AddComponent<game::SceneLoader>();
        e.CreateObject("CoinsSystem").AddComponent<game::CoinsSystem>();
        e.CreateObject("UpgradeSystem").AddComponent<game::UpgradeSystem>().SetData(spine::Tables({"Meadow", "Desert"}));
        e.CreateObject("AFKIncome").AddComponent<game::AFKIncome>();
        game::SdkServicesBuilder::Build(e, sdks.Set());
        e.CreateObject("GameController").AddComponent<game::GameController>();
        e.CreateObject("EventSystem").AddComponent<engine::UiInput>();
    }

    // Quits (which saves) and starts again on the same data folder with new
    // SDKs, as a player closing and reopening the game.
    void Relaunch() {
        Engine().SendApplicationQuit();
        m_Backend.reset();
        sdks = Fakes{};
        m_Backend = Make();
        Register();
        UseServices();
        Boot();
    }

    double Now() { return Engine().GetTime().Now(); }
    // Steps until the game clock reads `seconds` (frame-exact: a multiple of Frame).
    void RunUntilClock(double seconds) {
        while (Now() < seconds - 1e-9) Backend().Step();
    }

    static game::AdSystem& Ads() { return *game::AdSystem::Instance(); }
    static game::AnalyticSystem& Analytics() { return *game::AnalyticSystem::Instance(); }
    static game::RateUsScreen& RateUs() { return *game::RateUsScreen::Instance(); }
    static game::FacebookManager& Social() { return *game::FacebookManager::Instance(); }
};

} // namespace services
