// One hands-free step per tick, on a box that holds still, one whose pair animates in place
// (new sparkles on every tick) and one sliding from a pair of one colour to the same colours,
// beside what every tick costs anyway (CaptureRegion, in capture_bench.cpp) and what a manual
// capture costs (RecognizePairCells, in pixel_bench.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "capture/auto_capture.h"
#include "capture/frame_change.h"
#include "capture/pair_recognition.h"
#include "capture/trigger_watch.h"
#include "support/test_support.h"

namespace {

ClassCache classes = {};  // kept over the runs, as the session keeps its own

const ColorValue kGround = MakeColor(16, 16, 24);

ColorValue Shade(ColorValue c, double f) {
  return MakeColor(static_cast<uint32_t>(RedOf(c) * f), static_cast<uint32_t>(GreenOf(c) * f),
                   static_cast<uint32_t>(BlueOf(c) * f));
}

// Shaded balls on a dark ground, one per 50-pixel slot down a strip slid up by offset, with
// sparkle pixels (a seed, 0 none) lit white.
void FillBox(ImageBuffer& buffer, ColorValue upper, ColorValue lower, ColorValue next,
             int32_t offset, uint32_t sparkle) {
  const ColorValue slots[4] = {upper, lower, next, next};
  for (int32_t y = 0; y < kViewHeight; ++y) {
    for (int32_t x = 0; x < kViewWidth; ++x) {
      const int32_t strip = y + offset;
      const double dx = x + 0.5 - 25, dy = strip % 50 + 0.5 - 25;
      const double d = std::sqrt(dx * dx + dy * dy) / 23;
      ColorValue c = d > 1 ? kGround : Shade(slots[strip / 50], 1 - 0.45 * d * d);
      uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729) + sparkle * 15485863u;
      v ^= v >> 13;
      v *= 0x5bd1e995u;
      v ^= v >> 15;
      if (sparkle && v % 64 == 0) c = MakeColor(255, 255, 240);
      SurfaceSetPixel(buffer.dc, x, y, c);
    }
  }
  SurfaceFinishDrawing(buffer.dc);
}

std::vector<ImageBuffer>& Frames(size_t count) {
  static std::vector<ImageBuffer> frames;
  while (frames.size() < count) {
    frames.emplace_back();
    CreateImageBuffer(frames.back(), kViewWidth, kViewHeight, DesktopWindow());
  }
  return frames;
}

const ColorValue kGreen = MakeColor(30, 200, 60);
const ColorValue kBlue = MakeColor(40, 70, 230);

// Feeds the frames in turn, one per step.
void StepThrough(benchmark::State& state, std::vector<ImageBuffer>& frames, size_t count) {
  AutoCapture detector;
  FrameChange seen;
  StartAutoCapture(detector, true, kDefaultInterval, kDefaultSettle);
  std::vector<ColorPair> records;
  size_t i = 0;
  int64_t nowMs = 0;
  for (auto _ : state) {
    records.clear();
    nowMs += kDefaultInterval;
    StepAutoCapture(detector, frames[i], NoteFrame(seen, frames[i]), kDefaultReferenceHues, classes,
                    nowMs, false, records);
    benchmark::DoNotOptimize(records.data());
    i = i + 1 < count ? i + 1 : 0;
  }
}

// A still box: after the first settle, every step finds the picture unchanged.
void BM_AutoCaptureStepStill(benchmark::State& state) {
  EnsureImageBuffers();
  FillBox(captureBuffer, kGreen, kBlue, 0, 0, 0);
  AutoCapture detector;
  FrameChange frames;
  StartAutoCapture(detector, true, kDefaultInterval, kDefaultSettle);
  std::vector<ColorPair> records;
  int64_t nowMs = 0;
  for (int i = 0; i < 20; ++i) {
    nowMs += kDefaultInterval;
    StepAutoCapture(detector, captureBuffer, NoteFrame(frames, captureBuffer),
                    kDefaultReferenceHues, classes, nowMs, false, records);
  }
  for (auto _ : state) {
    records.clear();
    nowMs += kDefaultInterval;
    StepAutoCapture(detector, captureBuffer, NoteFrame(frames, captureBuffer),
                    kDefaultReferenceHues, classes, nowMs, false, records);
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_AutoCaptureStepStill);

// A still box as a tick of hands-free recording steps it, without a trigger (0) and with one over
// a still field (1): the watch's step, then the box's with its firing, both fed to the rhythm.
void BM_HandsFreeTickStill(benchmark::State& state) {
  EnsureImageBuffers();
  FillBox(captureBuffer, kGreen, kBlue, 0, 0, 0);
  ImageBuffer& field = KeptImageBuffer(kTriggerBufferWidth, kTriggerBufferHeight);
  for (int32_t y = 0; y < kTriggerBufferHeight; ++y)
    for (int32_t x = 0; x < kTriggerBufferWidth; ++x) SurfaceSetPixel(field.dc, x, y, kGround);
  const TriggerCopy copy = TriggerCopySize({0, 0, 192, 64});
  const bool trigger = state.range(0) != 0;
  AutoCapture detector;
  FrameChange frames;
  StartAutoCapture(detector, true, kDefaultInterval, kDefaultSettle);
  TriggerWatch watch;
  StartTriggerWatch(watch, kDefaultSettle);
  std::vector<ColorPair> records;
  int64_t nowMs = 0;
  for (auto _ : state) {
    records.clear();
    nowMs += kDefaultInterval;
    const bool fired = trigger && StepTriggerWatch(watch, field, copy, nowMs);
    StepAutoCapture(detector, captureBuffer, NoteFrame(frames, captureBuffer),
                    kDefaultReferenceHues, classes, nowMs, fired, records);
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_HandsFreeTickStill)->ArgName("trigger")->Arg(0)->Arg(1);

// A pair whose cells glitter anew on every tick: each step classifies the picture and finds
// the cells in place.
void BM_AutoCaptureStepAnimated(benchmark::State& state) {
  const size_t count = 8;
  std::vector<ImageBuffer>& frames = Frames(count);
  for (size_t i = 0; i < count; ++i)
    FillBox(frames[i], kGreen, kBlue, 0, 0, static_cast<uint32_t>(i + 1));
  StepThrough(state, frames, count);
}
BENCHMARK(BM_AutoCaptureStepAnimated);

// A blue pair sliding up to the next blue pair, 4 rows a tick: each step classifies the
// picture and searches every shift under a cell, since no two frames have the cells in place.
void BM_AutoCaptureStepSliding(benchmark::State& state) {
  const size_t count = 25;
  std::vector<ImageBuffer>& frames = Frames(count);
  for (size_t i = 0; i < count; ++i)
    FillBox(frames[i], kBlue, kBlue, kBlue, static_cast<int32_t>(4 * i), 0);
  StepThrough(state, frames, count);
}
BENCHMARK(BM_AutoCaptureStepSliding);

// The classification a changed picture costs, without and with the rows for following cells.
void BM_RecognizePairRows(benchmark::State& state) {
  EnsureImageBuffers();
  FillBox(captureBuffer, kGreen, kBlue, 0, 0, 0);
  ColorPair pair;
  CellRows rows;
  CellRows* wanted = state.range(0) ? &rows : nullptr;
  for (auto _ : state) {
    RecognizePairRows(captureBuffer, kDefaultReferenceHues, classes, &pair, wanted);
    benchmark::DoNotOptimize(pair);
  }
}
BENCHMARK(BM_RecognizePairRows)->ArgName("rows")->Arg(0)->Arg(1);

}  // namespace
