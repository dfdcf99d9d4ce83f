// The window's icon, given once the window is open (it is painted beside the
// window's opening).
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/core/Log.h"

#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// All cases go to one backend, so a refused icon must leave the window fit to take the next one,
// and the frame at the end must still step and draw.
TEST(SdlBackendIconTest, APictureOfTheWrongSizeIsRefusedWithAWarningAndTheWindowPlaysOn) {
    testing_support::TempFolder folder;
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(folder.Path());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;
    engine::SdlBackend::Options options;
    options.WindowSize = {64, 64};
    options.DataFolder = folder.Path();
    std::string error;
    auto backend = engine::SdlBackend::Create(options, error);
    ASSERT_TRUE(backend) << error;
    engine::LogCapture log;
    // A 4 pixel square needs 4 * 4 * 4 = 64 bytes at four bytes a pixel, so 48 is refused. For -2
    // the product is 16, just the bytes given, so only a check of the size itself can refuse it.
    // No bytes at all draws no warning.
    const struct {
        int Size;
        size_t Bytes;
        bool Refused;
    } cases[] = {{4, 4 * 4 * 4, false}, {4, 4 * 4 * 3, true}, {0, 4, true}, {-2, 16, true}, {4, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Size) + " square, " + std::to_string(c.Bytes) + " bytes");
        // Counted per case, so that a warning from an earlier case is not taken for this one's.
        const size_t before = log.Lines().size();
        backend->SetWindowIcon({c.Size, std::vector<uint8_t>(c.Bytes, 200)});
        const bool warned = log.Lines().size() > before &&
                            log.Lines().back().Text.find("the window icon is not") != std::string::npos;
        EXPECT_EQ(warned, c.Refused);
    }
    EXPECT_TRUE(backend->Frame(1.0 / 60.0));
}

} // namespace
