/*
 * Plays the win screen from the win to the start of the next level. A win opens the panel with a
 * reward drawn from the upgrade base, and a tap on one of its buttons pays it once, or three times
 * after an ad. The state of the world then decides what follows: an interstitial, the rate us
 * offer, or the badge and the map with a change of world. The simulated clock moves a quarter
 * second a frame, so the frame counts stand for exact times.
 */
#include "PlayScreenFixture.h"

#include "engine/core/Random.h"
#include "engine/ui/Sprite.h"
#include "game/economy/LongExtensions.h"

#include <algorithm>
#include <cstdint>

namespace {

using ui_tests::PlayScreenTest;

TEST(WinReward, IsTheSinglePrecisionProductWithTheFractionDropped) {
    struct Case {
        uint64_t base;
        float factor;
        uint64_t reward;
    };
    // 1000 times 1.05f is a hair below 1050 and only single precision rounds it up; cut from a
    // double product it would be 1049. 16777217 is one more than a float can hold exactly, so it
    // becomes 16777216 and gives 17616076, where double arithmetic gives 17616077. 10 times
    // 1.0999f is 10.999, which is cut to 10 and not rounded to 11.
    for (const Case c : {Case{10, 1.05f, 10}, Case{10, 1.0999f, 10}, Case{10, 1.1f, 11}, Case{1000, 1.05f, 1050},
                         Case{0, 1.1f, 0}, Case{16777217, 1.05f, 17616076}}) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(game::WinScreen::RewardFor(c.base, c.factor), c.reward);
    }
}

class WinScreenTest : public PlayScreenTest {
protected:
    std::vector<std::string> journal;
    std::vector<engine::Subscription> watch;

    // Starts the journal of the events that tell which way a win ends. Tests call it after their
    // preparation, since events from earlier wins or unlocks would break the comparisons with the
    // whole journal. The handles stay in watch so that the subscriptions last through the test.
    void Watch() {
        watch.push_back(Ads().InterstitialRequested.Subscribe(
            [this](const std::string& placement, bool) { journal.push_back("interstitial " + placement); }));
        watch.push_back(Controller().LevelStarted.Subscribe([this] { journal.push_back("level started"); }));
        watch.push_back(Worlds().WorldChanged.Subscribe([this] { journal.push_back("world changed"); }));
    }
};

TEST_F(WinScreenTest, StartsClosedAndOpensOnAWinWithTheReward) {
    EXPECT_FALSE(WinContent().ActiveSelf());
    EXPECT_FLOAT_EQ(Shade().Alpha(), 0.0f);
    // A clear shade that still took touches would block the game beneath it.
    EXPECT_FALSE(Shade().RaycastTarget());

    WinThisLevel();
    EXPECT_TRUE(WinContent().ActiveSelf());
    EXPECT_EQ(Shade().Color(), glm::vec4(0, 0, 0, 150.0f / 255.0f));
    EXPECT_TRUE(Shade().RaycastTarget());
    EXPECT_TRUE(Object("Confetti").ActiveSelf());
    const uint64_t reward = screen.Win->LastReward();
    EXPECT_EQ(reward, 10u) << "nothing bought yet: base 10, and 10.5 to 11 is cut to 10 unless the top is drawn";
    EXPECT_EQ(X3().Reward(), 3 * reward);
    EXPECT_EQ(Part<engine::Text>("Reward")->GetText(), "30");
    // The reward counts up from nothing and lands on its exact text.
    EXPECT_EQ(Part<engine::Text>("Money")->GetText(), "0 <sprite=0>");
    Backend().RunFor(game::WinScreen::CountUpSeconds);
    EXPECT_EQ(Part<engine::Text>("Money")->GetText(), "10 <sprite=0>");
}

TEST_F(WinScreenTest, TheTripledOfferShowsItsAmountAloneWithTheCoinAndAnX3TagBesideIt) {
    Coins().SetCoins(100000);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Upgrades().TryUpgradeSpeed()); // a bigger base: more digits to show
    WinThisLevel();
    const uint64_t reward = screen.Win->LastReward();
    engine::Text& amount = *Part<engine::Text>("Reward");
    EXPECT_EQ(amount.GetText(), game::LongExtensions::FormatNumber(3 * reward)) << "the amount alone, nothing appended";

    engine::GameObject& button = Object("CollectX3");
    engine::Transform* tag = button.GetTransform().Find("Triple");
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->GetGameObject().ActiveInHierarchy());
    const engine::Text* mark = tag->GetGameObject().GetComponentInChildren<engine::Text>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetText(), "x3");
    engine::Transform* coin = button.GetTransform().Find("RewardCoin");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->GetGameObject().GetComponent<engine::Image>()->GetSprite(), nullptr);
    EXPECT_EQ(coin->GetGameObject().GetComponent<engine::Image>()->GetSprite()->Name, "coin");

    // Side by side on the button: the amount, then the coin; the tag on its corner.
    const auto box = [](engine::GameObject& o) { return engine::RectTransform::Of(o).WorldCorners(); };
    // Corners count from the bottom left, so index 0 holds the left and bottom edges and index 2
    // the right and top ones.
    const auto text = box(amount.GetGameObject());
    const auto icon = box(coin->GetGameObject());
    const auto back = box(button);
    EXPECT_LE(text[2].x, icon[0].x + 1.0f) << "the coin comes after the amount";
    EXPECT_GE(icon[0].x, back[0].x);
    EXPECT_LE(icon[2].x, back[2].x);
    const auto corner = box(tag->GetGameObject());
    EXPECT_GT(corner[2].y, back[2].y) << "the tag sits over the button's top edge";
}

