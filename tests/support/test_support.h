#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

// A fresh temporary folder that becomes the working folder for the test's lifetime, so every
// case reads and writes its own ./setting.ini.
class ScopedWorkDir {
 public:
  ScopedWorkDir();
  ~ScopedWorkDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

#include "capture/image_buffer.h"
#include "support/screen_fixture.h"

// A capture buffer, hue view and class view of the window's size, new and black.
struct TestViews {
  ImageBuffer captureBuffer;
  ImageBuffer hueView;
  ImageBuffer classView;
};
TestViews CreateViewBuffers();
ViewBuffers ShownViews(const TestViews& views);
// A buffer of the size given, made at its first use and then kept: a surface lives until the
// process ends, so a test that plays many scenes reuses one rather than making one a scene.
ImageBuffer& KeptImageBuffer(int32_t width, int32_t height);

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFileBytes(const std::filesystem::path& path);

// A game's cell colours by letter: r g b y p the five colours as games shade them (not the
// reference hues themselves), n a grey cell an opponent sends, d a dull one; otherwise for any
// other letter.
ColorValue GameCellColor(char letter, ColorValue otherwise);

// A clock for the history (HistoryState::clock) that moves on by the longest wait of a failed
// write each time it is read, so that every tick of a test comes after any such wait.
int64_t ClockPastEveryRetryWait();
