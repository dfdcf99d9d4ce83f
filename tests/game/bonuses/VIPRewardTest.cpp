#include "VIPFixture.h"

#include <algorithm>
#include <set>

namespace {

using vip_tests::VIPTest;
using game::VIPBonusController;

TEST(VIPRewardTest, TheBaseTimesTheFactorInSinglePrecisionCutTowardsZero) {
    struct Case {
        uint64_t base;
        float factor;
        uint64_t reward;
    };
    for (const Case c : {Case{10, 2.1f, 21}, Case{10, 2.19f, 21}, Case{10, 2.2f, 22}, Case{3, 2.1f, 6},
                         Case{0, 2.2f, 0}, Case{1000, 2.15f, 2150}, Case{16777217, 2.0f, 33554432}}) {
        EXPECT_EQ(VIPBonusController::RewardFor(c.base, c.factor), c.reward) << c.base << " x " << c.factor;
    }
}

TEST_F(VIPTest, OverManySeedsABagOfTenHolds21Or22And22OnlyAtTheVeryTop) {
    int top = 0;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        engine::Random::Current().Seed(seed);
        const uint64_t reward = VIP().Reward();
        ASSERT_TRUE(reward == 21 || reward == 22) << "seed " << seed << ": " << reward;
        if (reward == 22) ++top;
    }
    EXPECT_LE(top, 2);
}

TEST_F(VIPTest, OverManySeedsTheFactorSpreadsOverTheWholeRangeOfTheDearestUpgrade) {
    Upgrades().Current().MostExpensiveUpgradeLastBought = 1000000;
    uint64_t low = UINT64_MAX, high = 0;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        engine::Random::Current().Seed(seed);
        const uint64_t reward = VIP().Reward();
        ASSERT_GE(reward, 2100000u) << "seed " << seed;
        ASSERT_LE(reward, 2200000u) << "seed " << seed;
        low = std::min(low, reward);
        high = std::max(high, reward);
    }
    EXPECT_LT(low, 2105000u);
    EXPECT_GT(high, 2195000u);
}

TEST_F(VIPTest, ThePanelShowsTheBagWithTheCoinDrawnAnewOnEveryOpening) {
    Upgrades().Current().MostExpensiveUpgradeLastBought = 100;
    ShowAndWaitForArrival();
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        Finger().Tap(Tap());
        ASSERT_TRUE(PanelOpen());
        Backend().Step(); // the panel listens to its buttons from its first frame on
        const std::string text = RewardText().GetText();
        const std::string suffix = " <sprite=0>";
        ASSERT_GT(text.size(), suffix.size());
        EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
        const unsigned long amount = std::stoul(text.substr(0, text.size() - suffix.size()));
        EXPECT_GE(amount, 210u);
        EXPECT_LE(amount, 220u);
        seen.insert(text);
        Finger().Tap(PanelButton("Close"));
        EXPECT_FALSE(PanelOpen());
    }
    EXPECT_GE(seen.size(), 3u);
}

} // namespace
