// The GL driver brought up on a thread of its own while the window opens:
// it really draws, and it ends whenever it is let go. (Every window the
// client tests open has one beside it; ContextLossTest draws in a context
// made after it ended.)
#include "engine/backend/sdl_gles/GlDriverWarmup.h"

#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* NoSurfacelessDisplay = "no display without a window system here";

// The driver's libraries stay loaded and its leftovers reach the leak
// checker with no name, so these run where the drawing tests run.
#define DRAW_HERE_OR_IN_CHILD()                                                                               \
    testing_support::TempFolder folder;                                                                       \
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(folder.Path());         \
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;             \
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return

TEST(GlDriverWarmupTest, DrawsItsPixelWhereEglHasADisplayWithoutWindows) {
    DRAW_HERE_OR_IN_CHILD();
    engine::GlDriverWarmup warmup;
    const std::string outcome = warmup.Outcome();
    if (outcome == NoSurfacelessDisplay) GTEST_SKIP() << "this EGL offers no surfaceless display";
    EXPECT_EQ(outcome, "drawn");
    EXPECT_EQ(warmup.Outcome(), "drawn") << "asked again, the same answer";
}

TEST(GlDriverWarmupTest, LetGoAtAnyPointItEndsWithoutBeingWaitedFor) {
    DRAW_HERE_OR_IN_CHILD();
    { engine::GlDriverWarmup never; } // gone at once, never released: its end releases it
    {
        engine::GlDriverWarmup early;
        early.Release(); // before it got anywhere
        early.Release(); // twice is once
        EXPECT_FALSE(early.Outcome().empty());
    }
    engine::GlDriverWarmup late;
    EXPECT_FALSE(late.Outcome().empty());
    late.Release();
}

} // namespace
