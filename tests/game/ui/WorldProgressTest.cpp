/*
 * Checks the world bar, whose fill is the levels passed in the current world divided by that
 * world's level count. The stored count reaches the bar when a level starts, while ShowProgress
 * animates the latest win as a routine and then runs a callback. A finished world shows the badge
 * instead and has its callback run at once.
 */
#include "PlayScreenFixture.h"

namespace {

class WorldProgressTest : public ui_tests::PlayScreenTest {
protected:
    engine::Image& Highlight() { return *Part<engine::Image>("Highlight"); }
};

TEST_F(WorldProgressTest, TheProgressValueIsLevelsPassedOverTheWorldsCount) {
    EXPECT_FLOAT_EQ(game::WorldProgress::ProgressValue(), 0.0f);
    Levels().Current().PrevCycle = 3;
    EXPECT_FLOAT_EQ(game::WorldProgress::ProgressValue(), 3.0f / 5.0f);
}

TEST_F(WorldProgressTest, EachLevelStartShowsTheBarAtTheLevelsPassed) {
    EXPECT_TRUE(InProgress().ActiveSelf());
    EXPECT_FALSE(Completed().ActiveSelf());
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.0f);
    WinAndCollect();
    WinAndCollect();
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.4f);

    Levels().Current().PrevCycle = 5; // the world was finished before
    StartLevelAgain();
    EXPECT_FALSE(InProgress().ActiveSelf());
    EXPECT_TRUE(Completed().ActiveSelf());
    EXPECT_FLOAT_EQ(Completed().GetTransform().LocalScale().x, 1.0f);
}

TEST_F(WorldProgressTest, FillsAfterTheHighlightAndCallsBackWhenDone) {
    WinThisLevel(); // the level index now counts the win
    int calledAt = -1;
    int frame = 0;
    // The counter is raised only after Step returns, so a callback inside the sixth step sees 5
    // and records 6.
    screen.Progress->StartRoutine(screen.Progress->ShowProgress([&] { calledAt = frame + 1; } /* the step it ran in */));
    struct Step {
        int frame;
        float fill;
        float highlight;
    };
    // A quarter second a frame: the glow in over 0.5 s, the fill waits
    // 0.25 s and runs 1 s; the routine wakes the frame after it ended.
    for (const Step s : {Step{1, 0.0f, -1.0f}, Step{2, -1.0f, 1.0f}, Step{5, 0.2f, 1.0f}}) {
        while (frame < s.frame) {
            Backend().Step();
            ++frame;
        }
        SCOPED_TRACE(s.frame);
        if (s.fill >= 0) {
            EXPECT_FLOAT_EQ(Fill().FillAmount(), s.fill);
        }
        if (s.highlight >= 0) {
            EXPECT_FLOAT_EQ(Highlight().Alpha(), s.highlight);
        }
        EXPECT_EQ(calledAt, -1);
    }
    Backend().Step();
    ++frame;
    EXPECT_EQ(calledAt, 6);
    Backend().RunFrames(3); // 0.75 s
    EXPECT_FLOAT_EQ(Highlight().Alpha(), 0.0f);
    EXPECT_FALSE(Completed().ActiveSelf());
}

TEST_F(WorldProgressTest, AFinishedWorldCallsBackAtOnce) {
    Levels().Current().PrevCycle = 5;
    StartLevelAgain();
    bool called = false;
    screen.Progress->StartRoutine(screen.Progress->ShowProgress([&] { called = true; }));
    // No step has run since StartRoutine, so the callback must come from within that call.
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(Highlight().Alpha(), 0.0f);
}

} // namespace
