/*
 * Drives the timed bonuses, their side buttons and their on-screen timers through a booted level
 * and checks them by counting frames. A frame is a quarter of a second, so a length in seconds
 * becomes an exact frame count, for example 60 s as 240 frames. A bonus starts either through the
 * whole path of slide-in, tap and watched ad, or by a direct ActivateBonus call where only the
 * running time matters. The offer tests script the fake ad service before booting, because whether
 * an ad is ready decides if a button slides in and starts its countdown.
 */
#include "BonusesFixture.h"

namespace {

using bonuses_tests::BonusesTest;

class BonusControllerTest : public BonusesTest {
protected:
    // A label of the bonuses' canvas by its path under the root.
    engine::Text& Label(const std::string& path) {
        // The path is slash-separated and relative to the root, such as
        // "DoubleSpeedTimer/Seconds".
        engine::Transform* found = bonuses.Root->GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << "no " << path;
        return *found->GetGameObject().GetComponent<engine::Text>();
    }
};

// Both 60-second bonuses run exactly 240 quarter-second frames from the
// payout, with the countdown shown meanwhile, and end on their own.
TEST_F(BonusControllerTest, TimedBonusesRunSixtySecondsToTheFrame) {
    BootToLevel();
    // Shown only means offered; the button can be tapped in its place once its x equals ShownX, so
    // both are awaited.
    ASSERT_TRUE(Backend().RunUntil([] { return Profit().Shown() && XOf(Profit()) == Profit().ShownX(); }, 2));
    // Only one of double speed and the squad is offered at a time, and the test accepts either as
    // the first.
    ASSERT_TRUE(Backend().RunUntil([] { return Speed().Shown() || Squad().Shown(); }, 1));
    if (!Speed().Shown()) {
        // Wait out the squad's offer so double speed comes next.
        ASSERT_TRUE(Backend().RunUntil([] { return Speed().Shown(); }, 40));
    }
    // Starting from a button at rest keeps the slide-in out of what follows.
    ASSERT_TRUE(Backend().RunUntil([] { return XOf(Speed()) == Speed().ShownX(); }, 2));

    // Part also finds inactive objects, which it has to here: both timers stay hidden until their
    // bonus runs.
    auto& speedTimer = *Part<engine::RectTransform>(*bonuses.Root, "DoubleSpeedTimer");
    auto& profitTimer = *Part<engine::RectTransform>(*bonuses.Root, "DoubleProfitTimer");
    EXPECT_FALSE(speedTimer.GetGameObject().ActiveSelf());
    EXPECT_FALSE(profitTimer.GetGameObject().ActiveSelf());

    struct Case {
        const char* name;
        std::function<bool()> active;
        std::function<void()> take;
        engine::GameObject* timer;
    };
    // The two bonuses differ in type, so each case wraps its calls in functions. They run in turn,
    // and profit is taken only after speed has ended.
    for (const Case& c : {Case{"speed", [] { return Speed().BonusActive(); }, [this] { TakeBySideButton(Speed()); },
                               &speedTimer.GetGameObject()},
                          Case{"profit", [] { return Profit().BonusActive(); }, [this] { TakeBySideButton(Profit()); },
                               &profitTimer.GetGameObject()}}) {
        SCOPED_TRACE(c.name);
        c.take();
        // TakeBySideButton returns once the bonus has announced its start, so this is the payout
        // frame. The loop below gives up at 300 frames, well past the expected 240, so a bonus
        // that never ends fails the test and does not hang it.
        const int paid = Frame();
        EXPECT_TRUE(c.timer->ActiveSelf());
        while (c.active() && Frame() - paid < 300) Step();
        EXPECT_EQ(Frame() - paid, 60 * FramesPerSecond);
        EXPECT_FALSE(c.timer->ActiveSelf());
    }
}

// The running timer says what runs and the whole seconds left, rounded up,
// from the payout to its end; double speed taken again starts again at 60.
TEST_F(BonusControllerTest, TheRunningTimerSaysWhatRunsAndTheSecondsLeft) {
    BootToLevel();
    struct Case {
        const char* name;
        const char* timer;
        std::function<void()> take;
    };
    // ActivateBonus is called directly, so no ad or slide takes time and the frames counted below
    // start at the payout.
    for (const Case& c : {Case{"speed", "DoubleSpeedTimer", [] { Speed().ActivateBonus(); }},
                          Case{"profit", "DoubleProfitTimer", [] { Profit().ActivateBonus(); }}}) {
        SCOPED_TRACE(c.name);
        c.take();
        // The one step gives the timer a frame to show and write its text, and leaves 59.75 s.
        Step();
        engine::Text& kind = Label(std::string(c.timer) + "/Kind");
        engine::Text& seconds = Label(std::string(c.timer) + "/Seconds");
        ASSERT_TRUE(kind.GetGameObject().ActiveInHierarchy());
        EXPECT_EQ(kind.GetText(), "x2");
        EXPECT_EQ(seconds.GetText(), "60s") << "59.75 s left reads as 60";
        // 68 frames after the first one: 60 - 0.25 - 17 = 42.75 s, which rounds up to 43.
        Step(17 * FramesPerSecond);
        EXPECT_EQ(seconds.GetText(), "43s") << "42.75 s left";
        Step(42 * FramesPerSecond);
        EXPECT_EQ(seconds.GetText(), "1s") << "0.75 s left";
        // The last three frames use up the 0.75 s: 1 + 68 + 168 + 3 = 240 frames in all.
        Step(3);
        EXPECT_FALSE(kind.GetGameObject().ActiveInHierarchy()) << "the bonus has ended";
    }
    Speed().ActivateBonus();
    // Exactly 20 s gone leaves a whole 40 s, which must read 40 and not be rounded up to 41.
    Step(20 * FramesPerSecond);
    engine::Text& seconds = Label("DoubleSpeedTimer/Seconds");
    EXPECT_EQ(seconds.GetText(), "40s");
    Speed().ActivateBonus();
    // The label is read after a frame, with 59.75 s left on the restarted bonus. Had the second
    // payout been ignored, it would read 40s.
    Step();
    EXPECT_EQ(seconds.GetText(), "60s") << "taken again: 60 s from the second payout";
}

// Either timed bonus taken again while it runs: 60 s from the second payout,
// on the whole time, one end.
TEST_F(BonusControllerTest, ATimedBonusTakenAgainRunsSixtySecondsFromTheSecondPayout) {
    BootToLevel();
    // Generic because the two controllers are separate types that offer the same members.
    auto takeTwice = [this](auto& bonus) {
        std::vector<bool> changes;
        engine::Subscription watch = bonus.BonusActiveChanged.Subscribe([&](bool a) { changes.push_back(a); });
        bonus.ActivateBonus();
        const int first = Frame();
        Step(20 * FramesPerSecond);
        bonus.ActivateBonus();
        // No frame passes between the call and this reading, so the second payout is timed to the
        // frame. The loop below stops at 800 frames from the first payout, far beyond the expected
        // 320.
        const int second = Frame();
        while (bonus.BonusActive() && Frame() - first < 200 * FramesPerSecond) Step();
        EXPECT_EQ(Frame() - second, 60 * FramesPerSecond);
        // 20 s before the second payout plus 60 s after it: 80 + 240 = 320 frames. A bonus still
        // bound to its first payout would end at 240.
        EXPECT_EQ(Frame() - first, 80 * FramesPerSecond);
        // Each assignment is announced, the repeated "on" too.
        EXPECT_EQ(changes, (std::vector<bool>{true, true, false}));
        // One more second shows that the end is final: the bonus does not come back and the time
        // left stays at exactly zero.
        Step(FramesPerSecond);
        EXPECT_FALSE(bonus.BonusActive());
        EXPECT_EQ(bonus.SecondsLeft(), 0.0f);
    };
    {
        SCOPED_TRACE("speed");
        takeTwice(Speed());
    }
    {
        SCOPED_TRACE("profit");
        takeTwice(Profit());
    }
}

// The offer countdown starts when the button slides in, not when it is
// offered; the button then slides away for 0.25 s and is hidden.
TEST_F(BonusControllerTest, OfferWaitsOffScreenForAnAdThenCountsThirtySecondsFromTheSlide) {
    Script = [](services::Fakes& f) { f.Ads->QueueLoad(services::Format::Rewarded, {true, 20.0}); };
    // BootToLevel would also wait for a ready ad, and this test needs the time before there is
    // one.
    Boot();
    RunUntilLevelStarted();
    ASSERT_FALSE(Ads().IsRewardedReady());
    ASSERT_TRUE(Backend().RunUntil([] { return Speed().Shown() || Squad().Shown(); }, 1));
    // The choice is made once, so the helpers below keep following the same bonus even if the
    // offers change over later.
    const bool speed = Speed().Shown();
    auto shown = [speed] { return speed ? Speed().Shown() : Squad().Shown(); };
    auto x = [this, speed] { return speed ? XOf(Speed()) : XOf(Squad()); };
    // Held by reference, so IsRunning below reads the live countdown of the chosen bonus.
    const engine::Tween& countdown = speed ? Speed().OfferCountdown() : Squad().OfferCountdown();

    // Two seconds without an ad: the offer stands, but neither the slide nor the countdown may
    // begin.
    Step(8);
    EXPECT_TRUE(shown()) << "offered, waiting for an ad";
    EXPECT_EQ(x(), 300.0f) << "off-screen meanwhile";
    EXPECT_FALSE(countdown.IsRunning());
    EXPECT_FALSE(Speed().Shown() && Squad().Shown()) << "nothing else is offered in its place";

    ASSERT_TRUE(Backend().RunUntil([&] { return countdown.IsRunning(); }, 30));
    // RunUntil stops on the frame where the countdown is first seen running, and the 30 s are
    // counted from there.
    const int slide = Frame();
    Step();
    EXPECT_LT(x(), 300.0f) << "sliding in with the countdown";
    while (shown() && Frame() - slide < 200) Step();
    // 30 s are 120 frames and the slide-out takes one more, 121 in all. The loop above stops at
    // 200 if the button never hides.
    EXPECT_EQ(Frame() - slide, 30 * FramesPerSecond + 1) << "30 s of countdown, then the quarter-second slide";
}

TEST_F(BonusControllerTest, AdClosedEarlyStartsNoBonusAndKeepsTheOffer) {
    BootToLevel();
    ASSERT_TRUE(Backend().RunUntil([] { return XOf(Profit()) == Profit().ShownX(); }, 2));
    // The tap is made only once the button is in place, so the ad must show at once.
    Finger().Tap(ButtonOf(Profit()));
    ASSERT_TRUE(sdks.Ads->IsShowing(services::Format::Rewarded));
    sdks.Ads->CloseEarly();
    // Two seconds leave room for a reward that should not come before the bonus is checked.
    Step(8);
    EXPECT_FALSE(Profit().BonusActive());
    EXPECT_TRUE(Profit().Shown());
    EXPECT_EQ(XOf(Profit()), Profit().ShownX());

    // The popup's ad closed early: no bonus, the popup stays.
    Popup().Show(true);
    Step(4);
    // The popup's own button must report a ready ad first, since a tap before that would show
    // nothing.
    ASSERT_TRUE(Backend().RunUntil([this] { return PopupTake().IsAdReady(); }, 5));
    Finger().Tap(ButtonOf(PopupTake()));
    ASSERT_TRUE(sdks.Ads->IsShowing(services::Format::Rewarded));
    sdks.Ads->CloseEarly();
    Step(8);
    EXPECT_FALSE(Speed().BonusActive());
    EXPECT_TRUE(Popup().IsOpen());
}

TEST_F(BonusControllerTest, ButtonLookFollowsAdReadiness) {
    // With initialization held, no ad can become ready until ReportInitialized is called below, so
    // the waiting look can be examined for as long as needed.
    Script = [](services::Fakes& f) { f.Ads->HoldInitialization(); };
    Boot();
    RunUntilLevelStarted();
    ASSERT_TRUE(Backend().RunUntil([] { return Profit().Shown(); }, 1));
    Step();
    // This is the image on the button object itself. Its sprite tells the two states apart:
    // "panel" while waiting, "button" once an ad is ready.
    auto& back = *Profit().GetGameObject().GetComponent<engine::Image>();
    auto& loading = Part<engine::RectTransform>(Profit().GetGameObject(), "Loading")->GetGameObject();
    auto& ad = Part<engine::RectTransform>(Profit().GetGameObject(), "Ad")->GetGameObject();
    EXPECT_FALSE(Profit().IsAdReady());
    ASSERT_NE(back.GetSprite(), nullptr);
    EXPECT_EQ(back.GetSprite()->Name, "panel");
    EXPECT_TRUE(loading.ActiveSelf());
    EXPECT_TRUE(ad.ActiveSelf()) << "the ad icon shows from creation on";
    EXPECT_EQ(XOf(Profit()), Profit().HidedX()) << "off-screen until an ad is ready";

    Finger().Tap(ButtonOf(Profit())); // not ready: nothing
    // The SDK's call log is checked, so even a request that put nothing on the screen would fail
    // here.
    EXPECT_TRUE(sdks.Ads->CallsNamed("ShowRewardedAd").empty());

    sdks.Ads->ReportInitialized();
    ASSERT_TRUE(Backend().RunUntil([] { return Profit().IsAdReady(); }, 2));
    EXPECT_EQ(back.GetSprite()->Name, "button");
    EXPECT_FALSE(loading.ActiveSelf());
    ASSERT_TRUE(Backend().RunUntil([] { return Speed().Shown() || Squad().Shown(); }, 1));
    engine::GameObject& offered = Speed().Shown() ? Speed().GetGameObject() : Squad().GetGameObject();
    // Two frames let the offered button notice the ad and start its countdown before the fill is
    // looked at.
    Step(2);
    EXPECT_TRUE(Part<engine::RectTransform>(offered, "OfferFill")->GetGameObject().ActiveSelf())
        << "the offer countdown shows while an ad is ready";
}

} // namespace
