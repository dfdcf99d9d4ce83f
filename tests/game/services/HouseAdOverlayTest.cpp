#include "ServicesFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/HouseAdOverlay.h"

using namespace services;

namespace {

// The desktop ads end to end: the ad service on the house-ad network, and
// the overlay that shows what the network has on screen.
class HouseAdOverlayTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Script = [](Fakes& f) {
            sdk::HouseAdSettings s;
            s.FillRate = 1;
            s.LatencySeconds = 1;
            s.InitSeconds = 0.5;
            s.InterstitialSeconds = 5;
            s.RewardedSeconds = 15;
            s.BannerRefreshSeconds = 30;
            f.HouseAds = std::make_shared<sdk::HouseAdNetwork>(
                s, std::vector<sdk::HouseAdCard>{{"Desert", "world_desert", "Build your way to Desert", {1, 0.8f, 0.6f, 1}}}, 1);
        };
        // A later start: no first-play hold.
        Boot();
        Backend().Step();
        Relaunch();
    }

    static game::HouseAdOverlay& Overlay() { return *engine::Engine::Get().FindObjectOfType<game::HouseAdOverlay>(true); }
    static bool Active(engine::GameObject* object) { return object && object->ActiveInHierarchy(); }
};

TEST_F(HouseAdOverlayTest, ShowsTheBannerAndAnInterstitialWithItsCountdownAndClosesOnTheTap) {
    EXPECT_FALSE(Active(Overlay().Banner()));
    EXPECT_FALSE(Active(Overlay().FullScreen()));
    RunUntilClock(1.75); // started at 0.5 s, the banner and both ads loaded at 1.5 s
    EXPECT_TRUE(Active(Overlay().Banner()));
    EXPECT_EQ(Overlay().BannerHeadline()->GetText(), "Build your way to Desert");
    ASSERT_TRUE(Ads().IsInterstitialReady());

    ASSERT_TRUE(Ads().ShowInterstitial("after_level"));
    Backend().Step();
    EXPECT_TRUE(Active(Overlay().FullScreen()));
    EXPECT_EQ(Overlay().Headline()->GetText(), "Build your way to Desert");
    EXPECT_EQ(Overlay().Countdown()->GetText(), "5");
    EXPECT_FALSE(Active(&Overlay().CloseButton()->GetGameObject())) << "no way out during the countdown";
    RunUntilClock(1.75 + 4.25);
    Finger().Tap(*Overlay().CloseButton()); // a tap that cannot land: the button is hidden
    EXPECT_EQ(Overlay().Countdown()->GetText(), "1");
    Backend().Step();
    ASSERT_TRUE(Active(&Overlay().CloseButton()->GetGameObject()));
    EXPECT_FALSE(Active(&Overlay().Countdown()->GetGameObject()));

    Finger().Tap(*Overlay().CloseButton());
    Backend().Step();
    EXPECT_FALSE(Active(Overlay().FullScreen()));
    EXPECT_FALSE(Ads().IsInterstitialReady()) << "the closed ad is used up; the next one is loading";
    RunUntilClock(Now() + 1);
    EXPECT_TRUE(Ads().IsInterstitialReady());
}

TEST_F(HouseAdOverlayTest, ARewardedAdLeftEarlyPaysNothingAndOneWatchedThroughPaysOnce) {
    RunUntilClock(1.5);
    int rewards = 0;
    std::vector<bool> watched;
    engine::Subscription s = Ads().RewardedWatched.Subscribe([&](const std::string&, bool rewarded) { watched.push_back(rewarded); });
    Ads().ShowRewarded("vip_bonus", [&] { ++rewards; });
    Backend().Step();
    EXPECT_TRUE(Active(&Overlay().CloseButton()->GetGameObject())) << "a rewarded ad may be left at any time";
    RunUntilClock(Now() + 10);
    Finger().Tap(*Overlay().CloseButton());
    RunUntilClock(Now() + 20);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(watched, std::vector<bool>{false});

    ASSERT_TRUE(Ads().IsRewardedReady());
    Ads().ShowRewarded("vip_bonus", [&] { ++rewards; });
    RunUntilClock(Now() + 15.25);
    EXPECT_EQ(rewards, 1);
    Finger().Tap(*Overlay().CloseButton());
    RunUntilClock(Now() + 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(watched, (std::vector<bool>{false, true}));
    EXPECT_FALSE(Active(Overlay().FullScreen()));
}

TEST_F(HouseAdOverlayTest, CommandLineSettingsTakeOverFromTheDataFolders) {
    ASSERT_TRUE(game::HouseAdOverlay::OverrideSettings(Engine(), 0.0, 2.0));
    EXPECT_EQ(Overlay().Network().Settings().FillRate, 0);
    EXPECT_EQ(Overlay().Network().Settings().LatencySeconds, 2);
    EXPECT_EQ(Overlay().Network().Settings().InterstitialSeconds, 5) << "what is not given stays";
    RunUntilClock(2.25);
    EXPECT_EQ(Ads().LoadInterstitialRetryAttempt(), 0) << "the answer takes 2 s now";
    Backend().Step();
    EXPECT_EQ(Ads().LoadInterstitialRetryAttempt(), 1);
    EXPECT_EQ(Ads().LoadRewardedRetryAttempt(), 1);
}

TEST_F(ServicesTest, OverridingHouseAdSettingsWithoutHouseAdsSaysSo) {
    Boot();
    engine::LogCapture log;
    EXPECT_FALSE(game::HouseAdOverlay::OverrideSettings(Engine(), 0.5, std::nullopt));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "without house ads"));
}

} // namespace
