#include "ServicesFixture.h"

using namespace services;

namespace {

// The game flow asks for the "upgrade" interstitial once more than three
// upgrades were bought since the last one it got.
class UpgradeInterstitialTest : public ServicesTest {
protected:
    std::vector<std::pair<std::string, bool>> requests;
    engine::Subscription sub;

    void SetUp() override {
        ServicesTest::SetUp();
        // A later start, so no first-play hold stands in the way.
        Boot();
        Backend().Step();
        Relaunch();
        RunUntilLevelStarted();
        sub = Ads().InterstitialRequested.Subscribe(
            [this](const std::string& placement, bool shown) { requests.emplace_back(placement, shown); });
    }

    int bought = 0;

    void Upgrade(int times) {
        auto& upgrades = *game::UpgradeSystem::Instance();
        for (int i = 0; i < times; ++i, ++bought) {
            // Round the three tracks, as a player does; each has room for three steps.
            const bool ok = bought % 3 == 0 ? upgrades.TryUpgradeSpeed(true)
                            : bought % 3 == 1 ? upgrades.TryUpgradeWorkers(true)
                                              : upgrades.TryUpgradeStrength(true);
            ASSERT_TRUE(ok) << "upgrade " << bought + 1;
        }
    }
};

TEST_F(UpgradeInterstitialTest, TheFourthUpgradeAsksForTheUpgradeInterstitialAndAShownOneResetsTheCount) {
    ASSERT_TRUE(Ads().IsInterstitialReady());
    Upgrade(3);
    Backend().RunFrames(5);
    EXPECT_TRUE(requests.empty()) << "three upgrades are not enough";
    EXPECT_EQ(Controller().UpgradeCount(), 3);

    Upgrade(1);
    Backend().Step();
    EXPECT_EQ(requests, (std::vector<std::pair<std::string, bool>>{{"upgrade", true}}));
    EXPECT_EQ(sdks.Ads->CallsNamed("ShowInterstitial").size(), 1u);
    EXPECT_EQ(Controller().UpgradeCount(), 0);
    Backend().RunFrames(5);
    EXPECT_EQ(requests.size(), 1u) << "the count starts again from 0";
}

TEST_F(UpgradeInterstitialTest, WhileNoneCanBeShownTheRequestRepeatsEveryFrameAndTheCountKeepsGrowing) {
    // The next interstitial never loads; the first one goes out on four upgrades.
    sdks.Ads->SetDefaultLoad(Format::Interstitial, {false, 1000});
    Upgrade(4);
    Backend().Step();
    ASSERT_EQ(requests.size(), 1u);
    sdks.Ads->CloseEarly(); // hidden: the reload never answers
    // Past the period that the shown one holds.
    RunUntilClock(Now() + game::AdSystem::DefaultInterstitialPeriod);
    requests.clear();

    Upgrade(4);
    Backend().RunFrames(6);
    EXPECT_EQ(requests, (std::vector<std::pair<std::string, bool>>(6, {"upgrade", false})));
    EXPECT_EQ(Controller().UpgradeCount(), 4);
    Upgrade(1);
    Backend().Step();
    EXPECT_EQ(Controller().UpgradeCount(), 5) << "a refused request resets nothing";
    EXPECT_EQ(requests.size(), 7u);
}

} // namespace
