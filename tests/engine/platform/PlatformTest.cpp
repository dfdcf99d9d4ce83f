/*
 * Tests Platform through HeadlessPlatform and a small refusing subclass: which URLs may be opened,
 * network reachability, the current platform of a running backend, the data folder and the
 * interface area. URLCases feeds both the bare check, IsOpenableURL, and OpenURL, so the two must
 * agree. An accepted URL goes on to the LaunchURL hook, while a refused one ends as a single
 * logged warning. Settings are looked for on disk only after the platform that held them is
 * destroyed, since none of these tests saves explicitly.
 */
#include "engine/platform/Platform.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::HeadlessPlatform;
using engine::LogCapture;
using engine::LogLevel;
using engine::NetworkReachability;
using engine::Platform;

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run side by side out of each other's
        // folder. The folder is only cleared here, not created: making it is part of what the
        // backend test expects of the engine.
        m_Folder = fs::temp_directory_path() /
                   (std::string("piecework-platform-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
    }
    void TearDown() override {
        // The error_code overload does not throw, so a folder that cannot be removed does not turn
        // into a test failure.
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
    Platform::Config MakeConfig() const {
        Platform::Config config;
        config.DataFolder = m_Folder;
        return config;
    }

    fs::path m_Folder;
};

struct URLCase {
    std::string URL;
    bool Openable;
};

std::vector<URLCase> URLCases() {
    return {
        {"http://example.com", true},
        {"https://example.com/path/page?q=1&r=two#frag", true},
        {"HTTPS://x", true},
        {"Http://x:8080/", true},
        {"https://player@host.example/", true},
        {"https://[::1]:443/", true},
        {"https://x?", true},
        {"market://details?id=com.example.piecework", true},
        {"MARKET://details", true},
        {"https://x/" + std::string(2048 - 10, 'a'), true}, // exactly 2048

        {"https://x/" + std::string(2049 - 10, 'a'), false},
        {"", false},
        {"example.com", false},
        {"javascript:alert(1)", false},
        {"JavaScript://x", false},
        {"file:///etc/passwd", false},
        {"data:text/html,hi", false},
        {"ftp://x", false},
        {"mailto:a@b.example", false},
        {"intent://x", false},
        {"http://", false},
        {"https://", false},
        {"http:///path", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"https://?q", false},
        {"https://[]/", false},
        {"https:example.com", false},
        {"http:/example.com", false},
        {"//example.com", false},
        {"market://", false},
        {"market:details", false},
        {"https://exa mple.com", false},
        {" https://x", false},
        {"https://x ", false},
        {"https://x/\n", false},
        {"https://x/\r\nSet-Cookie: a", false},
        {"https://x/\ttab", false},
        {"https://x/\x7f", false},
        {std::string("https://x/\0y", 12), false},
        {"https://ex\xC3\xA4mple.com", false},
    };
}

TEST_F(PlatformTest, OnlyWellFormedWebAndStoreURLsAreOpenable) {
    for (const auto& c : URLCases()) {
        SCOPED_TRACE(c.URL.substr(0, 60));
        EXPECT_EQ(Platform::IsOpenableURL(c.URL), c.Openable);
    }
}

TEST_F(PlatformTest, OpenURLHandsOnlyAcceptedURLsToTheDevice) {
    HeadlessPlatform platform(MakeConfig());
    std::vector<std::string> accepted;
    for (const auto& c : URLCases()) {
        SCOPED_TRACE(c.URL.substr(0, 60));
        // A fresh capture for each URL, so the line counts below belong to this one call.
        LogCapture log;
        EXPECT_EQ(platform.OpenURL(c.URL), c.Openable);
        if (c.Openable) {
            accepted.push_back(c.URL);
            EXPECT_TRUE(log.Lines().empty());
        } else {
            // ASSERT rather than EXPECT: with no line logged, Lines()[0] below would read past the
            // end.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].Level, LogLevel::Warning);
            // The log stays one line whatever the URL held.
            EXPECT_EQ(log.Lines()[0].Text.find_first_of("\r\n"), std::string::npos);
        }
    }
    // Comparing the whole list also catches a URL handed over twice, out of order, or after being
    // refused.
    EXPECT_EQ(platform.OpenedURLs(), accepted);
}

TEST_F(PlatformTest, RefusalsSayWhy) {
    HeadlessPlatform platform(MakeConfig());
    const struct {
        const char* URL;
        const char* Reason;
    } cases[] = {
        {"javascript:alert(1)", "scheme"},
        {"file:///etc/passwd", "scheme"},
        {"http://", "host"},
        {"https:example.com", "://"},
        {"market://", "store"},
        {"https://x/a b", "whitespace"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.URL);
        LogCapture log;
        EXPECT_FALSE(platform.OpenURL(c.URL));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.Reason));
    }
    LogCapture log;
    platform.OpenURL("https://x/\nforged line");
    // The newline is logged as the four characters \x0a, so text after it cannot pass for a log
    // line of its own.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "https://x/\\x0aforged line"));
    EXPECT_TRUE(platform.OpenedURLs().empty());
}

// A device that cannot open anything, to see how OpenURL reports it.
class RefusingPlatform : public Platform {
public:
    using Platform::Platform;
    NetworkReachability Reachability() const override { return NetworkReachability::NotReachable; }
    // Counts the URLs that got as far as the device, which tells a refusal by OpenURL from a
    // failure of the launch itself; both return false.
    int Launches = 0;

protected:
    bool LaunchURL(const std::string&) override {
        ++Launches;
        return false;
    }
};

