// Shows two colour cells, one above the other, at a chosen place on the screen:
//   e2e_fixture X Y WIDTH HEIGHT UPPER LOWER     (colours as RRGGBB hex)
// A driver changes the colours, or shows a frame of a next-pair box with what games do to cells
// in place (fixture_ids.h).
#include <windows.h>

#include <cstdlib>

#include "fixture_ids.h"

namespace {

COLORREF upperColor = RGB(0, 255, 0);
COLORREF lowerColor = RGB(0, 0, 255);

bool framed = false;
WPARAM frame = 0;
LPARAM effects = 0;

COLORREF Dimmed(COLORREF color, int percent) {
  return RGB(GetRValue(color) * percent / 100, GetGValue(color) * percent / 100,
             GetBValue(color) * percent / 100);
}

COLORREF FrameColor(unsigned number) {
  const COLORREF colors[] = {
      0, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(255, 0, 255)};
  return number <= 5 ? colors[number] : 0;
}

// Drawn off screen and shown in one copy, so that no screen copy catches half a frame.
void PaintFrame(HDC target, int width, int height) {
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const int shade = 16 + 8 * static_cast<int>((frame >> 24) & 0xF);
  RECT all = {0, 0, width, height};
  HBRUSH ground = CreateSolidBrush(RGB(shade, shade, shade + 8));
  FillRect(dc, &all, ground);
  DeleteObject(ground);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  const int offset = static_cast<int>((frame >> 16) & 0xFF);
  const unsigned effectBits = static_cast<unsigned>(effects);
  const int brightness = (effectBits & 0xFF) ? static_cast<int>(effectBits & 0xFF) : 100;
  const unsigned sparkle = (effectBits >> 8) & 0xFF;
  const int dx = static_cast<signed char>((effectBits >> 16) & 0xFF);
  const int dy = static_cast<signed char>((effectBits >> 24) & 0xFF);
  const int slot = height / 2;
  for (int i = 0; i < 4; ++i) {
    const unsigned number = static_cast<unsigned>((frame >> (4 * i)) & 0xF);
    if (number == 0) continue;
    const int top = i * slot - offset + dy;
    const COLORREF color = FrameColor(number);
    HBRUSH cell = CreateSolidBrush(Dimmed(color, brightness));
    HGDIOBJ oldBrush = SelectObject(dc, cell);
    Ellipse(dc, dx + width / 10, top + slot / 10, dx + width - width / 10, top + slot - slot / 10);
    // A highlight, as games shade their cells.
    HBRUSH light =
        CreateSolidBrush(Dimmed(RGB((GetRValue(color) + 255) / 2, (GetGValue(color) + 255) / 2,
                                    (GetBValue(color) + 255) / 2),
                                brightness));
    SelectObject(dc, light);
    Ellipse(dc, dx + width / 4, top + slot / 4, dx + width / 4 + width / 6,
            top + slot / 4 + slot / 6);
    SelectObject(dc, oldBrush);
    DeleteObject(cell);
    DeleteObject(light);
  }
  SelectObject(dc, oldPen);
  // Glints of a few pixels each, anywhere: on a cell they are sparkles, on the ground dust.
  for (unsigned i = 0; sparkle != 0 && i < 40; ++i) {
    unsigned v = sparkle * 2654435761u + i * 40503u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    const int x = static_cast<int>(v % static_cast<unsigned>(width));
    const int y = static_cast<int>((v >> 12) % static_cast<unsigned>(height));
    SetPixel(dc, x, y, RGB(255, 255, 240));
    SetPixel(dc, x + 1, y, RGB(255, 255, 240));
  }
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

COLORREF ParseColor(const char* hex) {
  unsigned long rgb = std::strtoul(hex, nullptr, 16);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void FillCell(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  RECT cell = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &cell, brush);
  DeleteObject(brush);
}

LRESULT CALLBACK FixtureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      if (framed) {
        PaintFrame(dc, client.right, client.bottom);
      } else {
        FillCell(dc, 0, 0, client.right, client.bottom / 2, upperColor);
        FillCell(dc, 0, client.bottom / 2, client.right, client.bottom, lowerColor);
      }
      EndPaint(window, &paint);
      GdiFlush();
      return 0;
    }
    case kSetCells:
      upperColor = static_cast<COLORREF>(wParam);
      lowerColor = static_cast<COLORREF>(lParam);
      framed = false;
      InvalidateRect(window, nullptr, FALSE);
      UpdateWindow(window);
      return 1;
    case kShowFrame:
      frame = wParam;
      effects = lParam;
      framed = true;
      InvalidateRect(window, nullptr, FALSE);
      UpdateWindow(window);
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc < 7) return 2;
  int x = std::atoi(__argv[1]);
  int y = std::atoi(__argv[2]);
  int width = std::atoi(__argv[3]);
  int height = std::atoi(__argv[4]);
  upperColor = ParseColor(__argv[5]);
  lowerColor = ParseColor(__argv[6]);

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = FixtureProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kFixtureWindowClass;
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                kFixtureWindowClass, "fixture", WS_POPUP | WS_VISIBLE, x, y, width,
                                height, nullptr, nullptr, instance, nullptr);
  if (!window) return 3;
  UpdateWindow(window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
