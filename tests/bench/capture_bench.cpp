// One tick's screen copy, one to one and shrunk by four, from a known picture on the screen.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "support/screen_fixture.h"

namespace {

const int32_t kLeft = 100;
const int32_t kTop = 100;

void BM_CaptureRegion(benchmark::State& state) {
  EnsureImageBuffers();
  const int32_t w = static_cast<int32_t>(state.range(0));
  const int32_t h = static_cast<int32_t>(state.range(1));
  ScopedScreenPicture picture(kLeft, kTop, w, h, RandomPicture(static_cast<size_t>(w) * h, 3));
  const Region region = {kLeft, kTop, w, h};
  NativeWindow desktop = DesktopWindow();
  for (auto _ : state) {
    CaptureRegion(captureBuffer, region, desktop);
    // The copy must have landed, as it has when the next step reads the buffer.
    SurfaceFinishDrawing(captureBuffer.dc);
  }
}
BENCHMARK(BM_CaptureRegion)->ArgNames({"w", "h"})->Args({50, 100})->Args({200, 400});

}  // namespace
