/*
 * Runs the ad service against the house-ad network and checks what the overlay puts on screen:
 * banner, countdown, closing, rewards and the choice of world cards. QuickAds fixes the timings on
 * which the clock values in the tests rest. Both fixtures put a network into Script before Boot
 * and then relaunch, so that the tests see a later start. HouseAdOverlayTest uses one card with a
 * known headline, while HouseAdCardsTest uses cards for three worlds over a catalogue of two and
 * adds pictures and emblems.
 */
#include "ServicesFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiInput.h"
#include "game/base/WorldInfo.h"
#include "game/services/HouseAdOverlay.h"
#include "game/services/HouseAdPictures.h"
#include "game/services/SdkSet.h"
#include "game/ui/ShellSprites.h"

#include <cctype>
#include <filesystem>

using namespace services;

namespace {

// Every ad filled, each a second to load, the SDK up in half a second.
sdk::HouseAdSettings QuickAds() {
    // The SDK starts at 0.5 s and a load takes 1 s, so the first ads are there at 1.5 s. With a
    // fill rate of 1 no load goes unfilled, which keeps the tests free of chance.
    sdk::HouseAdSettings s;
    s.FillRate = 1;
    s.LatencySeconds = 1;
    s.InitSeconds = 0.5;
    s.InterstitialSeconds = 5;
    s.RewardedSeconds = 15;
    s.BannerRefreshSeconds = 30;
    return s;
}

// The desktop ads end to end: the ad service on the house-ad network, and
// the overlay that shows what the network has on screen.
class HouseAdOverlayTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Script = [](Fakes& f) {
            f.HouseAds = std::make_shared<sdk::HouseAdNetwork>(
                QuickAds(), std::vector<sdk::HouseAdCard>{{"Desert", "world_desert", "Build your way to Desert", {1, 0.8f, 0.6f, 1}}}, 1);
        };
        // A later start: no first-play hold.
        Boot();
        Backend().Step();
        Relaunch();
    }

    static game::HouseAdOverlay& Overlay() { return *engine::Engine::Get().FindObjectOfType<game::HouseAdOverlay>(true); }
    // A null object counts as not shown, so the checks need no null test of their own.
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
    // The clock is then 4.25 s past the request, inside the 5 s countdown. Less than a second is
    // left, yet the text reads 1, so the seconds are rounded up.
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
    // Long enough to pass the 15 s mark the abandoned ad would have reached, so a reward still on
    // its way would show. The next ad loads in this time too.
    RunUntilClock(Now() + 20);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(watched, std::vector<bool>{false});

    ASSERT_TRUE(Ads().IsRewardedReady());
    Ads().ShowRewarded("vip_bonus", [&] { ++rewards; });
    // Just past the 15 s of the ad. The reward comes while the ad is still open, and the tap that
    // closes it must not pay again.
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
    // The SDK starts at 0.5 s and the answer now takes 2 s, so it is due at 2.5 s. With the old
    // latency of 1 s it would have come at 1.5 s and the retry count would already be 1.
    RunUntilClock(2.25);
    EXPECT_EQ(Ads().LoadInterstitialRetryAttempt(), 0) << "the answer takes 2 s now";
    Backend().Step();
    // A fill rate of 0 leaves the load unfilled, and that failure counts as the first retry
    // attempt.
    EXPECT_EQ(Ads().LoadInterstitialRetryAttempt(), 1);
    EXPECT_EQ(Ads().LoadRewardedRetryAttempt(), 1);
}

// Runs on the plain fixture, which is given no house-ad network here, so there are no settings to
// change.
TEST_F(ServicesTest, OverridingHouseAdSettingsWithoutHouseAdsSaysSo) {
    Boot();
    engine::LogCapture log;
    EXPECT_FALSE(game::HouseAdOverlay::OverrideSettings(Engine(), 0.5, std::nullopt));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "without house ads"));
}

} // namespace

namespace {

// A world of the catalogue, its emblem named as the content names it.
game::WorldInfo World(const std::string& name, int levels) {
    game::WorldInfo world;
    world.Name = name;
    world.Icon = "world_" + name;
    // "Meadow" gets the icon "world_meadow". The cast to unsigned char is needed because
    // std::tolower is undefined for negative values, which a plain char may hold.
    for (char& c : world.Icon) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    world.LevelsCount = levels;
    return world;
}

// The house ads with the game's own cards for three worlds, and the game's
// pictures, over the game flow's two-world catalogue (Meadow, then Desert).
class HouseAdCardsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Script = [](Fakes& f) {
            // North gets a card but is not in the game's catalogue, so a banner naming North would
            // show that the choice ignored the worlds in play.
            f.HouseAds = std::make_shared<sdk::HouseAdNetwork>(
                QuickAds(), game::SdkSet::CardsFor({World("Meadow", 8), World("Desert", 10), World("North", 12)}), 1);
        };
        Boot();
        Backend().Step();
        Relaunch();
        // Set after the relaunch, so that they go to the overlay the tests then look at.
        Overlay().SetPictures(game::HouseAdPictures::Load(Content, {"Meadow", "Desert", "North"}));
        Overlay().SetEmblems(game::ShellSprites::Atlas());
    }

    static game::HouseAdOverlay& Overlay() { return *engine::Engine::Get().FindObjectOfType<game::HouseAdOverlay>(true); }
    static bool Active(engine::GameObject* object) { return object && object->ActiveInHierarchy(); }
    static std::string Banner() { return Overlay().BannerHeadline()->GetText(); }
    // True when the headline starts with the world's name and a colon: rfind from position 0 can
    // match only there, so a name further on in the text does not count.
    static bool Names(const std::string& headline, const std::string& world) { return headline.rfind(world + ":", 0) == 0; }

    // A finger down on an object's middle and up a frame later.
    void Tap(engine::GameObject& object) {
        const auto corners = engine::RectTransform::Of(object).WorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the middle of the object.
        const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5f;
        Engine().GetInput().PointerDown(at);
        // The frame between down and up lets the input see the press before the release.
        Backend().Step();
        Engine().GetInput().PointerUp(at);
        Backend().Step();
    }

    const std::filesystem::path Content = std::filesystem::path(__FILE__).parent_path() / "../../../content";
};

