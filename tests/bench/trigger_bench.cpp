// What the trigger rectangle adds to a tick while hands-free recording is on: the screen copy of
// its band into the trigger buffer, and the watch's step on a still field (a memcmp) and on one
// that changes every tick (the vivid pixels counted), beside the box's own copy (CaptureRegion, in
// capture_bench.cpp).
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "capture/trigger_rhythm.h"
#include "capture/trigger_watch.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

namespace {

const int32_t kLeft = 400;
const int32_t kTop = 100;

ImageBuffer& TriggerBuffer() { return KeptImageBuffer(kTriggerBufferWidth, kTriggerBufferHeight); }

// The entry rows of a field of 6 cells of 32 pixels, two rows high: 192 x 64, its band 192 x 32.
void BM_CaptureTrigger(benchmark::State& state) {
  const Region trigger = {kLeft, kTop, 192, 64};
  ScopedScreenPicture picture(kLeft, kTop, trigger.w, trigger.h,
                              RandomPicture(static_cast<size_t>(trigger.w) * trigger.h, 5));
  ImageBuffer& buffer = TriggerBuffer();
  NativeWindow desktop = DesktopWindow();
  for (auto _ : state) {
    CaptureTrigger(buffer, trigger, desktop);
    SurfaceFinishDrawing(buffer.dc);
  }
}
BENCHMARK(BM_CaptureTrigger);

// changing 0: the same copy every tick; 1: a different one every tick.
void BM_TriggerWatchStep(benchmark::State& state) {
  ImageBuffer& buffer = TriggerBuffer();
  const TriggerCopy copy = TriggerCopySize({0, 0, 192, 64});
  const std::vector<ColorValue> pixels =
      RandomPicture(kTriggerBufferWidth * kTriggerBufferHeight, 9);
  for (int32_t y = 0; y < kTriggerBufferHeight; ++y)
    for (int32_t x = 0; x < kTriggerBufferWidth; ++x)
      SurfaceSetPixel(buffer.dc, x, y, pixels[static_cast<size_t>(y * kTriggerBufferWidth + x)]);
  TriggerWatch watch;
  StartTriggerWatch(watch, kDefaultSettle);
  ClassCache classes = {};
  const bool changing = state.range(0) != 0;
  uint32_t n = 0;
  int64_t nowMs = 0;
  for (auto _ : state) {
    if (changing) SurfaceSetPixel(buffer.dc, 0, 0, ++n & 0xFFFFFF);
    nowMs += kDefaultInterval;
    benchmark::DoNotOptimize(StepTriggerWatch(watch, buffer, copy, nowMs));
  }
}
BENCHMARK(BM_TriggerWatchStep)->ArgName("changing")->Arg(0)->Arg(1);

// The rhythm's step alone: idle (0), and in a game (1) that changes its box every 60 ticks and
// shows each pair 38 ticks later, so that it is learned and holds records and firings to match;
// the same game with the rhythm's decisions kept (2).
void BM_TriggerRhythmStep(benchmark::State& state) {
  TriggerRhythm rhythm;
  StartTriggerRhythm(rhythm, kDefaultInterval);
  const bool playing = state.range(0) != 0;
  std::vector<RhythmDecision> decisions;
  if (state.range(0) == 2) rhythm.decisions = &decisions;
  std::vector<ColorPair> records;
  int64_t tick = 0;
  auto step = [&] {
    RhythmTick t;
    t.at = tick * kDefaultInterval;
    const int64_t phase = tick % 60;
    const ColorId colour = static_cast<ColorId>(1 + (tick / 60) % 5);
    if (playing && phase == 0 && tick > 0) {
      t.boxRecord = BoxRecord::Changed;
      t.boxPair = {colour, colour};
      t.boxSince = t.at;
    }
    t.fired = playing && phase == 38;
    t.seen = {colour, colour};
    records.clear();
    decisions.clear();
    StepTriggerRhythm(rhythm, t, records);
    ++tick;
  };
  for (int i = 0; i < 1200; ++i) step();
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_TriggerRhythmStep)->ArgName("playing")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
