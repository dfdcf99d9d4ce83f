/*
 * Drives the game's ad service against a scripted ad network on a stepped clock and checks what it
 * calls, raises and pays out. A test may set Script before Boot to decide how the fakes answer,
 * then steps frames of 0.25 s; the network's answers reach the service during a later Step.
 * Results are read from two sides: journal holds the events the service raised since Watch, and
 * sdks.Ads holds the calls it made, with their times. Two parameterized suites run one body per ad
 * format and one per rewarded outcome.
 */
#include "ServicesFixture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace services;

namespace {

// GoogleTest builds a new fixture object for each test, so journal and subs start empty and
// nothing recorded in one test reaches the next.
class AdSystemTest : public ServicesTest {
protected:
    // One line per event in the order raised, such as "rewarded requested vip_bonus not ready".
    // Comparing the whole vector therefore checks the order and also that nothing extra was
    // raised.
    std::vector<std::string> journal;
    // The handlers write to journal through this. Members are destroyed in reverse order of
    // declaration, so subs goes before journal; keep them in this order.
    std::vector<engine::Subscription> subs;

    // Call it after Boot, or after the relaunch where there is one, so that it listens to the
    // launch under test. Events raised before the call are missing from journal, which lets a test
    // skip the startup noise.
    void Watch() {
        auto& ads = Ads();
        subs.push_back(ads.InterstitialRequested.Subscribe([this](const std::string& p, bool ok) {
            journal.push_back("interstitial requested " + p + (ok ? " shown" : " not ready"));
        }));
        subs.push_back(ads.InterstitialStarted.Subscribe([this](const std::string& p) { journal.push_back("interstitial started " + p); }));
        subs.push_back(ads.InterstitialWatched.Subscribe([this](const std::string& p) { journal.push_back("interstitial watched " + p); }));
        subs.push_back(ads.RewardedRequested.Subscribe([this](const std::string& p, bool ok) {
            journal.push_back("rewarded requested " + p + (ok ? " started" : " not ready"));
        }));
        subs.push_back(ads.RewardedStarted.Subscribe([this](const std::string& p) { journal.push_back("rewarded started " + p); }));
        subs.push_back(ads.RewardedWatched.Subscribe([this](const std::string& p, bool rewarded) {
            journal.push_back("rewarded watched " + p + (rewarded ? " rewarded" : " closed"));
        }));
        subs.push_back(ads.BannerWatched.Subscribe([this] { journal.push_back("banner"); }));
    }

    // Times are in call order, so the difference of two neighbours is the wait between one load
    // and its retry.
    std::vector<double> CallTimes(const char* name) {
        std::vector<double> times;
        for (const auto& call : sdks.Ads->CallsNamed(name)) times.push_back(call.RealTime);
        return times;
    }

