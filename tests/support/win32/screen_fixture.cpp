#include "support/screen_fixture.h"

#include <windows.h>

struct ScreenPicture {
  HWND window;
  int32_t width;
  int32_t height;
  std::vector<DWORD> rows;   // top-down DIB pixels, blue in the lowest byte
  RECT onScreen;             // the part of the picture a screen copy can read
  std::vector<DWORD> under;  // what the screen showed there before the picture
};

namespace {

const char kPictureClass[] = "GlimmerdeckTestPicture";
// Far beyond what the window system takes on a loaded machine; a picture covered by another
// program's window ends the wait there and the test that reads it says what it saw.
const DWORD kShowBound = 2000;
const DWORD kHideBound = 100;

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;  // the paint covers everything; no grey flash
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    auto* picture = reinterpret_cast<ScreenPicture*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (picture && !picture->rows.empty()) {
      BITMAPINFO info;
      ZeroMemory(&info, sizeof info);
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = picture->width;
      info.bmiHeader.biHeight = -picture->height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, 0, 0, picture->width, picture->height, 0, 0, 0, picture->height,
                        picture->rows.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterPictureClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA windowClass;
  ZeroMemory(&windowClass, sizeof windowClass);
  windowClass.lpfnWndProc = PictureProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kPictureClass;
  RegisterClassA(&windowClass);
  registered = true;
}

RECT OnScreen(int32_t left, int32_t top, int32_t width, int32_t height) {
  const int32_t screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int32_t screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const RECT screen = {screenLeft, screenTop, screenLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       screenTop + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const RECT wanted = {left, top, left + width, top + height};
  RECT part;
  if (!IntersectRect(&part, &screen, &wanted)) SetRectEmpty(&part);
  return part;
}

// What a screen copy of the rectangle reads, rows top first, blue in the lowest byte.
std::vector<DWORD> ReadScreen(const RECT& area) {
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return {};
  std::vector<DWORD> pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info;
  ZeroMemory(&info, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const DWORD* first = static_cast<const DWORD*>(bits);
    pixels.assign(first, first + static_cast<size_t>(width) * height);
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The picture's own pixels inside its on-screen part.
std::vector<DWORD> ShownPart(const ScreenPicture& picture, int32_t left, int32_t top) {
  std::vector<DWORD> pixels;
  for (LONG y = picture.onScreen.top; y < picture.onScreen.bottom; ++y)
    for (LONG x = picture.onScreen.left; x < picture.onScreen.right; ++x)
      pixels.push_back(picture.rows[static_cast<size_t>((y - top) * picture.width + (x - left))]);
  return pixels;
}

// The X server shows a change a little after Wine sends it, and a window below repaints what a
// picture uncovered only as messages are handled: handles them until the screen shows what is
// wanted there, or for at most the bound given.
void WaitForScreen(const RECT& area, const std::vector<DWORD>& wanted, DWORD boundMilliseconds) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    GdiFlush();
    if (ReadScreen(area) == wanted || GetTickCount64() - start >= boundMilliseconds) return;
    Sleep(2);
  }
}

}  // namespace

ScreenPicture* ShowScreenPicture(int32_t left, int32_t top, int32_t width, int32_t height,
                                 const std::vector<ColorValue>& pixels) {
  RegisterPictureClass();
  ScreenPicture* picture = new ScreenPicture{nullptr, width, height, {}, {}, {}};
  if (width > 0 && height > 0) {
    picture->rows.assign(static_cast<size_t>(width) * height, 0);
    for (size_t i = 0; i < picture->rows.size() && i < pixels.size(); ++i)
      picture->rows[i] = RedOf(pixels[i]) << 16 | GreenOf(pixels[i]) << 8 | BlueOf(pixels[i]);
  }
  picture->onScreen = OnScreen(left, top, width, height);
  picture->under = ReadScreen(picture->onScreen);
  picture->window =
      CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPictureClass, "", WS_POPUP, left, top,
                      width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (picture->window) {
    SetWindowLongPtrA(picture->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture));
    ShowWindow(picture->window, SW_SHOWNOACTIVATE);
    UpdateWindow(picture->window);
    WaitForScreen(picture->onScreen, ShownPart(*picture, left, top), kShowBound);
  }
  return picture;
}

void HideScreenPicture(ScreenPicture* picture) {
  if (!picture) return;
  if (picture->window) {
    DestroyWindow(picture->window);
    // What was under the picture comes back, unless it changed meanwhile: then the bound ends
    // the wait, as long as the window system took to catch up before.
    WaitForScreen(picture->onScreen, picture->under, kHideBound);
  }
  delete picture;
}

void ScreenSize(int32_t* width, int32_t* height) {
  *width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  *height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

NativeWindow DesktopWindow() { return reinterpret_cast<NativeWindow>(GetDesktopWindow()); }
