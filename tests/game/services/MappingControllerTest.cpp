/*
 * Checks the stack behind the back key and the controller that runs its top action. The stack
 * tests cover order, removal from below the top and the errors of reading outside it. The
 * controller tests load a scene with a MappingController, register actions bound to BackScreen
 * components and press back; PressBack also steps a frame, and the screens' counters show what
 * ran. Counts of registered actions include the do-nothing one the controller starts with.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "game/services/BackAction.h"
#include "game/services/InvalidOperationError.h"
#include "game/services/MappingController.h"
#include "game/services/RemovableStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::BackAction;
using game::InvalidOperationError;
using game::MappingController;

using Stack = MappingController::RemovableStack<int>;

// Returns the message so that a table of cases can compare it. Only InvalidOperationError is
// caught; another exception would leave this function and fail the test.
std::string FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const InvalidOperationError& error) {
        return error.what();
    }
    return "no error";
}

TEST(RemovableStackTest, PopAndPeekWorkFromTheTopAndPeekByIndexFromTheBottom) {
    Stack stack;
    for (int v : {10, 20, 30}) stack.Push(v);
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Peek(), 30);
    EXPECT_EQ(stack.Peek(0), 10);
    EXPECT_EQ(stack.Peek(1), 20);
    EXPECT_EQ(stack.Pop(), 30);
    EXPECT_EQ(stack.Pop(), 20);
    EXPECT_EQ(stack.Count(), 1);
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
}

TEST(RemovableStackTest, RemoveTakesTheFirstEqualElementFromTheBottomWhereverItStands) {
    Stack stack;
    for (int v : {1, 2, 1, 3}) stack.Push(v);
    // 1, 2, 1, 3 becomes 2, 1, 3: the lower 1 goes and the others move down one place.
    EXPECT_TRUE(stack.Remove(1));
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Peek(0), 2);
    EXPECT_EQ(stack.Peek(1), 1);
    EXPECT_EQ(stack.Peek(), 3);
    EXPECT_TRUE(stack.Contains(1));
    EXPECT_FALSE(stack.Remove(7));
    EXPECT_FALSE(stack.Contains(7));
    EXPECT_EQ(stack.Count(), 3);
}

TEST(RemovableStackTest, ReadingOutsideTheStackFailsWithItsMessage) {
    Stack empty;
    Stack two;
    two.Push(1);
    two.Push(2);
    struct Case {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    };
    // Peek without an index asks for the top, one below the count, so an empty stack reports
    // element -1 just as Peek(-1) does.
    const std::vector<Case> cases = {
        {"pop of empty", [&] { empty.Pop(); }, "InvalidOperation_EmptyRemovableStack"},
        {"peek of empty", [&] { empty.Peek(); }, "Tried to get element -1, but I only have 0"},
        {"index -1 of empty", [&] { empty.Peek(-1); }, "Tried to get element -1, but I only have 0"},
        {"index past the top", [&] { two.Peek(2); }, "Tried to get element 2, but I only have 2"},
        {"negative index", [&] { two.Peek(-3); }, "Tried to get element -3, but I only have 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureOf(c.Call), c.Message) << c.Name;
    EXPECT_EQ(two.Count(), 2) << "a failed read changes nothing";
}

// A screen that wants the back key, counting what the key did to it.
class BackScreen : public engine::Component {
public:
    int Closed = 0;
    int Opened = 0;
    void Close() { ++Closed; }
    void Open() { ++Opened; }
};

class MappingControllerTest : public ::testing::Test {
protected:
    engine::HeadlessBackend backend{0.1};
    // Must stay below backend, since members are initialized in the order of their declaration.
    engine::Engine& engine = backend.GetEngine();

    MappingControllerTest() {
        engine.Scenes().Register("Main", [](engine::Engine& e) { e.CreateObject("MappingController").AddComponent<MappingController>(); });
        engine.Scenes().LoadFirst("Main");
        backend.Step();
    }

    BackScreen& Screen(const char* name) { return engine.CreateObject(name).AddComponent<BackScreen>(); }
    static MappingController& Mapping() { return *MappingController::Instance(); }
    void PressBack() {
        // The press is handled in a frame, hence the step after it.
        engine.GetInput().PressBack();
        backend.Step();
    }
};

TEST_F(MappingControllerTest, StartsWithADoNothingActionThatStaysAtTheBottom) {
    ASSERT_EQ(Mapping().BackActions().Count(), 1);
    PressBack();
    PressBack();
    EXPECT_EQ(Mapping().BackActions().Count(), 1) << "running an action never removes it";
    EXPECT_TRUE(Mapping().BackActions().Peek().IsAlive());
}

TEST_F(MappingControllerTest, OnlyTheTopActionRunsOncePerPressAndStaysRegistered) {
    BackScreen& a = Screen("a");
    BackScreen& b = Screen("b");
    Mapping().RegisterBackMapping(BackAction::Bind(a, &BackScreen::Close));
    Mapping().RegisterBackMapping(BackAction::Bind(b, &BackScreen::Close));
    PressBack();
    EXPECT_EQ(b.Closed, 1);
    EXPECT_EQ(a.Closed, 0);
    // Three frames without a new press: the earlier one must not be seen again.
    backend.RunFrames(3);
    EXPECT_EQ(b.Closed, 1) << "once per press, not per frame";
    PressBack();
    EXPECT_EQ(b.Closed, 2);
    // Two registered actions and the do-nothing one at the bottom.
    EXPECT_EQ(Mapping().BackActions().Count(), 3);
}

TEST_F(MappingControllerTest, RegisteringTwiceIsIgnoredAndUnregisteringTakesTheActionFromAnywhere) {
    BackScreen& a = Screen("a");
    BackScreen& b = Screen("b");
    const BackAction closeA = BackAction::Bind(a, &BackScreen::Close);
    Mapping().RegisterBackMapping(closeA);
    Mapping().RegisterBackMapping(closeA);
    // The do-nothing action and one closeA: the second registration added nothing.
    EXPECT_EQ(Mapping().BackActions().Count(), 2);
    Mapping().RegisterBackMapping(BackAction::Bind(b, &BackScreen::Close));
    Mapping().UnregisterBackMapping(BackAction::Bind(a, &BackScreen::Close)); // an equal action, made anew
    // The action of a goes from below that of b: three actions become two, and b stays on top.
    EXPECT_EQ(Mapping().BackActions().Count(), 2);
    Mapping().UnregisterBackMapping(closeA); // no longer there: nothing happens
    PressBack();
    EXPECT_EQ(b.Closed, 1);
    Mapping().UnregisterBackMapping(BackAction::Bind(b, &BackScreen::Close));
    // Only the do-nothing action is left, so this press reaches neither screen.
    PressBack();
    EXPECT_EQ(b.Closed, 1);
    EXPECT_EQ(a.Closed, 0);
}

TEST_F(MappingControllerTest, ActionsAreEqualOnlyForTheSameMethodOfTheSameObject) {
    BackScreen& a = Screen("a");
    BackScreen& b = Screen("b");
    EXPECT_EQ(BackAction::Bind(a, &BackScreen::Close), BackAction::Bind(a, &BackScreen::Close));
    EXPECT_FALSE(BackAction::Bind(a, &BackScreen::Close) == BackAction::Bind(a, &BackScreen::Open));
    EXPECT_FALSE(BackAction::Bind(a, &BackScreen::Close) == BackAction::Bind(b, &BackScreen::Close));
}

TEST_F(MappingControllerTest, TheActionOfADestroyedScreenIsDroppedAndTheOneBelowRuns) {
    BackScreen& a = Screen("a");
    BackScreen& b = Screen("b");
    Mapping().RegisterBackMapping(BackAction::Bind(a, &BackScreen::Close));
    Mapping().RegisterBackMapping(BackAction::Bind(b, &BackScreen::Close));
    engine.Destroy(b.GetGameObject());
    // The step lets the destruction take effect before back is pressed.
    backend.Step();
    // Created only now, so it holds what the back press logs and nothing from the destruction
    // before.
    engine::LogCapture log;
    PressBack();
    // A single press both drops the dead action of b and runs that of a, so the key is not lost on
    // the destroyed screen.
    EXPECT_EQ(a.Closed, 1);
    // What remains is the action of a and the do-nothing one.
    EXPECT_EQ(Mapping().BackActions().Count(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped the action of a destroyed object"));
}

} // namespace
