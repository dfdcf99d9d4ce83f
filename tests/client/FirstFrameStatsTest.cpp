// The window's --stats line about the start: read through a pipe while the
// game still runs (whoever times the start, BM_FirstFrame among them, reads
// it so), and its parts add up.
#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#ifndef PIECEWORK_APP
#error "the test runs the built program (PIECEWORK_APP)"
#endif

extern char** environ;

namespace {

TEST(FirstFrameStatsTest, TheStartIsToldAtOnceAfterTheFirstFrameAndItsPartsFitInIt) {
    const std::string xvfb = screenshot_harness::FindOnPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb, which scripts/setup installs)";
    testing_support::TempFolder folder;
    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
    std::vector<std::string> words{xvfb, "-a", "-s", "-screen 0 1280x1024x24", PIECEWORK_APP, "--stats", "--size",
                                   "270x480", "--data-dir", folder.Path().string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // See ScreenshotTest: the display's libraries leave leftovers the leak checker cannot name.
    std::vector<std::string> environment{"ASAN_OPTIONS=detect_leaks=0"};
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("ASAN_OPTIONS=", 0) != 0) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipe[1], 1);
    // Not this test's own: what the display starts beside the game may outlive it, holding it open.
    const std::filesystem::path errors = folder.Path() / "errors.log";
    posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP); // the display and the game stopped together
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, xvfb.c_str(), &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(pipe[1]);
    ASSERT_EQ(spawned, 0);

    // The game in a window runs until it is closed: the line has to come while it does.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    const std::regex line(R"(piecework: first frame drawn (\d+) ms after main, (\d+) ms after the process started )"
                          R"(\(window and GL (\d+) ms, content (\d+) ms beside it, first scene (\d+) ms\); (\d+) draw calls\n)");
    std::smatch told;
    while (!std::regex_search(said, told, line) && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipe[0], POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0) continue;
        char chunk[4096];
        const ssize_t got = read(pipe[0], chunk, sizeof chunk);
        if (got <= 0) break; // it ended
        said.append(chunk, static_cast<size_t>(got));
    }
    const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(pipe[0]);
    ASSERT_FALSE(told.empty()) << "no first-frame line while the game ran; it said:\n"
                               << said << screenshot_harness::ReadText(errors);
    EXPECT_TRUE(running) << "the line came only as the game ended";

    const long afterMain = std::stol(told[1].str());
    const long afterStart = std::stol(told[2].str());
    const long window = std::stol(told[3].str());
    const long scene = std::stol(told[5].str());
    EXPECT_GE(afterStart, afterMain) << "the process starts before main does";
    // Each is rounded to the millisecond on its own.
    EXPECT_GE(afterMain + 1, window + scene) << "the window and the first scene come one after the other, before the frame";
    EXPECT_GT(std::stol(told[6].str()), 0);
}

} // namespace
