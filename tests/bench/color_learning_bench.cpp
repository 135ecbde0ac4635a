// What learning adds to a capture, beside the plain vote of both areas it is measured against:
// each run of equal pixels converted and classified against the references. While learning the
// vote is the same, against the matching's hues, so what it adds is only the learning step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "capture/color_learning.h"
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

Hsv HsvOf(ColorValue color) {
  Hsv hsv;
  RgbToHsv(hsv, static_cast<float>(RedOf(color) / 255.0),
           static_cast<float>(GreenOf(color) / 255.0), static_cast<float>(BlueOf(color) / 255.0));
  return hsv;
}

bool Vivid(const Hsv& hsv) {
  return hsv.saturation >= kVividSaturation && hsv.value >= kVividValue;
}

// One area's vote, each run of equal pixels converted once.
ColorId Vote(const std::vector<ColorValue>& pixels, const ReferenceHues& hues) {
  int32_t counts[kColorCount + 1] = {};
  size_t i = 0;
  while (i < pixels.size()) {
    size_t end = i + 1;
    while (end < pixels.size() && pixels[end] == pixels[i]) ++end;
    const int32_t run = static_cast<int32_t>(end - i);
    const Hsv hsv = HsvOf(pixels[i]);
    const ColorId id = NearestColor(static_cast<double>(hsv.hue), hues);
    counts[id] += run;
    i = end;
  }
  ColorId winner = kColorRed;
  for (ColorId id = kColorGreen; id <= kColorCount; ++id)
    if (counts[id] > counts[winner]) winner = id;
  return winner;
}

struct Areas {
  std::vector<ColorValue> upper;
  std::vector<ColorValue> lower;
};

void ReadAreas(Areas& areas) {
  // The voting areas of a 50 by 100 capture, column by column as the vote reads them.
  const int32_t left = 6, width = 38, height = 38;
  for (std::vector<ColorValue>* area : {&areas.upper, &areas.lower}) {
    const int32_t top = area == &areas.upper ? 6 : 56;
    std::vector<ColorValue> rows(static_cast<size_t>(width) * height);
    SurfaceReadPixels(captureBuffer.dc, left, top, width, height, rows.data());
    area->resize(rows.size());
    for (int32_t x = 0; x < width; ++x)
      for (int32_t y = 0; y < height; ++y)
        (*area)[static_cast<size_t>(x * height + y)] = rows[static_cast<size_t>(y * width + x)];
  }
}

void BM_CaptureVotePlain(benchmark::State& state) {
  FillBlobs();
  Areas areas;
  for (auto _ : state) {
    ReadAreas(areas);
    ColorPair pair;
    pair.upper = Vote(areas.upper, kDefaultReferenceHues);
    pair.lower = Vote(areas.lower, kDefaultReferenceHues);
    benchmark::DoNotOptimize(pair);
  }
}
BENCHMARK(BM_CaptureVotePlain);

// One run of equal pixels as the vote met it.
struct Run {
  ColorId id;
  Hsv hsv;
  int32_t pixels;
};

std::vector<Run> RunsOf(const std::vector<ColorValue>& pixels, const ReferenceHues& hues) {
  std::vector<Run> runs;
  for (size_t i = 0, end = 0; i < pixels.size(); i = end) {
    for (end = i + 1; end < pixels.size() && pixels[end] == pixels[i];) ++end;
    const Hsv hsv = HsvOf(pixels[i]);
    runs.push_back(
        {NearestColor(static_cast<double>(hsv.hue), hues), hsv, static_cast<int32_t>(end - i)});
  }
  return runs;
}

ColorId WinnerOfRuns(const std::vector<Run>& runs) {
  int32_t counts[kColorCount + 1] = {};
  for (const Run& r : runs) counts[r.id] += r.pixels;
  ColorId winner = kColorRed;
  for (ColorId id = kColorGreen; id <= kColorCount; ++id)
    if (counts[id] > counts[winner]) winner = id;
  return winner;
}

// What learning adds to each capture beside the vote, with a list of the given length already
// recorded in the orange palette: each vivid run's hue summed while the vote meets it, the two
// cell hues, the pair learned and matched, and the list decided again, then taken back so that
// every step sees a list of the same length.
void BM_CaptureLearningStep(benchmark::State& state) {
  FillBlobs();
  const bool redecideAlways = state.range(1) != 0;
  const double palette[5] = {357, 30, 137, 202, 295};
  ColorLearning learning;
  StartColorLearning(learning, kDefaultReferenceHues);
  for (int64_t i = 0; i < state.range(0); ++i) {
    const KeptCell lower = {CellSource::kHue, kColorNone, palette[i % 5] + (i % 3)};
    const KeptCell upper = {CellSource::kHue, kColorNone, palette[(i * 3 + 1) % 5] - (i % 2)};
    LearnPair(learning, {lower, upper});
  }
  const ReferenceHues hues = CurrentMatching(learning).hues;
  Areas areas;
  ReadAreas(areas);
  const std::vector<Run> upperRuns = RunsOf(areas.upper, hues);
  const std::vector<Run> lowerRuns = RunsOf(areas.lower, hues);
  const ColorId upper = WinnerOfRuns(upperRuns);
  const ColorId lower = WinnerOfRuns(lowerRuns);
  for (auto _ : state) {
    AreaHues upperHues = {};
    AreaHues lowerHues = {};
    for (const Run& r : upperRuns)
      if (Vivid(r.hsv)) AddAreaHue(upperHues, r.id, r.hsv.hue, r.pixels);
    for (const Run& r : lowerRuns)
      if (Vivid(r.hsv)) AddAreaHue(lowerHues, r.id, r.hsv.hue, r.pixels);
    const ColorMatching matching =
        LearnPair(learning, {KeptCellOf(lowerHues, lower), KeptCellOf(upperHues, upper)});
    if (redecideAlways || !SameHues(matching.hues, hues))
      benchmark::DoNotOptimize(RedecidedPairs(learning.pairs, matching.hues));
    ForgetLastPair(learning);
  }
}
// Redecided 0: the list is decided again only when the matching changed, as after most captures
// it has not; 1: on every capture.
BENCHMARK(BM_CaptureLearningStep)
    ->ArgNames({"pairs", "redecided"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({200, 0})
    ->Args({200, 1});

}  // namespace
