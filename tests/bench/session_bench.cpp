// The whole session's tick over a still box, hands-free recording on, with the trace off (0) and
// on (1) in the same run: off, the trace costs a few tests and nothing more.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "capture/capture_session.h"
#include "support/test_support.h"

namespace {

const Region kBox = {300, 200, 50, 100};

void BM_SessionStillTick(benchmark::State& state) {
  const bool traced = state.range(0) != 0;
  ScopedWorkDir dir;
  WriteFileBytes(dir.path() / "setting.ini",
                 "[REGION]\r\nX=" + std::to_string(kBox.x) + "\r\nY=" + std::to_string(kBox.y) +
                     "\r\nW=50\r\nH=100\r\n[SETTING]\r\nAUTO=1\r\nHISTORY=0\r\nTRACE=" +
                     (traced ? "1" : "0") + "\r\n");
  ScopedScreenPicture box(kBox.x, kBox.y, kBox.w, kBox.h,
                          RandomPicture(static_cast<size_t>(kBox.w) * kBox.h, 5));
  CaptureSession session;
  StartSession(session, DesktopWindow(), DesktopWindow());
  int64_t nowMs = 0;
  // Past SETTLE: the box's pair is recorded and each tick finds the picture unchanged.
  for (int i = 0; i < 200; ++i) SessionTick(session, nowMs += session.settings.interval, 344, 181);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        SessionTick(session, nowMs += session.settings.interval, 344, 181).repaint);
  EndSession(session);
}
BENCHMARK(BM_SessionStillTick)->ArgName("trace")->Arg(0)->Arg(1);

}  // namespace
