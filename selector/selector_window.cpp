// Scopewick's program entry and window procedure: a see-through frame whose client area marks
// the rectangle the capture tool watches.
#include <windows.h>

#include "common/program_ids.h"
#include "common/region_link.h"
#include "common/settings.h"
#include "selector/selector_region.h"

namespace {

// The program's record: the rectangles it measures, sends and saves.
Settings settings;

// Painted over the whole client area and registered as the layered window's colour key, so the
// client area shows what lies beneath it.
const COLORREF kKeyColor = RGB(255, 0, 0);
const UINT_PTR kTimerId = 0;
const UINT kTimerPeriod = 42;

// Returns whether the client size changed since the last measurement.
bool UpdateRegionFromWindow(HWND window) {
  RECT client = {};
  RECT outer = {};
  POINT origin = {0, 0};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  // The client area's top-left corner in screen coordinates, which GetClientRect cannot give: its
  // left and top are always 0, so right and bottom are the width and height.
  ClientToScreen(window, &origin);
  WindowMeasurement measured = {client.right, client.bottom, origin.x,    origin.y,
                                outer.left,   outer.top,     outer.right, outer.bottom};
  return ApplyWindowMeasurement(settings, measured);
}

LRESULT CALLBACK SelectorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Takes effect only because the window is created with WS_EX_LAYERED; without it the key
      // colour would show as solid red.
      SetLayeredWindowAttributes(window, kKeyColor, 0, LWA_COLORKEY);
      // From here on, every kTimerPeriod milliseconds brings a WM_TIMER that measures and sends
      // the region.
      SetTimer(window, kTimerId, kTimerPeriod, nullptr);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      HBRUSH brush = CreateSolidBrush(kKeyColor);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_TIMER: {
      const bool sizeChanged = UpdateRegionFromWindow(window);
      // Flag 1 goes out only on ticks where the client size changed; other ticks send 0.
      SendRegionMessage(settings.region, sizeChanged ? 1 : 0);
      return 0;
    }
    case WM_DESTROY:
      // The window may have moved since the last tick, so it is measured once more before the
      // final send and the save.
      UpdateRegionFromWindow(window);
      // Always the full rectangle last, so the capture tool ends with the final size.
      SendRegionMessage(settings.region, 1);
      SaveSelectorSettings(settings);
      // Ends the loop in WinMain, which returns this 0 as the exit code.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  // A window of this class already exists, so this start ends before reading or changing the
  // settings.
  if (FindWindowA(kSelectorWindowClass, nullptr)) return 0;
  // Loaded before the window is created, because settings.window supplies its position and size.
  LoadSettings(settings, SettingsReader::Selector);

  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = SelectorWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kSelectorWindowClass;
  if (!RegisterClassA(&windowClass)) return 0;

  // A tool window stays off the taskbar, and topmost keeps it above the watched program.
  HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                kSelectorWindowClass, "領域選択", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                settings.window.x, settings.window.y, settings.window.w,
                                settings.window.h, nullptr, nullptr, instance, nullptr);
  if (!window) return 0;

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