    // A second launch: the first one's save says the first play is over.
    void LaunchAgain() {
        Boot();
        // The service has to start once for the first play to count as over. One frame is enough:
        // after the relaunch NextInterstitialTime() is 0, where a first launch has 120.
        Backend().Step();
        Relaunch();
    }
};

// Initialization is held back by the script, so the test can look at the service both before and
// after the SDK reports in. Until then a rewarded request is answered "not ready", and neither a
// load nor a banner is asked for.
TEST_F(AdSystemTest, StartsTheSdkWithItsKeyAndLoadsNothingBeforeItReportsIn) {
    Script = [](Fakes& f) { f.Ads->HoldInitialization(); };
    Boot();
    Watch();
    EXPECT_EQ(sdks.Ads->SdkKey(), std::string(game::AdSystem::SdkKey));
    EXPECT_EQ(sdks.Ads->SdkKey().size(), 86u);
    // Eight frames are 2 s, long enough to show that time passing alone does not start the loads.
    Backend().RunFrames(8);
    EXPECT_FALSE(Ads().IsRewardedReady());
    EXPECT_FALSE(Ads().IsInterstitialReady());
    int rewards = 0;
    Ads().ShowRewarded("vip_bonus", [&] { ++rewards; });
    EXPECT_EQ(journal, (std::vector<std::string>{"rewarded requested vip_bonus not ready"}));
    EXPECT_TRUE(sdks.Ads->CallsNamed("LoadRewardedAd").empty());
    EXPECT_TRUE(sdks.Ads->CallsNamed("CreateBanner").empty());

    sdks.Ads->ReportInitialized();
    Backend().Step(); // the SDK reports in at the end of this frame
    EXPECT_EQ(sdks.Ads->CallsNamed("CreateBanner").at(0).Argument, std::string(game::AdSystem::BannerAdUnitId));
    EXPECT_EQ(sdks.Ads->BannerPositionOf(std::string(game::AdSystem::BannerAdUnitId)),
              sdk::AdNetwork::BannerPosition::BottomCenter);
    EXPECT_EQ(sdks.Ads->CallsNamed("ShowBanner").size(), 1u);
    EXPECT_EQ(sdks.Ads->CallsNamed("LoadRewardedAd").at(0).Argument, std::string(game::AdSystem::RewardedAdUnitId));
    EXPECT_EQ(sdks.Ads->CallsNamed("LoadInterstitial").at(0).Argument, std::string(game::AdSystem::InterstitialAdUnitId));
    EXPECT_FALSE(Ads().IsRewardedReady()) << "loads answer on a later frame";
    Backend().Step();
    EXPECT_TRUE(Ads().IsRewardedReady());
    EXPECT_TRUE(Ads().IsInterstitialReady());

    // Every banner load is one BannerWatched.
    sdks.Ads->LoadBannerNow();
    Backend().Step();
    // One from the banner's first load after CreateBanner, one from LoadBannerNow.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "banner"), 2);

    // An SDK that reports in again starts nothing twice.
    sdks.Ads->ReportInitialized();
    Backend().Step();
    EXPECT_EQ(sdks.Ads->CallsNamed("LoadRewardedAd").size(), 1u);
    sdks.Ads->LoadBannerNow();
    Backend().Step();
    // Only the LoadBannerNow above adds to the 2 counted before; a second banner set up by the
    // repeated report would have pushed the count past 3.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "banner"), 3);
    // The request made before the SDK was up is not remembered: an ad has loaded since, yet its
    // reward never ran.
    EXPECT_EQ(rewards, 0);
}

// The same retry rule for each format, each with its own count of failures.
struct RetryCase {
    const char* Name;
    Format Kind;
    const char* Load;      // the SDK call that loads it
    const char* OtherLoad; // the other format's
    int (game::AdSystem::*Attempts)() const;
    int (game::AdSystem::*OtherAttempts)() const;
    bool (game::AdSystem::*Ready)() const;
    // Returns void because ASSERT_TRUE, used in one of the cases, needs a void function. A failed
    // assertion there leaves only the lambda, not the test that called it.
    void (*Show)(game::AdSystem&);
};

// Test names and failures name the format, not the case's bytes.
void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.Name; }

class AdRetryTest : public AdSystemTest, public ::testing::WithParamInterface<RetryCase> {};

