// Home.lua's labels (Chinese text set anew every frame, some moving and fading) on the real engine, per frame.
#include "../support/WorkloadRun.h"

static void BM_Labels(benchmark::State& state) {
    runWorkload(state, WORKLOAD_DIR);
}
BENCHMARK(BM_Labels)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
