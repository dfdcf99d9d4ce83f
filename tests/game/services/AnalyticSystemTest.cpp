#include "ServicesFixture.h"

#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Log.h"

#include <string>
#include <utility>
#include <vector>

using namespace services;

namespace {

using Params = sdk::EventParams;

class AnalyticSystemTest : public ServicesTest {
protected:
    // (step, first_start) of every "technical" event the SDK got, in order.
    std::vector<std::pair<std::string, int>> Steps() const {
        std::vector<std::pair<std::string, int>> steps;
        for (const auto& e : sdks.Analytics->Events()) {
            if (e.Name != "technical") continue;
            steps.emplace_back(std::get<std::string>(*e.Params.Find("step_name")),
                               std::get<int32_t>(*e.Params.Find("first_start")));
        }
        return steps;
    }
    const sdk::RecordingAnalytics::Reported& Last() const { return sdks.Analytics->Events().back(); }
    std::vector<sdk::RecordingAnalytics::Reported> Named(const std::string& name) const {
        std::vector<sdk::RecordingAnalytics::Reported> out;
        for (const auto& e : sdks.Analytics->Events())
            if (e.Name == name) out.push_back(e);
        return out;
    }
};

TEST_F(AnalyticSystemTest, TheFunnelSaysFirstStartOnTheFirstLaunchOnlyAndAgainAfterAReset) {
    using Steps_ = std::vector<std::pair<std::string, int>>;
    // The ad SDK answers before the analytics SDK, so its step waits in the
    // queue behind the launch and goes out just before "02".
    const std::vector<std::string> order = {"01_appLaunch", "04_applovinInit", "02_appMetricaInit", "03_fbInit",
                                            "05_levelStart"};
    auto expect = [&](int firstStart) {
        Steps_ steps;
        for (const auto& step : order) steps.emplace_back(step, firstStart);
        return steps;
    };
    Boot();
    RunUntilLevelStarted();
    EXPECT_EQ(Steps(), expect(1));
    for (const auto& e : Named("technical"))
        EXPECT_EQ(e.Params.Entries().size(), 2u) << "step_name and first_start only";

    Relaunch();
    RunUntilLevelStarted();
    EXPECT_EQ(Steps(), expect(0));

    game::SaveSystem::Instance()->DeleteSave(); // also deletes every preference
    Relaunch();
    RunUntilLevelStarted();
    EXPECT_EQ(Steps(), expect(1));
}

TEST_F(AnalyticSystemTest, EventsBeforeALateSdkStartGoOutInTheirOrderBeforeItsOwnStep) {
    Script = [](Fakes& f) { f.Analytics->HoldInitialization(); };
    Boot();
    RunUntilLevelStarted();
    EXPECT_TRUE(sdks.Analytics->Events().empty());
    std::vector<std::string> queued;
    for (const auto& e : Analytics().NotInitializedEvents()) queued.push_back(e.ID);
    EXPECT_EQ(queued, (std::vector<std::string>{"technical", "technical", "technical", "video_ads_watch", "technical",
                                                "level_start"}));

    sdks.Analytics->ReportReady();
    Backend().Step();
    EXPECT_EQ(sdks.Analytics->Names(), (std::vector<std::string>{"technical", "technical", "technical", "video_ads_watch",
                                                                 "technical", "level_start", "technical"}));
    EXPECT_EQ(Steps(), (std::vector<std::pair<std::string, int>>{{"01_appLaunch", 1},
                                                                 {"04_applovinInit", 1},
                                                                 {"03_fbInit", 1},
                                                                 {"05_levelStart", 1},
                                                                 {"02_appMetricaInit", 1}}));
    EXPECT_TRUE(Analytics().NotInitializedEvents().empty());
    for (const auto& e : sdks.Analytics->Events()) EXPECT_TRUE(e.Sent) << e.Name << ": the queue is sent at once";
}

TEST_F(AnalyticSystemTest, LevelEventsNameTheLevelCountItAndTimeIt) {
    Boot();
    RunUntilLevelStarted();
    EXPECT_EQ(Named("level_start").back().Params, (Params{{"level_name", std::string("[1]World_cottage")}, {"level_count", 1}}));
    EXPECT_TRUE(Last().Sent);

    // 7.75 s of play: the time is cut to whole seconds.
    Backend().RunFrames(31);
    Structure().GetGameObject().SetName("cottage (Clone)");
    Controller().WinLevel();
    EXPECT_EQ(Last().Name, "level_finish");
    EXPECT_EQ(Last().Params, (Params{{"level_name", std::string("[1]World_cottage")},
                                     {"level_count", 1},
                                     {"result", std::string("win")},
                                     {"time", 7}}))
        << "the finished level, though the index has moved on";
    EXPECT_TRUE(Last().Sent);

    Controller().PlayLevel();
    RunUntilLevelStarted();
    EXPECT_EQ(Named("level_start").back().Params, (Params{{"level_name", std::string("[2]World_tower")}, {"level_count", 2}}));
    EXPECT_EQ(Named("technical").size(), 5u) << "the first-level step is once a run";

    Backend().RunFrames(10);
    Worlds().UnlockNextWorld(true);
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    EXPECT_EQ(Last().Params, (Params{{"level_name", std::string("[2]World_tower")},
                                     {"level_count", 2},
                                     {"result", std::string("change_world")},
                                     {"time", 2}}))
        << "the unfinished level is the one left";
}

TEST_F(AnalyticSystemTest, ALevelLeftBeforeAnyStartIsTimedFromTheStartOfTheGame) {
    Boot();
    Backend().RunFrames(4); // the structure stands from frame 2; the level has not started
    ASSERT_NE(Levels().CurrentLevelInstance(), nullptr);
    Worlds().BeforeWorldChanged.Raise();
    EXPECT_EQ(Last().Params, (Params{{"level_name", std::string("[1]World_cottage")},
                                     {"level_count", 0},
                                     {"result", std::string("change_world")},
                                     {"time", 1}}));
}

struct AdEventCase {
    const char* Name;
    std::function<void()> Raise;
    const char* Event;
    Params Expected;
};

class AdEventTest : public AnalyticSystemTest, public ::testing::WithParamInterface<AdEventCase> {};

TEST_P(AdEventTest, BecomesOneEventWithItsParametersAndIsNotForced) {
    Boot();
    RunUntilLevelStarted();
    const size_t before = sdks.Analytics->Events().size();
    GetParam().Raise();
    ASSERT_EQ(sdks.Analytics->Events().size(), before + 1);
    EXPECT_EQ(Last().Name, GetParam().Event);
    EXPECT_EQ(Last().Params, GetParam().Expected);
    EXPECT_FALSE(Last().Sent) << "waits for the SDK's own sending";
}

Params Ad(const char* type, const char* placement, const char* result, bool connection = true) {
    return Params{{"ad_type", std::string(type)},
                  {"placement", std::string(placement)},
                  {"result", std::string(result)},
                  {"connection", connection}};
}

INSTANTIATE_TEST_SUITE_P(
    Sources, AdEventTest,
    ::testing::Values(
        AdEventCase{"InterstitialNotReady", [] { game::AdSystem::Instance()->InterstitialRequested.Raise("upgrade", false); },
                    "video_ads_available", Ad("interstitial", "upgrade", "not_available")},
        AdEventCase{"InterstitialShown", [] { game::AdSystem::Instance()->InterstitialRequested.Raise("after_level", true); },
                    "video_ads_available", Ad("interstitial", "after_level", "success")},
        AdEventCase{"InterstitialStarted", [] { game::AdSystem::Instance()->InterstitialStarted.Raise("after_level"); },
                    "video_ads_started", Ad("interstitial", "after_level", "start")},
        AdEventCase{"InterstitialWatched", [] { game::AdSystem::Instance()->InterstitialWatched.Raise("after_level"); },
                    "video_ads_watch", Ad("interstitial", "after_level", "watched")},
        AdEventCase{"RewardedNotReady", [] { game::AdSystem::Instance()->RewardedRequested.Raise("vip_bonus", false); },
                    "video_ads_available", Ad("rewarded", "vip_bonus", "not_available")},
        AdEventCase{"RewardedStarted", [] { game::AdSystem::Instance()->RewardedStarted.Raise("bonus_popup_squad"); },
                    "video_ads_started", Ad("rewarded", "bonus_popup_squad", "start")},
        AdEventCase{"RewardedWatched", [] { game::AdSystem::Instance()->RewardedWatched.Raise("upgrade_speed", true); },
                    "video_ads_watch", Ad("rewarded", "upgrade_speed", "watched")},
        AdEventCase{"RewardedCanceled", [] { game::AdSystem::Instance()->RewardedWatched.Raise("upgrade_speed", false); },
                    "video_ads_watch", Ad("rewarded", "upgrade_speed", "canceled")},
        AdEventCase{"Banner", [] { game::AdSystem::Instance()->BannerWatched.Raise(); }, "video_ads_watch",
                    Ad("banner", "main_scene", "watched")},
        AdEventCase{"Offline",
                    [] {
                        auto& platform = static_cast<engine::HeadlessPlatform&>(engine::Platform::Current());
                        platform.SetReachability(engine::NetworkReachability::NotReachable);
                        game::AdSystem::Instance()->RewardedRequested.Raise("vip_bonus", true);
                    },
                    "video_ads_available", Ad("rewarded", "vip_bonus", "success", false)},
        AdEventCase{"RatedExcellent", [] { game::RateUsScreen::Instance()->Rated.Raise(true); }, "rate_us",
                    Params{{"rate_result", 5}}},
        AdEventCase{"RatedNotVery", [] { game::RateUsScreen::Instance()->Rated.Raise(false); }, "rate_us",
                    Params{{"rate_result", 0}}}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(AnalyticSystemTest, ARewardedAdClosedEarlyIsReportedCanceled) {
    Boot();
    RunUntilLevelStarted();
    game::AdSystem::Instance()->ShowRewarded("vip_bonus", [] {});
    sdks.Ads->CloseEarly();
    Backend().Step();
    EXPECT_EQ(Named("video_ads_started").back().Params, Ad("rewarded", "vip_bonus", "start"));
    EXPECT_EQ(Named("video_ads_watch").back().Params, Ad("rewarded", "vip_bonus", "canceled"));
}

TEST_F(AnalyticSystemTest, AnSdkThatThrowsIsLoggedAndTheNextEventGoesThrough) {
    Boot();
    RunUntilLevelStarted();
    const size_t before = sdks.Analytics->Events().size();
    engine::LogCapture log;
    sdks.Analytics->FailNextReport("disk full");
    game::RateUsScreen::Instance()->Rated.Raise(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "exception"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "disk full"));
    game::RateUsScreen::Instance()->Rated.Raise(false);
    ASSERT_EQ(sdks.Analytics->Events().size(), before + 1) << "the failed event is dropped, not retried";
    EXPECT_EQ(Last().Params, (Params{{"rate_result", 0}}));
}

} // namespace
