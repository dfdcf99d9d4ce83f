/*
 * Tests a house-ad network by driving it through simulated time. A network test builds its subject
 * with Make, may finish the start-up with Start, then calls it and steps the engine a quarter
 * second at a time. Callbacks land in a journal with the time of their frame, so a whole sequence
 * compares as a list of strings. Showing or closing an ad changes the queried state at once, while
 * the callbacks this causes come on the next frame, and the tests check both. The settings tests
 * load a file from a temporary folder, where input that cannot be used leaves the defaults and a
 * warning.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdBuildSettings.h"
#include "sdk/ads/HouseAdNetwork.h"
#include "support/PlantedPipe.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Network = sdk::HouseAdNetwork;

const std::string Interstitial = "e6ddeeda54a0ac85";
const std::string Rewarded = "37f38beef8dbb14c";
const std::string Banner = "4daa16b3d7aa3fb4";

// A house-ad network on a headless engine at a quarter second a frame, with
// a journal of every callback it makes ("what unit @ seconds").
class HouseAdNetworkTest : public ::testing::Test {
protected:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // network goes before its subscriptions, and the journal and the engine outlive both. A
    // quarter second is exact in binary, so adding up frames does not drift.
    engine::HeadlessBackend backend{0.25};
    std::vector<std::string> journal;
    std::vector<engine::Subscription> subs;
    // Null until Make runs, so a test calls Make before anything else that uses it.
    std::unique_ptr<Network> network;

    // The times set here are multiples of the quarter-second frame, so an event falls exactly on a
    // frame and a test can write out its journal time.
    static sdk::HouseAdSettings Settings(double fill, double latency = 1.0) {
        sdk::HouseAdSettings s;
        s.FillRate = fill;
        s.LatencySeconds = latency;
        s.InitSeconds = 0.5;
        s.InterstitialSeconds = 5;
        s.RewardedSeconds = 15;
        s.BannerRefreshSeconds = 30;
        return s;
    }

    // Subscribes before the network is started, so even a failure before initialization reaches
    // the journal. Without cards a load can still fill, which is enough for tests that only follow
    // the callbacks.
    void Make(const sdk::HouseAdSettings& settings, std::vector<sdk::HouseAdCard> cards = {}) {
        network = std::make_unique<Network>(settings, std::move(cards), 7);
        auto& n = *network;
        // Each subscriber keeps its own copy of this lambda, because the callbacks run long after
        // Make has returned. The copy holds only the fixture pointer.
        auto note = [this](std::string what) { journal.push_back(what + " @" + Clock()); };
        subs.push_back(n.SdkInitialized.Subscribe([note] { note("initialized"); }));
        subs.push_back(n.BannerLoaded.Subscribe([note](const std::string& u) { note("banner loaded " + u); }));
        subs.push_back(n.InterstitialLoaded.Subscribe([note](const std::string& u) { note("interstitial loaded " + u); }));
        subs.push_back(n.InterstitialLoadFailed.Subscribe(
            [note](const std::string& u, int e) { note("interstitial load failed " + u + " " + std::to_string(e)); }));
        subs.push_back(n.InterstitialDisplayFailed.Subscribe(
            [note](const std::string& u, int e) { note("interstitial display failed " + u + " " + std::to_string(e)); }));
        subs.push_back(n.InterstitialDisplayed.Subscribe([note](const std::string& u) { note("interstitial displayed " + u); }));
        subs.push_back(n.InterstitialHidden.Subscribe([note](const std::string& u) { note("interstitial hidden " + u); }));
        subs.push_back(n.RewardedAdLoaded.Subscribe([note](const std::string& u) { note("rewarded loaded " + u); }));
        subs.push_back(n.RewardedAdLoadFailed.Subscribe(
            [note](const std::string& u, int e) { note("rewarded load failed " + u + " " + std::to_string(e)); }));
        subs.push_back(n.RewardedAdDisplayFailed.Subscribe(
            [note](const std::string& u, int e) { note("rewarded display failed " + u + " " + std::to_string(e)); }));
        subs.push_back(n.RewardedAdHidden.Subscribe([note](const std::string& u) { note("rewarded hidden " + u); }));
        subs.push_back(n.RewardedAdReceivedReward.Subscribe([note](const std::string& u, const std::string& label, int amount) {
            note("reward " + u + " " + label + " " + std::to_string(amount));
        }));
    }

    // Needs Make first. The key goes in before the start, and 0.5 is the init time from Settings,
    // so the network is ready on return. Clearing the journal drops the "initialized" entry, and a
    // test then sees only what it caused itself, from 0.5 on.
    void Start() {
        network->SetSdkKey(std::string(sdk::AdBuildSettings::SdkKey));
        network->InitializeSdk();
        RunTo(0.5);
        journal.clear();
    }

    // A stream prints the shortest form, such as "1" or "15.75", where std::to_string would give
    // "1.000000". The expected journal entries rely on that.
    std::string Clock() {
        std::ostringstream out;
        out << backend.GetEngine().GetTime().RealNow();
        return out.str();
    }
    double Now() { return backend.GetEngine().GetTime().RealNow(); }
    // Takes an absolute time, not a duration, and does nothing if that time has already come. The
    // small margin keeps a rounding error in the sum from costing one frame too many.
    void RunTo(double seconds) {
        while (Now() < seconds - 1e-9) backend.Step();
    }
};

TEST_F(HouseAdNetworkTest, StartsAfterItsInitTimeAndLoadsNothingBefore) {
    Make(Settings(1));
    network->LoadInterstitial(Interstitial);
    network->SetSdkKey(std::string(sdk::AdBuildSettings::SdkKey));
    network->InitializeSdk();
    network->InitializeSdk(); // a second start changes nothing
    RunTo(1);
    // The load made before the start fails with -1 on the very next frame, without waiting out the
    // latency of 1. It is not kept for later either: nothing is loaded once the network is up.
    EXPECT_EQ(journal, (std::vector<std::string>{"interstitial load failed " + Interstitial + " -1 @0.25", "initialized @0.5"}));
    EXPECT_TRUE(network->IsInitialized());
    EXPECT_FALSE(network->IsInterstitialReady(Interstitial));
}

TEST_F(HouseAdNetworkTest, ABadKeyKeepsAdsOffWithAnError) {
    Make(Settings(1));
    // Captures from before the key is set, so the error is found whichever of the two calls logs
    // it.
    engine::LogCapture log;
    network->SetSdkKey("not-a-key");
    network->InitializeSdk();
    // Four times the init time, so a start that was merely late would show up in the journal.
    RunTo(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(network->IsInitialized());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ads stay off"));
}

TEST_F(HouseAdNetworkTest, LoadsAnswerAfterTheLatencyFilledOrNotByTheFillRate) {
    Make(Settings(1, 1.5));
    Start();
    network->LoadInterstitial(Interstitial);
    network->LoadInterstitial(Interstitial); // already loading: no second answer
    RunTo(3);
    // Asked at 0.5 with a latency of 1.5, so the answer comes at 2. Running on to 3 leaves room
    // for a second answer to show itself.
    EXPECT_EQ(journal, std::vector<std::string>{"interstitial loaded " + Interstitial + " @2"});
    EXPECT_TRUE(network->IsInterstitialReady(Interstitial));
    EXPECT_FALSE(network->IsRewardedAdReady(Interstitial)) << "formats do not share units";

    // Settings can be swapped on a running network and govern the next load. A fill rate of 0
    // makes the outcome certain: asked at 3, the load fails with 204 at 4.5.
    network->SetSettings(Settings(0, 1.5));
    journal.clear();
    network->LoadRewardedAd(Rewarded);
    RunTo(5);
    EXPECT_EQ(journal, std::vector<std::string>{"rewarded load failed " + Rewarded + " 204 @4.5"});
    EXPECT_FALSE(network->IsRewardedAdReady(Rewarded));
}

TEST_F(HouseAdNetworkTest, AFillRateBetweenFillsAboutThatShareOfLoads) {
    // With no latency the answer comes on the next frame, so one step per load is enough.
    Make(Settings(0.7, 0));
    Start();
    int filled = 0;
    for (int i = 0; i < 400; ++i) {
        network->LoadRewardedAd(Rewarded);
        backend.Step();
        if (!network->IsRewardedAdReady(Rewarded)) continue;
        ++filled;
        network->ShowRewardedAd(Rewarded); // used up, so the next load is a new one
        // Without this the ad would stay on screen and the next show would be refused, leaving its
        // ad loaded. A rewarded ad can be closed at once, so no countdown has to run.
        network->CloseFullScreenAd();
    }
    // Allows roughly 256 to 304 filled loads out of 400.
    EXPECT_NEAR(filled / 400.0, 0.7, 0.06);
    // Every load gets exactly one answer: those that did not fill must each have left one failure
    // in the journal.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& e) { return e.find("load failed") != std::string::npos; }),
              400 - filled);
}

TEST_F(HouseAdNetworkTest, AnInterstitialCountsDownBeforeItCanBeClosed) {
    // A single card, so the one on show is known in advance.
    Make(Settings(1, 0), {sdk::HouseAdCard{"Desert", "world_desert", "Build your way to Desert", {1, 0.8f, 0.6f, 1}}});
    Start();
    network->LoadInterstitial(Interstitial);
    backend.Step();
    network->ShowInterstitial(Interstitial);
    EXPECT_FALSE(network->IsInterstitialReady(Interstitial)) << "a shown ad is used up";
    // Read before any step: the ad is up from the call itself, though its "displayed" callback
    // comes a frame later.
    auto ad = network->FullScreen();
    EXPECT_TRUE(ad.Shown);
    EXPECT_EQ(ad.Kind, Network::Format::Interstitial);
    EXPECT_EQ(ad.Card.World, "Desert");
    EXPECT_DOUBLE_EQ(ad.SecondsLeft, 5);
    EXPECT_FALSE(ad.CloseAvailable);
    const double shownAt = Now();
    backend.Step();
    EXPECT_EQ(journal.back(), "interstitial displayed " + Interstitial + " @1");

    // Shown at 0.75, so this stops at 5.5, one frame before the five seconds are over.
    RunTo(shownAt + 4.75);
    EXPECT_DOUBLE_EQ(network->FullScreen().SecondsLeft, 0.25);
    network->CloseFullScreenAd(); // not yet: ignored
    EXPECT_TRUE(network->FullScreen().Shown);
    backend.Step();
    ad = network->FullScreen();
    // The countdown ends at 5.75 but the ad stays up: it becomes closable and waits for the call.
    EXPECT_EQ(ad.SecondsLeft, 0);
    EXPECT_TRUE(ad.CloseAvailable);
    EXPECT_TRUE(network->FullScreenShown());
    network->CloseFullScreenAd();
    EXPECT_FALSE(network->FullScreen().Shown);
    EXPECT_FALSE(network->FullScreenShown());
    backend.Step();
    // Closed at 5.75, reported on the next frame at 6.
    EXPECT_EQ(journal.back(), "interstitial hidden " + Interstitial + " @6");
}

TEST_F(HouseAdNetworkTest, ARewardedAdGrantsOnlyWhenWatchedToTheEnd) {
    Make(Settings(1, 0));
    Start();
    network->LoadRewardedAd(Rewarded);
    backend.Step();
    network->ShowRewardedAd(Rewarded);
    const double shownAt = Now();
    EXPECT_TRUE(network->FullScreen().CloseAvailable) << "a rewarded ad may be left at any time";
    // Shown at 0.75, so this stops at 15.5, the last frame before the fifteen seconds are full.
    RunTo(shownAt + 14.75);
    EXPECT_FALSE(network->FullScreen().RewardEarned);
    backend.Step();
    // The reward comes on the very frame that completes the time, 0.75 + 15 = 15.75, and while the
    // ad is still open. Closing it is not what grants it.
    EXPECT_EQ(journal.back(), "reward " + Rewarded + " reward 1 @15.75");
    EXPECT_TRUE(network->FullScreen().RewardEarned);
    network->CloseFullScreenAd();
    backend.Step();
    EXPECT_EQ(journal.back(), "rewarded hidden " + Rewarded + " @16");

    // Closed a second before the end: hidden, and no reward ever after.
    journal.clear();
    network->LoadRewardedAd(Rewarded);
    backend.Step();
    network->ShowRewardedAd(Rewarded);
    RunTo(Now() + 14);
    network->CloseFullScreenAd();
    // Runs well past the moment the reward would have been due, so a timer left running after the
    // close would be caught.
    RunTo(Now() + 30);
    // Loaded at 16.25 and shown there, closed 14 seconds later at 30.25, hidden on the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"rewarded loaded " + Rewarded + " @16.25",
                                                 "rewarded hidden " + Rewarded + " @30.5"}));
}

TEST_F(HouseAdNetworkTest, ShowingWhatIsNotLoadedOrOverAnotherAdFailsOnTheNextFrame) {
    Make(Settings(1, 0));
    Start();
    // Nothing is loaded yet, which gives -2. The two loads that follow do not rescue this show,
    // although all three answers arrive on the same frame.
    network->ShowRewardedAd(Rewarded);
    network->LoadInterstitial(Interstitial);
    network->LoadRewardedAd(Rewarded);
    backend.Step();
    network->ShowInterstitial(Interstitial);
    // The interstitial was put up just above, so this one is refused with -3.
    network->ShowRewardedAd(Rewarded);
    EXPECT_TRUE(network->IsRewardedAdReady(Rewarded)) << "a refused show keeps its ad";
    backend.Step();
    // Answers due on one frame arrive in the order of the calls.
    EXPECT_EQ(journal, (std::vector<std::string>{"rewarded display failed " + Rewarded + " -2 @0.75",
                                                 "interstitial loaded " + Interstitial + " @0.75",
                                                 "rewarded loaded " + Rewarded + " @0.75",
                                                 "interstitial displayed " + Interstitial + " @1",
                                                 "rewarded display failed " + Rewarded + " -3 @1"}));
}

// Loading starts with the show, not the creation. Shown at 3, the first card arrives at 4 after
// the latency of 1. The refresh counts from that arrival: 4 + 30 + 1 = 35. The next card would
// come at 66, so stopping at 65 leaves exactly two entries.
TEST_F(HouseAdNetworkTest, TheBannerShowsOnceAskedAndLoadsANewCardEveryRefresh) {
    std::vector<sdk::HouseAdCard> cards = {{"Meadow", "world_meadow", "Meadow", glm::vec4(1)},
                                           {"Desert", "world_desert", "Desert", glm::vec4(1)}};
    Make(Settings(1, 1), cards);
    Start();
    network->CreateBanner(Banner, sdk::AdNetwork::BannerPosition::BottomCenter);
    RunTo(3);
    EXPECT_FALSE(network->Banner().Shown) << "created, not shown";
    // Null while no banner is on show, so callers have to check before using the card.
    EXPECT_EQ(network->ShownBannerCard(), nullptr);
    network->ShowBanner(Banner);
    RunTo(4);
    EXPECT_TRUE(network->Banner().Shown);
    EXPECT_EQ(network->Banner().Card.World, "Meadow");
    ASSERT_NE(network->ShownBannerCard(), nullptr);
    EXPECT_EQ(network->ShownBannerCard()->World, "Meadow");
    RunTo(65);
    EXPECT_EQ(journal, (std::vector<std::string>{"banner loaded " + Banner + " @4", "banner loaded " + Banner + " @35"}));
    EXPECT_EQ(network->Banner().Card.World, "Desert");
    ASSERT_NE(network->ShownBannerCard(), nullptr);
    EXPECT_EQ(network->ShownBannerCard()->World, "Desert");
}

struct SettingsCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ between cases.
    const char* Name;
    const char* File; // null: no file
    // The values expected after loading. Each key is judged by itself: a fill of 1.5 falls back to
    // 0.9 while the latency of 2 beside it is kept.
    double Fill;
    double Latency;
    const char* Warning; // a fragment, or null for none
};

class HouseAdSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(HouseAdSettingsTest, ReadsWhatItCanAndNamesWhatItCannot) {
    testing_support::TempFolder folder;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    if (GetParam().File) std::ofstream(folder.Path() / sdk::HouseAdSettings::FileName) << GetParam().File;
    engine::LogCapture log;
    const sdk::HouseAdSettings s = sdk::HouseAdSettings::Load(folder.Path());
    EXPECT_DOUBLE_EQ(s.FillRate, GetParam().Fill);
    EXPECT_DOUBLE_EQ(s.LatencySeconds, GetParam().Latency);
    if (GetParam().Warning) EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, GetParam().Warning));
    else EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, HouseAdSettingsTest,
    ::testing::Values(SettingsCase{"NoFile", nullptr, 0.9, 1.0, nullptr},
                      SettingsCase{"Both", R"({"fill": 0.7, "latency": 1.5})", 0.7, 1.5, nullptr},
                      SettingsCase{"NotJson", "fill=0.7", 0.9, 1.0, "not JSON"},
                      SettingsCase{"FillOutOfRange", R"({"fill": 1.5, "latency": 2})", 0.9, 2.0, "\"fill\" must be between 0 and 1"},
                      SettingsCase{"LatencyNotANumber", R"({"fill": 0.5, "latency": "slow"})", 0.5, 1.0,
                                   "\"latency\" must be a number"},
                      SettingsCase{"NegativeLatency", R"({"latency": -1})", 0.9, 1.0, "\"latency\" must be between 0 and 600"},
                      SettingsCase{"UnknownKey", R"({"fil": 0.2})", 0.9, 1.0, "unknown key \"fil\""},
                      SettingsCase{"NotAnObject", "[0.7]", 0.9, 1.0, "must be a JSON object"}),
    [](const auto& p) { return std::string(p.param.Name); });

} // namespace

namespace {

// Never waited on, never read whole: the defaults and one line saying why.
TEST(HouseAdSettingsFile, APipeInItsPlaceIsIgnoredWithoutWaiting) {
    testing_support::TempFolder folder;
    // Declared after the folder so that it is destroyed first, which ends its guard thread before
    // the folder goes.
    testing_support::PlantedPipe pipe(folder.Path() / sdk::HouseAdSettings::FileName);
    ASSERT_TRUE(pipe.Made());
    engine::LogCapture log;
    const sdk::HouseAdSettings s = sdk::HouseAdSettings::Load(folder.Path());
    // Had Load blocked on opening the pipe, the guard would have let it go after three seconds and
    // raised this flag.
    EXPECT_FALSE(pipe.ReaderWasBlocked()) << "the load waited on the pipe";
    EXPECT_DOUBLE_EQ(s.FillRate, 0.9);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is a named pipe, not a regular file; house ads use their defaults"));
}

TEST(HouseAdSettingsFile, AFileFarLongerThanSettingsIsNotRead) {
    testing_support::TempFolder folder;
    // Valid JSON, padded far past what six numbers need.
    std::ofstream(folder.Path() / sdk::HouseAdSettings::FileName) << std::string(100'000, ' ') << R"({"fill": 0.5})";
    engine::LogCapture log;
    const sdk::HouseAdSettings s = sdk::HouseAdSettings::Load(folder.Path());
    // The file says 0.5, so getting the default proves that its content was not used.
    EXPECT_DOUBLE_EQ(s.FillRate, 0.9);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "over its limit of 65536; house ads use their defaults"));
}

TEST(HouseAdSettingsFile, ALinkToSettingsIsFollowed) {
    testing_support::TempFolder folder;
    std::ofstream(folder.Path() / "mine.json") << R"({"fill": 0.25})";
    std::filesystem::create_symlink(folder.Path() / "mine.json", folder.Path() / sdk::HouseAdSettings::FileName);
    // Differs from the default of 0.9, so the value can only have come through the link.
    EXPECT_DOUBLE_EQ(sdk::HouseAdSettings::Load(folder.Path()).FillRate, 0.25);
}

} // namespace
