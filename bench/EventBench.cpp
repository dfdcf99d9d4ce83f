// Raising an event to many subscribers.
#include "bench/AllocationCounter.h"

#include "engine/event/Event.h"
#include "engine/event/Subscription.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void BM_EventRaise(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Signal<int> signal;
    engine::Event<int> event{signal};
    int64_t sum = 0;
    // Declared after sum, so the handlers, which hold a reference to it, are destroyed first.
    std::vector<engine::Subscription> subscriptions;
    subscriptions.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) subscriptions.push_back(event.Subscribe([&sum](int value) { sum += value; }));

    // Starts after the subscribing and is read right after the loop, so neither the setup nor the
    // reporting below is counted.
    bench::AllocationCounter allocations;
    int64_t raised = 0;
    for (auto _ : state) {
        signal.Raise(1);
        ++raised;
    }
    const uint64_t allocated = allocations.Count();
    benchmark::DoNotOptimize(sum);
    // Each raise adds 1 per subscriber: 3 raises to 100 subscribers must leave 300.
    if (sum != raised * count) state.SkipWithError("not every subscriber ran on every raise");

    const double calls = static_cast<double>(state.iterations()) * count;
    state.SetItemsProcessed(static_cast<int64_t>(calls));
    state.counters["subscribers"] = count;
    // The inverted rate is seconds per handler call: 1,000 raises to 100 subscribers in 1 ms give
    // 10 ns.
    state.counters["time_per_handler"] = benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_raise"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EventRaise)->Arg(100);

} // namespace
