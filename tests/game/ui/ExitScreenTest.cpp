/*
 * Drives the quit question through the back key and its own buttons, and watches the stack of back
 * actions that the key runs from the top. With the shell's screens present the stack holds a
 * do-nothing action and the exit screen's toggle above it. The last test uses the real game flow
 * instead, where winning a level has to hide the question.
 */
#include "ShellFixture.h"
#include "game/core/SpineFixture.h"

namespace {

using game::BackAction;
using shell_tests::ShellTest;

using ExitScreenTest = ShellTest;

TEST_F(ExitScreenTest, AfterStartTheBackKeyOpensTheQuestionAndASecondPressHidesIt) {
    ASSERT_EQ(Mapping().BackActions().Count(), 2);
    // Actions bound separately compare equal when object and method match, so a freshly bound one
    // can stand for the expected entry.
    EXPECT_EQ(Mapping().BackActions().Peek(), BackAction::Bind(Exit(), &game::ExitScreen::Toggle));
    EXPECT_FALSE(Exit().IsShown());
    PressBack();
    EXPECT_TRUE(Exit().IsShown());
    EXPECT_NE(Engine().Find("Shade"), nullptr);
    PressBack();
    EXPECT_FALSE(Exit().IsShown());
}

TEST_F(ExitScreenTest, LeavingQuitsTheApp) {
    PressBack();
    Tap("ExitButton");
    EXPECT_TRUE(Backend().GetPlatform().QuitRequested());
}

TEST_F(ExitScreenTest, StayingHidesTheQuestionAndKeepsTheGameRunning) {
    PressBack();
    Tap("CancelButton");
    EXPECT_FALSE(Exit().IsShown());
    EXPECT_FALSE(Backend().GetPlatform().QuitRequested());
    // The one click is the button's; the back key makes no sound.
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ExitScreenTest, TheShadeTakesTouchesSoNothingBelowReacts) {
    PressBack();
    Tap("SettingsButton"); // under the shade
    EXPECT_FALSE(SettingsPanel().IsShown());
    EXPECT_TRUE(Exit().IsShown());
}

TEST_F(ExitScreenTest, TheClearProgressButtonIsHiddenAndResetsNothing) {
    PressBack();
    EXPECT_EQ(Engine().Find("ClearProgress"), nullptr);
    // A stored 0 differs from the fallback of -1, so both a wipe and a changed value would show.
    Backend().GetPlatform().Prefs().SetInt("MusicActive", 0);
    Exit().Clear();
    EXPECT_TRUE(Exit().IsShown());
    EXPECT_EQ(Backend().GetPlatform().Prefs().GetInt("MusicActive", -1), 0);
}

TEST_F(ExitScreenTest, DestroyingTheScreenTakesItsBackActionOut) {
    Engine().Destroy(Exit().GetGameObject());
    Backend().Step();
    EXPECT_EQ(Mapping().BackActions().Count(), 1);
    PressBack(); // only the do-nothing action is left
    EXPECT_EQ(Mapping().BackActions().Count(), 1);
}

TEST_F(ExitScreenTest, WithNoExitScreenTheBackKeyDoesNothing) {
    // Must be set before Restart, which builds the scene anew.
    withScreens = false;
    Restart();
    PressBack();
    EXPECT_EQ(Mapping().BackActions().Count(), 1);
    EXPECT_FALSE(Backend().GetPlatform().QuitRequested());
}

// The real game flow: winning a level puts the question away.
class ExitScreenFlowTest : public spine::SpineTest {};

TEST_F(ExitScreenFlowTest, WinningALevelHidesTheQuestion) {
    Boot();
    game::ShellAssembly::AddServices(Engine(), shell_tests::ShellContent());
    game::ShellAssembly::AddScreens(Engine(), shell_tests::ShellContent());
    RunUntilLevelStarted();
    Engine().GetInput().PressBack();
    Backend().Step();
    auto* exit = Engine().FindObjectOfType<game::ExitScreen>();
    ASSERT_TRUE(exit->IsShown());

    bool passed = false;
    // The subscription has to stay in scope until the level is passed, as the callback sets the
    // flag the wait looks at.
    engine::Subscription s = Controller().LevelPassed.Subscribe([&] { passed = true; });
    BuildAll();
    ASSERT_TRUE(Backend().RunUntil([&] { return passed; }, 5.0));
    EXPECT_FALSE(exit->IsShown());
}

} // namespace
