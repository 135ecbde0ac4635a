/*
 * Makes thin platform calls for the tick tests: the virtual-screen size, a DPI-context switch that
 * puts the old context back, and a stretched copy from the desktop DC into a surface.
 * SetThreadDpiAwarenessContext is looked up once at run time, so on a user32 without it the switch
 * does nothing.
 */
#include "support/tick_calls.h"

#include <windows.h>

namespace {

typedef DPI_AWARENESS_CONTEXT(WINAPI* SetThreadDpiAwarenessContextFn)(DPI_AWARENESS_CONTEXT);

SetThreadDpiAwarenessContextFn SetContextIfAny() {
  static SetThreadDpiAwarenessContextFn fn =
      reinterpret_cast<SetThreadDpiAwarenessContextFn>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleA("user32.dll"), "SetThreadDpiAwarenessContext")));
  return fn;
}

}  // namespace

void AskScreenSize(int32_t* width, int32_t* height) {
  *width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  *height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

void SwitchDpiContextAndBack() {
  SetThreadDpiAwarenessContextFn setContext = SetContextIfAny();
  if (!setContext) return;
  DPI_AWARENESS_CONTEXT previous = setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // A null result means the call failed, so there is nothing to restore.
  if (previous) setContext(previous);
}

void CopyScreenAlone(SurfaceDc dst, int32_t dstWidth, int32_t dstHeight, int32_t x, int32_t y,
                     int32_t w, int32_t h) {
  // Fetched once and kept for the life of the process.
  static HDC screen = GetDC(GetDesktopWindow());
  StretchBlt(static_cast<HDC>(SurfaceNativeContext(dst)), 0, 0, dstWidth, dstHeight, screen, x, y,
             w, h, SRCCOPY);
}
