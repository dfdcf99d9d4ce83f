/*
 * Runs an Animator on a small worker state machine, using a headless backend that advances 0.1 s
 * per frame. The controller holds the states, parameters and transitions; the animator holds the
 * current state, its time and the parameter values. Time moves when frames run, while a trigger or
 * Play call can change the state at once, without a frame. Parameters are addressed by a hash of
 * their name. The last tests cover that hash and the controller's refusal of bad definitions.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const int Go = Animator::StringToHash("Go");
const int Drop = Animator::StringToHash("Drop");
const int Pace = Animator::StringToHash("Pace");
const int Carrying = Animator::StringToHash("Carrying");

// A worker: idles, walks, and plays a one-shot place pose from anywhere.
std::shared_ptr<const AnimatorController> WorkerController() {
    auto c = std::make_shared<AnimatorController>("worker");
    c->AddState("Idle", 1.0f);
    // 0.6 s and 0.3 s are sums of 0.1 s frames that fall a hair short in
    // floating point: the clock tolerance must still land them on the frame.
    c->AddState("Walk", 0.6f);
    // false makes the state play once: its time stops at the end instead of wrapping.
    c->AddState("Place", 0.3f, false);
    c->AddFloat("Pace", 1.0f);
    c->AddBool("Carrying");
    c->AddTrigger("Go");
    c->AddTrigger("Drop");
    c->SetSpeedParameter("Pace");
    c->AddTransition("Idle", "Go", "Walk");
    c->AddTransition("Walk", "Go", "Idle");
    c->AddAnyStateTransition("Drop", "Place");
    return c;
}

// Members are built in the order declared: the backend, the engine reference taken from it, then
// the object and its animator. Each needs the one above it, so the order must stay.
class AnimatorTest : public ::testing::Test {
protected:
    HeadlessBackend backend{0.1};
    Engine& engine = backend.GetEngine();
    GameObject& worker = engine.CreateObject("worker");
    Animator& animator = worker.AddComponent<Animator>(WorkerController());
};

TEST_F(AnimatorTest, StartsInTheFirstStateWithDefaults) {
    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_TRUE(animator.IsInState(Animator::StringToHash("Idle")));
    EXPECT_FLOAT_EQ(animator.GetFloat(Pace), 1.0f);
    EXPECT_FALSE(animator.GetBool(Carrying));
    animator.SetBool(Carrying, true);
    EXPECT_TRUE(animator.GetBool(Carrying));
}

TEST_F(AnimatorTest, PlayFromANormalisedTimeThenLoops) {
    animator.Play("Walk", 0, 0.5f);
    EXPECT_EQ(animator.CurrentState(), "Walk");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
    backend.Step(); // 0.3 s + 0.1 s of a 0.6 s cycle
    EXPECT_NEAR(animator.NormalizedTime(), 4.0f / 6, 1e-5f);
    // 0.4 s plus three frames is 0.7 s, which wraps past 0.6 s to 0.1 s, a sixth of the cycle.
    backend.RunFrames(3);
    EXPECT_NEAR(animator.NormalizedTime(), 1.0f / 6, 1e-5f);
    animator.Play("Walk"); // from the start by default
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, ACycleEndingOnAFrameWrapsOnThatFrame) {
    animator.Play("Walk");
    // Without the clock tolerance the six 0.1 s steps could sum to just under 0.6 s and read as
    // nearly 1 instead of 0.
    backend.RunFrames(6); // exactly one cycle
    EXPECT_NEAR(animator.NormalizedTime(), 0.0f, 1e-5f);
    EXPECT_FALSE(animator.StateFinished());
}

TEST_F(AnimatorTest, SpeedParameterAndComponentSpeedMultiply) {
    GameObject& other = engine.CreateObject("other");
    Animator& fast = other.AddComponent<Animator>(WorkerController());
    fast.SetFloat(Pace, 2.0f);
    backend.RunFrames(2);
    EXPECT_NEAR(animator.NormalizedTime(), 0.2f, 1e-5f);
    EXPECT_NEAR(fast.NormalizedTime(), 0.4f, 1e-5f);

    // Two frames at half speed add 0.1 s to the 0.4 s already played in the one-second Idle.
    fast.SetSpeed(0.25f); // 2 x 0.25: half speed
    backend.RunFrames(2);
    EXPECT_NEAR(fast.NormalizedTime(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, ATriggerFiresItsTransitionOnceAndIsConsumed) {
    animator.SetTrigger(Go);
    // No frame has run yet: SetTrigger takes the transition itself.
    EXPECT_EQ(animator.CurrentState(), "Walk");
    EXPECT_FALSE(animator.GetTrigger(Go));
    // Walk also leaves on Go, but the trigger was used up getting here.
    backend.Step();
    EXPECT_EQ(animator.CurrentState(), "Walk");
    animator.Play("Idle");
    EXPECT_EQ(animator.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, ATriggerNoTransitionTakesWaitsUntilOneDoes) {
    animator.Play("Place");
    animator.SetTrigger(Go); // Place has no Go transition
    EXPECT_EQ(animator.CurrentState(), "Place");
    EXPECT_TRUE(animator.GetTrigger(Go));
    animator.Play("Idle");
    // Entering Idle takes the waiting Go at once, so Play ends up in Walk.
    EXPECT_EQ(animator.CurrentState(), "Walk");
    EXPECT_FALSE(animator.GetTrigger(Go));

    animator.Play("Place");
    animator.SetTrigger(Go);
    // A waiting trigger can be withdrawn, so entering Idle now finds nothing to act on.
    animator.ResetTrigger(Go);
    animator.Play("Idle");
    EXPECT_EQ(animator.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, NonLoopingStateClampsAndFinishesOnTheExactFrame) {
    animator.SetTrigger(Drop); // from any state
    EXPECT_EQ(animator.CurrentState(), "Place");
    backend.RunFrames(2);
    EXPECT_NEAR(animator.NormalizedTime(), 2.0f / 3, 1e-5f);
    EXPECT_FALSE(animator.StateFinished());
    backend.Step(); // 0.3 s
    EXPECT_TRUE(animator.StateFinished());
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    backend.RunFrames(10);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    EXPECT_EQ(animator.CurrentState(), "Place");
}

TEST_F(AnimatorTest, DisablingStopsTimeAndEnablingContinuesIt) {
    backend.RunFrames(2);
    animator.SetEnabled(false);
    backend.RunFrames(3);
    EXPECT_NEAR(animator.NormalizedTime(), 0.2f, 1e-5f);
    // A trigger set while switched off waits for it to come back.
    animator.SetTrigger(Go);
    EXPECT_EQ(animator.CurrentState(), "Idle");
    animator.SetEnabled(true);
    EXPECT_EQ(animator.CurrentState(), "Walk");
    backend.Step();
    // Walk began at 0 when the animator was enabled, so one frame gives 0.1 s of 0.6 s.
    EXPECT_NEAR(animator.NormalizedTime(), 1.0f / 6, 1e-5f);

    worker.SetActive(false);
    // An inactive object stops the time too: these four frames leave no trace, and the next one
    // brings Walk to 0.2 s of 0.6 s.
    backend.RunFrames(4);
    worker.SetActive(true);
    backend.Step();
    EXPECT_NEAR(animator.NormalizedTime(), 2.0f / 6, 1e-5f);
}

TEST_F(AnimatorTest, WrongLayersStatesAndParametersAreLoggedAndIgnored) {
    LogCapture log;
    animator.Play("Walk", 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "layer 1"));
    animator.Play("Run");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state"));
    EXPECT_EQ(animator.CurrentState(), "Idle");

    animator.SetFloat(Go, 3.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Go' is a trigger, not a float"));
    animator.SetTrigger(Animator::StringToHash("Jump"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no parameter"));
    EXPECT_FLOAT_EQ(animator.GetFloat(Animator::StringToHash("Jump")), 0.0f);
    EXPECT_EQ(animator.CurrentState(), "Idle");
}

TEST(AnimatorHash, IsThirtyTwoBitFnv1a) {
    // Hashes are kept as signed int, so values above 0x7fffffff come out negative; the cast allows
    // them to be compared with the unsigned constants.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("")), 0x811c9dc5u);
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("foobar")), 0xbf9cf968u);
}

TEST(AnimatorControllerBuild, RefusesBrokenDefinitions) {
    LogCapture log;
    AnimatorController c("broken");
    EXPECT_TRUE(c.AddState("Idle", 1.0f));
    EXPECT_FALSE(c.AddState("Idle", 2.0f));
    EXPECT_TRUE(c.AddState("Zero", 0.0f));
    // A length of 0 is replaced by 1 with an error logged, and the state is still added. It sits
    // at index 1 because the refused second Idle took no place.
    EXPECT_FLOAT_EQ(c.States()[1].Length, 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "length 0"));
    EXPECT_TRUE(c.AddTrigger("Go"));
    EXPECT_TRUE(c.AddBool("Idle")); // parameters and states are separate names
    EXPECT_FALSE(c.AddTransition("Idle", "Go", "Nowhere"));
    EXPECT_FALSE(c.AddTransition("Nowhere", "Go", "Idle"));
    EXPECT_FALSE(c.AddAnyStateTransition("Idle", "Zero")); // a bool is not a trigger
    EXPECT_FALSE(c.SetSpeedParameter("Go"));
    // Refused calls leave nothing behind: no transition was stored, and -1 marks that no speed
    // parameter is set.
    EXPECT_TRUE(c.Transitions().empty());
    EXPECT_EQ(c.SpeedParameter(), -1);
}

} // namespace
