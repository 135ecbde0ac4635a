// Shows two colour cells, one above the other, at a chosen place on the screen:
//   e2e_fixture X Y WIDTH HEIGHT UPPER LOWER     (colours as RRGGBB hex)
// A driver changes the colours with WM_APP (wParam upper, lParam lower, as COLORREF values);
// the window is repainted before the message returns.
#include <windows.h>

#include <cstdlib>

namespace {

COLORREF upperColor = RGB(0, 255, 0);
COLORREF lowerColor = RGB(0, 0, 255);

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
      FillCell(dc, 0, 0, client.right, client.bottom / 2, upperColor);
      FillCell(dc, 0, client.bottom / 2, client.right, client.bottom, lowerColor);
      EndPaint(window, &paint);
      GdiFlush();
      return 0;
    }
    case WM_APP:
      upperColor = static_cast<COLORREF>(wParam);
      lowerColor = static_cast<COLORREF>(lParam);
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
  windowClass.lpszClassName = "GlimmerdeckFixture";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                "GlimmerdeckFixture", "fixture", WS_POPUP | WS_VISIBLE, x, y,
                                width, height, nullptr, nullptr, instance, nullptr);
  if (!window) return 3;
  UpdateWindow(window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
