// One paint: the back buffer composed and copied to a surface the size of the default client
// area, either the part the client shows or, as the reference build does, all 1200 x 400.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_support.h"
#include "capture/capture_paint.h"

namespace {

// About the client area of the default 360 x 220 window.
const int32_t kClientWidth = 344;
const int32_t kClientHeight = 181;

void BM_Paint(benchmark::State& state) {
  EnsureImageBuffers();
  const PairList list = RandomPairs(static_cast<size_t>(state.range(0)));
  const bool whole = state.range(1) != 0;
  static SurfaceParts window = CreateSurface(kClientWidth, kClientHeight, DesktopWindow());
  const int32_t w = whole ? kBackBufferWidth : std::min(kBackBufferWidth, kClientWidth);
  const int32_t h =
      whole ? kBackBufferHeight : std::min(kBackBufferHeight, kClientHeight - kBackBufferTop);
  for (auto _ : state) {
    ComposeBackBuffer(backBuffer, kShownViews, kClientWidth, kClientHeight, list);
    SurfaceBlockCopy(window.dc, 0, kBackBufferTop, w, h, backBuffer.dc, 0, 0);
    SurfaceFinishDrawing(window.dc);
  }
}
BENCHMARK(BM_Paint)
    ->ArgNames({"pairs", "whole"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100000, 0})
    ->Args({0, 1});

}  // namespace
