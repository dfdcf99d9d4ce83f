#include "engine/backend/sdl_gles/SdlBackend.h"

#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The samples a picture gets are the ones granted, whoever chose them: a
// screenshot left to the default keeps the game's smooth edges even where
// GL draws on the processor, and an explicit count is kept.
TEST(SdlBackendSamplesTest, HiddenPicturesKeepSmoothEdgesUnlessToldAndReportWhatTheyGot) {
    testing_support::TempFolder folder;
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(folder.Path());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;

    EXPECT_EQ(engine::SdlBackend::DefaultSamples(true), 4);
    EXPECT_EQ(engine::SdlBackend::DefaultSamples(false),
              engine::SdlBackend::DrawsInSoftware() ? engine::SdlBackend::SoftwareSamples : 4);
    const struct {
        int Asked, Granted;
    } cases[] = {{-1, 4}, {0, 0}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Asked);
        engine::SdlBackend::Options options;
        options.WindowSize = {64, 64};
        options.Hidden = true;
        options.Samples = c.Asked;
        options.DataFolder = folder.Path();
        std::string error;
        auto backend = engine::SdlBackend::Create(options, error);
        ASSERT_TRUE(backend) << error;
        EXPECT_EQ(backend->Samples(), c.Granted);
        EXPECT_TRUE(backend->Frame(1.0 / 60.0, false)) << "a frame stepped and not drawn";
        EXPECT_EQ(backend->FramesDrawn(), 0u);
        EXPECT_TRUE(backend->Frame(1.0 / 60.0));
        EXPECT_EQ(backend->FramesDrawn(), 1u);
        EXPECT_EQ(backend->ReadPixels().size(), 64u * 64u * 4u);
    }
}

} // namespace
