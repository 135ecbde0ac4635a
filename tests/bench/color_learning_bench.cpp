// What learning the colours adds to a capture, measured against the plain capture in the same
// run: the recognition with both views as the session makes it, then with the hue sums from the
// same pass, the pair learned and matched, and the list decided again when the matching moved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "capture/color_learning.h"
#include "capture/palette_check.h"
#include "capture/pair_recognition.h"
#include "platform/surface.h"

namespace {

ColorValue Shade(ColorValue c, double f) {
  return MakeColor(static_cast<uint32_t>(RedOf(c) * f), static_cast<uint32_t>(GreenOf(c) * f),
                   static_cast<uint32_t>(BlueOf(c) * f));
}

// Two shaded blobs with a dark outline and two white eyes each, on a dark ground: orange above,
// green below.
void FillBlobs() {
  EnsureImageBuffers();
  const ColorValue cells[2] = {MakeColor(250, 130, 20), MakeColor(40, 200, 70)};
  for (int32_t y = 0; y < kViewHeight; ++y) {
    for (int32_t x = 0; x < kViewWidth; ++x) {
      const double dx = x + 0.5 - 25, dy = y % 50 + 0.5 - 25;
      const double d = std::sqrt(dx * dx + dy * dy) / 23;
      ColorValue c = MakeColor(16, 16, 24);
      if (d <= 1) c = d > 0.9 ? MakeColor(10, 10, 10) : Shade(cells[y / 50], 1 - 0.45 * d * d);
      const double ex = std::fabs(dx) - 8, ey = dy + 6;
      if (ex * ex + ey * ey < 16) c = MakeColor(250, 250, 250);
      SurfaceSetPixel(captureBuffer.dc, x, y, c);
    }
  }
  SurfaceFinishDrawing(captureBuffer.dc);
}

// The session's capture: both views painted, against hues.
ColorPair Capture(const ReferenceHues& hues, ClassCache& cache, PairHues* cellHues) {
  return RecognizePair(captureBuffer, hues, cache, &hueView, &classView, cellHues);
}

// A learning with pairs recorded in the orange palette, and the hues it classifies by.
ColorLearning OrangeLearning(int64_t pairs) {
  const double palette[5] = {357, 30, 137, 202, 295};
  ColorLearning learning;
  StartColorLearning(learning, kDefaultReferenceHues);
  for (int64_t i = 0; i < pairs; ++i) {
    const KeptCell lower = {CellSource::kHue, kColorNone, palette[i % 5] + (i % 3)};
    const KeptCell upper = {CellSource::kHue, kColorNone, palette[(i * 3 + 1) % 5] - (i % 2)};
    LearnPair(learning, {lower, upper});
  }
  return learning;
}

// The baseline: a capture while the colours are neither learned nor watched.
void BM_CapturePlain(benchmark::State& state) {
  FillBlobs();
  const ReferenceHues hues = CurrentMatching(OrangeLearning(20)).hues;
  static ClassCache cache = {};
  for (auto _ : state) benchmark::DoNotOptimize(Capture(hues, cache, nullptr));
}
BENCHMARK(BM_CapturePlain);

// A capture while learning, with a list of the given length already recorded: the capture with
// its hue sums, the two cell hues, the pair learned and matched, the list decided again (only
// when the matching moved, redecided:0, as after most captures; or always, redecided:1), then
// taken back so that every step sees a list of the same length.
void BM_CaptureLearning(benchmark::State& state) {
  FillBlobs();
  const bool redecideAlways = state.range(1) != 0;
  ColorLearning learning = OrangeLearning(state.range(0));
  const ReferenceHues hues = CurrentMatching(learning).hues;
  static ClassCache cache = {};
  for (auto _ : state) {
    PairHues cellHues;
    const ColorPair pair = Capture(hues, cache, &cellHues);
    const ColorMatching matching = LearnPair(
        learning, {KeptCellOf(cellHues.lower, pair.lower), KeptCellOf(cellHues.upper, pair.upper)});
    if (redecideAlways || !SameHues(matching.hues, hues))
      benchmark::DoNotOptimize(RedecidedPairs(learning.pairs, matching.hues));
    ForgetLastPair(learning);
  }
}
BENCHMARK(BM_CaptureLearning)
    ->ArgNames({"pairs", "redecided"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({200, 0})
    ->Args({200, 1});

// What a capture while learning adds after its pass, on its own: the cell hues from sums the
// pass gave, the pair learned and matched, the list decided again when the matching moved, then
// taken back.
void BM_LearningStepAlone(benchmark::State& state) {
  FillBlobs();
  ColorLearning learning = OrangeLearning(state.range(0));
  const ReferenceHues hues = CurrentMatching(learning).hues;
  static ClassCache cache = {};
  PairHues cellHues;
  const ColorPair pair = Capture(hues, cache, &cellHues);
  for (auto _ : state) {
    const ColorMatching matching = LearnPair(
        learning, {KeptCellOf(cellHues.lower, pair.lower), KeptCellOf(cellHues.upper, pair.upper)});
    if (!SameHues(matching.hues, hues))
      benchmark::DoNotOptimize(RedecidedPairs(learning.pairs, matching.hues));
    ForgetLastPair(learning);
  }
}
BENCHMARK(BM_LearningStepAlone)->ArgName("pairs")->Arg(20)->Arg(200);

// A capture while not learning: the hue sums and the palette check of both cells, with the
// cells of up to a hundred earlier pairs checked already.
void BM_CaptureWatched(benchmark::State& state) {
  FillBlobs();
  static ClassCache cache = {};
  PaletteCheck check;
  ResetPaletteCheck(check);
  int32_t checked = 0;
  for (auto _ : state) {
    PairHues cellHues;
    const ColorPair pair = Capture(kDefaultReferenceHues, cache, &cellHues);
    CheckRecordedCell(check, KeptCellOf(cellHues.lower, pair.lower), kDefaultReferenceHues);
    CheckRecordedCell(check, KeptCellOf(cellHues.upper, pair.upper), kDefaultReferenceHues);
    if (++checked == 100) {
      ResetPaletteCheck(check);
      checked = 0;
    }
  }
}
BENCHMARK(BM_CaptureWatched);

}  // namespace
