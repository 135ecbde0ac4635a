/*
 * Portable screen fixture: a picture saves the pixels it covers before painting itself, and hiding
 * it paints those back and frees it. The screen size is the backend's fixed size.
 */
#include "support/screen_fixture.h"

#include <cstddef>

#include "platform/portable/portable_screen.h"

struct ScreenPicture {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  std::vector<ColorValue> covered;  // what the picture painted over
};

ScreenPicture* ShowScreenPicture(int32_t left, int32_t top, int32_t width, int32_t height,
                                 const std::vector<ColorValue>& pixels) {
  ScreenPicture* picture = new ScreenPicture{left, top, width, height, {}};
  // The covered pixels are read row by row before the paint, so hiding can restore them in the
  // same order.
  picture->covered.reserve(pixels.size());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      picture->covered.push_back(PortableScreenPixel(left + x, top + y));
  std::vector<ColorValue> shown(pixels);
  // Pads with zeros or cuts the given pixels to width times height; a width or height of zero or
  // less gives an empty buffer.
  shown.resize(
      width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0, 0);
  PortableScreenPaint(left, top, width, height, shown.data());
  return picture;
}

// Null is accepted; each picture must be hidden exactly once, since this call deletes it.
void HideScreenPicture(ScreenPicture* picture) {
  if (!picture) return;
  PortableScreenPaint(picture->left, picture->top, picture->width, picture->height,
                      picture->covered.data());
  delete picture;
}

void ScreenSize(int32_t* width, int32_t* height) {
  *width = kPortableScreenWidth;
  *height = kPortableScreenHeight;
}

// The portable screen copy reads its one screen whatever window it is given; any record of this
// process stands for the desktop.
NativeWindow DesktopWindow() {
  static int desktopRecord;
  return reinterpret_cast<NativeWindow>(&desktopRecord);
}
