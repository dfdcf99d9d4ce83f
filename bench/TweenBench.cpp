// The frame's tween phase: many concurrent moves, against the same workload
// on tweeny, plus the cost (time and heap) of starting a tween.
#include "bench/AllocationCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Long enough that no tween completes however many frames a run takes.
constexpr float kLongSeconds = 1.0e5f;
// Far enough that a frame's step moves every target by a visible amount.
constexpr float kTravel = 1.0e4f;

// tweeny counts in milliseconds, durations at most 65535 a point.
constexpr int32_t kTweenyFrameMillis = 16;
constexpr uint16_t kTweenyLongMillis = 65000;
// Rewound (untimed) well before they would reach their end.
constexpr int kTweenyRewindFrames = 2000;

glm::vec3 StartOf(int i) { return {static_cast<float>(i % 256), 0.0f, static_cast<float>(i / 256)}; }
glm::vec3 TargetOf(int i) { return StartOf(i) + glm::vec3(kTravel, kTravel * 0.5f, -kTravel); }

std::vector<engine::Transform*> MakeRoots(engine::Engine& engine, int count) {
    std::vector<engine::Transform*> roots;
    roots.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        engine::Transform& t = engine.CreateObject("Mover").GetTransform();
        t.SetPosition(StartOf(i));
        roots.push_back(&t);
    }
    return roots;
}

void StartMoves(engine::Engine& engine, const std::vector<engine::Transform*>& roots, float duration) {
    engine.Tweens().Reserve(roots.size());
    for (size_t i = 0; i < roots.size(); ++i)
        engine::tween::Move(*roots[i], TargetOf(static_cast<int>(i)), duration);
}

// Every tween must still be running, and have moved its target.
bool AllStillMoving(engine::Engine& engine, const std::vector<engine::Transform*>& roots) {
    if (engine.Tweens().RunningCount() != roots.size()) return false;
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i]->Position() == StartOf(static_cast<int>(i))) return false;
    return true;
}

