/*
 * Runs the frame-rate readout on a headless engine whose frame time is fixed by the test, so each
 * reading can be worked out by hand. The base fixture builds the canvas and the counter at 8
 * frames a second, and a derived one passes in another rate. Tests step the backend and read the
 * counter, its label object and its style.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/FPSCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::FPSCounter;

// The readout on an overlay canvas, at a frame time that is exact in binary.
class FPSCounterTest : public ::testing::Test {
protected:
    // An exact frame time makes the summed clock land right on the half-second limits, which the
    // boundary readings rely on.
    explicit FPSCounterTest(double frameSeconds = 0.125) {
        engine::HeadlessBackend::Options o;
        o.FrameSeconds = frameSeconds;
        o.Version = "1.4.2";
        backend = std::make_unique<engine::HeadlessBackend>(o);
        engine::GameObject& canvas = backend->GetEngine().CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::RectTransform::Of(canvas);
        engine::GameObject& object = backend->GetEngine().CreateObject("FPSCounter", &canvas.GetTransform());
        engine::RectTransform::Of(object).Stretch();
        counter = &object.AddComponent<FPSCounter>();
    }
    std::unique_ptr<engine::HeadlessBackend> backend;
    FPSCounter* counter = nullptr;
};

TEST_F(FPSCounterTest, CountsTheFramesOfEachHalfSecondOnceItHasPassed) {
    // Starts in the first frame (t = 0.125): the first period ends after 0.625,
    // and a frame counts only once the clock is past it.
    const std::vector<std::pair<int, int>> readings = {{1, 0}, {5, 0}, {6, 12}, {9, 12}, {10, 8}, {14, 8}, {15, 8}};
    int frame = 0;
    for (const auto& [at, fps] : readings) {
        while (frame < at) {
            backend->Step();
            ++frame;
        }
        EXPECT_EQ(counter->CurrentFPS(), fps) << "after frame " << at;
    }
}

class SixtyFourFramesTest : public FPSCounterTest {
protected:
    SixtyFourFramesTest() : FPSCounterTest(1.0 / 64.0) {}
};

TEST_F(SixtyFourFramesTest, ASteadyRateReadsItselfAndTheLabelCarriesTheVersion) {
    // Three seconds cover several periods; a full one holds 32 frames, and 32 / 0.5 is 64.
    backend->RunFrames(64 * 3);
    EXPECT_EQ(counter->CurrentFPS(), 64);
    EXPECT_EQ(counter->Label(), "64 v1.4.2");
    auto* label = backend->GetEngine().Find("FPS")->GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText(), "64 v1.4.2");
}

TEST_F(FPSCounterTest, TheReadoutIsRedAtTheLowerLeftSizedFromTheScreenHeight) {
    backend->Step();
    const engine::TextStyle& style = counter->Style();
    EXPECT_EQ(style.Size, 48.0f) << "1920 x 0.025, fraction cut off";
    EXPECT_EQ(style.Color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(style.Horizontal, engine::HorizontalAlignment::Left);
    EXPECT_EQ(style.Vertical, engine::VerticalAlignment::Bottom);
    // The label's box spans the full screen height, so it is the bottom alignment that puts the
    // text low.
    const auto corners = engine::RectTransform::Of(*backend->GetEngine().Find("FPS")).WorldCorners();
    EXPECT_FLOAT_EQ(corners[0].x, 40.0f);
    EXPECT_FLOAT_EQ(corners[0].y, 0.0f);
    EXPECT_FLOAT_EQ(corners[1].y, 1920.0f);
}

} // namespace
