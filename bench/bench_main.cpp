// Benchmarks: `make bench`, or build/default/bench/ah_bench --benchmark_filter=...
// Times are medians over repetitions (--benchmark_repetitions, set per benchmark).
#include <benchmark/benchmark.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    ah::log::setStderrLevel(ah::log::Level::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
