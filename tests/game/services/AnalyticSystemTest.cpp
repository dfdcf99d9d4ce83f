/*
 * Checks which analytics events the game sends, with which parameters, in which order and whether
 * they are pushed out at once. Tests act on the real services, such as ads, levels, worlds and the
 * rating screen, and read the outcome from a recording SDK. Events raised before that SDK is ready
 * wait in a queue, which goes out ahead of the SDK's own start step. Launch steps and level events
 * are covered by single tests, ad and rating events by a table of cases that run on a second
 * launch.
 */
#include "ServicesFixture.h"

#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Log.h"

#include <string>
#include <utility>
#include <vector>

using namespace services;

namespace {

using Params = sdk::EventParams;

// The helpers read what reached the SDK, not what the game still holds in its queue;
// NotInitializedEvents() shows the latter.
class AnalyticSystemTest : public ServicesTest {
protected:
    // (step, first_start) of every "technical" event the SDK got, in order.
    std::vector<std::pair<std::string, int>> Steps() const {
        // std::get throws when the variant holds another type, so reading the pairs also pins
        // step_name as a string and first_start as an int32_t.
        std::vector<std::pair<std::string, int>> steps;
        for (const auto& e : sdks.Analytics->Events()) {
            if (e.Name != "technical") continue;
            steps.emplace_back(std::get<std::string>(*e.Params.Find("step_name")),
                               std::get<int32_t>(*e.Params.Find("first_start")));
        }
        return steps;
    }
    // Needs at least one recorded event, since back() on an empty container is undefined. Tests
    // use it right after an action that reports something.
    const sdk::RecordingAnalytics::Reported& Last() const { return sdks.Analytics->Events().back(); }
    // Returns copies, so a result stays usable while the SDK goes on recording.
    std::vector<sdk::RecordingAnalytics::Reported> Named(const std::string& name) const {
        std::vector<sdk::RecordingAnalytics::Reported> out;
        for (const auto& e : sdks.Analytics->Events())
            if (e.Name == name) out.push_back(e);
        return out;
    }
};

// Runs three launches in a row: a fresh one, one with a save, and one after the save is deleted.
// Steps() must equal the whole list each time, which also shows that a launch starts with an empty
// recording and repeats none of its steps.
TEST_F(AnalyticSystemTest, TheFunnelSaysFirstStartOnTheFirstLaunchOnlyAndAgainAfterAReset) {
    using Steps_ = std::vector<std::pair<std::string, int>>;
    // The ad SDK answers before the analytics SDK, so its step waits in the
    // queue behind the launch and goes out just before "02".
    const std::vector<std::string> order = {"01_appLaunch", "04_applovinInit", "02_appMetricaInit", "03_fbInit",
                                            "05_levelStart"};
    // Builds the full expected list for one launch; the flag is the same on each of its steps, not
    // just on the first.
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

// With the SDK held back, the whole launch up to the level start piles up in the queue. Once it
// reports ready, the queue goes out first in its old order and "02_appMetricaInit" comes last. The
// usual order follows the same rule; there the queue is just shorter.
TEST_F(AnalyticSystemTest, EventsBeforeALateSdkStartGoOutInTheirOrderBeforeItsOwnStep) {
    Script = [](Fakes& f) { f.Analytics->HoldInitialization(); };
    Boot();
    RunUntilLevelStarted();
    EXPECT_TRUE(sdks.Analytics->Events().empty());
    std::vector<std::string> queued;
    for (const auto& e : Analytics().NotInitializedEvents()) queued.push_back(e.ID);
    // No ad is shown in this test, so the lone video_ads_watch is the banner's first load.
    EXPECT_EQ(queued, (std::vector<std::string>{"technical", "technical", "technical", "video_ads_watch", "technical",
                                                "level_start"}));

    sdks.Analytics->ReportReady();
    // The report of readiness takes effect during a frame, so the queue is still unsent until this
    // step.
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

// Plays one level to a win, then leaves the next one by changing the world. Both ways out report
// the level that was being played, with its own start count and its own playing time.
TEST_F(AnalyticSystemTest, LevelEventsNameTheLevelCountItAndTimeIt) {
    Boot();
    RunUntilLevelStarted();
    EXPECT_EQ(Named("level_start").back().Params, (Params{{"level_name", std::string("[1]World_cottage")}, {"level_count", 1}}));
    EXPECT_TRUE(Last().Sent);

    // 7.75 s of play: the time is cut to whole seconds.
    Backend().RunFrames(31);
    // The new name carries a suffix that must not show up in the event: level_finish still has to
    // say "[1]World_cottage", the same name as level_start.
    Structure().GetGameObject().SetName("cottage (Clone)");
    Controller().WinLevel();
    EXPECT_EQ(Last().Name, "level_finish");
    EXPECT_EQ(Last().Params, (Params{{"level_name", std::string("[1]World_cottage")},
                                     {"level_count", 1},
                                     {"result", std::string("win")},
                                     {"time", 7}}))
        << "the finished level, though the index has moved on";
    EXPECT_TRUE(Last().Sent);

    // The second start raises both the number in the name and level_count to 2, while the launch
    // steps stay at five.
    Controller().PlayLevel();
    RunUntilLevelStarted();
    EXPECT_EQ(Named("level_start").back().Params, (Params{{"level_name", std::string("[2]World_tower")}, {"level_count", 2}}));
    EXPECT_EQ(Named("technical").size(), 5u) << "the first-level step is once a run";

    // Ten frames are 2.5 s, reported as 2. The time counts from the second level's start; the 7.75
    // s of the first are not in it.
    Backend().RunFrames(10);
    Worlds().UnlockNextWorld(true);
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    EXPECT_EQ(Last().Params, (Params{{"level_name", std::string("[2]World_tower")},
                                     {"level_count", 2},
                                     {"result", std::string("change_world")},
                                     {"time", 2}}))
        << "the unfinished level is the one left";
}

// No level_start has been sent here, so level_count is 0 although the name already says [1]: the
// bracketed number does not come from the count of starts. With no start time to measure from, the
// four frames since boot give 1 s.
TEST_F(AnalyticSystemTest, ALevelLeftBeforeAnyStartIsTimedFromTheStartOfTheGame) {
    Boot();
    Backend().RunFrames(4); // the structure stands from frame 2; the level has not started
    ASSERT_NE(Levels().CurrentLevelInstance(), nullptr);
    Worlds().UnlockNextWorld(true);
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    EXPECT_EQ(Last().Params, (Params{{"level_name", std::string("[1]World_cottage")},
                                     {"level_count", 0},
                                     {"result", std::string("change_world")},
                                     {"time", 1}}));
}

// What the player or the network does, and the events it brings, in order.
struct AdEventCase {
    const char* Name;
    std::function<void(Fakes&)> Script; // on each launch's SDKs
    std::function<void(engine::HeadlessBackend&, Fakes&)> Play;
    std::vector<std::pair<const char*, Params>> Expected;
};

class AdEventTest : public AnalyticSystemTest, public ::testing::WithParamInterface<AdEventCase> {};

// On a second launch, so the first play's hold on interstitials is over.
TEST_P(AdEventTest, BecomesOneEventWithItsParametersAndIsNotForced) {
    Script = GetParam().Script;
    Boot();
    RunUntilLevelStarted();
    Relaunch();
    RunUntilLevelStarted();
    Backend().RunFrames(2); // every load answered
    const size_t before = sdks.Analytics->Events().size();
    GetParam().Play(Backend(), sdks);
    // Read only after Play has run, so that it includes what Play caused.
    const auto& events = sdks.Analytics->Events();
    // The exact count catches surplus events; as an ASSERT it also stops the test before the loop
    // could index past the end.
    ASSERT_EQ(events.size(), before + GetParam().Expected.size());
    for (size_t i = 0; i < GetParam().Expected.size(); ++i) {
        const auto& event = events[before + i];
        EXPECT_EQ(event.Name, GetParam().Expected[i].first);
        EXPECT_EQ(event.Params, GetParam().Expected[i].second);
        EXPECT_FALSE(event.Sent) << "waits for the SDK's own sending";
    }
}

// Builds the four parameters that each ad event carries. connection is true unless the case cuts
// the network. Text goes in as std::string, since a bare char pointer also converts to bool.
Params Ad(const char* type, const char* placement, const char* result, bool connection = true) {
    return Params{{"ad_type", std::string(type)},
                  {"placement", std::string(placement)},
                  {"result", std::string(result)},
                  {"connection", connection}};
}

// Makes loads of both formats fail, retries included, so a show request in the case meets no ready
// ad.
void NoFills(Fakes& fakes) {
    fakes.Ads->SetDefaultLoad(Format::Interstitial, {false});
    fakes.Ads->SetDefaultLoad(Format::Rewarded, {false});
}
// Changes nothing: by default the fake network fills its loads.
void Fills(Fakes&) {}

// The two formats differ in order: an interstitial reports available before started, a rewarded ad
// started before available. Cases without a Step expect only what the call raises by itself; those
// with one also wait for the network's answer.
INSTANTIATE_TEST_SUITE_P(
    Sources, AdEventTest,
    ::testing::Values(
        AdEventCase{"InterstitialNotReady", NoFills,
                    [](engine::HeadlessBackend&, Fakes&) { game::AdSystem::Instance()->ShowInterstitial("upgrade"); },
                    {{"video_ads_available", Ad("interstitial", "upgrade", "not_available")}}},
        AdEventCase{"InterstitialShownStartedAndWatched", Fills,
                    [](engine::HeadlessBackend& backend, Fakes&) {
                        game::AdSystem::Instance()->ShowInterstitial("after_level");
                        // Without this frame only the first of the three expected events would
                        // have been raised.
                        backend.Step(); // the network says it is up
                    },
                    {{"video_ads_available", Ad("interstitial", "after_level", "success")},
                     {"video_ads_started", Ad("interstitial", "after_level", "start")},
                     {"video_ads_watch", Ad("interstitial", "after_level", "watched")}}},
        AdEventCase{"RewardedNotReady", NoFills,
                    [](engine::HeadlessBackend&, Fakes&) { game::AdSystem::Instance()->ShowRewarded("vip_bonus", [] {}); },
                    {{"video_ads_available", Ad("rewarded", "vip_bonus", "not_available")}}},
        AdEventCase{"RewardedStartedAndWatched", Fills,
                    [](engine::HeadlessBackend& backend, Fakes& fakes) {
                        game::AdSystem::Instance()->ShowRewarded("upgrade_speed", [] {});
                        // The player's action is only handed to the fake here; the watched event
                        // follows with the Step below.
                        fakes.Ads->WatchToEnd();
                        backend.Step();
                    },
                    {{"video_ads_started", Ad("rewarded", "upgrade_speed", "start")},
                     {"video_ads_available", Ad("rewarded", "upgrade_speed", "success")},
                     {"video_ads_watch", Ad("rewarded", "upgrade_speed", "watched")}}},
        AdEventCase{"RewardedStartedAndCanceled", Fills,
                    [](engine::HeadlessBackend& backend, Fakes& fakes) {
                        game::AdSystem::Instance()->ShowRewarded("bonus_popup_squad", [] {});
                        fakes.Ads->CloseEarly();
                        backend.Step();
                    },
                    {{"video_ads_started", Ad("rewarded", "bonus_popup_squad", "start")},
                     {"video_ads_available", Ad("rewarded", "bonus_popup_squad", "success")},
                     {"video_ads_watch", Ad("rewarded", "bonus_popup_squad", "canceled")}}},
        AdEventCase{"Banner", Fills,
                    [](engine::HeadlessBackend& backend, Fakes& fakes) {
                        fakes.Ads->LoadBannerNow();
                        backend.Step();
                    },
                    {{"video_ads_watch", Ad("banner", "main_scene", "watched")}}},
        AdEventCase{"Offline", Fills,
                    [](engine::HeadlessBackend&, Fakes&) {
                        // The cast relies on the tests running on the headless platform, whose
                        // reachability can be set.
                        auto& platform = static_cast<engine::HeadlessPlatform&>(engine::Platform::Current());
                        platform.SetReachability(engine::NetworkReachability::NotReachable);
                        // The ad was loaded while online, so it still starts. The connection value
                        // is false because it is read when the event is raised, not when the ad
                        // was loaded; there is no Step, so no watched event is expected.
                        game::AdSystem::Instance()->ShowRewarded("vip_bonus", [] {});
                    },
                    {{"video_ads_started", Ad("rewarded", "vip_bonus", "start", false)},
                     {"video_ads_available", Ad("rewarded", "vip_bonus", "success", false)}}},
        AdEventCase{"RatedExcellent", Fills,
                    [](engine::HeadlessBackend&, Fakes&) { game::RateUsScreen::Instance()->Close(true); },
                    {{"rate_us", Params{{"rate_result", 5}}}}},
        AdEventCase{"RatedNotVery", Fills,
                    [](engine::HeadlessBackend&, Fakes&) { game::RateUsScreen::Instance()->Close(false); },
                    {{"rate_us", Params{{"rate_result", 0}}}}}),
    [](const auto& p) { return std::string(p.param.Name); });

// Runs on the first launch, unlike the table above: the pause after a first start holds back
// interstitials, not rewarded ads.
TEST_F(AnalyticSystemTest, ARewardedAdClosedEarlyIsReportedCanceled) {
    Boot();
    RunUntilLevelStarted();
    game::AdSystem::Instance()->ShowRewarded("vip_bonus", [] {});
    sdks.Ads->CloseEarly();
    Backend().Step();
    EXPECT_EQ(Named("video_ads_started").back().Params, Ad("rewarded", "vip_bonus", "start"));
    EXPECT_EQ(Named("video_ads_watch").back().Params, Ad("rewarded", "vip_bonus", "canceled"));
}

// An exception from the SDK must not escape into the rating screen that raised the event. It ends
// up in the error log with its message, and the reporting path keeps working.
TEST_F(AnalyticSystemTest, AnSdkThatThrowsIsLoggedAndTheNextEventGoesThrough) {
    Boot();
    RunUntilLevelStarted();
    const size_t before = sdks.Analytics->Events().size();
    engine::LogCapture log;
    // Only the next report fails, so the first Close below hits the exception and the second one
    // gets through.
    sdks.Analytics->FailNextReport("disk full");
    game::RateUsScreen::Instance()->Close(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "exception"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "disk full"));
    game::RateUsScreen::Instance()->Close(false);
    // Two ratings were given and one event was added. Last() then shows it is the second, with
    // rate_result 0; the 5 from Close(true) is lost.
    ASSERT_EQ(sdks.Analytics->Events().size(), before + 1) << "the failed event is dropped, not retried";
    EXPECT_EQ(Last().Params, (Params{{"rate_result", 0}}));
}

} // namespace
