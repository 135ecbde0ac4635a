// The address for a long session's list and for an extreme one.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "capture/simulator_link.h"

namespace {

void BM_SimulatorAddress(benchmark::State& state) {
  const PairList list = RandomPairs(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SimulatorAddress(list, "simulator.example"));
}
BENCHMARK(BM_SimulatorAddress)->ArgName("pairs")->Arg(494)->Arg(100000);

}  // namespace
