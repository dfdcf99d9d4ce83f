/*
 * Checks how many coins the VIP's bag holds, from the bare arithmetic up to the payment. RewardFor
 * is tested on fixed numbers, then thousands of seeded visits show the range of the drawn factor,
 * about 2.1 to 2.2 times the base. The last test follows single amounts through the panel, the ad
 * and the coins.
 */
#include "VIPFixture.h"

#include <algorithm>
#include <set>

namespace {

using vip_tests::VIPTest;
using game::VIPBonusController;

// The bag of one visit of the VIP, without playing it out.
uint64_t DrawOneVisit() {
    VIPBonusController& vip = *VIPBonusController::Instance();
    // Show draws the amount, so it must come before the read; Hide ends the visit so that the next
    // Show draws again.
    vip.Show();
    const uint64_t reward = vip.Reward();
    vip.Hide();
    return reward;
}

TEST(VIPRewardTest, TheBaseTimesTheFactorInSinglePrecisionCutTowardsZero) {
    struct Case {
        uint64_t base;
        float factor;
        uint64_t reward;
    };
    // 2.1f lies just below 2.1, yet 10 times it rounds to 21 in single precision, where a double
    // product would be cut to 20. 16777217 has no exact float and becomes 16777216, so doubling
    // gives 33554432, not 33554434.
    for (const Case c : {Case{10, 2.1f, 21}, Case{10, 2.19f, 21}, Case{10, 2.2f, 22}, Case{3, 2.1f, 6},
                         Case{0, 2.2f, 0}, Case{1000, 2.15f, 2150}, Case{16777217, 2.0f, 33554432}}) {
        EXPECT_EQ(VIPBonusController::RewardFor(c.base, c.factor), c.reward) << c.base << " x " << c.factor;
    }
}

TEST_F(VIPTest, OverManySeedsABagOfTenHolds21Or22And22OnlyAtTheVeryTop) {
    int top = 0;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        engine::Random::Current().Seed(seed);
        const uint64_t reward = DrawOneVisit();
        ASSERT_TRUE(reward == 21 || reward == 22) << "seed " << seed << ": " << reward;
        if (reward == 22) ++top;
    }
    // Any product below 22 is cut to 21, so only a factor at the very top of the range gives 22.
    EXPECT_LE(top, 2);
}

TEST_F(VIPTest, OverManySeedsTheFactorSpreadsOverTheWholeRangeOfTheDearestUpgrade) {
    // With a million as the base one coin is a tiny step, so the draws can be held to the outer
    // twentieths: below 2105000 and above 2195000.
    Upgrades().Current().MostExpensiveUpgradeLastBought = 1000000;
    uint64_t low = UINT64_MAX, high = 0;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        engine::Random::Current().Seed(seed);
        const uint64_t reward = DrawOneVisit();
        ASSERT_GE(reward, 2100000u) << "seed " << seed;
        ASSERT_LE(reward, 2200000u) << "seed " << seed;
        low = std::min(low, reward);
        high = std::max(high, reward);
    }
    EXPECT_LT(low, 2105000u);
    EXPECT_GT(high, 2195000u);
}

// The amount is drawn once a visit: every opening of the panel shows it, and
// the claim pays exactly it; the next visit draws again.
TEST_F(VIPTest, ThePanelShowsOneBagAVisitOnEveryOpeningAndTheClaimPaysIt) {
    Upgrades().Current().MostExpensiveUpgradeLastBought = 100;
    const std::string suffix = " <sprite=0>";
    // Takes the number in front of the coin sprite, so "215 <sprite=0>" gives 215.
    auto amountShown = [&]() -> uint64_t {
        const std::string text = RewardText().GetText();
        EXPECT_GT(text.size(), suffix.size());
        EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
        return std::stoull(text.substr(0, text.size() - suffix.size()));
    };
    std::set<uint64_t> visits;
    for (int visit = 0; visit < 6; ++visit) {
        SCOPED_TRACE(visit);
        ShowAndWaitForArrival();
        std::set<uint64_t> seen;
        for (int i = 0; i < 5; ++i) {
            Finger().Tap(Tap());
            ASSERT_TRUE(PanelOpen());
            Backend().Step(); // the panel listens to its buttons from its first frame on
            seen.insert(amountShown());
            Finger().Tap(PanelButton("Close"));
            EXPECT_FALSE(PanelOpen());
        }
        ASSERT_EQ(seen.size(), 1u) << "one bag, one amount, however often the panel opens";
        const uint64_t shown = *seen.begin();
        EXPECT_GE(shown, 210u);
        EXPECT_LE(shown, 220u);
        EXPECT_EQ(VIP().Reward(), shown);

        const uint64_t before = Coins().Coins();
        ClaimThroughTheAd();
        EXPECT_EQ(amountShown(), shown);
        ASSERT_TRUE(Backend().RunUntil([&] { return Coins().Coins() != before; }, 10));
        EXPECT_EQ(Coins().Coins(), before + shown) << "the claim pays what the panel showed";
        ASSERT_TRUE(Backend().RunUntil([] { return !VIP().Shown(); }, 10));
        visits.insert(shown);
    }
    // Only two different amounts are asked of six visits, since separate draws between 210 and 220
    // may coincide.
    EXPECT_GE(visits.size(), 2u) << "each visit draws its own bag";
}

} // namespace
