// The frame's routine phase with many sleeping routines, and the cost of a
// routine's whole life (start, wait, resume, end).
#include "bench/AllocationCounter.h"
#include "bench/Ticker.h"

#include "engine/core/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/Wait.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Long enough that no routine wakes however many frames a run takes.
constexpr float kLongSeconds = 1.0e5f;

engine::Routine SleepLong(uint64_t& woke) {
    co_await engine::WaitSeconds(kLongSeconds);
    ++woke;
}

engine::Routine OneFrame(uint64_t& finished) {
    co_await engine::NextFrame{};
    ++finished;
}

engine::Routine NoWait(uint64_t& finished) {
    ++finished;
    co_return;
}

std::vector<bench::Ticker*> MakeOwners(engine::Engine& engine, bench::Ticker::Tally& tally, int count) {
    std::vector<bench::Ticker*> owners;
    owners.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) owners.push_back(&engine.CreateObject("Sleeper").AddComponent<bench::Ticker>(tally));
    return owners;
}

// One frame's RoutineScheduler::Update over routines that all keep waiting.
void BM_RoutineUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    bench::Ticker::Tally tally;
    uint64_t woke = 0;
    const auto owners = MakeOwners(engine, tally, count);
    for (bench::Ticker* owner : owners) owner->StartRoutine(SleepLong(woke));

    bench::AllocationCounter allocations;
    for (auto _ : state) {
        engine.GetTime().Advance(kFrameSeconds);
        engine.Routines().Update();
    }
    const uint64_t allocated = allocations.Count();
    if (engine.Routines().RunningCount() != static_cast<size_t>(count) || woke != 0)
        state.SkipWithError("a routine ended or woke during the run");

    const double checks = static_cast<double>(state.iterations()) * count;
    state.SetItemsProcessed(static_cast<int64_t>(checks));
    state.counters["routines"] = count;
    state.counters["time_per_routine"] = benchmark::Counter(checks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoutineUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A routine's whole life, one an iteration. `waits`: it waits a frame and
// the scheduler resumes it to its end (clock advance and routine phase
// timed too); otherwise it runs to its end inside StartRoutine.
void RoutineLife(benchmark::State& state, bool waits) {
    engine::Engine engine;
    bench::Ticker::Tally tally;
    bench::Ticker& owner = engine.CreateObject("Owner").AddComponent<bench::Ticker>(tally);
    uint64_t finished = 0;
    // Warm-up: the scheduler's entry and the owner's handle list exist already.
    owner.StartRoutine(waits ? OneFrame(finished) : NoWait(finished));
    engine.GetTime().Advance(kFrameSeconds);
    engine.Routines().Update();
    finished = 0;

    bench::AllocationCounter allocations;
    for (auto _ : state) {
        if (waits) {
            owner.StartRoutine(OneFrame(finished));
            engine.GetTime().Advance(kFrameSeconds);
            engine.Routines().Update();
        } else {
            owner.StartRoutine(NoWait(finished));
        }
    }
    const uint64_t allocated = allocations.Count();
    if (finished != static_cast<uint64_t>(state.iterations()) || engine.Routines().RunningCount() != 0)
        state.SkipWithError("a routine did not run to its end");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["allocs_per_routine"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
}

void BM_RoutineStartFinishOneFrame(benchmark::State& state) { RoutineLife(state, true); }
void BM_RoutineStartFinishNoWait(benchmark::State& state) { RoutineLife(state, false); }
BENCHMARK(BM_RoutineStartFinishOneFrame);
BENCHMARK(BM_RoutineStartFinishNoWait);

} // namespace
