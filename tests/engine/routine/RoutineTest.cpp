/*
 * Checks coroutine routines owned by a component: when they start, on which frame each kind of
 * wait ends, and how they are stopped. StartRoutine runs the body at once up to its first wait,
 * and later frames of the headless backend resume it. The routines report through references and
 * pointers to the test's locals, mostly frame numbers and counters. Stopping a routine destroys
 * its coroutine frame together with any child it is awaiting, which a Witness held in the frame
 * makes visible.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Host;

namespace {

// Counts its destruction, to prove a stopped routine's frame was freed.
struct Witness {
    // Points to a counter in the running test, so the routine's frame has to be gone before that
    // test returns. The fixture's backend outlives the test's locals, which is why each such
    // routine is ended inside its test.
    int* Destroyed;
    explicit Witness(int* destroyed) : Destroyed(destroyed) {}
    ~Witness() { ++*Destroyed; }
};

class RoutineTest : public ::testing::Test {
protected:
    // Each step is 0.1 s, so a wait of 0.3 s is three frames.
    HeadlessBackend backend{0.1};
    Engine& engine = backend.GetEngine();
    Host& host = engine.CreateObject("host").AddComponent<Host>();
};

// Records the frame it starts in and the frame its wait ends in. The vector is held by reference
// across the wait and must outlive the routine.
Routine Steps(std::vector<uint64_t>& frames, float seconds, bool real) {
    frames.push_back(Time::Current().FrameCount());
    if (real) co_await WaitRealSeconds(seconds);
    else co_await WaitSeconds(seconds);
    frames.push_back(Time::Current().FrameCount());
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitAndResumesOnTheExactFrame) {
    std::vector<uint64_t> frames;
    backend.Step(); // frame 1
    RoutineHandle h = host.StartRoutine(Steps(frames, 0.3f, false));
    EXPECT_EQ(frames, (std::vector<uint64_t>{1}));
    EXPECT_TRUE(h.IsRunning());
    backend.RunFrames(2);
    EXPECT_EQ(frames.size(), 1u);
    backend.Step(); // frame 4: 0.3 s after frame 1
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 4}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTimeScaleZeroAndGameWaitStalls) {
    std::vector<uint64_t> real, game;
    engine.GetTime().SetTimeScale(0);
    host.StartRoutine(Steps(real, 0.5f, true));
    host.StartRoutine(Steps(game, 0.5f, false));
    backend.RunFrames(5);
    EXPECT_EQ(real, (std::vector<uint64_t>{0, 5}));
    EXPECT_EQ(game.size(), 1u);
    backend.RunFrames(50);
    EXPECT_EQ(game.size(), 1u);
    engine.GetTime().SetTimeScale(1);
    // The 55 frames at scale 0 added no game time, so the game wait still needs its full 0.5 s,
    // five frames at normal speed.
    backend.RunFrames(5);
    EXPECT_EQ(game.size(), 2u);
}

// Game and real time apart (half a second of slow motion first): a wait
// counts on its own clock from where that clock stands when it starts.
TEST(RoutineClocksTest, AWaitStartedAfterTheClocksDriftedLastsItsOwnSeconds) {
    struct Case {
        const char* What;
        bool Real;
        float ScaleDuring;
        uint64_t Frames; // from its start to its end, at 0.1 s a frame
    };
    // At half speed a frame adds 0.05 s of game time, so 0.3 s takes six frames. Real time gains
    // 0.1 s a frame at any scale, so those waits take three.
    for (const Case c : {Case{"game time at full speed", false, 1.0f, 3}, Case{"game time at half speed", false, 0.5f, 6},
                         Case{"real time at half speed", true, 0.5f, 3}, Case{"real time at double speed", true, 2.0f, 3}}) {
        SCOPED_TRACE(c.What);
        HeadlessBackend drifted{0.1};
        Host& owner = drifted.GetEngine().CreateObject("host").AddComponent<Host>();
        drifted.GetEngine().GetTime().SetTimeScale(0.5f);
        // Ten frames at half speed bring real time to 1.0 s and game time to 0.5 s. A wait that
        // took its start from the wrong clock would then be half a second out.
        drifted.RunFrames(10);
        ASSERT_NEAR(drifted.GetEngine().GetTime().RealNow() - drifted.GetEngine().GetTime().Now(), 0.5, 1e-9);
        drifted.GetEngine().GetTime().SetTimeScale(c.ScaleDuring);
        std::vector<uint64_t> frames;
        owner.StartRoutine(Steps(frames, 0.3f, c.Real));
        drifted.RunFrames(static_cast<int>(c.Frames) - 1);
        EXPECT_EQ(frames.size(), 1u) << "not a frame early";
        drifted.Step();
        EXPECT_EQ(frames, (std::vector<uint64_t>{10, 10 + c.Frames}));
    }
}

// The loop has no exit, so the witness is destroyed just when the coroutine frame itself is.
Routine Forever(int* destroyed, int* resumes) {
    Witness witness(destroyed);
    for (;;) {
        co_await NextFrame();
        ++*resumes;
    }
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItMidWaitAndFreesTheFrame) {
    int destroyed = 0, resumes = 0;
    RoutineHandle h = host.StartRoutine(Forever(&destroyed, &resumes));
    backend.RunFrames(3);
    EXPECT_EQ(resumes, 3);
    host.GetGameObject().SetActive(false);
    // No frame is run between the deactivation and these checks: the routine is stopped and its
    // frame freed within SetActive.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(destroyed, 1);
    host.GetGameObject().SetActive(true);
    backend.RunFrames(3);
    EXPECT_EQ(resumes, 3) << "a stopped routine does not come back with its object";
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItAtTheEndOfTheFrame) {
    int destroyed = 0, resumes = 0;
    host.StartRoutine(Forever(&destroyed, &resumes));
    engine.Destroy(host.GetGameObject());
    // Destroy is deferred, so the routine is still there until the next step completes.
    EXPECT_EQ(destroyed, 0);
    backend.Step();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

Routine Child(std::vector<std::string>& log, int* destroyed) {
    Witness witness(destroyed);
    log.push_back("child begins");
    co_await WaitSeconds(0.2f);
    log.push_back("child ends");
}

// Awaiting the child starts it straight away, within the same call, and the parent goes on in the
// same frame as the child ends. The child's frame belongs to this wait, so stopping the parent
// frees both.
Routine Parent(std::vector<std::string>& log, int* destroyed) {
    log.push_back("parent begins");
    co_await Child(log, destroyed);
    log.push_back("parent resumes");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
    std::vector<std::string> log;
    int destroyed = 0;
    host.StartRoutine(Parent(log, &destroyed));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
    backend.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes"}));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, StoppingAParentAlsoFreesTheChildItAwaits) {
    std::vector<std::string> log;
    int destroyed = 0;
    RoutineHandle h = host.StartRoutine(Parent(log, &destroyed));
    host.StopRoutine(h);
    EXPECT_EQ(destroyed, 1);
    backend.RunFrames(5);
    // Just the two opening lines are there: after the stop neither the child's wait nor the
    // parent's remaining code goes on.
    EXPECT_EQ(log.size(), 2u);
}

// The handle is taken by value, so this routine keeps its own copy while it waits.
Routine WaitFor(RoutineHandle other, std::vector<uint64_t>& frames) {
    co_await other;
    frames.push_back(Time::Current().FrameCount());
}

Routine UntilFlag(bool& flag, std::vector<uint64_t>& frames) {
    co_await WaitUntil([&flag] { return flag; });
    frames.push_back(Time::Current().FrameCount());
}

TEST_F(RoutineTest, ConditionAndOtherRoutineWaits) {
    std::vector<uint64_t> a, b, frames;
    bool flag = false;
    RoutineHandle first = host.StartRoutine(Steps(a, 0.2f, false));
    host.StartRoutine(WaitFor(first, frames));
    host.StartRoutine(UntilFlag(flag, b));
    backend.RunFrames(2);
    EXPECT_FALSE(first.IsRunning());
    // The awaited routine ended earlier in the same routine phase (it was
    // started first), so the waiter goes on in that very frame.
    EXPECT_EQ(frames, (std::vector<uint64_t>{2}));
    backend.Step();
    EXPECT_TRUE(b.empty());
    // Set between frames 3 and 4. The condition is looked at again in frame 4, and the routine
    // goes on there.
    flag = true;
    backend.Step();
    EXPECT_EQ(b, (std::vector<uint64_t>{4}));
}

Routine AwaitTween(Transform& t, std::vector<uint64_t>& frames) {
    co_await tween::Move(t, {1, 0, 0}, 0.3f);
    frames.push_back(Time::Current().FrameCount());
}

TEST_F(RoutineTest, AwaitingATweenResumesTheFrameAfterItCompletes) {
    std::vector<uint64_t> frames;
    host.StartRoutine(AwaitTween(host.GetTransform(), frames));
    backend.RunFrames(3); // the tween completes in frame 3's tween phase
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(host.GetTransform().Position(), glm::vec3(1, 0, 0));
    // Routines are resumed before tweens are advanced, so the routine phase of frame 3 had passed
    // when the tween finished, and frame 4 is the first chance to go on.
    backend.Step();
    EXPECT_EQ(frames, (std::vector<uint64_t>{4}));
}

Routine StopsItself(Component& owner, RoutineHandle* self, int* after) {
    // This wait is needed before self is used: the body starts inside StartRoutine, and the test's
    // handle is assigned after that call returns.
    co_await NextFrame();
    owner.StopRoutine(*self);
    ++*after; // runs on to the next wait, then is gone
    co_await NextFrame();
    ++*after;
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    RoutineHandle self;
    int after = 0;
    self = host.StartRoutine(StopsItself(host, &self, &after));
    backend.RunFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(self.IsRunning());
}

// Has no wait, so it would finish as soon as it was awaited. A count of 0 therefore shows it was
// not begun.
Routine Counted(int* ran) {
    ++*ran;
    co_return;
}

// The handle names the outermost routine, not this child, so the stop arrives while the caller is
// suspended on this call.
Routine StopsItselfInAChild(Component& owner, RoutineHandle* self, int* stepsAfter) {
    owner.StopRoutine(*self);
    ++*stepsAfter; // the rest of this call still runs, to its end
    co_return;
}

// Stopped from deep inside (a delivery report telling a worker to leave):
// neither the caller's code after the call nor any further child runs.
Routine Trip(Component& owner, RoutineHandle* self, int* stepsAfter, int* callerAfter, int* childrenAfter) {
    // Lets StartRoutine return and fill in the handle before the child uses it to stop the
    // routine.
    co_await NextFrame();
    co_await StopsItselfInAChild(owner, self, stepsAfter);
    ++*callerAfter;
    co_await Counted(childrenAfter);
    co_await NextFrame();
    ++*callerAfter;
}

TEST_F(RoutineTest, ARoutineStoppedInsideAChildGoesNoFurther) {
    RoutineHandle self;
    int stepsAfter = 0, callerAfter = 0, childrenAfter = 0;
    int destroyed = 0, resumes = 0;
    self = host.StartRoutine(Trip(host, &self, &stepsAfter, &callerAfter, &childrenAfter));
    // A second routine on the same owner, to show that the stop does not spread to its neighbours.
    RoutineHandle other = host.StartRoutine(Forever(&destroyed, &resumes));
    backend.RunFrames(3);
    EXPECT_EQ(stepsAfter, 1);
    EXPECT_EQ(callerAfter, 0);
    EXPECT_EQ(childrenAfter, 0);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_TRUE(other.IsRunning()) << "only the stopped one ends";
    EXPECT_EQ(engine.Routines().RunningCount(), 1u);
    host.StopRoutine(other); // its witness counts into this test's locals
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, StopAllRoutinesAndAFinishedHandleAreSafe) {
    int destroyed = 0, resumes = 0;
    host.StartRoutine(Forever(&destroyed, &resumes));
    host.StartRoutine(Forever(&destroyed, &resumes));
    std::vector<uint64_t> frames;
    // A wait of 0 s is over by the next frame, so after one step this handle refers to a finished
    // routine.
    RoutineHandle done = host.StartRoutine(Steps(frames, 0.0f, false));
    backend.Step();
    EXPECT_FALSE(done.IsRunning());
    host.StopRoutine(done); // finished already: nothing happens
    host.StopAllRoutines();
    // Both witnesses are gone without another step, so StopAllRoutines frees the frames at once.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

} // namespace
