#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

// The allocation counters are only worth reading if the counting operator
// new is the one in use; refuse to run otherwise.
static bool AllocationCountingWorks() {
    const uint64_t before = bench::AllocationCounter::Allocations();
    auto probe = std::make_unique<int[]>(16);
    benchmark::DoNotOptimize(probe.get());
    probe.reset();
    return bench::AllocationCounter::Allocations() == before + 1;
}

int main(int argc, char** argv) {
    if (!AllocationCountingWorks()) {
        std::fprintf(stderr, "piecework_bench: the counting operator new is not in use; allocation counts would be wrong\n");
        return 1;
    }
#ifndef NDEBUG
    std::fprintf(stderr, "piecework_bench: built without optimisation (not Release); the figures say little\n");
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
