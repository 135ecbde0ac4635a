/*
 * Shared test helpers: a working folder for each test, whole-file byte reads and writes, image
 * buffers made against the desktop window, game cell colours by letter, and a history clock that
 * jumps past every retry wait.
 */
#include "test_support.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "capture/history.h"

namespace fs = std::filesystem;

// The folder name joins a steady-clock stamp and a process-wide counter, so two folders made in
// the same tick still differ.
ScopedWorkDir::ScopedWorkDir() : previous_(fs::current_path()) {
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = fs::temp_directory_path() /
          ("glimmerdeck-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
  fs::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
  // Errors are swallowed because a destructor must not throw; a folder that cannot be removed is
  // left behind.
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  // A test may leave a read-only file behind; make it removable first.
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  // Truncates any existing file; a failed write is not reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that is missing or cannot be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TestViews CreateViewBuffers() {
  TestViews views;
  for (ImageBuffer* view : {&views.captureBuffer, &views.hueView, &views.classView})
    CreateImageBuffer(*view, kViewWidth, kViewHeight, DesktopWindow());
  return views;
}

ViewBuffers ShownViews(const TestViews& views) {
  return {&views.captureBuffer, &views.hueView, &views.classView};
}

ImageBuffer& KeptImageBuffer(int32_t width, int32_t height) {
  // Buffers are keyed by width and height; std::map never moves its nodes, so a returned reference
  // stays valid as more sizes are added.
  static std::map<std::pair<int32_t, int32_t>, ImageBuffer> kept;
  const std::pair<int32_t, int32_t> size(width, height);
  auto found = kept.find(size);
  if (found != kept.end()) return found->second;
  ImageBuffer& buffer = kept[size];
  CreateImageBuffer(buffer, width, height, DesktopWindow());
  return buffer;
}

ColorValue GameCellColor(char letter, ColorValue otherwise) {
  switch (letter) {
    case 'r':
      return MakeColor(230, 20, 30);
    case 'g':
      return MakeColor(30, 200, 60);
    case 'b':
      return MakeColor(40, 70, 230);
    case 'y':
      return MakeColor(240, 220, 30);
    case 'p':
      return MakeColor(190, 40, 220);
    case 'n':
      return MakeColor(150, 150, 150);
    case 'd':
      return MakeColor(120, 100, 95);
  }
  return otherwise;
}

int64_t ClockPastEveryRetryWait() {
  static std::atomic<int64_t> now{0};
  // Each call adds kHistoryLongestRetry and returns the sum, so the first read gives one wait and
  // the second gives two; the counter is shared by every caller in the process.
  return now += kHistoryLongestRetry;
}