// Runs through eight failures and one fill, then shows the ad and lets the following load fail.
// The first part pins the growing wait and its cap, the second that a fill sets the count back to
// zero.
TEST_P(AdRetryTest, FailedLoadsWaitTwoToSixtyFourSecondsAndOneSuccessStartsOver) {
    const RetryCase& c = GetParam();
    Script = [&c](Fakes& f) {
        // Eight queued failures followed by one fill use up the queue; the default set below then
        // makes the loads after the fill fail as well.
        for (int i = 0; i < 8; ++i) f.Ads->QueueLoad(c.Kind, {false, 0});
        f.Ads->QueueLoad(c.Kind, {true, 0});
        f.Ads->SetDefaultLoad(c.Kind, {false, 0});
    };
    Boot();
    // Each failure answers a frame after its load; the retry follows after
    // 2^min(6, failures in a row) seconds.
    const std::vector<double> retryAfter = {2, 4, 8, 16, 32, 64, 64, 64};
    // The waits add up to 254 s and the eight answering frames to 2 s, so the ninth load is made
    // at 0.25 + 256 = 256.25 s. One more frame lets its fill arrive.
    double end = 0.25;
    for (double d : retryAfter) end += Frame + d;
    RunUntilClock(end + Frame);
    std::vector<double> loads = CallTimes(c.Load);
    ASSERT_EQ(loads.size(), 9u);
    EXPECT_DOUBLE_EQ(loads[0], 0.25) << "the first load comes with the SDK's start";
    for (size_t i = 0; i < retryAfter.size(); ++i)
        EXPECT_DOUBLE_EQ(loads[i + 1] - loads[i], Frame + retryAfter[i]) << "after failure " << i + 1;
    EXPECT_TRUE((Ads().*c.Ready)());
    EXPECT_EQ((Ads().*c.Attempts)(), 0);
    EXPECT_EQ((Ads().*c.OtherAttempts)(), 0) << "each format counts its own failures";
    // The other format filled at its first try, so failures here must not trigger loads there.
    EXPECT_EQ(sdks.Ads->CallsNamed(c.OtherLoad).size(), 1u);

    // Shown and closed: the next load fails and is retried after 2 s again,
    // not after the 64 s the failures before the fill had reached.
    c.Show(Ads());
    sdks.Ads->CloseEarly();
    // One frame for the close and the new load, one for its failure, eight for the 2 s wait, and
    // one to spare. Had the old count survived, the eleventh load would be missing here.
    Backend().RunFrames(1 + 1 + 8 + 1);
    loads = CallTimes(c.Load);
    ASSERT_EQ(loads.size(), 11u);
    EXPECT_DOUBLE_EQ(loads[10] - loads[9], Frame + 2);
}

// Each row swaps the load call and the attempt counter with the other format's, so a counter
// shared by both would fail in either case. The last argument turns Name into the test's suffix,
// so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Formats, AdRetryTest,
    ::testing::Values(
        RetryCase{"Interstitial", Format::Interstitial, "LoadInterstitial", "LoadRewardedAd",
                  &game::AdSystem::LoadInterstitialRetryAttempt, &game::AdSystem::LoadRewardedRetryAttempt,
                  &game::AdSystem::IsInterstitialReady,
                  [](game::AdSystem& ads) { ASSERT_TRUE(ads.ShowInterstitial("after_level")); }},
        RetryCase{"Rewarded", Format::Rewarded, "LoadRewardedAd", "LoadInterstitial",
                  &game::AdSystem::LoadRewardedRetryAttempt, &game::AdSystem::LoadInterstitialRetryAttempt,
                  &game::AdSystem::IsRewardedReady,
                  [](game::AdSystem& ads) { ads.ShowRewarded("vip_bonus", [] {}); }}),
    [](const ::testing::TestParamInfo<RetryCase>& c) { return std::string(c.param.Name); });

// The ad is loaded before the loop starts, so each refusal comes from the pause after a first
// start and not from a missing ad.
TEST_F(AdSystemTest, FirstStartShowsNoInterstitialForTwoMinutesAndSaysNothing) {
    Boot();
    Watch();
    Backend().RunFrames(2);
    ASSERT_TRUE(Ads().IsInterstitialReady());
    EXPECT_FALSE(Ads().FirstPlay()) << "the first play is over once the service started";
    int calls = 0;
    // The small tolerance ends the loop at the frame that reaches 120 s even if the clock carries
    // a rounding error.
    while (Now() < 120 - 1e-9) {
        EXPECT_FALSE(Ads().ShowInterstitial("after_level")) << "at " << Now();
        ++calls;
        Backend().Step();
    }
    EXPECT_EQ(calls, 478); // 0.5 s to 119.75 s
    // rfind with position 0 matches only at the start of the string, so this counts interstitial
    // lines and leaves out others that may be in journal, such as "banner".
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& e) { return e.rfind("interstitial", 0) == 0; }),
              0);
    EXPECT_TRUE(sdks.Ads->CallsNamed("ShowInterstitial").empty());
    EXPECT_TRUE(Ads().ShowInterstitial("after_level")) << "open at exactly 120 s";
}

