#pragma once
#include <cstdint>
#include <vector>
#include "platform/types.h"

// Known pixels at a known place of the screen, for tests of screen copies. The portable backend
// paints its virtual screen; under Win32 a borderless topmost window shows them.
struct ScreenPicture;

// pixels holds width x height colours, rows top first. The picture is on screen when this
// returns and stays until HideScreenPicture.
ScreenPicture* ShowScreenPicture(int32_t left, int32_t top, int32_t width, int32_t height,
                                 const std::vector<ColorValue>& pixels);
// Takes the picture off the screen again and frees it; null is ignored.
void HideScreenPicture(ScreenPicture* picture);

// Shows a picture for the lifetime of a test scope.
struct ScopedScreenPicture {
  ScopedScreenPicture(int32_t left, int32_t top, int32_t width, int32_t height,
                      const std::vector<ColorValue>& pixels)
      : picture(ShowScreenPicture(left, top, width, height, pixels)) {}
  ~ScopedScreenPicture() { HideScreenPicture(picture); }
  ScopedScreenPicture(const ScopedScreenPicture&) = delete;
  ScopedScreenPicture& operator=(const ScopedScreenPicture&) = delete;
  ScreenPicture* picture;
};

// The desktop's window, which surfaces are made compatible with and screen copies read from (the
// programs ask their system for it themselves).
NativeWindow DesktopWindow();

// The size of everything a screen copy can read: the virtual screen of all displays.
void ScreenSize(int32_t* width, int32_t* height);
