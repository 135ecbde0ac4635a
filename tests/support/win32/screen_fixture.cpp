#include "support/screen_fixture.h"

#include <windows.h>

struct ScreenPicture {
  HWND window;
  int32_t width;
  int32_t height;
  std::vector<DWORD> rows;  // top-down DIB pixels, blue in the lowest byte
};

namespace {

const char kPictureClass[] = "GlimmerdeckTestPicture";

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

// Lets the window system catch up: the X server shows a change a little after Wine sends it.
void Settle(DWORD milliseconds) {
  DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    GdiFlush();
    Sleep(10);
  } while (GetTickCount() - start < milliseconds);
}

}  // namespace

ScreenPicture* ShowScreenPicture(int32_t left, int32_t top, int32_t width, int32_t height,
                                 const std::vector<ColorValue>& pixels) {
  RegisterPictureClass();
  ScreenPicture* picture = new ScreenPicture{nullptr, width, height, {}};
  if (width > 0 && height > 0) {
    picture->rows.assign(static_cast<size_t>(width) * height, 0);
    for (size_t i = 0; i < picture->rows.size() && i < pixels.size(); ++i)
      picture->rows[i] = RedOf(pixels[i]) << 16 | GreenOf(pixels[i]) << 8 | BlueOf(pixels[i]);
  }
  picture->window =
      CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPictureClass, "", WS_POPUP, left, top,
                      width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (picture->window) {
    SetWindowLongPtrA(picture->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture));
    ShowWindow(picture->window, SW_SHOWNOACTIVATE);
    UpdateWindow(picture->window);
    Settle(150);
  }
  return picture;
}

void HideScreenPicture(ScreenPicture* picture) {
  if (!picture) return;
  if (picture->window) {
    DestroyWindow(picture->window);
    Settle(100);
  }
  delete picture;
}

void ScreenSize(int32_t* width, int32_t* height) {
  *width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  *height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
}
