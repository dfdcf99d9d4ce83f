/*
 * Plays visits of the VIP and checks, frame by frame, what a claim does to the bag, the panel and
 * the coins. A claim comes either through the panel and a watched ad, or straight through Claim()
 * where only the flight or the money effect matters. Frame counts rest on the fixture's
 * quarter-second frames unless a test sets its own length, so a changed duration shows up as a
 * wrong count. The last two tests cover the ways to no payment: an ad closed early and no ad
 * ready.
 */
#include "VIPFixture.h"

#include "support/VectorAssertions.h"

#include <cstdlib>

namespace {

using vip_tests::VIPTest;
using game::VIPBonusController;

// The base before anything is bought is 10 coins: the bag holds 21 or 22.
bool IsBagOfTen(uint64_t amount) { return amount == 21 || amount == 22; }

TEST_F(VIPTest, AWatchedAdFliesTheBagOntoTheTruckPaysThroughTheCoinsPanelAndTheVIPLeaves) {
    std::vector<std::string> placements;
    engine::Subscription started = Ads().RewardedStarted.Subscribe([&](std::string p) { placements.push_back(p); });
    ShowAndWaitForArrival();
    const uint64_t before = Coins().Coins();
    ClaimThroughTheAd();
    EXPECT_EQ(placements, std::vector<std::string>{"vip_bonus"});
    EXPECT_TRUE(PanelOpen()) << "nothing happens before the reward arrives";

    Backend().Step(); // the reward: the claim starts and the panel closes
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(Tap().GetGameObject().ActiveSelf());
    EXPECT_FALSE(Bag().GetGameObject().GetComponent<engine::Animator>()->Enabled());
    const float standing = Character().Position().x;

    // Three quarter-second frames make 0.75 s, so the bag is still in the air; the fourth
    // completes the second.
    Backend().RunFrames(3);
    EXPECT_TRUE(Bag().GetGameObject().ActiveSelf());
    EXPECT_EQ(Coins().Coins(), before);
    // Taken before the landing frame, because that frame also turns the character and its hands.
    const glm::mat4 hands = Bag().Parent()->LocalToWorld();
    Backend().Step(); // one second of flight
    EXPECT_FALSE(Bag().GetGameObject().ActiveSelf());
    // Where it landed, in the hands as they were: the turn to walk out has
    // since carried the hidden bag round with the character.
    EXPECT_TRUE(testing_support::Near(glm::vec3(hands * glm::vec4(Bag().LocalPosition(), 1.0f)), Truck().Position()));
    EXPECT_TRUE(testing_support::Near(Bag().LocalScale(), glm::vec3(1.0f), 1e-5f));
    const std::string added = Part<engine::Text>("Added")->GetText();
    // The sign must be there before the digits behind it are parsed: "+21" is read from its second
    // character and gives 21.
    ASSERT_EQ(added.substr(0, 1), "+");
    const uint64_t shown = std::strtoull(added.c_str() + 1, nullptr, 10);
    EXPECT_TRUE(IsBagOfTen(shown)) << added;
    EXPECT_EQ(Coins().Coins(), before) << "the panel credits once its label has gone";
    // The angle is atan2 of forward x and z, so -90 means facing along negative x. On this frame
    // the VIP has turned but not yet walked.
    EXPECT_NEAR(FacingDegrees(), -90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Character().Position().x, standing);

    Backend().RunFrames(5);
    EXPECT_EQ(Coins().Coins(), before);
    Backend().Step(); // 1.5 s after the landing
    EXPECT_EQ(Coins().Coins(), before + shown);
    ASSERT_TRUE(Backend().RunUntil([] { return !VIP().Shown(); }, 10));
    EXPECT_EQ(Coins().Coins(), before + shown) << "one bag, one payment";
}

TEST_F(VIPTest, TheBagFliesAboveTheStraightLineAndLandsExactlyOnTheTruck) {
    ShowAndWaitForArrival();
    Backend().SetFrameSeconds(0.05);
    const glm::vec3 start = Bag().Position();
    const glm::vec3 end = Truck().Position();
    const float across = glm::distance(glm::vec2(start.x, start.z), glm::vec2(end.x, end.z));
    const glm::mat4 hands = Bag().Parent()->LocalToWorld(); // the VIP stands still while the bag flies
    VIP().Claim();
    int frames = 0;
    while (Bag().GetGameObject().ActiveSelf() && frames < 40) {
        Backend().Step();
        ++frames;
        // On the landing frame the bag is at the end point, no longer above the line, so the
        // strict check is skipped; the frame is already counted.
        if (!Bag().GetGameObject().ActiveSelf()) break;
        const glm::vec3 at = Bag().Position();
        // Progress is measured on the ground plane, leaving height out. Halfway across, the line's
        // height is the mean of the start and end heights.
        const float done = glm::distance(glm::vec2(start.x, start.z), glm::vec2(at.x, at.z)) / across;
        const float line = start.y + (end.y - start.y) * done;
        EXPECT_GT(at.y, line) << "frame " << frames << ": the arc bends upward";
    }
    EXPECT_EQ(frames, 20) << "one second of flight";
    EXPECT_TRUE(testing_support::Near(glm::vec3(hands * glm::vec4(Bag().LocalPosition(), 1.0f)), end));
}

TEST_F(VIPTest, TheMoneyBurstComesAfterPointFourSecondsOfRealTimeWhateverTheTimeScale) {
    for (const float scale : {0.25f, 1.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        Backend().SetFrameSeconds(0.25);
        ShowAndWaitForArrival();
        // At 0.1 s a frame the burst is due on the fourth. Scaled time would reach 0.4 s on the
        // first frame at scale 4, and only 0.1 s after four frames at scale 0.25.
        Backend().SetFrameSeconds(0.1);
        Engine().GetTime().SetTimeScale(scale);
        VIP().Claim();
        Backend().RunFrames(3);
        EXPECT_FALSE(MoneyFX().IsPlaying());
        Backend().Step();
        EXPECT_TRUE(MoneyFX().IsPlaying());
        Engine().GetTime().SetTimeScale(1.0f);
        ASSERT_TRUE(Backend().RunUntil([] { return !VIP().Shown(); }, 20));
        // The burst must end before the next pass, or the check that nothing plays yet would see
        // the old one.
        ASSERT_TRUE(Backend().RunUntil([this] { return !MoneyFX().IsPlaying(); }, 5));
    }
}

TEST_F(VIPTest, AnAdClosedEarlyPaysNothingAndTheCountdownStillSendsTheVIPAwayWithThePanelOpen) {
    ShowAndWaitForArrival();
    const uint64_t before = Coins().Coins();
    Finger().Tap(Tap());
    Backend().Step();
    Finger().Tap(PanelButton("Claim"));
    ASSERT_TRUE(sdks.Ads->IsShowing(services::Format::Rewarded));
    sdks.Ads->CloseEarly();
    Backend().RunFrames(8);
    EXPECT_TRUE(PanelOpen());
    EXPECT_TRUE(VIP().Countdown().IsRunning());
    EXPECT_TRUE(Bag().GetGameObject().ActiveSelf());
    EXPECT_TRUE(Tap().GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Character().Position().x, VIPBonusController::StandX);

    ASSERT_TRUE(Backend().RunUntil([] { return !VIP().Countdown().IsRunning(); }, 40));
    EXPECT_NEAR(FacingDegrees(), -90.0f, 1e-3f);
    EXPECT_TRUE(PanelOpen());
    ASSERT_TRUE(Backend().RunUntil([] { return !VIP().Shown(); }, 10));
    // Two more seconds give a late payment time to show.
    Backend().RunFrames(8);
    EXPECT_EQ(Coins().Coins(), before);
}

TEST_F(VIPTest, TapsAndClaimPressesWhileNoAdIsReadyDoNothing) {
    ShowAndWaitForArrival();
    TakeTheAd();
    Finger().Tap(Tap());
    EXPECT_FALSE(PanelOpen());
    GiveTheAdBack();
    Backend().Step();
    Finger().Tap(Tap());
    ASSERT_TRUE(PanelOpen());
    Backend().Step();
    engine::GameObject& loading = Named("Loading");
    engine::GameObject& adIcon = Named("Ad");
    EXPECT_FALSE(loading.ActiveSelf());
    EXPECT_TRUE(adIcon.ActiveSelf());

    TakeTheAd();
    EXPECT_TRUE(loading.ActiveSelf()) << "the panel shows it is waiting for an ad";
    EXPECT_FALSE(adIcon.ActiveSelf());
    // The other placement's ad was shown before this, so the counts before and after the press are
    // compared instead of expecting zero.
    const size_t shows = sdks.Ads->CallsNamed("ShowRewardedAd").size();
    Finger().Tap(PanelButton("Claim"));
    EXPECT_EQ(sdks.Ads->CallsNamed("ShowRewardedAd").size(), shows);
    EXPECT_TRUE(PanelOpen());
    sdks.Ads->CloseEarly();
    // A claim left over from the refused press would have flown and hidden the bag within these
    // two seconds.
    Backend().RunFrames(8);
    EXPECT_TRUE(Bag().GetGameObject().ActiveSelf());

    Finger().Tap(PanelButton("Close"));
    EXPECT_FALSE(PanelOpen());
}

} // namespace
