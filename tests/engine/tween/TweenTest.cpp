#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

MATCHER_P(Near, expected, "") { return glm::all(glm::epsilonEqual(arg, expected, 1e-4f)); }

class TweenTest : public ::testing::Test {
protected:
    HeadlessBackend backend{0.1};
    Engine& engine = backend.GetEngine();
    GameObject& object = engine.CreateObject("target");
    Transform& t = object.GetTransform();
};

// Every kind: running on the frame before its duration is up, at its end
// value exactly on the frame it is up, completion action run once.
struct KindCase {
    const char* Name;
    std::function<Tween(Transform&)> Start;
    std::function<bool(Transform&)> AtEnd;
};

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
        t.SetLocalPosition({1, 1, 1});
        t.SetLocalRotation(glm::quat(1, 0, 0, 0));
        t.SetLocalScale(glm::vec3(1.0f));
        int completed = 0;
        Tween tw = c.Start(t).OnComplete([&] { ++completed; });
        backend.RunFrames(4);
        EXPECT_TRUE(tw.IsRunning());
        EXPECT_EQ(completed, 0);
        backend.Step();
        EXPECT_FALSE(tw.IsRunning());
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(c.AtEnd(t));
        backend.Step();
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, ValuesFollowTheDefaultEaseOut) {
    Tween tw = tween::MoveX(t, 10, 1.0f);
    backend.RunFrames(5); // half the time: ease-out quad gives 0.75
    EXPECT_NEAR(t.Position().x, 7.5f, 1e-4f);
    EXPECT_NEAR(tw.Elapsed(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(tw.Duration(), 1.0f);
}

TEST_F(TweenTest, PunchAndShakeMoveAwayBeforeReturning) {
    tween::PunchScale(t, glm::vec3(0.5f), 1.0f, 1, 1);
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

TEST_F(TweenTest, AnchorShakeMovesOnlyTheNamedAxisAlongsideASlideAndEndsWhereItRested) {
    RectTransform& rect = RectTransform::Of(object);
    rect.SetAnchoredPosition({100, 50});
    tween::Float(
        50, 150, 1.0f,
        [&](float y) {
            rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
        },
        &rect);
    Tween shake = tween::AnchorShake(rect, 1.0f, {30, 0}, 10, 0, true);
    float farthest = 0;
    for (int i = 0; i < 9; ++i) {
        backend.Step();
        const float off = std::fabs(rect.AnchoredPosition().x - 100.0f);
        EXPECT_LE(off, 30.0f);
        farthest = std::max(farthest, off);
    }
    EXPECT_GT(farthest, 5.0f);
    EXPECT_GT(rect.AnchoredPosition().y, 50.0f) << "the slide of y runs on under the shake";
    backend.Step();
    EXPECT_FALSE(shake.IsRunning());
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(100, 150));
}

TEST_F(TweenTest, LinearPathPassesThroughItsWaypoints) {
    // Equal legs, so with an even speed each waypoint is reached at a known
    // eased progress: leg k ends where ease(u) = k / 4.
    const std::vector<glm::vec3> way = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    std::vector<glm::vec3> seen;
    Tween tw = tween::Path(t, way, 10.0f, PathType::Linear);
    backend.SetFrameSeconds(0.001);
    for (int i = 0; i < 10000 && tw.IsRunning(); ++i) {
        backend.Step();
        seen.push_back(t.Position());
    }
    for (const glm::vec3& w : way) {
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
    tween::Int64(0, 5'000'000'000LL, 0.3f, [&](int64_t x) { n = x; });
    tween::Vec2({0, 0}, {-50, 0}, 0.3f, [&](glm::vec2 x) { v = x; });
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

TEST_F(TweenTest, KillByHandleWithAndWithoutCompleting) {
    int completed = 0;
    Tween a = tween::MoveX(t, 10, 1.0f).OnComplete([&] { ++completed; });
    backend.RunFrames(2);
    const float midway = t.Position().x;
    a.Kill();
    EXPECT_FALSE(a.IsRunning());
    backend.RunFrames(20);
    EXPECT_EQ(t.Position().x, midway);
    EXPECT_EQ(completed, 0);

    Tween b = tween::MoveX(t, 10, 1.0f).OnComplete([&] { ++completed; });
    b.Kill(true);
    EXPECT_EQ(t.Position().x, 10.0f);
    EXPECT_EQ(completed, 1);
    b.Kill(true); // already gone: safe, does nothing
    b.OnComplete([&] { completed += 100; });
    EXPECT_EQ(completed, 1);
}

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
    Tween fading = tween::Fade(object, 1.0f, 0.0f, 1.0f, [&](float a) { last = a; }).OnComplete([&] { ++completed; });
    backend.Step();
    engine.Destroy(object);
    EXPECT_TRUE(moving.IsRunning()) << "still there until the frame ends";
    backend.Step();
    EXPECT_FALSE(moving.IsRunning());
    EXPECT_FALSE(fading.IsRunning());
    const float frozen = last;
    backend.RunFrames(20);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(last, frozen);
    EXPECT_EQ(engine.Tweens().RunningCount(), 0u);
}

TEST_F(TweenTest, CompletionMayStartAndKillOtherTweens) {
    GameObject& other = engine.CreateObject("other");
    Tween victim = tween::MoveX(other.GetTransform(), 5, 10.0f);
    Tween chained;
    tween::MoveX(t, 1, 0.1f).OnComplete([&] {
        victim.Kill();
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
    engine.GetTime().SetTimeScale(0);
    backend.RunFrames(4);
    EXPECT_TRUE(tw.IsRunning());
    backend.Step();
    EXPECT_FALSE(tw.IsRunning());
    EXPECT_EQ(t.Position().x, 10.0f);
}

TEST_F(TweenTest, AnchorMoveWorksOnAnyRectShape) {
    struct FakeRect : Object {
        glm::vec2 Pos{100, 100};
        glm::vec2 AnchoredPosition() const { return Pos; }
        void SetAnchoredPosition(glm::vec2 p) { Pos = p; }
    } rect;
    tween::AnchorMoveX(rect, 10, 0.25f);
    backend.RunFrames(3);
    EXPECT_EQ(rect.Pos, glm::vec2(10, 100));
    tween::AnchorMove(rect, {-50, 0}, 0.5f);
    backend.RunFrames(5);
    EXPECT_EQ(rect.Pos, glm::vec2(-50, 0));
}

} // namespace
