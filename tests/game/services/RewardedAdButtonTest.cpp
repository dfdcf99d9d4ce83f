#include "ServicesFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/RewardedAdButton.h"

using namespace services;

namespace {

// A derived button that pays its own reward, as the collect-three-times
// button does.
class PayingButton : public game::RewardedAdButton {
public:
    explicit PayingButton(std::vector<std::string>& journal) : m_Journal(journal) {}

    int Updates = 0;

protected:
    void OnRewarded() override { m_Journal.push_back("OnRewarded"); }
    void Update() override {
        ++Updates;
        RewardedAdButton::Update();
    }

private:
    std::vector<std::string>& m_Journal;
};

// What the ad service answers at its place in the update phase, just
// after the button's: what a button asking every frame would show.
class ReadinessProbe final : public engine::Component {
public:
    bool Seen = false;

protected:
    void Update() override { Seen = game::AdSystem::Instance()->IsRewardedReady(); }
};

const glm::vec4 Active{0.2f, 0.8f, 0.3f, 1.0f};
const glm::vec4 Inactive{0.5f, 0.5f, 0.5f, 1.0f};

class RewardedAdButtonTest : public ServicesTest {
protected:
    std::vector<std::string> journal;
    engine::Subscription rewarded;
    engine::GameObject* object = nullptr;
    engine::Image* back = nullptr;
    engine::GameObject* loading = nullptr;
    engine::GameObject* icon = nullptr;
    PayingButton* button = nullptr;

    void SetUp() override {
        ServicesTest::SetUp();
        Script = [](Fakes& f) { f.Ads->HoldInitialization(); };
        Boot();
        engine::GameObject& canvas = Engine().CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        object = &Engine().CreateObject("UpgradeWorkersAd", &canvas.GetTransform());
        engine::RectTransform::Of(*object).Place({0.5f, 0.5f}, {0, 0}, {300, 150});
        back = &object->AddComponent<engine::Image>();
        object->AddComponent<engine::Button>();
        loading = &Engine().CreateObject("Loading", &object->GetTransform());
        icon = &Engine().CreateObject("AdIcon", &object->GetTransform());
        button = &object->AddComponent<PayingButton>(journal);
        button->SetLook({.Back = back, .Active = Active, .Inactive = Inactive, .Loading = loading, .Ad = icon});
        button->ChangePlacement("upgrade_workers");
        rewarded = button->Rewarded.Subscribe([this] { journal.push_back("Rewarded"); });
    }

    void Tap() { Finger().Tap(*object); }
    void MakeReady() {
        sdks.Ads->ReportInitialized();
        Backend().RunFrames(3);
        ASSERT_TRUE(Ads().IsRewardedReady());
    }
};

TEST_F(RewardedAdButtonTest, ShowsBothIconsUntilAnAdIsFirstReadyThenFollowsReadiness) {
    Backend().Step(); // the button starts and looks at the ad service
    EXPECT_FALSE(button->IsAdReady());
    EXPECT_EQ(back->Color(), Inactive);
    EXPECT_TRUE(loading->ActiveSelf());
    EXPECT_TRUE(icon->ActiveSelf()) << "until the first ready frame both show";

    MakeReady();
    EXPECT_TRUE(button->IsAdReady());
    EXPECT_EQ(back->Color(), Active);
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_TRUE(icon->ActiveSelf());

    Tap(); // the ad goes on screen: none is ready now
    Backend().Step();
    EXPECT_FALSE(button->IsAdReady());
    EXPECT_EQ(back->Color(), Inactive);
    EXPECT_TRUE(loading->ActiveSelf());
    EXPECT_FALSE(icon->ActiveSelf());
}

TEST_F(RewardedAdButtonTest, ATapWhileNotReadyDoesNothing) {
    Backend().Step();
    Tap();
    Backend().RunFrames(3);
    EXPECT_TRUE(sdks.Ads->CallsNamed("ShowRewardedAd").empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(RewardedAdButtonTest, AWatchedAdPaysTheButtonFirstThenRaisesRewarded) {
    MakeReady();
    std::vector<std::string> placements;
    engine::Subscription s =
        Ads().RewardedStarted.Subscribe([&](const std::string& placement) { placements.push_back(placement); });
    Tap();
    EXPECT_EQ(placements, std::vector<std::string>{"upgrade_workers"});
    EXPECT_TRUE(journal.empty()) << "nothing is paid before the reward arrives";
    sdks.Ads->WatchToEnd();
    Backend().Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"OnRewarded", "Rewarded"}));
}

TEST_F(RewardedAdButtonTest, AnAdClosedEarlyPaysNothing) {
    MakeReady();
    Tap();
    sdks.Ads->CloseEarly();
    Backend().RunFrames(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RewardedAdButtonTest, AButtonGoneBeforeTheRewardIsSkippedQuietly) {
    MakeReady();
    Tap();
    engine::Destroy(*object);
    Backend().Step(); // the button is removed at the end of this frame
    sdks.Ads->WatchToEnd();
    Backend().Step();
    EXPECT_TRUE(journal.empty());
}

// The button asks the network only when the ad service says the answer may
// have turned, yet shows each turn on the very frame a button asking every
// frame would: failed loads and their retries, a load, a show, an early close.
TEST_F(RewardedAdButtonTest, FollowsEveryTurnOfReadinessOnItsFrameAndRestsBetween) {
    sdks.Ads->QueueLoad(Format::Rewarded, {false, 0.5});
    sdks.Ads->QueueLoad(Format::Rewarded, {false, 1.0});
    sdks.Ads->QueueLoad(Format::Rewarded, {true, 0.25});
    sdks.Ads->SetDefaultLoad(Format::Rewarded, {true, 3.0});
    auto& probe = Engine().CreateObject("Probe").AddComponent<ReadinessProbe>();
    Backend().Step();
    sdks.Ads->ReportInitialized();

    int turns = 0;
    bool was = button->IsAdReady();
    for (int frame = 0; frame < 900; ++frame) {
        if (frame == 500) {
            ASSERT_TRUE(button->IsAdReady());
            Tap();
        }
        if (frame == 560) sdks.Ads->CloseEarly();
        Backend().Step();
        ASSERT_EQ(button->IsAdReady(), probe.Seen) << "frame " << frame;
        turns += button->IsAdReady() != was ? 1 : 0;
        was = button->IsAdReady();
    }
    EXPECT_EQ(turns, 3); // ready, shown, ready again after the reload
    EXPECT_TRUE(button->IsAdReady());
    EXPECT_LT(button->Updates, 40) << "asked the network on most of 900 frames";
}

} // namespace
