// The floors scripts/idle measures Glimmerdeck against, and the box that changes on every tick:
//   idle_floor timer                 a window whose 24 ms timer does nothing
//   idle_floor copy X Y W H          the same timer copying the screen rectangle (X, Y, W, H)
//                                    into a 50 x 100 DIB section, and nothing else
//   idle_floor copies X Y W H TX TY TW TH
//                                    the copy floor, then the band of the trigger rectangle
//                                    (TX, TY, TW, TH) copied into a trigger buffer's DIB section
//                                    as Glimmerdeck copies it (TriggerBand, TriggerCopySize)
//   idle_floor animate X Y W H       two cells at (X, Y, W, H) that move on every 16 ms frame
// The windows stay off the watched rectangle.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "capture/trigger_watch.h"

namespace {

const UINT kTickMs = 24;
const UINT kFrameMs = 16;
enum Mode { kTimer, kCopy, kCopies, kAnimate };
Mode mode = kTimer;
int rectX = 0, rectY = 0, rectW = 50, rectH = 100;
Region band = {0, 0, 0, 0};
TriggerCopy bandCopy = {0, 0};

HDC screen = nullptr;
HDC copyDc = nullptr;
HDC bandDc = nullptr;
int frame = 0;

HDC MakeCopyTarget(int width, int height) {
  BITMAPINFO info;
  ZeroMemory(&info, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!screen) screen = GetDC(GetDesktopWindow());
  HDC dc = CreateCompatibleDC(screen);
  SelectObject(dc, bitmap);
  return dc;
}

// Cells sliding down by a pixel a frame, over twenty frames, so no two frames in a row match.
void PaintFrame(HDC dc, int width, int height) {
  RECT all = {0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const int shift = frame % 20;
  RECT upper = {width / 10, shift, width - width / 10, height / 2 - height / 10 + shift};
  RECT lower = {width / 10, height / 2 + shift, width - width / 10, height - height / 10 + shift};
  HBRUSH green = CreateSolidBrush(RGB(0, 220, 40));
  HBRUSH blue = CreateSolidBrush(RGB(30, 60, 230));
  FillRect(dc, &upper, green);
  FillRect(dc, &lower, blue);
  DeleteObject(green);
  DeleteObject(blue);
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (mode == kCopy || mode == kCopies) {
        StretchBlt(copyDc, 0, 0, 50, 100, screen, rectX, rectY, rectW, rectH, SRCCOPY);
        if (mode == kCopies)
          StretchBlt(bandDc, 0, 0, bandCopy.width, bandCopy.height, screen, band.x, band.y, band.w,
                     band.h, SRCCOPY);
        GdiFlush();
      } else if (mode == kAnimate) {
        ++frame;
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (mode == kAnimate) {
        RECT client;
        GetClientRect(window, &client);
        PaintFrame(dc, client.right, client.bottom);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc < 2) return 2;
  if (std::strcmp(__argv[1], "copy") == 0)
    mode = kCopy;
  else if (std::strcmp(__argv[1], "copies") == 0)
    mode = kCopies;
  else if (std::strcmp(__argv[1], "animate") == 0)
    mode = kAnimate;
  else if (std::strcmp(__argv[1], "timer") != 0)
    return 2;
  if (mode != kTimer) {
    if (__argc < 6) return 2;
    rectX = std::atoi(__argv[2]);
    rectY = std::atoi(__argv[3]);
    rectW = std::atoi(__argv[4]);
    rectH = std::atoi(__argv[5]);
  }
  if (mode == kCopies) {
    if (__argc < 10) return 2;
    const Region trigger = {std::atoi(__argv[6]), std::atoi(__argv[7]), std::atoi(__argv[8]),
                            std::atoi(__argv[9])};
    band = TriggerBand(trigger);
    bandCopy = TriggerCopySize(trigger);
    if (bandCopy.width <= 0 || bandCopy.height <= 0) return 2;
    bandDc = MakeCopyTarget(kTriggerBufferWidth, kTriggerBufferHeight);
  }
  if (mode == kCopy || mode == kCopies) copyDc = MakeCopyTarget(50, 100);

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = FloorProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "GlimmerdeckIdleFloor";
  RegisterClassA(&windowClass);
  // The animated box sits on the watched rectangle; the floors' windows stay clear of it.
  HWND window =
      mode == kAnimate
          ? CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                            windowClass.lpszClassName, "box", WS_POPUP | WS_VISIBLE, rectX, rectY,
                            rectW, rectH, nullptr, nullptr, instance, nullptr)
          : CreateWindowExA(0, windowClass.lpszClassName, "floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            0, 0, 360, 220, nullptr, nullptr, instance, nullptr);
  if (!window) return 3;
  SetTimer(window, 1, mode == kAnimate ? kFrameMs : kTickMs, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
