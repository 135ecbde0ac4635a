// The start-up read of a complete settings file, and the selector's save into a hand-kept file
// of 1 MB and of 10 MB (long comment runs and '[' lines without ']', the shape that made every
// line's search run to the file's end): a save costs the file's size, once.
#include <benchmark/benchmark.h>

#include <string>

#include "common/settings.h"
#include "platform/profile.h"
#include "platform/shared/profile_text.h"
#include "support/profile_support.h"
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

// Megabytes of comment lines, every tenth one a '[' line without ']', then the settings.
std::string LargeSettingsFile(int64_t megabytes) {
  const std::string comment = "; " + std::string(60, 'c') + "\r\n";
  const std::string unclosed = "[ " + std::string(60, 'u') + "\r\n";
  std::string file;
  const size_t size = static_cast<size_t>(megabytes) << 20;
  file.reserve(size + sizeof kSettingsFile);
  for (int line = 0; file.size() < size; ++line) file += line % 10 == 9 ? unclosed : comment;
  return file + kSettingsFile;
}

Settings Moved() {
  Settings s;
  s.region = {-300, -20, 640, 480};
  s.window = {-310, -50, 660, 520};
  return s;
}

void BM_ParseProfile(benchmark::State& state) {
  const std::string text = LargeSettingsFile(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ParseProfile(text).size());
}
BENCHMARK(BM_ParseProfile)->ArgName("megabytes")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The selector's close: all eight values in one save.
void BM_SaveSelectorSettings(benchmark::State& state) {
  ScopedWorkDir folder;
  WriteFileBytes(folder.path() / "setting.ini", LargeSettingsFile(state.range(0)));
  const Settings moved = Moved();
  for (auto _ : state) benchmark::DoNotOptimize(SaveSelectorSettings(moved, false));
}
BENCHMARK(BM_SaveSelectorSettings)
    ->ArgName("megabytes")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

// The baseline: the same eight values written one at a time, each its own read and replacement.
void BM_SaveOneValueAtATime(benchmark::State& state) {
  ScopedWorkDir folder;
  WriteFileBytes(folder.path() / "setting.ini", LargeSettingsFile(state.range(0)));
  const Settings moved = Moved();
  const char* const keys[] = {"X", "Y", "W", "H"};
  const Region* const regions[] = {&moved.region, &moved.window};
  const char* const sections[] = {"REGION", "WINDOW"};
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) {
      const Region& r = *regions[i / 4];
      const int32_t values[] = {r.x, r.y, r.w, r.h};
      benchmark::DoNotOptimize(ProfileWriteString(
          sections[i / 4], keys[i % 4], std::to_string(values[i % 4]).c_str(), kSettingsPath));
    }
  }
}
BENCHMARK(BM_SaveOneValueAtATime)->ArgName("megabytes")->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
