// One tick's drain with nothing, one rectangle and a backlog waiting. Only the drain is timed;
// the messages are sent before each round. Wine keeps at most 10 unread messages in a slot
// (the kernel's datagram queue) and blocks the eleventh write, so the largest backlog runs
// natively only.
#include <benchmark/benchmark.h>

#include <chrono>

#include "common/region_link.h"

namespace {

void BM_DrainRegionMessages(benchmark::State& state) {
  static MailslotHandle slot = CreateRegionMailslot();
  Region region = {0, 0, 50, 100};
  const int64_t waiting = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < waiting; ++i) {
      SendRegionMessage({static_cast<int32_t>(i % 1000), 20, 50, 100}, 1);
    }
    auto start = std::chrono::steady_clock::now();
    DrainRegionMessages(slot, region);
    auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
}
BENCHMARK(BM_DrainRegionMessages)
    ->ArgName("waiting")
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(1000)
    ->UseManualTime();

}  // namespace