// The first show is at 0.5 s, which moves the next allowed time to 60.5 s. Refusals in between are
// silent, unlike those for an ad that is not loaded.
TEST_F(AdSystemTest, LaterStartsMayShowAtOnceAndAShownInterstitialHoldsTheNextForAPeriod) {
    LaunchAgain();
    EXPECT_FALSE(Ads().FirstPlay());
    EXPECT_EQ(Ads().NextInterstitialTime(), 0);
    RunUntilClock(0.5);
    ASSERT_TRUE(Ads().IsInterstitialReady());
    Watch();
    ASSERT_TRUE(Ads().ShowInterstitial("after_level"));
    EXPECT_EQ(journal, (std::vector<std::string>{"interstitial requested after_level shown"}));
    // Started and watched both come with this one frame, before the ad is closed: for an
    // interstitial, being on screen already counts as watched.
    Backend().Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"interstitial requested after_level shown", "interstitial started after_level",
                                                 "interstitial watched after_level"}));
    sdks.Ads->CloseEarly();
    Backend().RunFrames(3); // hidden, reloaded, loaded
    ASSERT_TRUE(Ads().IsInterstitialReady());
    // Cleared so that the emptiness check after the loop covers the held requests alone.
    journal.clear();
    while (Now() < 60.5 - 1e-9) {
        EXPECT_FALSE(Ads().ShowInterstitial("upgrade")) << "at " << Now();
        Backend().Step();
    }
    EXPECT_TRUE(journal.empty()) << "a held request raises nothing";
    EXPECT_TRUE(Ads().ShowInterstitial("upgrade")) << "open again at T + 60 s";
    EXPECT_EQ(sdks.Ads->CallsNamed("ShowInterstitial").size(), 2u);
}

// The hold moves to the later of its present end and reward time + 60 s. At 10.25 s that would be
// 70.25, so 120 stays; at 150.25 s it is 210.25, so the hold moves. The time counts from the
// granted reward, one frame after the show.
TEST_F(AdSystemTest, AGrantedRewardHoldsInterstitialsForAPeriodButNeverShortensALongerHold) {
    Boot();
    RunUntilClock(10);
    EXPECT_EQ(Ads().NextInterstitialTime(), 120);
    Ads().ShowRewarded("vip_bonus", [] {});
    sdks.Ads->WatchToEnd();
    Backend().Step(); // the reward comes at 10.25 s
    EXPECT_EQ(Ads().NextInterstitialTime(), 120) << "10.25 + 60 would shorten the first-start hold";

    RunUntilClock(150);
    ASSERT_TRUE(Ads().IsRewardedReady());
    Ads().ShowRewarded("vip_bonus", [] {});
    sdks.Ads->WatchToEnd();
    Backend().Step();
    EXPECT_EQ(Ads().NextInterstitialTime(), 210.25);
    // 210 s is the last frame before the hold ends; the next Step brings the clock to 210.25,
    // where the same call succeeds.
    RunUntilClock(210);
    EXPECT_FALSE(Ads().ShowInterstitial("after_level"));
    Backend().Step();
    EXPECT_TRUE(Ads().ShowInterstitial("after_level"));
}

// The second launch matters: it starts with no hold, so the five refusals are due to the missing
// ad. Neither the event nor the log line is limited to the first call, and a request that shows
// nothing must not start a new pause.
TEST_F(AdSystemTest, AskingWhileNoneIsLoadedIsReportedAndLoggedOnEveryCall) {
    Script = [](Fakes& f) { f.Ads->SetDefaultLoad(Format::Interstitial, {false, 1000}); };
    LaunchAgain();
    Watch();
    Backend().RunFrames(4);
    engine::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(Ads().ShowInterstitial("upgrade"));
        Backend().Step();
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "interstitial requested upgrade not ready"), 5);
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const auto& l) { return l.Text == "Interstitial Ad doesn't ready"; }),
              5);
    EXPECT_EQ(Ads().NextInterstitialTime(), 0) << "the pacing time is left alone";
}

struct RewardedCase {
    const char* Name;
    std::function<void(sdk::ScriptedAdNetwork&)> Player; // what happens once the ad is up
    std::vector<std::string> Journal;
    int Rewards;
};

class RewardedFlowTest : public AdSystemTest, public ::testing::WithParamInterface<RewardedCase> {};

