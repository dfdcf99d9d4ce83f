/*
 * Takes the VIP through its appearance: it walks in, waits with a countdown, and walks out when
 * time runs out or after a claim. Show starts the routine and the tests then count quarter-second
 * frames, checking each edge one frame before and on the frame itself. A claim cuts the walk or
 * the wait short, and the bag's flight comes before the walk out. Since the same character and bag
 * are used for every appearance, Show also has to undo what the last one left behind.
 */
#include "VIPFixture.h"

#include "support/VectorAssertions.h"

namespace {

using vip_tests::VIPTest;
using game::VIPBonusController;

// Quarter-second frames: 7 s are 28 frames and 30 s are 120.
constexpr int WalkFrames = 28;
constexpr int WaitFrames = 120;

// Nothing has called Show yet, so this is the state the scene is built in.
TEST_F(VIPTest, TheVIPStartsHiddenAtItsOffStagePoint) {
    EXPECT_FALSE(VIP().Shown());
    EXPECT_FALSE(VIP().GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Character().Position().x, VIPBonusController::OffStageX);
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(FillBack().ActiveSelf());
}

TEST_F(VIPTest, WalksInForSevenSecondsWaitsThirtyWithTheCountdownAndWalksOutForSeven) {
    // Show has to bring back the full size by itself; without this line an untouched bag would
    // pass the check below.
    Bag().SetLocalScale(glm::vec3(1.0f)); // as a landed bag leaves it
    VIP().Show();
    EXPECT_TRUE(VIP().Shown());
    EXPECT_EQ(State(), "Walk");
    EXPECT_NEAR(FacingDegrees(), 90.0f, 1e-3f);
    EXPECT_TRUE(testing_support::Near(Bag().LocalScale(), glm::vec3(2.5f, 3.0f, 3.0f), 1e-6f));

    // 27 of the 28 frames: the VIP is strictly between the two points, and the next step lands it
    // exactly on StandX.
    Backend().RunFrames(WalkFrames - 1);
    EXPECT_GT(Character().Position().x, VIPBonusController::OffStageX);
    EXPECT_LT(Character().Position().x, VIPBonusController::StandX);
    EXPECT_FALSE(FillBack().ActiveSelf());
    Backend().Step();
    EXPECT_FLOAT_EQ(Character().Position().x, VIPBonusController::StandX);
    EXPECT_FALSE(VIP().Countdown().IsRunning()) << "the routine sees the walk's end on the next frame";

    Backend().Step();
    ASSERT_TRUE(VIP().Countdown().IsRunning());
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(FillBack().ActiveSelf());
    // The tolerance leaves room for a frame or two of countdown, as one frame is 1/120 or about
    // 0.008 of the fill.
    EXPECT_NEAR(CountdownFill().FillAmount(), 1.0f, 0.02f);
    Backend().RunFrames(WaitFrames / 2);
    const float half = CountdownFill().FillAmount();
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);

    // 60 + 59 = 119 frames, so the countdown is on its last frame and the VIP still faces the way
    // it came in.
    Backend().RunFrames(WaitFrames / 2 - 1);
    EXPECT_TRUE(VIP().Countdown().IsRunning());
    EXPECT_NEAR(FacingDegrees(), 90.0f, 1e-3f);
    Backend().Step();
    EXPECT_FALSE(VIP().Countdown().IsRunning());
    EXPECT_FLOAT_EQ(CountdownFill().FillAmount(), 0.0f);
    EXPECT_FALSE(FillBack().ActiveSelf());
    EXPECT_NEAR(FacingDegrees(), -90.0f, 1e-3f);
    EXPECT_EQ(State(), "Walk");
    EXPECT_TRUE(VIP().Shown()) << "walking out is still shown";

    // The walk out is counted from the frame the countdown ended: still shown after 27 frames,
    // hidden on the 28th.
    Backend().RunFrames(WalkFrames - 1);
    EXPECT_TRUE(VIP().Shown());
    Backend().Step();
    EXPECT_FALSE(VIP().Shown());
    EXPECT_FLOAT_EQ(Character().Position().x, VIPBonusController::OffStageX);
}

