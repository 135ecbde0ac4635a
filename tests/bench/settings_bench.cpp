// The start-up read of a complete settings file.
#include <benchmark/benchmark.h>

#include "common/settings.h"
#include "support/test_support.h"

namespace {

const char kSettingsFile[] =
    "[REGION]\r\nX=120\r\nY=340\r\nW=50\r\nH=100\r\n"
    "[WINDOW]\r\nX=100\r\nY=300\r\nW=80\r\nH=160\r\n"
    "[COLOR]\r\nRED=0\r\nGREEN=144\r\nBLUE=216\r\nYELLOW=72\r\nPURPLE=288\r\n"
    "[SETTING]\r\nINTERVAL=24\r\nHOST=simulator.example\r\n";

void BM_LoadSettings(benchmark::State& state) {
  ScopedWorkDir folder;
  WriteFileBytes(folder.path() / "setting.ini", kSettingsFile);
  Settings loaded;
  for (auto _ : state) {
    LoadSettings(loaded, SettingsReader::CaptureTool);
    benchmark::DoNotOptimize(loaded.interval);
  }
}
BENCHMARK(BM_LoadSettings);

}  // namespace
