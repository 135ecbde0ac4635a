// One hands-free step per tick, on a box that holds still and on one that changes every tick,
// beside what every tick costs anyway (CaptureRegion, in capture_bench.cpp) and what a manual
// capture costs (RecognizePairCells, in pixel_bench.cpp).
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "capture/auto_capture.h"
#include "capture/pair_recognition.h"

namespace {

// Two cells with a dark border, as the game shows them; shift moves them down a little.
void FillPair(ImageBuffer& buffer, int32_t shift) {
  SurfaceFillRect(buffer.dc, 0, 0, kViewWidth, kViewHeight, MakeColor(20, 20, 30));
  SurfaceFillRect(buffer.dc, 3, 3 + shift, kViewWidth - 3, kViewHeight / 2 - 3 + shift,
                  MakeColor(40, 200, 60));
  SurfaceFillRect(buffer.dc, 3, kViewHeight / 2 + 3 + shift, kViewWidth - 3, kViewHeight - 3,
                  MakeColor(30, 60, 220));
  SurfaceFinishDrawing(buffer.dc);
}

// A still box: after the first settle, every step finds the picture unchanged.
void BM_AutoCaptureStepStill(benchmark::State& state) {
  EnsureImageBuffers();
  FillPair(captureBuffer, 0);
  AutoCapture detector;
  StartAutoCapture(detector, true, kDefaultInterval, kDefaultSettle);
  for (int i = 0; i < 20; ++i) StepAutoCapture(detector, captureBuffer, kDefaultReferenceHues);
  for (auto _ : state)
    benchmark::DoNotOptimize(StepAutoCapture(detector, captureBuffer, kDefaultReferenceHues));
}
BENCHMARK(BM_AutoCaptureStepStill);

// A box that changes on every tick, as during a slide: each step copies the frame and counts the
// pixels that differ from the seen pair, and never classifies.
void BM_AutoCaptureStepMoving(benchmark::State& state) {
  EnsureImageBuffers();
  static ImageBuffer other;
  static bool made = false;
  if (!made) {
    CreateImageBuffer(other, kViewWidth, kViewHeight, DesktopWindow());
    made = true;
  }
  FillPair(captureBuffer, 0);
  FillPair(other, 20);
  AutoCapture detector;
  StartAutoCapture(detector, true, kDefaultInterval, kDefaultSettle);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(
        StepAutoCapture(detector, flip ? other : captureBuffer, kDefaultReferenceHues));
  }
}
BENCHMARK(BM_AutoCaptureStepMoving);

// The classification a settle adds, once per still picture.
void BM_RecognizeClearPair(benchmark::State& state) {
  EnsureImageBuffers();
  FillPair(captureBuffer, 0);
  ColorPair pair;
  for (auto _ : state)
    benchmark::DoNotOptimize(RecognizeClearPair(captureBuffer, kDefaultReferenceHues, &pair));
}
BENCHMARK(BM_RecognizeClearPair);

}  // namespace