void ReportPerTween(benchmark::State& state, int count, uint64_t allocations) {
    const double tweenSteps = static_cast<double>(state.iterations()) * count;
    state.SetItemsProcessed(static_cast<int64_t>(tweenSteps));
    state.counters["tweens"] = count;
    state.counters["time_per_tween"] = benchmark::Counter(tweenSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The tween phase alone: advance the clock a frame, then TweenSystem::Update.
void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    const auto roots = MakeRoots(engine, count);
    StartMoves(engine, roots, kLongSeconds);

    bench::AllocationCounter allocations;
    for (auto _ : state) {
        engine.GetTime().Advance(kFrameSeconds);
        engine.Tweens().Update();
    }
    const uint64_t allocated = allocations.Count();
    if (!AllStillMoving(engine, roots)) state.SkipWithError("a tween completed or did not move its target");
    ReportPerTween(state, count, allocated);
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Arg(64000)->Arg(256000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the same tweens (nothing else runs in it).
void BM_TweenEngineStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    const auto roots = MakeRoots(engine, count);
    StartMoves(engine, roots, kLongSeconds);
    engine.Step(kFrameSeconds); // the Transforms' Start and first Update happen here, not in the timing

    bench::AllocationCounter allocations;
    for (auto _ : state) engine.Step(kFrameSeconds);
    const uint64_t allocated = allocations.Count();
    if (!AllStillMoving(engine, roots)) state.SkipWithError("a tween completed or did not move its target");
    ReportPerTween(state, count, allocated);
}
BENCHMARK(BM_TweenEngineStep)->Arg(10000)->Arg(64000)->Arg(256000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same workload on tweeny: three floats a tween, the same easing
// (quadratic out), stepped by the frame time, written into the Transform.
void BM_TweenyUpdate(benchmark::State& state) {
    using Move3 = tweeny::tween<float, float, float>;
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    const auto roots = MakeRoots(engine, count);
    std::vector<Move3> tweens;
    tweens.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const glm::vec3 from = StartOf(i), to = TargetOf(i);
        tweens.push_back(tweeny::from(from.x, from.y, from.z)
                             .to(to.x, to.y, to.z)
                             .during(kTweenyLongMillis)
                             .via(tweeny::easing::quadraticOut));
    }

    bench::AllocationCounter allocations;
    uint64_t rewoundAllocations = 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame == kTweenyRewindFrames) {
            state.PauseTiming();
            bench::AllocationCounter rewind;
            for (Move3& tween : tweens) tween.seek(0.0f, true);
            rewoundAllocations += rewind.Count();
            frame = 0;
            state.ResumeTiming();
        }
        for (size_t i = 0; i < tweens.size(); ++i) {
            const auto& value = tweens[i].step(kTweenyFrameMillis);
            roots[i]->SetLocalPosition({std::get<0>(value), std::get<1>(value), std::get<2>(value)});
        }
    }
    const uint64_t allocated = allocations.Count() - rewoundAllocations;

    bool moving = true;
    for (size_t i = 0; i < tweens.size(); ++i)
        if (tweens[i].progress() >= 1.0f || roots[i]->Position() == StartOf(static_cast<int>(i))) moving = false;
    if (!moving) state.SkipWithError("a tweeny tween completed or did not move its target");
    ReportPerTween(state, count, allocated);
}
BENCHMARK(BM_TweenyUpdate)->Arg(10000)->Arg(64000)->Arg(256000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Starting a batch of moves on a warm pool. Each iteration starts `batch`
// tweens (timed), then lets them all complete (untimed) so the next batch
// reuses their entries. `reserved`: the pool was sized by Reserve and the
// first batch is counted too; otherwise a first wave ran and finished
// before the timing, and its own cost is reported apart.
void TweenStarts(benchmark::State& state, bool reserved) {
    constexpr float kShortSeconds = 0.5f;
    const int batch = static_cast<int>(state.range(0));
    engine::Engine engine;
    const auto roots = MakeRoots(engine, batch);

    auto startBatch = [&] {
        for (size_t i = 0; i < roots.size(); ++i)
            benchmark::DoNotOptimize(engine::tween::Move(*roots[i], TargetOf(static_cast<int>(i)), kShortSeconds));
    };
    auto finishBatch = [&] {
        engine.GetTime().Advance(kShortSeconds * 2);
        engine.Tweens().Update();
    };

    if (reserved) {
        engine.Tweens().Reserve(roots.size());
    } else {
        bench::AllocationCounter firstWave;
        startBatch();
        state.counters["first_wave_allocs_per_start"] = static_cast<double>(firstWave.Count()) / batch;
        finishBatch();
    }

    uint64_t startAllocations = 0, finishAllocations = 0;
    bool allRan = true;
    for (auto _ : state) {
        bench::AllocationCounter starting;
        startBatch();
        startAllocations += starting.Count();
        state.PauseTiming();
        allRan = allRan && engine.Tweens().RunningCount() == roots.size();
        bench::AllocationCounter finishing;
        finishBatch();
        finishAllocations += finishing.Count();
        allRan = allRan && engine.Tweens().RunningCount() == 0 && roots.front()->Position() == TargetOf(0);
        state.ResumeTiming();
    }
    if (!allRan) state.SkipWithError("a batch did not start, or did not complete");

    const double starts = static_cast<double>(state.iterations()) * batch;
    state.SetItemsProcessed(static_cast<int64_t>(starts));
    state.counters["time_per_start"] = benchmark::Counter(starts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_start"] = static_cast<double>(startAllocations) / starts;
    state.counters["allocs_per_finish"] = static_cast<double>(finishAllocations) / starts;
}

// The frame in which a whole batch of moves completes: each lands on its end
// value and leaves the pool (starting the batch is untimed).
void BM_TweenCompleteWave(benchmark::State& state) {
    constexpr float kShortSeconds = 0.5f;
    const int batch = static_cast<int>(state.range(0));
    engine::Engine engine;
    const auto roots = MakeRoots(engine, batch);
    engine.Tweens().Reserve(roots.size());

    uint64_t allocated = 0;
    bool allCompleted = true;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < roots.size(); ++i)
            engine::tween::Move(*roots[i], TargetOf(static_cast<int>(i)), kShortSeconds);
        bench::AllocationCounter completing;
        state.ResumeTiming();
        engine.GetTime().Advance(kShortSeconds * 2);
        engine.Tweens().Update();
        state.PauseTiming();
        allocated += completing.Count();
        allCompleted = allCompleted && engine.Tweens().RunningCount() == 0 && roots.back()->Position() == TargetOf(batch - 1);
        state.ResumeTiming();
    }
    if (!allCompleted) state.SkipWithError("a tween did not complete on its last frame");

    const double completions = static_cast<double>(state.iterations()) * batch;
    state.SetItemsProcessed(static_cast<int64_t>(completions));
    state.counters["time_per_tween"] =
        benchmark::Counter(completions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tween"] = static_cast<double>(allocated) / completions;
}
BENCHMARK(BM_TweenCompleteWave)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TweenStartReserved(benchmark::State& state) { TweenStarts(state, true); }
void BM_TweenStartRecycled(benchmark::State& state) { TweenStarts(state, false); }
BENCHMARK(BM_TweenStartReserved)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenStartRecycled)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