// At a base of a million the bounds show (at 10, 1.0 and 1.05 round alike):
// over many seeds every reward lies within 1.05 and 1.1 times it, and the
// draws reach near both ends.
TEST_F(WinScreenTest, OverManySeedsTheRewardStaysWithinItsBoundsAtALargeBase) {
    // This field is the base of the reward, set directly to avoid buying upgrades. In single
    // precision a million times 1.05f and 1.1f comes to 1,050,000 and 1,100,000 after the cut, so
    // both limits below are inclusive.
    Upgrades().Current().MostExpensiveUpgradeLastBought = 1'000'000;
    uint64_t low = UINT64_MAX, high = 0;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        engine::Random::Current().Seed(seed);
        // Draws a new reward without a win, from the seed just set, so a failing seed brings the
        // same reward back.
        screen.Win->UpdateView();
        const uint64_t reward = screen.Win->LastReward();
        ASSERT_GE(reward, 1'050'000u) << "seed " << seed;
        ASSERT_LE(reward, 1'100'000u) << "seed " << seed;
        low = std::min(low, reward);
        high = std::max(high, reward);
        ASSERT_EQ(X3().Reward(), 3 * reward);
    }
    // The range is 50,000 wide, so each check asks for a draw within 2,500, or 5 percent, of one
    // end. A factor stuck near the middle would pass the limits in the loop and fail here.
    EXPECT_LT(low, 1'052'500u);
    EXPECT_GT(high, 1'097'500u);
}

TEST_F(WinScreenTest, ThePlainButtonPaysTheShownRewardThenTheBarFillsThenTheNextLevelStarts) {
    Coins().SetCoins(1000);
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed()); // base 10 -> a reward of 10
    ASSERT_TRUE(Upgrades().TryUpgradeSpeed()); // the step of 20: reward 21 or 22
    // Read after the two purchases, so the difference at the end is the reward alone.
    const uint64_t before = Coins().Coins();
    WinThisLevel();
    const uint64_t reward = screen.Win->LastReward();
    ASSERT_GE(reward, 21u);
    ASSERT_LE(reward, 22u);
    Watch();
    const float startFill = Fill().FillAmount();
    EXPECT_FLOAT_EQ(startFill, 0.0f);

    Finger().Tap(CloseButton());
    EXPECT_FALSE(WinContent().ActiveSelf());
    EXPECT_FALSE(Shade().RaycastTarget()) << "the bar animates under a shade that lets touches through";
    EXPECT_FLOAT_EQ(Shade().Alpha(), 150.0f / 255.0f);
    // 0.25 s before the fill, 1 s of fill, and the routine wakes the frame after.
    Backend().RunFrames(5);
    // Five frames are 1.25 s, the wait and the fill together, and one level passed of five is 0.2.
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.2f);
    EXPECT_TRUE(journal.empty());
    // The sixth frame is where the routine carries on and asks for the interstitial.
    Backend().Step();
    EXPECT_EQ(journal, std::vector<std::string>{"interstitial after_level"});
    Backend().Step(); // the shade fades over 1 s
    EXPECT_LT(Shade().Alpha(), 150.0f / 255.0f);
    EXPECT_GT(Shade().Alpha(), 0.0f);
    RunUntilLevelStarted();
    EXPECT_EQ(journal.back(), "level started");
    EXPECT_EQ(Coins().Coins(), before + reward) << "the single reward, once";
    // Two more seconds let the shade finish its fade and would show a second payment arriving
    // late.
    Backend().RunFrames(8);
    EXPECT_EQ(Coins().Coins(), before + reward);
    EXPECT_FLOAT_EQ(Shade().Alpha(), 0.0f);
}

TEST_F(WinScreenTest, TheTripledRewardPaysThreeTimesTheShownRewardAndNothingElse) {
    WinThisLevel();
    const uint64_t reward = screen.Win->LastReward();
    const uint64_t before = Coins().Coins();
    Watch();
    Backend().Step(); // the button wakes with the panel
    Finger().Tap(X3());
    EXPECT_TRUE(WinContent().ActiveSelf()) << "open until the ad pays";
    sdks.Ads->WatchToEnd();
    Backend().Step();
    EXPECT_FALSE(WinContent().ActiveSelf());
    RunUntilLevelStarted();
    Backend().RunFrames(8);
    // The tripled offer replaces the single payment; paying both would add four rewards.
    EXPECT_EQ(Coins().Coins(), before + 3 * reward);
}

