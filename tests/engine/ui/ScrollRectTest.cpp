/*
 * Drives a scroll view through a headless engine, frame by frame, and checks where its content
 * ends up. The content is moved directly by a normalized position, by pointer events, or by a
 * velocity that the following steps play out. Results are read from the content's anchored y and
 * from the view's own position and velocity. The expected numbers rest on frames of 1/60 s and on
 * 2000 units of hidden content, so changing the fixture's sizes means reworking them.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiInput.h"
#include "support/Pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// An 800 x 1000 viewport in the middle of the screen (y 460..1460) with an
// 800 x 3000 list pinned by its top: 2000 units of it are hidden, so the
// content's anchored y runs from 0 (top showing, position 1) to 2000
// (bottom showing, position 0).
class ScrollRectTest : public ::testing::Test {
protected:
    // The content is anchored and pivoted at its top centre, so its anchored y is the distance
    // scrolled from the top. It is created as a child of the view before SetContent, which refuses
    // content from elsewhere, and one frame runs before the test body.
    ScrollRectTest() {
        engine.CreateObject("event system").AddComponent<UiInput>();
        GameObject& canvas = engine.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        GameObject& view = engine.CreateObject("view", &canvas.GetTransform());
        RectTransform::Of(view).Place({0.5f, 0.5f}, {0, 0}, {800, 1000});
        view.AddComponent<Image>();
        view.AddComponent<RectMask>();
        scroll = &view.AddComponent<ScrollRect>();
        GameObject& contentObject = engine.CreateObject("content", &view.GetTransform());
        content = &RectTransform::Of(contentObject);
        content->Place({0.5f, 1}, {0, 0}, {800, 3000});
        content->SetPivot({0.5f, 1});
        scroll->SetContent(content);
        backend.Step();
    }

    float ContentY() const { return content->AnchoredPosition().y; }

    void Down(glm::vec2 at) { testing_support::Pointer(backend).Down(at); }
    void MoveTo(glm::vec2 at) { testing_support::Pointer(backend).MoveTo(at); }
    void Up(glm::vec2 at) { testing_support::Pointer(backend).Up(at); }

    // Order matters here: engine and input are references taken from backend, so backend must be
    // built first.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    Input& input = engine.GetInput();
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, NormalizedPositionPutsTheContentExactly) {
    std::vector<float> events;
    const Subscription s = scroll->ValueChanged.Subscribe([&](float v) { events.push_back(v); });
    struct Case {
        float Set;
        float ContentY;
        float Reads;
    };
    // Content y is (1 - position) * 2000, so 0.9 gives 200. Values outside 0..1 are clamped: 1.5
    // reads back as 1 and -2 as 0.
    const std::vector<Case> cases = {{1, 0, 1}, {0, 2000, 0}, {0.5f, 1000, 0.5f}, {0.25f, 1500, 0.25f}, {0.9f, 200, 0.9f},
                                     {1.5f, 0, 1}, {-2, 2000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Set);
        scroll->SetNormalizedPosition(c.Set);
        EXPECT_NEAR(ContentY(), c.ContentY, 1e-3f);
        EXPECT_NEAR(scroll->NormalizedPosition(), c.Reads, 1e-6f);
    }
    // One event per move; setting where it already is says nothing.
    EXPECT_EQ(events.size(), 6u);
    // The content starts at 1, so the first case raises no event; seven cases give six events, and
    // the second comes from 0.5.
    EXPECT_NEAR(events[1], 0.5f, 1e-6f);
    scroll->SetNormalizedPosition(0);
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(ScrollRectTest, ShortContentStaysAtTheTop) {
    // 600 units in a 1000-unit viewport hide nothing, so there is no range to divide by; the
    // position reads 1 even after 0 is set.
    content->SetSizeDelta({800, 600});
    scroll->SetNormalizedPosition(0);
    EXPECT_EQ(ContentY(), 0.0f);
    EXPECT_EQ(scroll->NormalizedPosition(), 1.0f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithTheFinger) {
    scroll->SetNormalizedPosition(0.5f);
    Down({540, 960});
    MoveTo({540, 990}); // the drag starts here: the threshold is not made up for
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_NEAR(ContentY(), 1000, 1e-3f);
    // Movement counts from 990, where the drag began, not from the press at 960: 1240 - 990 adds
    // 250 to 1000, and 840 takes 150 off it.
    MoveTo({540, 1240});
    EXPECT_NEAR(ContentY(), 1250, 1e-3f);
    MoveTo({540, 840});
    EXPECT_NEAR(ContentY(), 850, 1e-3f);
    // A still finger lets the speed die away before the release.
    backend.RunFrames(60);
    Up({540, 840});
    backend.RunFrames(5);
    EXPECT_NEAR(ContentY(), 850, 0.5f);
}

TEST_F(ScrollRectTest, AFlungListSlowsByTheDecelerationRateAndStopsOnAnExactFrame) {
    scroll->SetMovement(ScrollRect::MovementType::Clamped);
    scroll->SetNormalizedPosition(0.5f);
    const float v0 = 600;
    const float dt = 1.0f / 60.0f;
    scroll->SetVelocity(v0);
    // The speed decays before it moves the content, so the first frame already coasts at about
    // 580, not 600.
    backend.Step();
    EXPECT_FLOAT_EQ(scroll->Velocity(), v0 * std::pow(0.135f, dt));
    // v(n) = v0 * 0.135^(n/60) drops below 1 unit a second on frame 192.
    backend.RunFrames(190);
    EXPECT_GT(scroll->Velocity(), 0.0f);
    backend.Step();
    EXPECT_EQ(scroll->Velocity(), 0.0f);
    // The distance coasted is the sum of a geometric series: sum v0 q^k dt for k = 1..191.
    const double q = std::pow(0.135, 1.0 / 60.0);
    // This comes to about 294 units, ending near 1294 and well short of the end at 2000, so
    // clamping plays no part. Frame 192 sets the speed to zero and adds no distance.
    const double distance = v0 * dt * (q - std::pow(q, 192)) / (1 - q);
    EXPECT_NEAR(ContentY(), 1000 + distance, 0.5);
    const float rest = ContentY();
    backend.RunFrames(30);
    EXPECT_EQ(ContentY(), rest);
}

TEST_F(ScrollRectTest, CoastingStartsTheFrameAfterRelease) {
    scroll->SetNormalizedPosition(0.5f);
    Down({540, 960});
    MoveTo({540, 990});
    for (int i = 1; i <= 5; ++i) MoveTo({540, 990 + 20.0f * i});
    // The release goes straight to Input and a single step follows, so the content is read on the
    // release frame itself: 1000 plus five moves of 20, with no coasting yet.
    input.PointerUp({540, 1090});
    backend.Step();
    const float atRelease = ContentY();
    EXPECT_NEAR(atRelease, 1100, 1e-3f);
    EXPECT_GT(scroll->Velocity(), 0.0f);
    const float speed = scroll->Velocity();
    backend.Step();
    EXPECT_NEAR(ContentY(), atRelease + speed * std::pow(0.135f, 1.0f / 60) / 60, 1e-3f);
}

TEST_F(ScrollRectTest, AHardFlingPastTheEndSpringsBackAndRestsOnIt) {
    scroll->SetNormalizedPosition(0.1f); // 1800: close to the bottom end
    scroll->SetVelocity(3000);
    bool overshot = false;
    int frames = 0;
    // Runs until the speed is exactly zero. The limit of 300 ends the loop if that never happens.
    while (frames < 300 && (scroll->Velocity() != 0.0f || frames < 2)) {
        backend.Step();
        overshot = overshot || ContentY() > 2000;
        ++frames;
    }
    EXPECT_TRUE(overshot);
    EXPECT_LT(frames, 120); // settled within 2 s
    // Exact equality needs the spring to finish on the end itself; coming very near it would not
    // pass.
    EXPECT_EQ(ContentY(), 2000.0f);
    EXPECT_EQ(scroll->NormalizedPosition(), 0.0f);
    backend.RunFrames(10);
    EXPECT_EQ(ContentY(), 2000.0f);
}

TEST_F(ScrollRectTest, AClampedFlingStopsAtTheEndWithoutPassingIt) {
    scroll->SetMovement(ScrollRect::MovementType::Clamped);
    scroll->SetNormalizedPosition(0.1f);
    scroll->SetVelocity(3000);
    // Deceleration alone would leave about 55 of the 3000 after these 120 frames, so the zero
    // speed below comes from reaching the end.
    for (int i = 0; i < 120; ++i) {
        backend.Step();
        ASSERT_LE(ContentY(), 2000.0f);
    }
    EXPECT_EQ(ContentY(), 2000.0f);
    EXPECT_EQ(scroll->Velocity(), 0.0f);
}

TEST_F(ScrollRectTest, PullingPastTheTopStretchesLessThanTheFingerThenSpringsBack) {
    Down({540, 960});
    MoveTo({540, 930});
    // The drag begins at 930 with the content at 0, so a finger at 830 asks for -100, and the
    // content must follow by less than that.
    MoveTo({540, 830}); // 100 past the top
    const float pulled100 = ContentY();
    MoveTo({540, 730}); // 200 past it
    const float pulled200 = ContentY();
    EXPECT_LT(pulled100, 0.0f);
    EXPECT_GT(pulled100, -100.0f);
    EXPECT_LT(pulled200, pulled100);
    EXPECT_GT(pulled200 - pulled100, -100.0f); // each further pixel pulls it less
    Up({540, 730});
    // The content has to be back at rest on the top before the clamped half below, which repeats
    // the pull from there.
    EXPECT_TRUE(backend.RunUntil([&] { return ContentY() == 0.0f && scroll->Velocity() == 0.0f; }, 1.0));
    EXPECT_EQ(scroll->NormalizedPosition(), 1.0f);

    scroll->SetMovement(ScrollRect::MovementType::Clamped);
    Down({540, 960});
    MoveTo({540, 930});
    MoveTo({540, 730});
    EXPECT_EQ(ContentY(), 0.0f);
    Up({540, 730});
}

TEST_F(ScrollRectTest, ContentOutsideItsViewportIsRefusedWithAWarning) {
    LogCapture log;
    // Created without a parent, so it is not a child of the view; the position set later must
    // leave it where it was.
    GameObject& elsewhere = engine.CreateObject("elsewhere");
    scroll->SetContent(&RectTransform::Of(elsewhere));
    scroll->SetNormalizedPosition(0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "child of its viewport"));
    EXPECT_EQ(elsewhere.GetComponent<RectTransform>()->AnchoredPosition(), glm::vec2(0.0f));
}

} // namespace
