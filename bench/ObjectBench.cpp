// Object churn: every frame 1,000 objects (each with one small component)
// are created and the previous frame's 1,000 destroyed, end-of-frame removal
// included. Each object lives one frame: Awake, Start, one Update, OnDestroy.
#include "bench/AllocationCounter.h"
#include "bench/Ticker.h"

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Args: objects created and destroyed a frame; objects that stay for the whole
// run (a built scene), which the end-of-frame removal has to walk past.
void BM_ObjectChurn(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    const int resident = static_cast<int>(state.range(1));
    engine::Engine engine;
    bench::Ticker::Tally tally;
    for (int i = 0; i < resident; ++i) engine.CreateObject("Scenery");

    std::vector<engine::Ref<engine::GameObject>> previous, current;
    previous.reserve(static_cast<size_t>(perFrame));
    current.reserve(static_cast<size_t>(perFrame));
    auto createWave = [&] {
        for (int i = 0; i < perFrame; ++i) {
            engine::GameObject& object = engine.CreateObject("Piece");
            object.AddComponent<bench::Ticker>(tally);
            current.emplace_back(object);
        }
    };
    createWave();
    engine.Step(kFrameSeconds);
    std::swap(previous, current);
    const bench::Ticker::Tally before = tally;

    bench::AllocationCounter allocations;
    for (auto _ : state) {
        createWave();
        for (const auto& ref : previous) engine.Destroy(*ref.Get());
        engine.Step(kFrameSeconds);
        std::swap(previous, current);
        current.clear();
    }
    const uint64_t allocated = allocations.Count();

    const uint64_t objects = static_cast<uint64_t>(state.iterations()) * static_cast<uint64_t>(perFrame);
    const bool lifecycleRan = tally.Awakes - before.Awakes == objects && tally.Starts - before.Starts == objects &&
                              tally.Updates - before.Updates == objects && tally.Destroys - before.Destroys == objects;
    if (!lifecycleRan || engine.ObjectCount() != static_cast<size_t>(resident + perFrame))
        state.SkipWithError("objects missed part of their lifecycle, or were not removed");

    state.SetItemsProcessed(static_cast<int64_t>(objects));
    state.counters["time_per_object"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_object"] = static_cast<double>(allocated) / static_cast<double>(objects);
}
BENCHMARK(BM_ObjectChurn)->ArgNames({"per_frame", "resident"})->Args({1000, 0})->Args({1000, 20000})->Unit(benchmark::kMicrosecond);

} // namespace
