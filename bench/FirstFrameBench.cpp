// Start to the first drawn frame, timed from outside: the built program is
// started in a shown 540x960 window (`piecework --stats` in a fresh data
// folder) and the clock runs from just before it is spawned to the moment it
// says, right after the first swap of a fully drawn frame, "first frame
// drawn"; then it is stopped. So loading the program and its libraries, the
// window, the GL context, the content and the first scene all count. Needs a
// display: run the program under a virtual one
// (`xvfb-run -a build/release/bench/piecework_bench --benchmark_filter=BM_FirstFrame`).
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/platform/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The program's own figure from its --stats line: "..., N ms after the process started".
double ProgramsOwnMilliseconds(const std::string& line) {
    const size_t at = line.find(" ms after the process started");
    if (at == std::string::npos) return -1;
    size_t begin = at;
    while (begin > 0 && line[begin - 1] >= '0' && line[begin - 1] <= '9') --begin;
    return begin < at ? std::atof(line.substr(begin, at - begin).c_str()) : -1;
}

// One start: spawned with its output in a pipe, read until the first-frame
// line, then stopped as a session's end stops it. Empty on failure.
struct Start {
    double Seconds = -1;
    std::string Line;
    std::string Error;
};

Start StartOnce() {
    Start start;
    engine::ScratchFolder data("piecework-bench-start");
    int pipe[2];
    if (data.Path().empty() || pipe2(pipe, O_CLOEXEC) != 0) {
        start.Error = "no scratch folder or pipe";
        return start;
    }
    std::vector<std::string> words{PIECEWORK_PROGRAM, "--stats", "--size", "540x960", "--data-dir", data.Path().string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipe[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const auto spawned = Clock::now();
    const int failed = posix_spawn(&pid, PIECEWORK_PROGRAM, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(pipe[1]);
    if (failed != 0) {
        close(pipe[0]);
        start.Error = "the program did not start";
        return start;
    }
    std::string said;
    const auto deadline = spawned + std::chrono::seconds(30);
    while (start.Seconds < 0 && Clock::now() < deadline) {
        pollfd ready{pipe[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char chunk[4096];
        const ssize_t got = read(pipe[0], chunk, sizeof chunk);
        if (got <= 0) break; // it ended
        said.append(chunk, static_cast<size_t>(got));
        const size_t at = said.find("first frame drawn");
        if (at == std::string::npos) continue;
        const size_t end = said.find('\n', at);
        if (end == std::string::npos) continue;
        start.Seconds = std::chrono::duration<double>(Clock::now() - spawned).count();
        const size_t begin = said.rfind('\n', at);
        start.Line = said.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(pipe[0]);
    if (start.Seconds < 0) start.Error = "no first frame drawn within 30 s; it said: " + said;
    return start;
}

void BM_FirstFrame(benchmark::State& state) {
    if (const std::string missing = engine::SdlBackend::MissingDisplay(); !missing.empty()) {
        state.SkipWithError(("no window here: " + missing + " (run under xvfb-run -a)").c_str());
        return;
    }
    double ownTotal = 0;
    for (auto _ : state) {
        const Start start = StartOnce();
        if (start.Seconds < 0) {
            state.SkipWithError(start.Error.c_str());
            return;
        }
        state.SetIterationTime(start.Seconds);
        ownTotal += ProgramsOwnMilliseconds(start.Line);
    }
    // What the program says of itself, from the kernel's start time (10 ms steps).
    state.counters["programs_own_ms"] = benchmark::Counter(ownTotal, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
