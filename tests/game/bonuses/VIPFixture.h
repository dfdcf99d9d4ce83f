#pragma once

#include "game/ui/PlayScreenFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/bonuses/VIPBonusUI.h"
#include "game/scene/VIPBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace vip_tests {

// The play screen's scene (quarter-second frames, a rewarded ad ready) with
// the VIP built into it as the game builds it: a two-part body (a box and
// the bag in front of it) at its off-stage point; the truck stands at
// (-6, 0, 2).
class VIPTest : public ui_tests::PlayScreenTest {
protected:
    static constexpr glm::vec3 BagAuthored{0.0f, 0.8f, 0.5f};

    void SetUp() override {
        ServicesTest::SetUp();
        // A first launch, so the ads' first-play hold is over on the second.
        Boot();
        RunUntilLevelStarted();
        RelaunchWithVIP();
        RunUntilLevelStarted();
        ASSERT_TRUE(Backend().RunUntil([] { return Ads().IsRewardedReady(); }, 10));
    }

    static game::StageLayout Stage() {
        game::StageLayout stage;
        stage.VIP.Position = {game::VIPBonusController::OffStageX, 0.0f, 0.3f};
        stage.VIP.Rotation = {0.0f, 90.0f, 0.0f};
        game::StructureSource::PartSource body;
        body.Name = "Body";
        body.Mesh.Size = {0.5f, 1.2f, 0.4f};
        body.Position = {0.0f, 0.6f, 0.0f};
        game::StructureSource::PartSource bag;
        bag.Name = game::VIPBonusController::BagName;
        bag.Mesh.Kind = game::StructureSource::Shape::Sphere;
        bag.Mesh.Size = glm::vec3(0.15f);
        bag.Position = BagAuthored;
        stage.VIP.Model = {body, bag};
        return stage;
    }

    void RelaunchWithVIP() {
        Engine().SendApplicationQuit();
        m_Backend.reset();
        sdks = services::Fakes{};
        m_Backend = Make();
        Register();
        UseServices();
        Engine().Scenes().Register("Main", [this](engine::Engine& e) {
            BuildServicesScene(e);
            screen = game::PlayScreenBuilder::Build(e, nullptr, mapWorlds);
            game::VIPBuilder::Build(e, Stage(), e.Find("Truck")->GetTransform(), *screen.Coins, nullptr);
            // A camera in front of where the VIP stands, so its overhead
            // button is on screen to be tapped.
            engine::GameObject& eye = e.CreateObject("Eye");
            eye.GetTransform().SetPosition({game::VIPBonusController::StandX, 1.5f, 12.0f});
            eye.GetTransform().LookAt({game::VIPBonusController::StandX, 1.0f, 0.3f});
            eye.AddComponent<engine::Camera>();
        });
        Boot();
    }

    static game::VIPBonusController& VIP() { return *game::VIPBonusController::Instance(); }
    static engine::Transform& Character() { return VIP().GetTransform(); }
    // A part of the VIP or of its panel (the play screen has parts of the same names).
    engine::GameObject& Named(const std::string& name) {
        for (const engine::GameObject* root : {&Character().GetGameObject(), &Panel().GetGameObject()})
            for (auto* t : root->GetComponentsInChildren<engine::Transform>(true))
                if (t->GetGameObject().Name() == name) return t->GetGameObject();
        ADD_FAILURE() << "no " << name;
        return Character().GetGameObject();
    }
    engine::Transform& Bag() { return Named(game::VIPBonusController::BagName).GetTransform(); }
    engine::Transform& Truck() { return Engine().Find("Truck")->GetTransform(); }
    engine::GameObject& FillBack() { return Named("FillBack"); }
    engine::Image& CountdownFill() { return *Named("Fill").GetComponent<engine::Image>(); }
    engine::Button& Tap() { return *Named("Tap").GetComponent<engine::Button>(); }
    engine::ParticleSystem& MoneyFX() { return *Named("MoneyGatheringFX").GetComponent<engine::ParticleSystem>(); }
    game::VIPBonusUI& Panel() { return *Engine().FindObjectOfType<game::VIPBonusUI>(true); }
    engine::Button& PanelButton(const char* name) {
        for (auto* b : Panel().GetGameObject().GetComponentsInChildren<engine::Button>(true))
            if (b->GetGameObject().Name() == name) return *b;
        ADD_FAILURE() << "no " << name;
        return *Panel().GetGameObject().GetComponentsInChildren<engine::Button>(true).front();
    }
    engine::Text& RewardText() {
        for (auto* t : Panel().GetGameObject().GetComponentsInChildren<engine::Text>(true))
            if (t->GetGameObject().Name() == "Reward") return *t;
        ADD_FAILURE() << "no reward text";
        return *Panel().GetGameObject().GetComponentsInChildren<engine::Text>(true).front();
    }
    bool PanelOpen() { return Panel().GetGameObject().ActiveSelf(); }
    const std::string& State() { return VIP().GetGameObject().GetComponent<engine::Animator>()->CurrentState(); }
    float FacingDegrees() {
        const glm::vec3 forward = Character().Forward();
        return glm::degrees(std::atan2(forward.x, forward.z));
    }

    // An ad under another placement takes the loaded one: none is ready until
    // it closes and the next has loaded.
    void TakeTheAd() {
        Ads().ShowRewarded("other", [] {});
        ASSERT_TRUE(sdks.Ads->IsShowing(services::Format::Rewarded));
        Backend().Step();
        ASSERT_FALSE(Ads().IsRewardedReady());
    }
    // The VIP and its panel see the new ad on the frame after it loaded.
    void GiveTheAdBack() {
        sdks.Ads->CloseEarly();
        ASSERT_TRUE(Backend().RunUntil([] { return Ads().IsRewardedReady(); }, 10));
    }

    // Shows the VIP and steps until it stands at its waiting point with the
    // countdown running.
    void ShowAndWaitForArrival() {
        VIP().Show();
        ASSERT_TRUE(Backend().RunUntil([] { return VIP().Countdown().IsRunning(); }, 10));
    }
    // Opens the panel, claims and watches the ad to its end; the reward
    // arrives on the next frame.
    void ClaimThroughTheAd() {
        Finger().Tap(Tap());
        ASSERT_TRUE(PanelOpen());
        Backend().Step(); // the panel starts and follows the ad's readiness
        Finger().Tap(PanelButton("Claim"));
        ASSERT_TRUE(sdks.Ads->IsShowing(services::Format::Rewarded));
        sdks.Ads->WatchToEnd();
    }
};

} // namespace vip_tests
