// What the history file adds to a capture and to an undo, with an empty history and with 10,000
// and 100,000 lines of earlier games (150 pairs each) before the current list's line.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "capture/history.h"
#include "support/test_support.h"

namespace {

// About a 150-pair game per line.
std::string EarlierLines(int64_t count) {
  const std::string line = "2025-01-01 00:00:00\thttp://simulator.example/simu/ps.html?_" +
                           std::string(300, 'g') + "\r\n";
  std::string lines;
  lines.reserve(line.size() * static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) lines += line;
  return lines;
}

// Each round is one game: its pairs captured one by one, then RESET.
void BM_HistoryCapture(benchmark::State& state) {
  ScopedWorkDir folder;
  WriteFileBytes(kHistoryPath, EarlierLines(state.range(0)));
  HistoryState history;
  PairList list;
  const PairList pairs = RandomPairs(150);
  size_t next = 0;
  for (auto _ : state) {
    if (next == pairs.pairs.size()) {
      state.PauseTiming();
      EndHistoryList(history, list, kDefaultHost, kHistoryPath);
      ResetPairs(list);
      next = 0;
      state.ResumeTiming();
    }
    AppendPair(list, pairs.pairs[next++]);
    benchmark::DoNotOptimize(
        RecordHistory(history, list, kDefaultHost, "2026-12-16 12:00:00", kHistoryPath));
  }
}
BENCHMARK(BM_HistoryCapture)->ArgName("earlier")->Arg(0)->Arg(10000)->Arg(100000);

// An undo shortens the line where it stands: one write and a cut of the file's end, whatever
// comes before it. The 150-pair list of a game, its last pair undone and captured again.
void BM_HistoryUndo(benchmark::State& state) {
  ScopedWorkDir folder;
  WriteFileBytes(kHistoryPath, EarlierLines(state.range(0)));
  HistoryState history;
  PairList list = RandomPairs(150);
  RecordHistory(history, list, kDefaultHost, "2026-12-16 12:00:00", kHistoryPath);
  const ColorPair last = list.pairs.back();
  for (auto _ : state) {
    UndoPair(list);
    benchmark::DoNotOptimize(
        RecordHistory(history, list, kDefaultHost, "2026-12-16 12:00:00", kHistoryPath));
    state.PauseTiming();
    AppendPair(list, last);
    RecordHistory(history, list, kDefaultHost, "2026-12-16 12:00:00", kHistoryPath);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryUndo)->ArgName("earlier")->Arg(0)->Arg(10000)->Arg(100000);

}  // namespace
