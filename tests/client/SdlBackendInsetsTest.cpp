/*
 * Follows safe area insets from two sources, the backend's options and the process-wide device
 * report, into the platform that the game asks. Frame is the point where a waiting report is taken
 * over, so each check stands on a known side of a Frame call. The frames are stepped without
 * drawing, since only the values matter here.
 */
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/platform/ReportedInsets.h"

#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using engine::Platform;

// The insets a phone's activity reports, from its own thread and at any
// time, are the platform's from the next frame on; until one comes, the
// command line's stand.
TEST(SdlBackendInsetsTest, TheDevicesReportReplacesTheStartingInsetsAtTheNextFrame) {
    testing_support::TempFolder folder;
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(folder.Path());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;

    engine::ReportedInsets& device = engine::ReportedInsets::Device();
    device.TakeNew(); // nothing earlier in this process counts
    engine::SdlBackend::Options options;
    options.WindowSize = {180, 320};
    options.Hidden = true;
    options.DataFolder = folder.Path();
    options.SafeArea = {12, 0, 6, 0};
    std::string error;
    auto backend = engine::SdlBackend::Create(options, error);
    ASSERT_TRUE(backend) << error;
    engine::SdlPlatform& platform = backend->GetPlatform();
    ASSERT_TRUE(backend->Frame(1.0 / 60.0, false));
    EXPECT_EQ(platform.SafeAreaInsets(), (Platform::Insets{12, 0, 6, 0})) << "no report: the options' insets";

    // Joined at once, so the report is complete before the next check: if the old insets still
    // stand, it is because no frame has run, not by luck of timing.
    std::thread([&] { device.Report({40, 3, 24, 5}); }).join();
    EXPECT_EQ(platform.SafeAreaInsets(), (Platform::Insets{12, 0, 6, 0})) << "a report waits for the game's thread";
    ASSERT_TRUE(backend->Frame(1.0 / 60.0, false));
    EXPECT_EQ(platform.SafeAreaInsets(), (Platform::Insets{40, 3, 24, 5}));
    const Platform::Area area = platform.InterfaceArea();
    // The insets run top, right, bottom, left, and y counts up from the bottom, so Min is left 5
    // and bottom 24, and Max is 177 and 280.
    EXPECT_EQ(area.Min, glm::vec2(5, 24));
    EXPECT_EQ(area.Max(), glm::vec2(180 - 3, 320 - 40));

    // With no new report, this frame must not fall back to the options' insets.
    ASSERT_TRUE(backend->Frame(1.0 / 60.0, false));
    EXPECT_EQ(platform.SafeAreaInsets(), (Platform::Insets{40, 3, 24, 5})) << "kept until the next report";
}

} // namespace
