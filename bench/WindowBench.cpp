// The windowed frame: the real game's level in a shown 540x960 window,
// events, step, draw list, GL submission and the swap, as the desktop runs
// it. Needs a display: run the program under a virtual one
// (`xvfb-run -a build/release/bench/piecework_bench --benchmark_filter=BM_WindowedFrame`);
// there the GL is the software renderer's, so the figure is mostly its
// drawing, and the frame's own CPU side is BM_ClientFrame's.
#include "bench/AllocationCounter.h"

#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/platform/ScratchFolder.h"
#include "game/core/GameController.h"
#include "game/scene/GameScenes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

std::filesystem::path ContentFolder() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

void BM_WindowedFrame(benchmark::State& state) {
    if (const std::string missing = engine::SdlBackend::MissingDisplay(); !missing.empty()) {
        state.SkipWithError(("no window here: " + missing + " (run under xvfb-run -a)").c_str());
        return;
    }
    auto content = game::GameScenes::Load(ContentFolder());
    engine::ScratchFolder data("piecework-bench");
    if (!content || data.Path().empty()) {
        state.SkipWithError("the game's content does not load, or no scratch data folder");
        return;
    }
    engine::SdlBackend::Options options;
    options.DataFolder = data.Path();
    std::string error;
    auto backend = engine::SdlBackend::Create(options, error);
    if (!backend) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine::Engine& engine = backend->GetEngine();
    game::GameScenes::Register(engine, content.Value());
    game::GameScenes::Start(engine);
    // Into a level, then a few seconds on so the crew carries pieces.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        const auto* controller = game::GameController::Instance();
        if (controller && controller->LevelInProgress()) break;
        backend->Frame(kFrameSeconds, false);
    }
    for (int frame = 0; frame < 60 * 4; ++frame) backend->Frame(kFrameSeconds, frame % 10 == 0);
    const auto* controller = game::GameController::Instance();
    if (!controller || !controller->LevelInProgress()) {
        state.SkipWithError("the level did not start");
        return;
    }

    bench::AllocationCounter allocations;
    for (auto _ : state)
        if (!backend->Frame(kFrameSeconds, true)) {
            state.SkipWithError("the window closed");
            return;
        }
    state.counters["draw_calls"] = backend->LastDrawCalls();
    state.counters["samples"] = backend->Samples();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowedFrame)->Unit(benchmark::kMillisecond);

} // namespace
