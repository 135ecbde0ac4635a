// What the trigger rectangle adds to a tick while hands-free recording is on: the screen copy of
// its band into the trigger buffer, and the watch's step on a still field (a memcmp), on one that
// changes in a pixel every tick and over a textured field a pair falls through (the copy compared
// with its learned ground), beside the box's own copy (CaptureRegion, in capture_bench.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

// The watch's step over the real game's field, a dark textured brown whose specks have a hue,
// while a pair of shaded balls falls through the band two pixels a step: each step compares the
// copy with the ground it learned and works out the hue of what differs.
void BM_TriggerWatchStepFalling(benchmark::State& state) {
  ImageBuffer& buffer = TriggerBuffer();
  const TriggerCopy copy = TriggerCopySize({0, 0, 192, 64});
  auto draw = [&](int32_t dy) {
    for (int32_t y = 0; y < copy.height; ++y) {
      for (int32_t x = 0; x < copy.width; ++x) {
        const uint32_t t = static_cast<uint32_t>(x * 7919 + y * 104729) % 7;
        ColorValue c = t == 0 ? MakeColor(84, 52, 28) : MakeColor(52, 34, 20);
        const int32_t cy = y - dy;
        for (const int32_t cx : {48, 112}) {
          const double d = std::sqrt((x - cx) * (x - cx) + (cy - 16.0) * (cy - 16.0)) / 15;
          if (d <= 1) c = MakeColor(static_cast<uint32_t>(230 * (1 - 0.4 * d * d)), 30, 40);
        }
        SurfaceSetPixel(buffer.dc, x, y, c);
      }
    }
  };
  TriggerWatch watch;
  StartTriggerWatch(watch, kDefaultSettle);
  int64_t nowMs = 0;
  draw(-100);
  StepTriggerWatch(watch, buffer, copy, nowMs);
  int32_t dy = -32;
  for (auto _ : state) {
    state.PauseTiming();
    draw(dy);
    dy = dy < 32 ? dy + 2 : -32;
    state.ResumeTiming();
    nowMs += kDefaultInterval;
    benchmark::DoNotOptimize(StepTriggerWatch(watch, buffer, copy, nowMs));
  }
}
BENCHMARK(BM_TriggerWatchStepFalling);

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
