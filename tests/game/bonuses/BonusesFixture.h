#pragma once

#include "game/services/ServicesFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/bonuses/BonusKing.h"
#include "game/bonuses/BonusPopup.h"
#include "game/scene/BonusesBuilder.h"
#include "game/bonuses/DoubleProfitBonusController.h"
#include "game/bonuses/DoubleSpeedBonusController.h"
#include "game/bonuses/SquadBonusController.h"
#include "game/bonuses/SquadBonusDemontajnik.h"
#include "game/crew/Demontajnik.h"
#include "game/crew/Prorab.h"
#include "game/crew/TestCrew.h"
#include "game/base/ContentReader.h"
#include "game/services/RewardedAdButton.h"

#include <filesystem>
#include <memory>
#include <string>

namespace bonuses_tests {

inline const std::filesystem::path ContentFolder =
    std::filesystem::path(__FILE__).parent_path() / "../../../content";

// The shipped worker types.
inline crew::TestCrew Workers() { return crew::TestCrew::Shipped(ContentFolder); }

// The services scene (quarter-second frames, scripted ads) with the crew's
// foreman and the bonuses built into it as the game builds them, booted to
// the first level with a rewarded ad ready. The first world's structures
// have `meadowPieces` pieces in a row.
class BonusesTest : public services::ServicesTest {
protected:
    static constexpr int FramesPerSecond = 4;

    std::unique_ptr<crew::TestCrew> workers = std::make_unique<crew::TestCrew>(Workers());
    game::BonusesBuilder::Bonuses bonuses;
    bool withCrew = true;

    void SetUp() override {
        ServicesTest::SetUp();
        meadowPieces = 40;
        Engine().Scenes().Register("Main", [this](engine::Engine& e) {
            BuildServicesScene(e);
            BuildBonuses(e);
        });
    }

    void BuildBonuses(engine::Engine& e) {
        engine::Transform& truck = e.Find("Truck")->GetTransform();
        engine::GameObject& gate = e.CreateObject("Gate");
        gate.GetTransform().SetPosition({-3, 0, 0});
        engine::GameObject& spawn = e.CreateObject("SpawnPoint");
        spawn.GetTransform().SetPosition({-4, 0, 1});
        if (withCrew) workers->AddForeman(e, truck, gate.GetTransform(), spawn.GetTransform());
        game::BonusesBuilder::Setting setting;
        setting.Truck = &truck;
        setting.Gate = &gate.GetTransform();
        setting.SquadSpawn = {-5, 0, 2};
        setting.SquadExit = {-5, 0, -1};
        setting.SquadPrefabs = game::BonusesBuilder::SquadPrefabs(workers->Factory);
        setting.SpawnEffect = workers->Catalogue.Spawn;
        bonuses = game::BonusesBuilder::Build(e, setting);
    }

    // Boots to the first level with an ad ready.
    void BootToLevel() {
        Boot();
        RunUntilLevelStarted();
        ASSERT_TRUE(Backend().RunUntil([] { return Ads().IsRewardedReady(); }, 10));
    }

    void Step(int frames = 1) { Backend().RunFrames(frames); }
    int Frame() { return static_cast<int>(Engine().GetTime().FrameCount()); }

    static game::DoubleSpeedBonusController& Speed() { return *game::DoubleSpeedBonusController::Instance(); }
    static game::DoubleProfitBonusController& Profit() { return *game::DoubleProfitBonusController::Instance(); }
    static game::SquadBonusController& Squad() { return *game::SquadBonusController::Instance(); }
    static game::BonusKing& King() { return *game::BonusKing::Instance(); }
    static game::Prorab& Foreman() { return *game::Prorab::Instance(); }
    game::BonusPopup& Popup() { return *bonuses.Popup; }

    template <class T> T* Part(engine::GameObject& root, const std::string& name) {
        for (T* c : root.GetComponentsInChildren<T>(true))
            if (c->GetGameObject().Name() == name) return c;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    template <class Bonus> static engine::Button& ButtonOf(Bonus& bonus) {
        return *bonus.GetGameObject().template GetComponent<engine::Button>();
    }
    template <class Bonus> static float XOf(Bonus& bonus) {
        return engine::RectTransform::Of(bonus.GetGameObject()).AnchoredPosition().x;
    }
    engine::GameObject& PopupClose() { return Part<engine::RectTransform>(Popup().GetGameObject(), "Close")->GetGameObject(); }
    game::RewardedAdButton& PopupTake() { return *Part<game::RewardedAdButton>(Popup().GetGameObject(), "Take"); }

    // A tap on a side button in its place, the ad watched to the end and its reward in.
    // (The squad's BonusActive is on only until its squad is spawned, at
    // once, so the start is seen through the event.)
    template <class Bonus> void TakeBySideButton(Bonus& bonus) {
        ASSERT_TRUE(bonus.IsAdReady());
        // The player taps it once it has slid in.
        ASSERT_TRUE(Backend().RunUntil([&] { return XOf(bonus) == bonus.ShownX(); }, 2));
        bool started = false;
        engine::Subscription watch = bonus.BonusActiveChanged.Subscribe([&](bool on) { started = started || on; });
        Finger().Tap(ButtonOf(bonus));
        ASSERT_TRUE(sdks.Ads->IsShowing(services::Format::Rewarded));
        sdks.Ads->WatchToEnd();
        ASSERT_TRUE(Backend().RunUntil([&] { return started; }, 2));
    }
};

} // namespace bonuses_tests
