/*
 * Drives tweens through a headless engine whose frames have a fixed length, and checks written
 * values, handles and completion actions against counted frames. Each fixture test gets its own
 * engine and one target object; it starts tweens through the tween functions, advances them with
 * Step or RunFrames, then reads the target or variables the lambdas wrote. The first tests cover
 * values, timing and kills. The later ones disturb the tween store during a pass: destroyed
 * targets, reused slots, clock switches, and growth while a setter or action runs. Setters and
 * actions capture test locals by reference, so those locals must live as long as frames are still
 * being run.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace engine;

namespace {

// Compares vectors component by component, each within 1e-4. It serves for values read partway
// through a tween, where easing and parent transforms round; values at a tween's end are mostly
// compared with == instead.
MATCHER_P(Near, expected, "") { return glm::all(glm::epsilonEqual(arg, expected, 1e-4f)); }

// Member order matters here: the engine belongs to the backend, the object to the engine and the
// Transform to the object, so each initializer needs the members above it. GoogleTest builds a new
// fixture for each test, so a changed time scale or frame length does not reach the next one.
class TweenTest : public ::testing::Test {
protected:
    // Every frame lasts 0.1 s unless a test changes it, so a tween of 0.5 s is due on the fifth
    // frame and one of 1.0 s on the tenth. The frame counts below all rest on this.
    HeadlessBackend backend{0.1};
    Engine& engine = backend.GetEngine();
    GameObject& object = engine.CreateObject("target");
    Transform& t = object.GetTransform();
};

// Every kind: running on the frame before its duration is up, at its end
// value exactly on the frame it is up, completion action run once.
struct KindCase {
    const char* Name;
    // Returns the handle so that the loop can attach its own completion action and ask whether the
    // tween still runs.
    std::function<Tween(Transform&)> Start;
    // Uses == wherever the end value must be written exactly. The two turning cases compare the
    // forward direction within 1e-5 instead, since rotating a vector by a quaternion rounds.
    std::function<bool(Transform&)> AtEnd;
};

// Runs each kind for 0.5 s from the same pose and looks at it on both sides of its last frame.
// Five steps of 0.1 s must count as the full 0.5 s whatever the rounding of their sum, or the
// tween would end a frame late and fail here.
TEST_F(TweenTest, EachKindEndsOnItsValueOnTheExactFrame) {
    const std::vector<KindCase> cases = {
        {"Move", [](Transform& x) { return tween::Move(x, {3, 4, 5}, 0.5f); },
         [](Transform& x) { return x.Position() == glm::vec3(3, 4, 5); }},
        {"MoveX", [](Transform& x) { return tween::MoveX(x, -2, 0.5f); },
         [](Transform& x) { return x.Position() == glm::vec3(-2, 1, 1); }},
        {"MoveLocal", [](Transform& x) { return tween::MoveLocal(x, {0, 9, 0}, 0.5f); },
         [](Transform& x) { return x.LocalPosition() == glm::vec3(0, 9, 0); }},
        {"MoveLocalY", [](Transform& x) { return tween::MoveLocalY(x, 7, 0.5f); },
         [](Transform& x) { return x.LocalPosition() == glm::vec3(1, 7, 1); }},
        {"ScaleUniform", [](Transform& x) { return tween::Scale(x, 0.0f, 0.5f); },
         [](Transform& x) { return x.LocalScale() == glm::vec3(0.0f); }},
        {"ScalePerAxis", [](Transform& x) { return tween::Scale(x, glm::vec3(1, 2, 3), 0.5f); },
         [](Transform& x) { return x.LocalScale() == glm::vec3(1, 2, 3); }},
        {"ScaleY", [](Transform& x) { return tween::ScaleY(x, 4, 0.5f); },
         [](Transform& x) { return x.LocalScale() == glm::vec3(1, 4, 1); }},
        {"Rotate", [](Transform& x) { return tween::Rotate(x, glm::angleAxis(2.0f, glm::vec3(0, 1, 0)), 0.5f); },
         [](Transform& x) { return glm::all(glm::epsilonEqual(x.Forward(), glm::angleAxis(2.0f, glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1), 1e-5f)); }},
        {"RotateToward", [](Transform& x) { return tween::RotateToward(x, {1, 0, 0}, 0.5f); },
         [](Transform& x) { return glm::all(glm::epsilonEqual(x.Forward(), glm::vec3(1, 0, 0), 1e-5f)); }},
        {"PunchScale", [](Transform& x) { return tween::PunchScale(x, glm::vec3(0.1f), 0.5f, 1, 1); },
         [](Transform& x) { return x.LocalScale() == glm::vec3(1.0f); }},
        {"PunchPosition", [](Transform& x) { return tween::PunchPosition(x, {0, 1, 0}, 0.5f, 3, 0.5f); },
         [](Transform& x) { return x.LocalPosition() == glm::vec3(1, 1, 1); }},
        {"ShakePosition", [](Transform& x) { return tween::ShakePosition(x, 0.5f, {30, 0, 0}, 50, 0, true); },
         [](Transform& x) { return x.LocalPosition() == glm::vec3(1, 1, 1); }},
        {"ShakeRotation", [](Transform& x) { return tween::ShakeRotation(x, 0.5f, {0, 0, 20}, 10, 90, true); },
         [](Transform& x) { return x.LocalRotation() == glm::quat(1, 0, 0, 0); }},
        {"ShakeScale", [](Transform& x) { return tween::ShakeScale(x, 0.5f, {0.3f, 0.3f, 0.3f}, 10, 45, false); },
         [](Transform& x) { return x.LocalScale() == glm::vec3(1.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The expected ends rely on this pose: MoveX to -2 must give (-2, 1, 1), which shows that
        // y and z were left alone, and punches and shakes must come back to exactly these values.
        // Without the reset a case would start from where the one before it ended.
        t.SetLocalPosition({1, 1, 1});
        t.SetLocalRotation(glm::quat(1, 0, 0, 0));
        t.SetLocalScale(glm::vec3(1.0f));
        int completed = 0;
        Tween tw = c.Start(t).OnComplete([&] { ++completed; });
        // Four frames make 0.4 s, one short of the end. The next Step reaches 0.5 s.
        backend.RunFrames(4);
        EXPECT_TRUE(tw.IsRunning());
        EXPECT_EQ(completed, 0);
        backend.Step();
        EXPECT_FALSE(tw.IsRunning());
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(c.AtEnd(t));
        // One more frame past the end shows that the completion action is not run a second time.
        backend.Step();
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, ValuesFollowTheDefaultEaseOut) {
    Tween tw = tween::MoveX(t, 10, 1.0f);
    backend.RunFrames(5); // half the time: ease-out quad gives 0.75
    // The target starts at x = 0, so the eased 0.75 of the way to 10 is 7.5, while Elapsed below
    // reports the plain 0.5 s before easing.
    EXPECT_NEAR(t.Position().x, 7.5f, 1e-4f);
    EXPECT_NEAR(tw.Elapsed(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(tw.Duration(), 1.0f);
}

// Checking only the end would pass for a punch or shake that never moved, so the largest excursion
// over the first nine frames is recorded too. The tenth frame is kept apart because there the
// value must be back at rest exactly.
TEST_F(TweenTest, PunchAndShakeMoveAwayBeforeReturning) {
    tween::PunchScale(t, glm::vec3(0.5f), 1.0f, 1, 1);
    // Starts at the resting scale, so only a swing above 1 can raise it.
    float widest = 1;
    for (int i = 0; i < 9; ++i) {
        backend.Step();
        widest = std::max(widest, t.LocalScale().x);
    }
    EXPECT_GT(widest, 1.2f);
    backend.Step();
    EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));

    tween::ShakePosition(t, 1.0f, {30, 0, 0}, 10, 0, true);
    float farthest = 0;
    for (int i = 0; i < 9; ++i) {
        backend.Step();
        farthest = std::max(farthest, std::fabs(t.LocalPosition().x));
        EXPECT_EQ(t.LocalPosition().y, 0.0f) << "no randomness: only the strength's axis moves";
    }
    EXPECT_GT(farthest, 5.0f);
    backend.Step();
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f));
}

// Two tweens write the same anchored position at once, one sliding y and one shaking x. Each must
// keep the other's axis as it finds it, or the slide would be undone or the shake wiped out.
TEST_F(TweenTest, AnchorShakeMovesOnlyTheNamedAxisAlongsideASlideAndEndsWhereItRested) {
    RectTransform& rect = RectTransform::Of(object);
    rect.SetAnchoredPosition({100, 50});
    tween::Float(
        50, 150, 1.0f,
        [&](float y) {
            // Reads x back at the moment of writing instead of using a stored 100, so the shake's
            // current offset survives this write.
            rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
        },
        &rect);
    Tween shake = tween::AnchorShake(rect, 1.0f, {30, 0}, 10, 0, true);
    float farthest = 0;
    for (int i = 0; i < 9; ++i) {
        backend.Step();
        const float off = std::fabs(rect.AnchoredPosition().x - 100.0f);
        // The strength of 30 is the bound of the swing to either side of the resting x of 100.
        EXPECT_LE(off, 30.0f);
        farthest = std::max(farthest, off);
    }
    EXPECT_GT(farthest, 5.0f);
    EXPECT_GT(rect.AnchoredPosition().y, 50.0f) << "the slide of y runs on under the shake";
    backend.Step();
    EXPECT_FALSE(shake.IsRunning());
    // On the tenth frame x is back where it rested before the shake, while y is at the end of its
    // slide, not at the 50 it had when the shake began.
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(100, 150));
}

TEST_F(TweenTest, LinearPathPassesThroughItsWaypoints) {
    // Equal legs, so with an even speed each waypoint is reached at a known
    // eased progress: leg k ends where ease(u) = k / 4.
    const std::vector<glm::vec3> way = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    std::vector<glm::vec3> seen;
    Tween tw = tween::Path(t, way, 10.0f, PathType::Linear);
    // Short frames are needed for the 0.01 tolerance below. The path is 8 units long and ease-out
    // starts at twice the mean speed, so the largest step is about 8 / 10 * 2 * 0.001 = 0.0016
    // units. With 0.1 s frames, samples could lie 0.16 apart and miss a corner.
    backend.SetFrameSeconds(0.001);
    // The cap is the 10 s duration in frames of 0.001 s, so a tween that never ended would fail
    // the test instead of hanging it.
    for (int i = 0; i < 10000 && tw.IsRunning(); ++i) {
        backend.Step();
        seen.push_back(t.Position());
    }
    for (const glm::vec3& w : way) {
        // Finds the closest sample to each waypoint. Their order is not checked, and the first and
        // last waypoints are the same point.
        float best = 1e9f;
        for (const glm::vec3& p : seen) best = std::min(best, glm::length(p - w));
        EXPECT_LT(best, 0.01f) << "waypoint " << w.x << "," << w.y;
    }
    EXPECT_EQ(t.Position(), glm::vec3(0, 0, 0));
}

TEST_F(TweenTest, CurvedPathEndsOnItsLastWaypointAndBendsBetween) {
    const std::vector<glm::vec3> way = {{1, 0, 0}, {2, 1, 0}, {3, 0, 0}};
    Tween tw = tween::Path(t, way, 1.0f, PathType::CatmullRom, 5);
    bool leftTheLine = false;
    for (int i = 0; i < 9; ++i) {
        backend.Step();
        // The first and last waypoints both have y = 0, so a y above 0.5 shows that the path rose
        // toward the middle one at y = 1.
        if (t.Position().y > 0.5f) leftTheLine = true;
    }
    backend.Step();
    EXPECT_TRUE(leftTheLine);
    EXPECT_EQ(t.Position(), glm::vec3(3, 0, 0));
    EXPECT_FALSE(tw.IsRunning());
}

TEST_F(TweenTest, NumberTweensReachTheirEndValues) {
    float f = -1;
    int64_t n = -1;
    glm::vec2 v{0.0f};
    tween::Float(0, 1, 0.3f, [&](float x) { f = x; });
    // The end value does not fit in 32 bits, whose unsigned limit is 4294967295, so narrowing
    // anywhere on the way would show in the last comparison.
    tween::Int64(0, 5'000'000'000LL, 0.3f, [&](int64_t x) { n = x; });
    tween::Vec2({0, 0}, {-50, 0}, 0.3f, [&](glm::vec2 x) { v = x; });
    // Two of three frames: the values must be strictly between their ends here and equal to them
    // one frame later.
    backend.RunFrames(2);
    EXPECT_GT(f, 0.5f);
    EXPECT_LT(f, 1.0f);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 5'000'000'000LL);
    backend.Step();
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(n, 5'000'000'000LL);
    EXPECT_EQ(v, glm::vec2(-50, 0));
}

TEST_F(TweenTest, DelayedCallsInGameAndRealTime) {
    std::vector<std::string> fired;
    tween::Delay(1.0f, [&] { fired.push_back("game"); });
    Tween real = tween::DelayReal(1.0f, [&] { fired.push_back("real"); });
    // At half scale a 0.1 s frame adds only 0.05 s of game time. The real delay is therefore due
    // on frame 10 and the game delay on frame 20, although the game one was started first.
    engine.GetTime().SetTimeScale(0.5f);
    backend.RunFrames(9);
    EXPECT_TRUE(fired.empty());
    backend.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"real"}));
    EXPECT_FALSE(real.IsRunning());
    backend.RunFrames(9);
    EXPECT_EQ(fired.size(), 1u);
    backend.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
}

// A plain Kill leaves the value where it was and runs no action; Kill(true) writes the end value
// and runs the action at once, without waiting for a frame.
TEST_F(TweenTest, KillByHandleWithAndWithoutCompleting) {
    int completed = 0;
    Tween a = tween::MoveX(t, 10, 1.0f).OnComplete([&] { ++completed; });
    backend.RunFrames(2);
    const float midway = t.Position().x;
    a.Kill();
    EXPECT_FALSE(a.IsRunning());
    // Runs well past the original 1.0 s, so a tween that was only paused or still finished later
    // would be noticed.
    backend.RunFrames(20);
    EXPECT_EQ(t.Position().x, midway);
    EXPECT_EQ(completed, 0);

    Tween b = tween::MoveX(t, 10, 1.0f).OnComplete([&] { ++completed; });
    b.Kill(true);
    EXPECT_EQ(t.Position().x, 10.0f);
    EXPECT_EQ(completed, 1);
    b.Kill(true); // already gone: safe, does nothing
    // The handle no longer names a running tween, so this action must be dropped. Adding 100 would
    // tell it apart from a second run of the first action.
    b.OnComplete([&] { completed += 100; });
    EXPECT_EQ(completed, 1);
}

// KillAll returns how many tweens it ended, two each time here, and must leave the tween on the
// other object running in both forms.
TEST_F(TweenTest, KillAllOfATargetWithAndWithoutCompleting) {
    int completed = 0;
    GameObject& other = engine.CreateObject("other");
    Tween keep = tween::MoveX(other.GetTransform(), 5, 1.0f);
    tween::MoveX(t, 10, 1.0f).OnComplete([&] { ++completed; });
    tween::Scale(t, 2.0f, 1.0f).OnComplete([&] { ++completed; });
    EXPECT_EQ(tween::KillAll(t), 2);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(keep.IsRunning());

    tween::MoveX(t, 10, 1.0f).OnComplete([&] { ++completed; });
    tween::Scale(t, 2.0f, 1.0f).OnComplete([&] { ++completed; });
    EXPECT_EQ(tween::KillAll(object, true), 2) << "a GameObject's kill reaches its Transform's tweens";
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(t.Position().x, 10.0f);
    EXPECT_EQ(t.LocalScale(), glm::vec3(2.0f));
    EXPECT_TRUE(keep.IsRunning());
}

TEST_F(TweenTest, DestroyingTheTargetKillsItsTweensWithoutCompletion) {
    int completed = 0;
    float last = 0;
    Tween moving = tween::MoveX(t, 10, 1.0f).OnComplete([&] { ++completed; });
    // This tween is bound to the GameObject and the one above to its Transform, so both ways of
    // naming a target are covered by the one Destroy.
    Tween fading = tween::Fade(object, 1.0f, 0.0f, 1.0f, [&](float a) { last = a; }).OnComplete([&] { ++completed; });
    backend.Step();
    engine.Destroy(object);
    EXPECT_TRUE(moving.IsRunning()) << "still there until the frame ends";
    backend.Step();
    EXPECT_FALSE(moving.IsRunning());
    EXPECT_FALSE(fading.IsRunning());
    // Sampled after the step in which the object goes away. From here on the setter must not be
    // called again.
    const float frozen = last;
    backend.RunFrames(20);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(last, frozen);
    EXPECT_EQ(engine.Tweens().RunningCount(), 0u);
}

// The action runs while the system is going through its tweens, so both a kill and a start from
// inside it must leave that pass intact.
TEST_F(TweenTest, CompletionMayStartAndKillOtherTweens) {
    GameObject& other = engine.CreateObject("other");
    Tween victim = tween::MoveX(other.GetTransform(), 5, 10.0f);
    Tween chained;
    tween::MoveX(t, 1, 0.1f).OnComplete([&] {
        victim.Kill();
        // Starts from the x = 1 just reached. It lasts a single frame, yet must still run after
        // this step: a tween started during a pass gets its first advance in the next frame.
        chained = tween::MoveX(t, 2, 0.1f);
    });
    backend.Step();
    EXPECT_FALSE(victim.IsRunning());
    EXPECT_TRUE(chained.IsRunning());
    backend.Step();
    EXPECT_EQ(t.Position().x, 2.0f);
}

TEST_F(TweenTest, SwitchingToRealTimeKeepsTheProgressMade) {
    Tween tw = tween::MoveX(t, 10, 1.0f);
    backend.RunFrames(5);
    tw.SetRealTime();
    // With game time stopped, only the real clock can move the tween. The 0.5 s already made
    // count, so five more frames finish it; had the progress been lost it would need ten.
    engine.GetTime().SetTimeScale(0);
    backend.RunFrames(4);
    EXPECT_TRUE(tw.IsRunning());
    backend.Step();
    EXPECT_FALSE(tw.IsRunning());
    EXPECT_EQ(t.Position().x, 10.0f);
}

TEST_F(TweenTest, AnchorMoveWorksOnAnyRectShape) {
    // A type known only to this test, with no relation to RectTransform: deriving from Object and
    // having this getter and setter pair is enough for the anchor moves.
    struct FakeRect : Object {
        glm::vec2 Pos{100, 100};
        glm::vec2 AnchoredPosition() const { return Pos; }
        void SetAnchoredPosition(glm::vec2 p) { Pos = p; }
    } rect;
    // 0.25 s falls between frames, so the tween ends on the third, at 0.3 s, with x exactly 10 and
    // not beyond. The y of 100 must stay.
    tween::AnchorMoveX(rect, 10, 0.25f);
    backend.RunFrames(3);
    EXPECT_EQ(rect.Pos, glm::vec2(10, 100));
    tween::AnchorMove(rect, {-50, 0}, 0.5f);
    backend.RunFrames(5);
    EXPECT_EQ(rect.Pos, glm::vec2(-50, 0));
}

// Every way a move or scale can be written, halfway through: ease-out
// quadratic puts each three quarters of the way, on a root and on a child
// (of a parent at x = 10, scaled by 2).
TEST_F(TweenTest, MovesAndScalesOfEveryShapeAreAtTheEasedValueHalfway) {
    struct ShapeCase {
        const char* Name;
        std::function<void(Transform&)> Start;
        std::function<glm::vec3(Transform&)> Read;
        // The two differ only for world moves. The child starts at world x = 10, so Move to x = 4
        // stands at 10 + (4 - 10) * 0.75 = 5.5 halfway, against 3 on the root. Local moves and
        // scales ignore the parent and give the same value on both.
        glm::vec3 OnRoot, OnChild;
    };
    auto world = [](Transform& x) { return x.Position(); };
    const std::vector<ShapeCase> cases = {
        {"Move", [](Transform& x) { tween::Move(x, {4, 8, -4}, 1.0f); }, world, {3, 6, -3}, {5.5f, 6, -3}},
        {"MoveLocal", [](Transform& x) { tween::MoveLocal(x, {4, 0, 0}, 1.0f); },
         [](Transform& x) { return x.LocalPosition(); }, {3, 0, 0}, {3, 0, 0}},
        {"MoveZ", [](Transform& x) { tween::MoveZ(x, 8, 1.0f); }, world, {0, 0, 6}, {10, 0, 6}},
        {"Scale", [](Transform& x) { tween::Scale(x, 5.0f, 1.0f); }, [](Transform& x) { return x.LocalScale(); },
         {4, 4, 4}, {4, 4, 4}},
        {"MoveInRealTime", [](Transform& x) { tween::Move(x, {4, 0, 0}, 1.0f).SetRealTime(); }, world, {3, 0, 0},
         {5.5f, 0, 0}},
    };
    GameObject& parent = engine.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f));
    Transform& child = engine.CreateObject("child", &parent.GetTransform()).GetTransform();
    for (const auto& c : cases) {
        for (Transform* x : {&t, &child}) {
            SCOPED_TRACE(std::string(c.Name) + (x == &t ? " on a root" : " on a child"));
            x->SetLocalPosition(glm::vec3(0.0f));
            x->SetLocalScale(glm::vec3(1.0f));
            c.Start(*x);
            backend.RunFrames(5);
            EXPECT_THAT(c.Read(*x), Near(x == &t ? c.OnRoot : c.OnChild));
            // The tween is only half done, so it has to be removed before the next case starts on
            // the same Transform. The count of 1 also shows that each case made a single tween.
            EXPECT_EQ(tween::KillAll(*x), 1);
        }
    }
}

TEST_F(TweenTest, DestroyingATargetWithManyTweensEndsThemAllAndNoOthers) {
    constexpr int kTheirs = 40, kOthers = 40;
    GameObject& other = engine.CreateObject("other");
    struct Box : Object {
        float Value = 0;
    } box;
    int completed = 0;
    std::vector<Tween> theirs, others;
    // Interleaved, so the store holds the doomed among the kept.
    for (int i = 0; i < kTheirs; ++i) {
        // An action of the destroyed target that ran by mistake adds 1000, which cannot be
        // confused with the others' count of one each.
        theirs.push_back(tween::MoveX(t, 10, 1.0f).OnComplete([&] { completed += 1000; }));
        others.push_back(tween::MoveY(other.GetTransform(), 10, 0.5f).OnComplete([&] { ++completed; }));
    }
    for (int i = 0; i < kOthers - kTheirs; ++i) others.push_back(tween::Delay(0.5f, [&] { ++completed; }));
    Tween property = tween::Float(0, 1, 0.5f, [&](float v) { box.Value = v; }, &box).OnComplete([&] { ++completed; });
    backend.Step();
    engine.Destroy(object);
    // The object goes away at the end of this second frame. Its handles must report ended at once,
    // and RunningCount must already leave its tweens out, giving the 40 others plus the property
    // tween.
    backend.Step();
    for (const Tween& tw : theirs) EXPECT_FALSE(tw.IsRunning());
    for (const Tween& tw : others) EXPECT_TRUE(tw.IsRunning());
    EXPECT_EQ(engine.Tweens().RunningCount(), static_cast<size_t>(kOthers) + 1);
    // Brings the total to six frames, one more than the 0.5 s tweens need.
    backend.RunFrames(4);
    EXPECT_EQ(completed, kOthers + 1) << "every other tween completed, none of the destroyed target's";
    EXPECT_EQ(other.GetTransform().Position().y, 10.0f);
    EXPECT_EQ(box.Value, 1.0f);
    EXPECT_FALSE(property.IsRunning());
    EXPECT_EQ(engine.Tweens().RunningCount(), 0u);
}

// The delay is started first and so comes first in the pass. When it frees the box on the third
// frame, the setter later in that same pass must be skipped, so whether the target lives has to be
// checked just before each write and not once per frame.
TEST_F(TweenTest, ATargetDestroyedByAnEarlierActionIsNotWrittenLaterInTheSamePass) {
    struct Box : Object {
        float Value = 0;
    };
    auto box = std::make_unique<Box>();
    // A raw pointer, because the setter cannot go through box once that has been reset. It dangles
    // from the third frame on, which is why written must stay at 2.
    Box* seen = box.get();
    int written = 0;
    tween::Delay(0.3f, [&] { box.reset(); });
    Tween later = tween::Float(0, 1, 10.0f, [&](float v) {
        ++written;
        seen->Value = v; // freed memory, were it written after the reset
    }, box.get());
    backend.RunFrames(2);
    EXPECT_EQ(written, 2);
    backend.Step();
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(written, 2);
    EXPECT_FALSE(later.IsRunning());
    backend.RunFrames(3);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(engine.Tweens().RunningCount(), 0u);
}

// A slot is handed out again after a kill, so the index alone does not identify a tween. The two
// handles share an index yet must compare unequal, and calls through the old one must have no
// effect.
TEST_F(TweenTest, AHandleToAKilledTweenDoesNotReachTheTweenThatReusedItsSlot) {
    Tween old = tween::MoveX(t, 10, 1.0f);
    old.Kill();
    Tween reused = tween::MoveY(t, 10, 1.0f);
    EXPECT_EQ(reused.Index(), old.Index()) << "the freed slot is taken again";
    EXPECT_NE(reused, old);
    EXPECT_FALSE(old.IsRunning());
    EXPECT_TRUE(reused.IsRunning());
    // If this reached the new tween it would jump y to 10 and end it; the checks below look for
    // both.
    old.Kill(true);
    old.OnComplete([] { ADD_FAILURE() << "an old handle set the new tween's action"; });
    EXPECT_TRUE(reused.IsRunning());
    EXPECT_EQ(t.Position().y, 0.0f);
    backend.RunFrames(10);
    EXPECT_EQ(t.Position(), glm::vec3(0, 10, 0));
    EXPECT_EQ(tween::KillAll(t), 0);
}

TEST_F(TweenTest, ATweenKilledByItsOwnLastSetterEndsOnceAndFreesItsSlotOnce) {
    int completed = 0;
    // Declared before the tween so that the setter can capture it. The handle is assigned before
    // the first Step, which is when the setter first needs it.
    Tween self;
    self = tween::Float(0, 1, 0.1f, [&](float v) {
        // The tween lasts one frame, so its first write is already the end value, exactly 1. The
        // kill thus arrives between the last write and the completion, and the system must notice
        // it before it ends the tween itself.
        if (v == 1.0f) self.Kill();
    }).OnComplete([&] { ++completed; });
    backend.Step();
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(completed, 0) << "killed before its end was reached";
    EXPECT_EQ(engine.Tweens().RunningCount(), 0u);
    // Two tweens are needed to see the fault: a slot listed as free twice would go to both, and
    // killing one would then end the other.
    Tween a = tween::MoveX(t, 1, 1.0f), b = tween::MoveY(t, 1, 1.0f);
    EXPECT_NE(a.Index(), b.Index()) << "a slot freed twice would be handed out twice";
    a.Kill();
    EXPECT_TRUE(b.IsRunning());
}

TEST_F(TweenTest, ATweenSwitchedToGameTimeByAnEarlierActionIsWrittenOnTheGameClockThatFrame) {
    engine.GetTime().SetTimeScale(0.5f);
    Tween moving;
    // Must be started before the move, so that it fires earlier in the pass and the move is still
    // to be written that frame. It uses moving only when it fires, by which time the handle has
    // been assigned.
    tween::Delay(0.25f, [&] { moving.SetRealTime(false); });
    moving = tween::MoveX(t, 4, 1.0f).SetRealTime();
    // Four frames give 0.4 s of real time but only 0.2 s of game time, so the delay has not fired
    // and the move still follows the real clock.
    backend.RunFrames(4);
    EXPECT_NEAR(t.Position().x, 4 * TweenSystem::Ease(0.4f), 1e-4f);
    backend.Step(); // real 0.5 s, game 0.25 s: the delay fires first
    EXPECT_NEAR(t.Position().x, 4 * TweenSystem::Ease(0.5f), 1e-4f) << "the progress made in real time is kept";
    backend.Step();
    EXPECT_NEAR(t.Position().x, 4 * TweenSystem::Ease(0.55f), 1e-4f) << "and goes on at the game clock's pace";
}

// Moves are eased a block at a time: an action mid-block that grows the
// store (and so moves it) must leave the rest of the block written right.
TEST_F(TweenTest, AnActionThatGrowsTheStoreMidBlockLeavesTheOtherMovesExact) {
    constexpr int kMovers = 40, kStartedByTheAction = 300;
    std::vector<Transform*> movers;
    for (int i = 0; i < kMovers; ++i) {
        movers.push_back(&engine.CreateObject("mover").GetTransform());
        if (i == 5) {
            // Sits between the moves of the fifth and sixth movers and fires on frame 5, so five
            // moves come before the growth and thirty-five after it in the same pass.
            tween::Delay(0.5f, [&] {
                for (int k = 0; k < kStartedByTheAction; ++k) tween::Delay(10.0f, [] {});
            });
        }
        // Each mover gets its own end z, so a value written to the wrong Transform would be seen:
        // halfway, mover 8 must stand at (3, 0, 6).
        tween::Move(*movers.back(), {4, 0, static_cast<float>(i)}, 1.0f);
    }
    backend.RunFrames(5);
    // The delay that fired is gone, which leaves the 40 moves and the 300 delays it started.
    EXPECT_EQ(engine.Tweens().RunningCount(), static_cast<size_t>(kMovers + kStartedByTheAction));
    for (int i = 0; i < kMovers; ++i)
        EXPECT_THAT(movers[static_cast<size_t>(i)]->Position(), Near(glm::vec3(3, 0, 0.75f * static_cast<float>(i))))
            << "mover " << i;
    backend.RunFrames(5);
    for (int i = 0; i < kMovers; ++i)
        EXPECT_EQ(movers[static_cast<size_t>(i)]->Position(), glm::vec3(4, 0, static_cast<float>(i)));
}

// Sixteen moves of one lane with none ending are written straight, the
// rest one by one: the straight way must write what the other does, on
// roots, children, watched Transforms and clean parents alike, and hand the
// block to the general step on a frame one of its tweens ends or while a
// destroyed target's tweens wait to be dropped.
TEST_F(TweenTest, WholeBlocksOfOneLaneWriteWhatTheGeneralStepWrites) {
    struct LaneCase {
        const char* Name;
        std::function<Tween(Transform&, float)> Start;
        std::function<glm::vec3(Transform&)> Read;
        glm::vec3 Halfway, End;
        // Shows that children of a written Transform are brought up to date. For Move the rider is
        // at 3 + 1 = 4 in x; for Scale its parent stays at the origin with scale 4, so it is at
        // (4, 0, 0).
        glm::vec3 RiderHalfway; // a still child at (1, 0, 0) of a moved one
        glm::vec3 ChildHalfway; // the mover under a parent at x = 10
    };
    auto world = [](Transform& x) { return x.Position(); };
    const std::vector<LaneCase> cases = {
        {"Move", [](Transform& x, float d) { return tween::Move(x, {4, 8, -4}, d); }, world, {3, 6, -3}, {4, 8, -4},
         {4, 6, -3}, {5.5f, 6, -3}},
        {"MoveLocal", [](Transform& x, float d) { return tween::MoveLocal(x, {4, 8, -4}, d); },
         [](Transform& x) { return x.LocalPosition(); }, {3, 6, -3}, {4, 8, -4}, {4, 6, -3}, {3, 6, -3}},
        {"Scale", [](Transform& x, float d) { return tween::Scale(x, 5.0f, d); },
         [](Transform& x) { return x.LocalScale(); }, {4, 4, 4}, {5, 5, 5}, {4, 0, 0}, {4, 4, 4}},
    };
    // Counted in start order, the child and the rider's parent are among the first sixteen movers,
    // the watched one among the second, and the short and doomed ones among the third. Moving
    // these numbers changes which special cases share a block.
    constexpr size_t kMovers = 48, kChild = 7, kParent = 12, kWatched = 20, kShort = 33, kDoomed = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine& e = backend.GetEngine();
        Transform& holder = e.CreateObject("holder").GetTransform();
        holder.SetPosition({10, 0, 0}); // a world move of its child is not a local one
        std::vector<Transform*> movers;
        for (size_t i = 0; i < kMovers; ++i)
            movers.push_back(&e.CreateObject("mover", i == kChild ? &holder : nullptr).GetTransform());
        Transform& rider = e.CreateObject("rider", movers[kParent]).GetTransform();
        rider.SetLocalPosition({1, 0, 0});
        movers[kWatched]->SetWatched(true);
        int completed = 0;
        for (size_t i = 0; i < kMovers; ++i)
            c.Start(*movers[i], i == kShort ? 0.5f : 1.0f).OnComplete([&] { ++completed; });
        backend.RunFrames(2);
        // Destroyed after two frames, so its tween has to be dropped while its neighbours are
        // halfway through their run.
        e.Destroy(movers[kDoomed]->GetGameObject());
        // Three more frames make five in all: half of the 1.0 s tweens and the whole of the 0.5 s
        // one.
        for (int frame = 2; frame < 5; ++frame) {
            (void)rider.Position(); // the moved parent is clean again before each frame
            backend.Step();
        }
        EXPECT_EQ(completed, 1) << "the short one ended on its frame, alone";
        EXPECT_THAT(c.Read(*movers[kShort]), Near(c.End));
        EXPECT_THAT(rider.Position(), Near(c.RiderHalfway));
        for (size_t i = 0; i < kMovers; ++i) {
            if (i == kShort || i == kDoomed) continue;
            EXPECT_THAT(c.Read(*movers[i]), Near(i == kChild ? c.ChildHalfway : c.Halfway)) << "mover " << i;
        }
        backend.RunFrames(5);
        // 47 of 48: the short one from before and the 46 others that end on this tenth frame.
        EXPECT_EQ(completed, static_cast<int>(kMovers) - 1) << "all but the destroyed one's";
        for (size_t i = 0; i < kMovers; ++i) {
            if (i != kDoomed) {
                EXPECT_EQ(c.Read(*movers[i]), c.End) << "mover " << i;
            }
        }
        // The cases share one engine, so their objects are removed before the next case. The
        // doomed one was destroyed earlier and must not be touched again.
        for (size_t i = 0; i < kMovers; ++i)
            if (i != kDoomed) e.Destroy(movers[i]->GetGameObject());
        e.Destroy(holder.GetGameObject());
        backend.Step();
        EXPECT_EQ(e.Tweens().RunningCount(), 0u);
    }
}

// A setter that starts tweens may grow the store while it runs: the setter
// (a small one sits inside the store itself) must outlive that.
TEST_F(TweenTest, ASetterThatStartsTweensKeepsWhatItHoldsWhileTheStoreGrows) {
    constexpr int kStartedEachCall = 200;
    std::vector<int> calls;
    tween::Float(0, 1, 0.3f, [&calls](float) {
        for (int k = 0; k < kStartedEachCall; ++k) tween::Delay(10.0f, [] {});
        calls.push_back(static_cast<int>(calls.size())); // reads its capture after the store grew
    });
    // The setter runs on three frames and the fourth shows that it is not called again. Each call
    // records how many came before it, hence 0, 1, 2, and the 600 delays are all that is left
    // running.
    backend.RunFrames(4);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(engine.Tweens().RunningCount(), static_cast<size_t>(3 * kStartedEachCall));
}

// An engine torn down with tweens running (their targets die first) leaves
// no orphans behind: the next engine's pass looks up no target per frame.
TEST(TweenTeardownTest, AnEngineEndedWithTweensRunningLeavesNoOrphans) {
    const ObjectRegistry& registry = ObjectRegistry::Instance();
    // The registry is one instance for the whole process, so orphans left by an earlier test would
    // spoil the counts below. The test stops here if there are any.
    ASSERT_EQ(registry.OrphanedTweens(), 0u);
    {
        // Built in an inner scope instead of taken from the fixture, so that the engine is torn
        // down inside the test and the registry can be read afterwards.
        HeadlessBackend backend{0.1};
        Engine& engine = backend.GetEngine();
        for (int i = 0; i < 10; ++i) {
            GameObject& object = engine.CreateObject("mover");
            tween::Move(object.GetTransform(), {1, 2, 3}, 5.0f);
            tween::Fade(object, 1, 0, 5.0f, [](float) {});
        }
        engine.Destroy(*engine.Find("mover"));
        backend.Step();
        // Ten objects carry two tweens each. Find yields one of them, so its two tweens become
        // orphans and 18 of the 20 still count as running; the following step drops the two.
        EXPECT_EQ(registry.OrphanedTweens(), 2u) << "the destroyed one's, until the next pass";
        EXPECT_EQ(engine.Tweens().RunningCount(), 18u);
        backend.Step();
        EXPECT_EQ(registry.OrphanedTweens(), 0u);
    }
    // Eighteen tweens were still running when the scope closed. Teardown must take them off the
    // count itself, since no later pass of that engine will.
    EXPECT_EQ(registry.OrphanedTweens(), 0u);
}

} // namespace