TEST_F(WinScreenTest, AnAdClosedEarlyLeavesThePanelOpenAndPaysNothing) {
    WinThisLevel();
    const uint64_t before = Coins().Coins();
    Backend().Step();
    Finger().Tap(X3());
    sdks.Ads->CloseEarly();
    // Three seconds leave time for a late payment or a delayed close to show up.
    Backend().RunFrames(12);
    EXPECT_TRUE(WinContent().ActiveSelf());
    EXPECT_EQ(Coins().Coins(), before);
}

TEST_F(WinScreenTest, TheFifthLevelOffersRateUsInsteadOfAnInterstitial) {
    for (int i = 0; i < 3; ++i) WinAndCollect();
    Watch();
    WinThisLevel(); // the fourth: the level to come is number 5
    Finger().Tap(CloseButton());
    RunUntilLevelStarted();
    EXPECT_TRUE(RateUs().GetGameObject().ActiveSelf());
    // The whole journal is compared, so this also proves that no interstitial was requested.
    EXPECT_EQ(journal, std::vector<std::string>{"level started"});
}

TEST_F(WinScreenTest, FinishingTheWorldPopsTheBadgeThenUnlocksAndChangesWorldOnTheMap) {
    for (int i = 0; i < 4; ++i) WinAndCollect();
    // After four collected wins the next level is number 5, so the rate us window may be open; it
    // is closed here so the rest runs without it.
    if (RateUs().GetGameObject().ActiveSelf()) RateUs().GetGameObject().SetActive(false);
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.8f);
    Watch();
    WinThisLevel();
    Finger().Tap(CloseButton());
    Backend().RunFrames(5);
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 1.0f);
    Backend().Step(); // the bar has filled: the world is done
    EXPECT_TRUE(Completed().ActiveSelf());
    EXPECT_FLOAT_EQ(Completed().GetTransform().LocalScale().x, 0.0f);
    Backend().RunFrames(2); // 0.5 s
    // The badge overshoots to 1.25 while the unfinished bar shrinks to nothing, and it settles
    // back to 1 in the two frames after the map opens.
    EXPECT_FLOAT_EQ(Completed().GetTransform().LocalScale().x, 1.25f);
    EXPECT_FLOAT_EQ(InProgress().GetTransform().LocalScale().x, 0.0f);
    EXPECT_FALSE(screen.Map->GetGameObject().ActiveSelf()) << "the map waits for the badge";
    Backend().Step(); // 0.65 s rounds up to the third frame
    EXPECT_TRUE(screen.Map->GetGameObject().ActiveSelf());
    EXPECT_EQ(Worlds().LastOpenWorldIndex(), 1);
    Backend().RunFrames(2);
    EXPECT_FLOAT_EQ(Completed().GetTransform().LocalScale().x, 1.0f);
    ASSERT_TRUE(Backend().RunUntil([] { return Worlds().CurrentWorldIndex() == 1; }, 10));
    RunUntilLevelStarted();
    EXPECT_GE(std::count(journal.begin(), journal.end(), "level started"), 1) << "the next level starts after every win";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "world changed"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "interstitial after_level"), 0);
}

TEST_F(WinScreenTest, AWorldFinishedBeforeSkipsTheBarAndGoesOnAtOnce) {
    Levels().Current().PrevCycle = 5;
    StartLevelAgain(); // the bar reads the finished world
    ASSERT_TRUE(Completed().ActiveSelf());
    EXPECT_FALSE(InProgress().ActiveSelf());
    // With the next world opened beforehand, the win has no world to unlock and goes straight to
    // the interstitial.
    ASSERT_TRUE(Worlds().UnlockNextWorld(false));
    WinThisLevel();
    const float fill = Fill().FillAmount();
    Watch();
    Finger().Tap(CloseButton());
    EXPECT_EQ(journal, std::vector<std::string>{"interstitial after_level"}) << "in the same frame";
    EXPECT_FLOAT_EQ(Fill().FillAmount(), fill);
}

TEST_F(WinScreenTest, TheLastWorldFinishedStillPopsTheBadgeAndEndsWithAnInterstitial) {
    ASSERT_TRUE(Worlds().UnlockNextWorld(true));
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    RunUntilLevelStarted();
    // One level passed plus the win below makes two of two, which completes the last world.
    Levels().Current().PrevCycle = 1; // one of Desert's two levels passed
    StartLevelAgain();
    EXPECT_FALSE(InProgress().ActiveSelf()) << "no world after the last";
    EXPECT_FALSE(Completed().ActiveSelf());
    Watch();
    WinThisLevel();
    Finger().Tap(CloseButton());
    // Five frames cover the wait and the fill, and in the sixth the routine wakes and shows the
    // badge.
    Backend().RunFrames(6);
    EXPECT_TRUE(Completed().ActiveSelf());
    // The badge's 0.65 s takes three frames. With no world left to open, the interstitial follows
    // and the map stays closed.
    Backend().RunFrames(3);
    EXPECT_EQ(journal, std::vector<std::string>{"interstitial after_level"});
    EXPECT_FALSE(screen.Map->GetGameObject().ActiveSelf());
}

} // namespace
