/*
 * The portable backend's tick calls: the screen size comes from fixed portable constants, the DPI
 * switch does nothing, and the copy reads from the desktop window.
 */
#include "support/tick_calls.h"

#include "platform/portable/portable_screen.h"
#include "support/screen_fixture.h"

void AskScreenSize(int32_t* width, int32_t* height) {
  *width = kPortableScreenWidth;
  *height = kPortableScreenHeight;
}

void SwitchDpiContextAndBack() {}

void CopyScreenAlone(SurfaceDc dst, int32_t dstWidth, int32_t dstHeight, int32_t x, int32_t y,
                     int32_t w, int32_t h) {
  SurfaceCopyFromScreen(dst, dstWidth, dstHeight, DesktopWindow(), x, y, w, h);
}
