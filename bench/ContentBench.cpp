// Reading the game's content at start: every content file read and checked
// (the world catalogue, every structure and its bake, the upgrade tables,
// the stage and the scenery, the interface's fonts, sounds and pictures)
// and the structures' templates built, as the game does before its first
// frame. One iteration is one whole GameScenes::Load.
#include "game/scene/GameScenes.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

const std::filesystem::path ContentFolder = std::filesystem::path(__FILE__).parent_path() / "../content";

void BM_ContentLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto content = game::GameScenes::Load(ContentFolder);
        if (!content) {
            state.SkipWithError("the content did not load");
            break;
        }
        benchmark::DoNotOptimize(content);
    }
}

} // namespace

BENCHMARK(BM_ContentLoad)->Unit(benchmark::kMillisecond);