TEST_F(HouseAdCardsTest, TheBannerNamesTheWorldBeingPlayedOrTheNextOneAndFollowsAWorldChangeAtOnce) {
    RunUntilClock(1.75);
    ASSERT_TRUE(Active(Overlay().Banner()));
    // In Meadow, through several refreshes: Meadow or Desert, never North.
    for (int refresh = 0; refresh < 4; ++refresh) {
        SCOPED_TRACE(Banner());
        EXPECT_TRUE(Names(Banner(), "Meadow") || Names(Banner(), "Desert"));
        // One refresh period, so the next pass reads the banner after another refresh.
        RunUntilClock(Now() + 30);
    }
    ASSERT_NE(Overlay().BannerEmblem(), nullptr);
    EXPECT_TRUE(Active(&Overlay().BannerEmblem()->GetGameObject())) << "the banner shows its world's emblem";

    // Gone to Desert, the last world of this catalogue: the banner changes
    // with the world, not at its next refresh, and stays on Desert.
    while (!Names(Banner(), "Meadow")) RunUntilClock(Now() + 30);
    Worlds().UnlockNextWorld(true);
    bool changed = false;
    engine::Subscription s = Worlds().WorldChanged.Subscribe([&changed] { changed = true; });
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    ASSERT_TRUE(Backend().RunUntil([&changed] { return changed; }, 6));
    // Two frames, not a refresh period of 30 s, are all the banner gets to follow the change.
    Backend().RunFrames(2);
    EXPECT_TRUE(Names(Banner(), "Desert")) << Banner();
    for (int refresh = 0; refresh < 3; ++refresh) {
        RunUntilClock(Now() + 30);
        EXPECT_TRUE(Names(Banner(), "Desert")) << Banner();
    }
    // A full-screen ad loaded before the change shows Desert too.
    ASSERT_TRUE(Ads().ShowInterstitial("after_level"));
    Backend().Step();
    EXPECT_TRUE(Names(Overlay().Headline()->GetText(), "Desert")) << Overlay().Headline()->GetText();
}

TEST_F(HouseAdCardsTest, AFullScreenAdShowsItsWorldsSceneItsCountdownAsABarAndItsCallToAction) {
    // Tap in this fixture sends raw pointer input, so the scene needs a UiInput to turn it into
    // button clicks.
    Engine().CreateObject("EventSystem").AddComponent<engine::UiInput>();
    RunUntilClock(1.5);
    ASSERT_TRUE(Ads().ShowInterstitial("after_level"));
    Backend().Step();
    ASSERT_TRUE(Active(Overlay().FullScreen()));
    const std::string headline = Overlay().Headline()->GetText();
    ASSERT_TRUE(Names(headline, "Meadow") || Names(headline, "Desert")) << headline;
    // Either world may come up, so the picture is compared with the headline's world instead of a
    // fixed name.
    const std::string world = Names(headline, "Meadow") ? "Meadow" : "Desert";
    engine::Image& picture = *Overlay().Picture();
    EXPECT_TRUE(Active(&picture.GetGameObject()));
    ASSERT_NE(picture.GetSprite(), nullptr);
    EXPECT_EQ(picture.GetSprite()->Name, world) << "the picture is the headline's world";
    EXPECT_EQ(Overlay().CallButton()->GetGameObject().GetComponentInChildren<engine::Text>()->GetText(), "Play now");

    // The bar fills with the countdown: a fifth a second of five.
    const float start = Overlay().Progress()->FillAmount();
    EXPECT_LT(start, 0.1f);
    RunUntilClock(Now() + 2.5);
    // 2.5 s of 5 s is half the bar; the tolerance of 0.06 stands for 0.3 s.
    EXPECT_NEAR(Overlay().Progress()->FillAmount(), start + 0.5f, 0.06f);

    // The call to action does not cut the countdown short; after it, it leaves the ad.
    Tap(Overlay().CallButton()->GetGameObject());
    EXPECT_TRUE(Active(Overlay().FullScreen()));
    EXPECT_EQ(Overlay().Network().Clicks(), 1u);
    // Together with the 2.5 s above this reaches the full 5 s, so the next tap may leave the ad.
    RunUntilClock(Now() + 2.5);
    EXPECT_FLOAT_EQ(Overlay().Progress()->FillAmount(), 1.0f);
    Tap(Overlay().CallButton()->GetGameObject());
    Backend().Step();
    EXPECT_FALSE(Active(Overlay().FullScreen()));
    EXPECT_EQ(Overlay().Network().Clicks(), 2u);
}

TEST_F(HouseAdCardsTest, ARewardedAdIsNeverLeftEarlyThroughItsCallToAction) {
    Engine().CreateObject("EventSystem").AddComponent<engine::UiInput>();
    RunUntilClock(1.5);
    int rewards = 0;
    Ads().ShowRewarded("vip_bonus", [&] { ++rewards; });
    Backend().Step();
    RunUntilClock(Now() + 5);
    Tap(Overlay().CallButton()->GetGameObject());
    EXPECT_TRUE(Active(Overlay().FullScreen()));
    // 5 s and 11 s make 16 s, past the 15 s the ad lasts. The reward shows that the earlier tap
    // did not end the ad.
    RunUntilClock(Now() + 11);
    EXPECT_EQ(rewards, 1);
}

} // namespace
