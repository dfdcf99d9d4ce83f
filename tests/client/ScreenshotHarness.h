#pragma once

// What the tests that look at drawn pictures share: a virtual display for
// the test when this process has none, and the picture read back as pixels.

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace screenshot_harness {

// The full path of a program found on PATH, or empty.
inline std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hue and saturation without brightness: a shade or a light scales a
// colour, it should not turn it into another one.
inline glm::vec3 Chroma(glm::vec3 c) {
    const float sum = c.r + c.g + c.b;
    return sum > 1e-4f ? c / sum : glm::vec3(1.0f / 3.0f);
}

// An RGBA picture, rows from the top, read at screen points (origin at the
// bottom left, as the engine's screen space has it).
struct Picture {
    int W = 0;
    int H = 0;
    std::vector<uint8_t> Rgba;

    // The mean colour of the (2r+1)^2 patch round a screen point, 0..1.
    glm::vec3 At(glm::vec2 screen, int r = 2) const {
        const int cx = static_cast<int>(screen.x);
        const int cy = H - 1 - static_cast<int>(screen.y);
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y) {
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                const uint8_t* p = &Rgba[(static_cast<size_t>(y) * W + x) * 4];
                sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
                ++n;
            }
        }
        return n ? sum / static_cast<float>(n) : glm::vec3(0.0f);
    }
    // The mean brightness (0..3) over a screen rectangle.
    float Brightness(glm::vec2 from, glm::vec2 to) const {
        float sum = 0.0f;
        int n = 0;
        for (float y = from.y; y < to.y; y += 4.0f)
            for (float x = from.x; x < to.x; x += 4.0f) {
                const glm::vec3 c = At({x, y}, 0);
                sum += c.r + c.g + c.b;
                ++n;
            }
        return n ? sum / static_cast<float>(n) : 0.0f;
    }
};

// Where a test that draws runs.
struct Display {
    enum class Kind { Here, RanInChild, Missing } Where = Kind::Missing;
    std::string Why; // for Missing
};

// Where the pictures are kept to be looked at, when set; the child run under
// the virtual display finds its parent's picture folder there.
inline constexpr const char* PictureFolderVariable = "PIECEWORK_SCREENSHOT_DIR";
// Set for the child run, so it never starts another.
inline constexpr const char* ChildVariable = "PIECEWORK_SCREENSHOT_CHILD";

// With a display (DISPLAY or WAYLAND_DISPLAY set), the test draws here.
// Without one, the test runs again in a child process under xvfb-run with
// the same filter and `pictures` as its picture folder; its failures become
// this test's. Missing when there is neither a display nor xvfb-run.
inline Display DrawHereOrInChild(const std::filesystem::path& pictures) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return {Display::Kind::Here, {}};
    if (std::getenv(ChildVariable))
        return {Display::Kind::Missing, "the virtual display did not come up for the child run"};
    const std::string xvfb = FindOnPath("xvfb-run");
    if (xvfb.empty())
        return {Display::Kind::Missing, "xvfb-run is not installed (Debian package xvfb, which scripts/setup installs), "
                                        "so nothing can be drawn on this machine"};
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path log = pictures / (std::string(test.name()) + ".log");
    std::error_code unknown;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unknown);
    if (unknown) return {Display::Kind::Missing, "this test cannot find its own program to run again: " + unknown.message()};
    std::ostringstream command;
    // SDL loads the display's and GL's system libraries and unloads them at
    // exit; their leftovers reach the leak checker with no name to suppress
    // them by. Every other check stays on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    command << "ASAN_OPTIONS='" << (asan ? std::string(asan) + ":" : std::string()) << "detect_leaks=0' "
            << ChildVariable << "=1 " << PictureFolderVariable << "=\"" << pictures.string() << "\" \"" << xvfb
            << "\" -a -s \"-screen 0 1280x1024x24\" \"" << self.string() << "\" --gtest_filter=\"" << test.test_suite_name() << "."
            << test.name() << "\" > \"" << log.string() << "\" 2>&1";
    const int status = std::system(command.str().c_str());
    EXPECT_EQ(status, 0) << "the run under the virtual display failed:\n" << ReadText(log);
    return {Display::Kind::RanInChild, {}};
}

} // namespace screenshot_harness
