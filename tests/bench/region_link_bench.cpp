// One tick's drain with nothing, one rectangle and a backlog waiting. Only the drain is timed;
// the messages are sent before each round. Wine keeps at most 10 unread messages in a slot
// (the kernel's datagram queue) and blocks the eleventh write, so the largest backlog runs
// natively only.
#include <benchmark/benchmark.h>

#include <chrono>

#include "common/region_link.h"
#include "common/settings.h"

namespace {

void BM_DrainRegionMessages(benchmark::State& state) {
  static bool created = false;
  if (!created) {
    CreateRegionMailslot();
    created = true;
  }
  const int64_t waiting = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < waiting; ++i) {
      settings.region = {static_cast<int32_t>(i % 1000), 20, 50, 100};
      SendRegionMessage(1);
    }
    auto start = std::chrono::steady_clock::now();
    DrainRegionMessages();
    auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
}
BENCHMARK(BM_DrainRegionMessages)->ArgName("waiting")->Arg(0)->Arg(1)->Arg(10)->Arg(1000)->UseManualTime();

}  // namespace
