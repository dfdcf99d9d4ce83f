/*
 * Checks the vertical arc that TweenExtensions computes and the tween that carries an object along
 * it. The waypoints of VerticalArc are compared with a separately computed cubic Bezier and with
 * worked numbers, without running any frames. DOMoveBizierVertical is then stepped through the
 * headless backend to see where the object is, when the tween stops and how often the completion
 * callback fires. A step lasts 0.05 s, so a 0.5 s tween should end on the 10th step and a 0.75 s
 * one on the 15th. Each test gets a fresh engine and mover, but cases looped inside one test share
 * that mover and put it back at the start first.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "game/motion/TweenExtensions.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

using game::TweenExtensions;

namespace {

// The curve by repeated interpolation, in double precision: a different road
// to the same points, so the sampled waypoints can be checked against it.
glm::dvec3 DeCasteljau(double t, glm::dvec3 p0, glm::dvec3 p1, glm::dvec3 p2, glm::dvec3 p3) {
    // Three rounds of interpolation take four points to three, two and one. At t = 0 the result is
    // p0 and at t = 1 it is p3.
    const glm::dvec3 a = glm::mix(p0, p1, t), b = glm::mix(p1, p2, t), c = glm::mix(p2, p3, t);
    const glm::dvec3 d = glm::mix(a, b, t), e = glm::mix(b, c, t);
    return glm::mix(d, e, t);
}

struct Arc {
    glm::vec3 Start, End;
    bool UpSide;
    float Kof;
};

// Every waypoint of `arc` from the reference curve: k / 49 for the first 49,
// the end itself last.
std::array<glm::dvec3, 50> Reference(const Arc& arc) {
    // The bulge goes towards negative y when UpSide is true and towards positive y when it is
    // false. The control point near the end is pushed out by twice Kof, the one near the start by
    // Kof, which makes the arc lopsided.
    const glm::dvec3 d = arc.UpSide ? glm::dvec3(0, -1, 0) : glm::dvec3(0, 1, 0);
    const glm::dvec3 s(arc.Start), e(arc.End);
    std::array<glm::dvec3, 50> out;
    for (int k = 0; k < 49; ++k)
        out[static_cast<size_t>(k)] = DeCasteljau(k / 49.0, s, s + d * double(arc.Kof), e + d * (2.0 * arc.Kof), e);
    out[49] = e;
    return out;
}

class TweenExtensionsTest : public ::testing::Test {
protected:
    // Members are built in this order: the engine reference comes from the backend and the mover
    // lives in that engine, so the backend has to stay first.
    engine::HeadlessBackend backend{0.05};
    engine::Engine& engine = backend.GetEngine();
    engine::Transform& t = engine.CreateObject("mover").GetTransform();
};

TEST_F(TweenExtensionsTest, WaypointsFollowTheCurveAndEndExactly) {
    // In the last case start and end coincide, so the height above them is 2 * 3t(1 - t^2): the
    // path climbs about 2.31 and returns to the same point.
    const Arc arcs[] = {
        {{0, 0, 0}, {4, 0, 0}, false, 1.0f},             // the lopsided example
        {{1, 2, -1}, {-2, 0.5f, 3}, true, 0.8f},         // bent downward, between heights
        {{-2.3f, 0.9f, 4.2f}, {0.4f, 0.55f, 0.1f}, false, 0.25f}, // a piece's flight into hands
        {{3, 1, 3}, {3, 1, 3}, false, 2.0f},             // there and back up
    };
    for (const Arc& arc : arcs) {
        SCOPED_TRACE(testing::Message() << "kof " << arc.Kof << (arc.UpSide ? " down" : " up"));
        const auto way = TweenExtensions::VerticalArc(arc.Start, arc.End, arc.UpSide, arc.Kof);
        const auto expected = Reference(arc);
        ASSERT_EQ(way.size(), 50u);
        // The two ends are compared exactly; the samples between them get a tolerance of 1e-5 per
        // component, since the waypoints are floats and the reference is double.
        EXPECT_EQ(way.front(), arc.Start);
        EXPECT_EQ(way.back(), arc.End);
        for (size_t k = 0; k < way.size(); ++k)
            EXPECT_TRUE(glm::all(glm::epsilonEqual(glm::dvec3(way[k]), expected[k], 1e-5))) << "waypoint " << k;
    }
}

TEST_F(TweenExtensionsTest, TheExampleArcPeaksPastTheMiddleAndStopsShortBeforeTheEnd) {
    const auto up = TweenExtensions::VerticalArc({0, 0, 0}, {4, 0, 0}, false, 1.0f);
    const auto down = TweenExtensions::VerticalArc({0, 0, 0}, {4, 0, 0}, true, 1.0f);
    size_t highest = 0;
    // Both ends are left out because their height is 0 and would fail the strict comparisons.
    for (size_t k = 1; k + 1 < up.size(); ++k) {
        EXPECT_GT(up[k].y, 0.0f) << k;
        EXPECT_LT(down[k].y, 0.0f) << k;
        EXPECT_EQ(down[k].y, -up[k].y) << k;
        if (up[k].y > up[highest].y) highest = k;
    }
    // The end's control point lies twice as far out, so the top comes late:
    // the 29th waypoint, t = 28/49.
    EXPECT_EQ(highest, 28u);
    // With Kof 1 the height is 3t(1 - t^2), which peaks at t = 0.577, or 28.3 steps of 1/49. At t
    // = 28/49 that gives 1.1545, and x = 4(3t^2 - 2t^3) gives 2.4257.
    EXPECT_NEAR(up[28].x, 2.42566f, 1e-4f);
    EXPECT_NEAR(up[28].y, 1.15452f, 1e-4f);
    // The 49th waypoint is the last sample, t = 48/49, still short of the end.
    EXPECT_NEAR(up[48].x, 3.99504f, 1e-4f);
    EXPECT_NEAR(up[48].y, 0.118734f, 1e-4f);
    EXPECT_EQ(up[49], glm::vec3(4, 0, 0));
    // It leaves along its direction and comes in against it.
    EXPECT_EQ(up[1].x < 0.05f, true);
    // At t = 1/49 the height is already about 0.061 while x is about 0.005, so the path starts out
    // almost vertically.
    EXPECT_GT(up[1].y, up[1].x);
}

TEST_F(TweenExtensionsTest, WithNoBulgeTheObjectMovesStraightAndLandsOnTheEnd) {
    const glm::vec3 start(1, 2, 3), end(4, -2, 3);
    t.SetPosition(start);
    for (const glm::vec3& w : TweenExtensions::VerticalArc(start, end, false, 0.0f)) {
        // Projects the waypoint on the segment as a fraction of its length, here with a squared
        // length of 25. Only straightness is checked: with Kof 0 the waypoints follow 3t^2 - 2t^3
        // and so bunch up at both ends.
        const float along = glm::dot(w - start, end - start) / glm::dot(end - start, end - start);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(w, start + along * (end - start), 1e-5f)));
    }
    int calls = 0;
    engine::Tween tw = TweenExtensions::DOMoveBizierVertical(t, end, 0.5f, false, 0.0f, [&] { ++calls; });
    // Nine steps reach 0.45 s, so the tween must still be running after each of them.
    for (int frame = 1; frame < 10; ++frame) {
        backend.Step();
        const glm::vec3 p = t.Position();
        const float along = glm::dot(p - start, end - start) / glm::dot(end - start, end - start);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(p, start + along * (end - start), 1e-5f))) << "frame " << frame;
        EXPECT_TRUE(tw.IsRunning());
    }
    backend.Step(); // 0.5 s
    EXPECT_EQ(t.Position(), end);
    EXPECT_FALSE(tw.IsRunning());
    EXPECT_EQ(calls, 1);
    // Further frames after the end must not fire the callback a second time.
    backend.RunFrames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenExtensionsTest, TheTweenRidesTheArcAndCompletesOnItsLastFrame) {
    struct Case {
        const char* Name;
        engine::PathType Type;
    };
    for (const Case c : {Case{"linear", engine::PathType::Linear}, Case{"curved", engine::PathType::CatmullRom}}) {
        SCOPED_TRACE(c.Name);
        t.SetPosition({0, 0, 0});
        bool done = false;
        float highest = 0;
        engine::Tween tw = TweenExtensions::DOMoveBizierVertical(t, {4, 0, 0}, 0.75f, false, 1.0f, [&] { done = true; }, c.Type);
        // Fourteen steps reach 0.70 s, one short of the end, so the callback must not have fired
        // yet.
        for (int frame = 1; frame < 15; ++frame) {
            backend.Step();
            highest = std::max(highest, t.Position().y);
            EXPECT_FALSE(done) << "frame " << frame;
        }
        backend.Step(); // 0.75 s
        EXPECT_TRUE(done);
        EXPECT_FALSE(tw.IsRunning());
        EXPECT_EQ(t.Position(), glm::vec3(4, 0, 0));
        // The true peak is about 1.155. The window leaves room for frames that miss the top and
        // for the different ways the two path types join the waypoints.
        EXPECT_GT(highest, 1.0f);
        EXPECT_LT(highest, 1.2f);
    }
}

TEST_F(TweenExtensionsTest, TheReturnedTweenTakesItsCallersCompletionAndCanBeKilled) {
    struct Case {
        const char* Name;
        bool WithCallback;
        bool CallerCompletion;
        bool Kill;
        int Callbacks;
        int CallerCalls;
    };
    const Case cases[] = {
        {"no callback", false, false, false, 0, 0},
        {"callback", true, false, false, 1, 0},
        {"the caller's own completion replaces it", true, true, false, 0, 1},
        {"killed", true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        t.SetPosition({0, 0, 0});
        int callbacks = 0, callerCalls = 0;
        std::function<void()> callback;
        if (c.WithCallback) callback = [&] { ++callbacks; };
        engine::Tween tw = TweenExtensions::DOMoveBizierVertical(t, {1, 0, 1}, 0.2f, false, 0.5f, callback);
        // A completion set on the returned tween takes the place of the callback passed in, so
        // that case expects 0 callbacks and 1 caller call.
        if (c.CallerCompletion) tw.OnComplete([&] { ++callerCalls; });
        backend.Step();
        // One step of 0.05 s into a 0.2 s move, the object has left the start but is still short
        // of the end, which the inequality below relies on.
        if (c.Kill) tw.Kill();
        backend.RunFrames(10);
        EXPECT_EQ(callbacks, c.Callbacks);
        EXPECT_EQ(callerCalls, c.CallerCalls);
        EXPECT_FALSE(tw.IsRunning());
        if (c.Kill) {
            EXPECT_NE(t.Position(), glm::vec3(1, 0, 1));
        } else {
            EXPECT_EQ(t.Position(), glm::vec3(1, 0, 1));
        }
    }
}

TEST_F(TweenExtensionsTest, DestroyingTheMoverEndsTheArcWithoutItsCallback) {
    // Uses an object of its own, so the fixture's reference to the mover stays valid. The 20
    // frames after the destruction cover 1 s, twice the tween's length.
    engine::GameObject& other = engine.CreateObject("doomed");
    int calls = 0;
    engine::Tween tw = TweenExtensions::DOMoveBizierVertical(other.GetTransform(), {2, 0, 0}, 0.5f, false, 1.0f, [&] { ++calls; });
    backend.Step();
    engine.Destroy(other);
    backend.RunFrames(20);
    EXPECT_FALSE(tw.IsRunning());
    EXPECT_EQ(calls, 0);
}

} // namespace