TEST_F(VIPTest, AVIPThatLastSawNoAdWalksOnTheSpotOffStageAndSetsOffTheFrameAfterOneIsReady) {
    ShowAndWaitForArrival();
    TakeTheAd(); // seen while it waits
    // 40 s cover the rest of the wait, up to 30 s, and the 7 s walk out.
    ASSERT_TRUE(Backend().RunUntil([] { return !VIP().Shown(); }, 40));

    VIP().Show();
    // Five seconds would carry a walking VIP most of the way, so an unchanged x shows that it is
    // held back while the walk animation plays.
    Backend().RunFrames(20);
    EXPECT_FLOAT_EQ(Character().Position().x, VIPBonusController::OffStageX);
    EXPECT_EQ(State(), "Walk");
    EXPECT_TRUE(VIP().Shown());

    GiveTheAdBack(); // steps until the SDK reported the new ad, at a frame's end
    EXPECT_FLOAT_EQ(Character().Position().x, VIPBonusController::OffStageX);
    // After 28 frames it is still short of the stand point, because the walk sets off one frame
    // after the ad is ready; the 29th brings it there.
    Backend().RunFrames(WalkFrames);
    EXPECT_GT(Character().Position().x, VIPBonusController::OffStageX);
    EXPECT_LT(Character().Position().x, VIPBonusController::StandX);
    Backend().Step();
    EXPECT_FLOAT_EQ(Character().Position().x, VIPBonusController::StandX);
}

TEST_F(VIPTest, AClaimDuringTheWalkInStopsItWhereItStandsAndNoCountdownEverStarts) {
    VIP().Show();
    // 10 of the 28 frames, so the claim comes in the middle of the walk.
    Backend().RunFrames(10);
    const float stopped = Character().Position().x;
    ASSERT_LT(stopped, VIPBonusController::StandX);
    VIP().Claim();
    // The bag is in the air for four frames. Through the first three the VIP must stand still with
    // the bag still visible.
    Backend().RunFrames(3);
    EXPECT_FLOAT_EQ(Character().Position().x, stopped);
    EXPECT_FALSE(VIP().Countdown().IsRunning());
    EXPECT_FALSE(FillBack().ActiveSelf());
    EXPECT_TRUE(Bag().GetGameObject().ActiveSelf());

    Backend().Step(); // the bag lands: the walk out starts from where it stood
    EXPECT_FALSE(Bag().GetGameObject().ActiveSelf());
    EXPECT_NEAR(FacingDegrees(), -90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Character().Position().x, stopped);
    // A full walk's 28 frames must be enough to leave, although the way back is shorter. The
    // countdown is checked on each of them, since a walk-in routine left running could start it
    // late.
    for (int frame = 0; frame < WalkFrames; ++frame) {
        Backend().Step();
        EXPECT_FALSE(VIP().Countdown().IsRunning()) << frame;
        EXPECT_FALSE(FillBack().ActiveSelf()) << frame;
    }
    EXPECT_FALSE(VIP().Shown());
    EXPECT_FLOAT_EQ(Character().Position().x, VIPBonusController::OffStageX);
}

TEST_F(VIPTest, EveryAppearanceStartsWithTheBagBackInTheHandsFullSize) {
    // Taken before the first appearance, as the claim moves the bag away from the hands.
    const glm::vec3 start = Bag().LocalPosition();
    ShowAndWaitForArrival();
    VIP().Claim();
    // Four frames bring the bag to its landing, where it is hidden; the next Show must bring it
    // back.
    Backend().RunFrames(4);
    ASSERT_FALSE(Bag().GetGameObject().ActiveSelf());
    ASSERT_TRUE(Backend().RunUntil([] { return !VIP().Shown(); }, 10));

    VIP().Show();
    EXPECT_TRUE(Bag().GetGameObject().ActiveSelf());
    EXPECT_TRUE(testing_support::Near(Bag().LocalPosition(), start, 1e-6f));
    EXPECT_TRUE(testing_support::Near(Bag().LocalScale(), glm::vec3(2.5f, 3.0f, 3.0f), 1e-6f));
    EXPECT_TRUE(Bag().GetGameObject().GetComponent<engine::Animator>()->Enabled());
    EXPECT_TRUE(Tap().GetGameObject().ActiveSelf());
}

TEST_F(VIPTest, TheCanvasAboveKeepsFacingTheWayItWasBuiltWhicheverWayTheVIPTurns) {
    const engine::Transform& overhead = Named("Overhead").GetTransform();
    // A copy of the rotation as built, while overhead stays a live reference to compare with it.
    const glm::quat built = overhead.Rotation();
    ShowAndWaitForArrival();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // its absolute value is compared.
    EXPECT_NEAR(std::fabs(glm::dot(overhead.Rotation(), built)), 1.0f, 1e-5f);
    // Hide turns the VIP at once, so the canvas must already have made up for the turn without a
    // frame in between.
    VIP().Hide();
    EXPECT_NEAR(FacingDegrees(), -90.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(glm::dot(overhead.Rotation(), built)), 1.0f, 1e-5f);
}

} // namespace