TEST_F(PlatformTest, ADeviceFailureIsReportedAndLogged) {
    RefusingPlatform platform(MakeConfig());
    LogCapture log;
    EXPECT_FALSE(platform.OpenURL("https://example.com"));
    EXPECT_EQ(platform.Launches, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not open"));
    EXPECT_FALSE(platform.OpenURL("file:///x"));
    EXPECT_EQ(platform.Launches, 1) << "a refused URL never reaches the device";
}

TEST_F(PlatformTest, ReachabilityIsWhatTheTestSets) {
    HeadlessPlatform platform(MakeConfig());
    EXPECT_EQ(platform.Reachability(), NetworkReachability::ViaLocalAreaNetwork);
    platform.SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(platform.Reachability(), NetworkReachability::NotReachable);
    platform.SetReachability(NetworkReachability::ViaCarrierDataNetwork);
    // Read through the base class too, as game code that only knows Platform would.
    const Platform& base = platform;
    EXPECT_EQ(base.Reachability(), NetworkReachability::ViaCarrierDataNetwork);
}

TEST_F(PlatformTest, CurrentIsTheRunningBackendsPlatform) {
    engine::HeadlessBackend::Options options;
    options.DataFolder = m_Folder;
    options.Version = "1.4.2";
    options.ScreenSize = {720, 1280};
    {
        // The block destroys this backend before the second one is made on the same folder.
        // Nothing calls Save, so the value must reach the disk through Step or the teardown.
        engine::HeadlessBackend backend(options);
        Platform& current = Platform::Current();
        EXPECT_EQ(&current, &backend.GetPlatform());
        EXPECT_EQ(current.Version(), "1.4.2");
        EXPECT_EQ(current.ScreenSize(), glm::ivec2(720, 1280));
        EXPECT_EQ(current.DataFolder(), m_Folder);
        EXPECT_TRUE(fs::is_directory(m_Folder));
        current.Prefs().SetInt("worlds", 3);
        backend.Step();
    }
    // A new run on the same folder finds what the last one left.
    engine::HeadlessBackend backend(options);
    EXPECT_EQ(Platform::Current().Prefs().GetInt("worlds"), 3);
}

TEST_F(PlatformTest, ARelativeDataFolderIsPinnedAtStartup) {
    const fs::path cwd = fs::current_path();
    fs::create_directories(m_Folder);
    // The working folder belongs to the whole process, so it is put back as soon as the platform
    // is made; left here, it would point into a folder that TearDown removes.
    fs::current_path(m_Folder);
    Platform::Config config;
    config.DataFolder = "relative-data";
    {
        HeadlessPlatform platform(config);
        fs::current_path(cwd);
        EXPECT_EQ(platform.DataFolder(), m_Folder / "relative-data");
        // Set after the move back: a path resolved again at save time would land under the old
        // working folder, which the last check rules out.
        platform.Prefs().SetInt("k", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(m_Folder / "relative-data" / "prefs.json"));
    EXPECT_FALSE(fs::exists(cwd / "relative-data"));
}

} // namespace

namespace {

// The interface area follows each of the three things it is made of, in
// any order they change.
TEST_F(PlatformTest, TheInterfaceAreaFollowsTheScreenTheInsetsAndTheWidestShape) {
    Platform::Config config = MakeConfig();
    config.ScreenSize = {1080, 1920};
    HeadlessPlatform platform(config);
    auto expect = [&](const char* after) {
        // Computed afresh from the three current values, so an area that was kept and not updated
        // after a change shows up as a difference.
        const Platform::Area want =
            Platform::InterfaceAreaOf(glm::vec2(platform.ScreenSize()), platform.SafeAreaInsets(), platform.MaxInterfaceAspect());
        const Platform::Area got = platform.InterfaceArea();
        EXPECT_EQ(got, want) << after << ": (" << got.Min.x << ", " << got.Min.y << ") " << got.Size.x << "x" << got.Size.y;
    };
    expect("made");
    EXPECT_EQ(platform.InterfaceArea(), (Platform::Area{{0.0f, 0.0f}, {1080.0f, 1920.0f}}));
    platform.SetSafeAreaInsets({100.0f, 0.0f, 50.0f, 0.0f});
    expect("insets");
    // The first and third insets both come off the height, 1920 - 100 - 50 = 1770, and the third
    // one also moves the lower corner to y = 50.
    EXPECT_EQ(platform.InterfaceArea(), (Platform::Area{{0.0f, 50.0f}, {1080.0f, 1770.0f}}));
    platform.SetScreenSize({2400, 1080});
    expect("turned to landscape");
    // The insets from before still apply here. Even at the full 1080 of height, a 9:16 shape is
    // 607.5 wide, hence the bound of 1000 below.
    platform.SetMaxInterfaceAspect(9.0f / 16.0f);
    expect("narrowed");
    EXPECT_LT(platform.InterfaceArea().Size.x, 1000.0f);
    platform.SetSafeAreaInsets({});
    expect("insets gone");
    platform.SetScreenSize({540, 960});
    expect("resized");
    // 540 / 960 is exactly 9 / 16, so the limit, still set, takes nothing off and the area is the
    // whole screen.
    EXPECT_EQ(platform.InterfaceArea(), (Platform::Area{{0.0f, 0.0f}, {540.0f, 960.0f}}));
}

} // namespace
