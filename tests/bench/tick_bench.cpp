// What a tick of a still box costs, call by call: the virtual screen's size, the DPI context
// switch, the slot query, the screen copy and the repaint check, then a whole still tick as it
// was (every call on every tick), with the slot still queried on every tick, and as it is.
// Under Wine the system's answers are server round trips, which is what these rows count. Last, a
// still tick with hands-free recording on, without and with a trigger rectangle.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "capture/auto_capture.h"
#include "capture/frame_change.h"
#include "capture/repaint_check.h"
#include "capture/trigger_watch.h"
#include "common/region_link.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"
#include "support/tick_calls.h"

namespace {

const Region kRegion = {100, 100, kViewWidth, kViewHeight};
const int32_t kClientWidth = 344;
const int32_t kClientHeight = 181;

// A slot of its own: the drain benchmark holds the region slot's name.
MailslotHandle EmptySlot() {
  static MailslotHandle slot = MailslotCreate("\\\\.\\mailslot\\glimmerdeck-bench-tick");
  return slot;
}

void BM_TickVirtualScreenQuery(benchmark::State& state) {
  int32_t w = 0, h = 0;
  for (auto _ : state) {
    AskScreenSize(&w, &h);
    benchmark::DoNotOptimize(w + h);
  }
}
BENCHMARK(BM_TickVirtualScreenQuery);

void BM_TickDpiSwitch(benchmark::State& state) {
  for (auto _ : state) SwitchDpiContextAndBack();
}
BENCHMARK(BM_TickDpiSwitch);

void BM_TickSlotQuery(benchmark::State& state) {
  MailslotHandle slot = EmptySlot();
  uint32_t next = 0, count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(MailslotQuery(slot, &next, &count));
}
BENCHMARK(BM_TickSlotQuery);

void BM_TickCopy(benchmark::State& state) {
  EnsureImageBuffers();
  ScopedScreenPicture picture(kRegion.x, kRegion.y, kRegion.w, kRegion.h,
                              RandomPicture(static_cast<size_t>(kRegion.w) * kRegion.h, 3));
  for (auto _ : state) {
    CopyScreenAlone(captureBuffer.dc, kViewWidth, kViewHeight, kRegion.x, kRegion.y, kRegion.w,
                    kRegion.h);
    SurfaceFinishDrawing(captureBuffer.dc);
  }
}
BENCHMARK(BM_TickCopy);

// The views' pixels as the last paint showed them, for the check that compared them all.
std::vector<uint32_t> ShownPixels() {
  std::vector<uint32_t> pixels;
  for (const ImageBuffer* view : {&captureBuffer, &hueView, &classView}) {
    SurfaceFinishDrawing(view->dc);
    const uint32_t* bits = static_cast<const uint32_t*>(view->bits);
    pixels.insert(pixels.end(), bits, bits + kViewWidth * kViewHeight);
  }
  return pixels;
}

bool ShownPixelsDiffer(const std::vector<uint32_t>& shown) {
  size_t at = 0;
  bool differ = false;
  for (const ImageBuffer* view : {&captureBuffer, &hueView, &classView}) {
    SurfaceFinishDrawing(view->dc);
    differ |= std::memcmp(shown.data() + at, view->bits, kViewWidth * kViewHeight * 4) != 0;
    at += kViewWidth * kViewHeight;
  }
  return differ;
}

// The state a still box leaves: the capture buffer's picture noted, the views as the last paint
// showed them.
struct StillPicture {
  FrameChange frames;
  PaintedState painted = {};
};

void NoteStill(StillPicture& still, const PairList& list) {
  NoteFrame(still.frames, captureBuffer);
  RememberPainted(still.painted, {{still.frames.revision, 0, 0}}, kClientWidth, kClientHeight,
                  list);
}

// Whether a still tick repaints: its one comparison of the capture buffer with the copy before,
// then the views' revisions against the last paint's.
bool StillTickRepaints(StillPicture& still, const PairList& list) {
  const bool changed = NoteFrame(still.frames, captureBuffer);
  return changed || !PaintedAroundViews(still.painted, kClientWidth, kClientHeight, list) ||
         ChangedViews(still.painted, {{still.frames.revision, 0, 0}}) != 0;
}

// The repaint check of a still box: every view's pixels compared with a copy of the last paint's
// (pixels:1, the check as it was), against the one comparison of the capture buffer and the
// views' revisions (pixels:0, as it is).
void BM_TickRepaintCheck(benchmark::State& state) {
  EnsureImageBuffers();
  const PairList list = RandomPairs(20);
  StillPicture still;
  NoteStill(still, list);
  const std::vector<uint32_t> shown = ShownPixels();
  const bool byPixels = state.range(0) != 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(byPixels ? ShownPixelsDiffer(shown) : StillTickRepaints(still, list));
}
BENCHMARK(BM_TickRepaintCheck)->ArgName("pixels")->Arg(0)->Arg(1);

// A whole still tick: the drain (if any) finds nothing, the copy copies the same picture, the
// check finds no change. "asking" asks the screen's size, switches the DPI context and queries
// the slot as every tick once did; "querying" keeps the screen's size but queries the slot on
// every tick; "kept" is the tick as it runs now, where the slot watch leaves the slot alone until
// its poll.
enum StillTickKind { kAsking, kQuerying, kKept };

void BM_StillTick(benchmark::State& state, StillTickKind kind) {
  EnsureImageBuffers();
  ScopedScreenPicture picture(kRegion.x, kRegion.y, kRegion.w, kRegion.h,
                              RandomPicture(static_cast<size_t>(kRegion.w) * kRegion.h, 3));
  const PairList list = RandomPairs(20);
  CaptureRegion(captureBuffer, kRegion, DesktopWindow());
  StillPicture still;
  NoteStill(still, list);
  MailslotHandle slot = EmptySlot();
  Region region = kRegion;
  NativeWindow desktop = DesktopWindow();
  SlotWatch watch;
  StartSlotWatch(watch, kDefaultInterval);
  for (auto _ : state) {
    if (kind != kKept || SlotQueryDue(watch)) {
      uint32_t taken = 0;
      DrainRegionMessages(slot, region, &taken);
      NoteSlotDrained(watch, taken);
    }
    if (kind == kAsking) {
      int32_t w = 0, h = 0;
      AskScreenSize(&w, &h);
      SwitchDpiContextAndBack();
      CopyScreenAlone(captureBuffer.dc, kViewWidth, kViewHeight, region.x, region.y, region.w,
                      region.h);
    } else {
      CaptureRegion(captureBuffer, region, desktop);
    }
    benchmark::DoNotOptimize(StillTickRepaints(still, list));
  }
}
BENCHMARK_CAPTURE(BM_StillTick, asking, kAsking);
BENCHMARK_CAPTURE(BM_StillTick, querying, kQuerying);
BENCHMARK_CAPTURE(BM_StillTick, kept, kKept);

// A still tick with hands-free recording on, as the session runs it: the box's copy and step, and
// with a trigger (1) its band's copy and the watch's step, over a field of dark textured brown
// whose specks have a hue. Past SETTLE and the ground's rest, each step finds its picture
// unchanged by one compare of its memory.
void BM_HandsFreeStillTick(benchmark::State& state) {
  EnsureImageBuffers();
  ScopedScreenPicture box(kRegion.x, kRegion.y, kRegion.w, kRegion.h,
                          RandomPicture(static_cast<size_t>(kRegion.w) * kRegion.h, 3));
  const Region trigger = {kRegion.x + 100, kRegion.y, 192, 64};
  std::vector<ColorValue> brown(static_cast<size_t>(trigger.w) * trigger.h);
  for (size_t i = 0; i < brown.size(); ++i)
    brown[i] = i * 2654435761u % 7 == 0 ? MakeColor(84, 52, 28) : MakeColor(52, 34, 20);
  ScopedScreenPicture field(trigger.x, trigger.y, trigger.w, trigger.h, brown);
  ImageBuffer& band = KeptImageBuffer(kTriggerBufferWidth, kTriggerBufferHeight);
  const TriggerCopy copy = TriggerCopySize(trigger);
  const bool watched = state.range(0) != 0;
  NativeWindow desktop = DesktopWindow();
  AutoCapture detector;
  FrameChange frames;
  StartAutoCapture(detector, true, kDefaultInterval, kDefaultSettle);
  TriggerWatch watch;
  StartTriggerWatch(watch, kDefaultSettle);
  ClassCache classes = {};
  std::vector<ColorPair> records;
  int64_t nowMs = 0;
  auto tick = [&] {
    nowMs += kDefaultInterval;
    CaptureRegion(captureBuffer, kRegion, desktop);
    bool fired = false;
    if (watched) {
      CaptureTrigger(band, trigger, desktop);
      fired = StepTriggerWatch(watch, band, copy, nowMs);
    }
    records.clear();
    StepAutoCapture(detector, captureBuffer, NoteFrame(frames, captureBuffer),
                    kDefaultReferenceHues, classes, nowMs, fired, records);
  };
  for (int i = 0; i < 200; ++i) tick();
  for (auto _ : state) {
    tick();
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_HandsFreeStillTick)->ArgName("trigger")->Arg(0)->Arg(1);

}  // namespace
