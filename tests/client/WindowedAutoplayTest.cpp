// The real program's autoplay in a window under a virtual display: the
// same simulated player as headless, the frames drawn one in N, and with
// --stats the resident memory by where it lies once the levels are won.
#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#ifndef PIECEWORK_APP
#error "the test runs the built program (PIECEWORK_APP)"
#endif

namespace {

TEST(WindowedAutoplayTest, PlaysALevelInAWindowDrawingOneFrameInNAndSaysWhereTheMemoryIs) {
    const std::string xvfb = screenshot_harness::FindOnPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb, which scripts/setup installs)";
    testing_support::TempFolder folder;
    const std::filesystem::path log = folder.Path() / "run.log";
    constexpr int DrawEvery = 600;
    std::ostringstream command;
    // See ScreenshotTest: the display's libraries leave leftovers the leak checker cannot name.
    const char* asan = std::getenv("ASAN_OPTIONS");
    command << "ASAN_OPTIONS='" << (asan ? std::string(asan) + ":" : std::string()) << "detect_leaks=0' \"" << xvfb
            << "\" -a -s \"-screen 0 1280x1024x24\" \"" << PIECEWORK_APP << "\" --autoplay --window --levels 1 --seed 3"
            << " --size 270x480 --samples 0 --draw-every " << DrawEvery << " --stats --data-dir \""
            << folder.Path().string() << "\" > \"" << log.string() << "\" 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << screenshot_harness::ReadText(log);
    const std::string out = screenshot_harness::ReadText(log);

    EXPECT_NE(out.find("level   1  Meadow"), std::string::npos) << out;
    EXPECT_NE(out.find("1 levels won"), std::string::npos) << out;
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(out, stats,
                                  std::regex(R"(piecework: (\d+) of (\d+) frames drawn \(\d+ draw calls in the last, 0 samples a pixel\); resident memory ([0-9.]+) MiB: )")))
        << out;
    const long drawn = std::stol(stats[1].str());
    const long frames = std::stol(stats[2].str());
    EXPECT_GT(frames, 10 * DrawEvery) << "a level takes minutes of game time";
    EXPECT_EQ(drawn, (frames + DrawEvery - 1) / DrawEvery) << "the first frame and every " << DrawEvery << "th after";
    EXPECT_GT(std::stod(stats[3].str()), 10.0);
    EXPECT_NE(out.find("program and other libraries"), std::string::npos) << out;
    EXPECT_NE(out.find("heap and anonymous"), std::string::npos) << out;
}

} // namespace
