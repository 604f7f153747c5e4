// Home.lua's bunnies (sprites of one texture moved from Lua every frame) on the real engine, per frame.
#include "../support/WorkloadRun.h"

static void BM_Bunnymark(benchmark::State& state) {
    runWorkload(state, WORKLOAD_DIR);
}
BENCHMARK(BM_Bunnymark)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
