/*
 * Runs the rate-us screen inside a booted game scene whose clock is pinned, so expected dates can
 * be written as t0 plus whole days. One status decides the offer: never answered waits for level
 * number five, a postponed date waits until the clock has passed it, and a rating ends the asking.
 * Answers come from finger taps or a direct Close, and their effects are read back from the raised
 * event, the opened pages and the status. The clock is set before boot, and the handler subscribes
 * after the first frame.
 */
#include "ServicesFixture.h"

#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/Button.h"
#include "sdk/social/ApplicationId.h"

using namespace services;

namespace {

constexpr int64_t Second = engine::WallClock::TicksPerSecond;
constexpr int64_t Day = 86'400 * Second;

class RateUsScreenTest : public ServicesTest {
protected:
    std::vector<bool> answers;
    engine::Subscription sub;
    int64_t t0 = engine::WallClock::TicksFromCivil(2026, 3, 14, 9, 30);

    void SetUp() override {
        ServicesTest::SetUp();
        Backend().GetPlatform().Clock().SetFixedTicks(t0);
        Boot();
        Backend().Step(); // the screen starts and hides itself
        sub = RateUs().Rated.Subscribe([this](bool excellent) { answers.push_back(excellent); });
    }

    // Both worlds' lists are short, so higher numbers are later passes.
    void AtLevelNumber(int number) {
        const int length = static_cast<int>(Levels().Levels().size());
        // Integer division drops the remainder, leaving the levels of all completed passes. With
        // Meadow's three structures, number 5 gives (5 - 1) / 3 * 3 = 3 finished levels and index
        // 4 % 3 = 1.
        Levels().Current().PrevCycle = (number - 1) / length * length;
        Levels().SetCurrentLevelIndex((number - 1) % length);
    }
    engine::Button& ButtonNamed(const char* name) {
        engine::Button* found = nullptr;
        // If several buttons share the name, the last one in the search result is used.
        for (engine::Button* b : Engine().FindObjectsOfType<engine::Button>(true))
            if (b->GetGameObject().Name() == name) found = b;
        return *found;
    }
    const std::vector<std::string>& Opened() { return Backend().GetPlatform().OpenedURLs(); }
};

TEST_F(RateUsScreenTest, NeverAnsweredItIsOfferedAtLevelFiveOfAnyWorldOnly) {
    EXPECT_FALSE(RateUs().GetGameObject().ActiveSelf()) << "hidden once it starts";
    EXPECT_EQ(RateUs().Status(), game::RateUsScreen::NeverAnswered);
    // Meadow has three structures: level 5 is its second one, on the second pass.
    for (int number = 1; number <= 8; ++number) {
        AtLevelNumber(number);
        ASSERT_EQ(Levels().TotalLevelNumber(), number);
        EXPECT_EQ(RateUs().CanShow(), number == 5) << "level " << number;
    }
    Worlds().UnlockNextWorld(true);
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    // The change takes frames to finish. AtLevelNumber divides by the current world's list length,
    // so it must wait until Desert's two levels have replaced Meadow's three.
    ASSERT_TRUE(Backend().RunUntil([] { return game::WorldsController::Instance()->CurrentData().Name == "Desert"; }, 10));
    AtLevelNumber(5);
    EXPECT_TRUE(RateUs().CanShow()) << "level 5 of the second world";
}

struct PostponeCase {
    const char* Button;
};

class RateUsPostponeTest : public RateUsScreenTest, public ::testing::WithParamInterface<PostponeCase> {};

TEST_P(RateUsPostponeTest, PutsTheQuestionOffForExactlyThreeDays) {
    AtLevelNumber(5);
    RateUs().Show();
    EXPECT_TRUE(RateUs().GetGameObject().ActiveSelf());
    Finger().Tap(ButtonNamed(GetParam().Button));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(RateUs().GetGameObject().ActiveSelf());
    EXPECT_EQ(RateUs().Status(), t0 + 3 * Day);
    EXPECT_TRUE(Opened().empty());

    auto& clock = Backend().GetPlatform().Clock();
    // Level 2 would not be offered to someone who never answered, so a yes below can only come
    // from the date.
    AtLevelNumber(2);
    clock.SetFixedTicks(t0 + 3 * Day - Second);
    EXPECT_FALSE(RateUs().CanShow());
    clock.SetFixedTicks(t0 + 3 * Day);
    EXPECT_FALSE(RateUs().CanShow()) << "later than the date, not at it";
    clock.AdvanceFixed(1);
    EXPECT_TRUE(RateUs().CanShow()) << "at any level number";

    // Put off again from the day it came back.
    RateUs().Show();
    Finger().Tap(ButtonNamed(GetParam().Button));
    // The clock stands one second past the first date, at t0 + 3 days + 1 s, and the new three
    // days count from there, not from the old date.
    EXPECT_EQ(RateUs().Status(), t0 + 6 * Day + Second);
    EXPECT_FALSE(RateUs().CanShow());
}

INSTANTIATE_TEST_SUITE_P(Buttons, RateUsPostponeTest, ::testing::Values(PostponeCase{"Close"}, PostponeCase{"NotVery"}),
                         [](const auto& p) { return std::string(p.param.Button); });

TEST_F(RateUsScreenTest, ExcellentIsRaisedBeforeTheStorePageOpensAndEndsTheAsking) {
    AtLevelNumber(5);
    RateUs().Show();
    // Starts at a count the list will not have, so the check for 0 also fails if the handler never
    // runs.
    size_t openedWhenRaised = 99;
    engine::Subscription s = RateUs().Rated.Subscribe([&](bool) { openedWhenRaised = Opened().size(); });
    Finger().Tap(ButtonNamed("Excellent"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(openedWhenRaised, 0u);
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=" + std::string(sdk::ApplicationId)});
    EXPECT_EQ(RateUs().Status(), game::RateUsScreen::RatedForGood);
    EXPECT_FALSE(RateUs().GetGameObject().ActiveSelf());
    // AdvanceFixed takes seconds, not ticks: this is 400 days, far beyond any three-day
    // postponement.
    Backend().GetPlatform().Clock().AdvanceFixed(400.0 * 86'400);
    EXPECT_FALSE(RateUs().CanShow());
}

TEST_F(RateUsScreenTest, AnEarlierRunsDateIsComparedWithTheClockOfTheCheck) {
    RateUs().Close(false);
    Relaunch();
    EXPECT_EQ(RateUs().Status(), t0 + 3 * Day) << "kept in the save";
    // The device's clock was moved on (or its time zone changed) in between.
    Backend().GetPlatform().Clock().SetFixedTicks(t0 + 4 * Day);
    EXPECT_TRUE(RateUs().CanShow());
    // Moving the clock back withdraws the offer again: the check keeps no memory of its earlier
    // yes.
    Backend().GetPlatform().Clock().SetFixedTicks(t0 + Day);
    EXPECT_FALSE(RateUs().CanShow());
}

} // namespace