// Started comes before requested in each case because ShowRewarded raises both itself, in that
// order. Player then decides how the ad ends, and the frames that follow deliver the ending and
// the reload.
TEST_P(RewardedFlowTest, RaisesEachStepAndRewardsOnlyAGrantedAd) {
    Boot();
    Backend().RunFrames(2);
    ASSERT_TRUE(Ads().IsRewardedReady());
    Watch();
    int rewards = 0;
    Ads().ShowRewarded("upgrade_speed", [&] { ++rewards; });
    EXPECT_EQ(Ads().LastRewardPlacement(), std::optional<std::string>("upgrade_speed"));
    GetParam().Player(*sdks.Ads);
    Backend().RunFrames(3);
    EXPECT_EQ(journal, GetParam().Journal);
    EXPECT_EQ(rewards, GetParam().Rewards);
    // One load from the SDK's start and one after this ad. A third would mean that an outcome with
    // two callbacks, as in the last case, reloads twice.
    EXPECT_EQ(sdks.Ads->CallsNamed("LoadRewardedAd").size(), 2u) << "every outcome loads the next ad";
    EXPECT_TRUE(Ads().IsRewardedReady());
}

// In the last case the close arrives before the reward, so watched is raised twice, first as
// closed and then as rewarded. The callback still runs exactly once: a close must not discard a
// reward that may follow it.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedFlowTest,
    ::testing::Values(
        RewardedCase{"WatchedToTheEnd", [](sdk::ScriptedAdNetwork& n) { n.WatchToEnd(); },
                     {"rewarded started upgrade_speed", "rewarded requested upgrade_speed started",
                      "rewarded watched upgrade_speed rewarded"},
                     1},
        RewardedCase{"ClosedEarly", [](sdk::ScriptedAdNetwork& n) { n.CloseEarly(); },
                     {"rewarded started upgrade_speed", "rewarded requested upgrade_speed started",
                      "rewarded watched upgrade_speed closed"},
                     0},
        RewardedCase{"HiddenBeforeTheReward", [](sdk::ScriptedAdNetwork& n) { n.CloseThenReward(); },
                     {"rewarded started upgrade_speed", "rewarded requested upgrade_speed started",
                      "rewarded watched upgrade_speed closed", "rewarded watched upgrade_speed rewarded"},
                     1}),
    [](const auto& p) { return std::string(p.param.Name); });

// The network refuses only after ShowRewarded has returned, so started and requested are already
// in journal. No watched line follows, and the reward callback is dropped.
TEST_F(AdSystemTest, AFailedDisplayLoadsAgainAtOnceAndRewardsNothing) {
    Boot();
    Backend().RunFrames(2);
    Watch();
    sdks.Ads->FailNextDisplay(Format::Rewarded);
    int rewards = 0;
    Ads().ShowRewarded("vip_bonus", [&] { ++rewards; });
    Backend().RunFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"rewarded started vip_bonus", "rewarded requested vip_bonus started"}));
    EXPECT_EQ(rewards, 0);
    ASSERT_EQ(sdks.Ads->CallsNamed("LoadRewardedAd").size(), 2u);
    // The show is at 0.5 s and the failure arrives on the next frame, at 0.75 s. A failed display
    // does not go through the 2 s wait of a failed load.
    EXPECT_DOUBLE_EQ(sdks.Ads->CallsNamed("LoadRewardedAd")[1].RealTime, 0.75) << "on the failure's own frame";
}

// A request without a loaded ad is answered once and then forgotten: no show call reaches the SDK,
// and no placement is kept for a later ad to pay out.
TEST_F(AdSystemTest, ARewardedAdAskedForWhileNoneIsLoadedDropsTheReward) {
    Script = [](Fakes& f) { f.Ads->SetDefaultLoad(Format::Rewarded, {false, 1000}); };
    Boot();
    Backend().RunFrames(2);
    Watch();
    int rewards = 0;
    Ads().ShowRewarded("vip_bonus", [&] { ++rewards; });
    Backend().RunFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"rewarded requested vip_bonus not ready"}));
    EXPECT_FALSE(Ads().LastRewardPlacement().has_value());
    EXPECT_TRUE(sdks.Ads->CallsNamed("ShowRewardedAd").empty());
    EXPECT_EQ(rewards, 0);
}

} // namespace
