#include "platform/surface.h"

#include <windows.h>

namespace {

HDC ToHdc(SurfaceDc dc) { return reinterpret_cast<HDC>(dc); }
HWND ToHwnd(NativeWindow window) { return reinterpret_cast<HWND>(window); }

}  // namespace

SurfaceParts CreateSurface(int32_t width, int32_t height, NativeWindow compatibleWith) {
  BITMAPINFO info;
  ZeroMemory(&info, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;

  SurfaceParts parts;
  parts.bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &parts.bits, nullptr, 0);
  parts.bitmap = reinterpret_cast<SurfaceBitmap>(bitmap);

  HWND window = ToHwnd(compatibleWith);
  HDC windowDc = GetDC(window);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  ReleaseDC(window, windowDc);
  parts.dc = reinterpret_cast<SurfaceDc>(memoryDc);

  // The context's original bitmap is never put back, so it need not be kept.
  SelectObject(memoryDc, bitmap);
  return parts;
}

ColorValue SurfaceGetPixel(SurfaceDc dc, int32_t x, int32_t y) {
  return static_cast<ColorValue>(GetPixel(ToHdc(dc), x, y));
}

void SurfaceSetPixel(SurfaceDc dc, int32_t x, int32_t y, ColorValue color) {
  SetPixel(ToHdc(dc), x, y, static_cast<COLORREF>(color));
}

void SurfaceFillRect(SurfaceDc dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     ColorValue color) {
  RECT rect = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(color));
  FillRect(ToHdc(dc), &rect, brush);
  DeleteObject(brush);
}

void SurfaceEllipse(SurfaceDc dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    ColorValue fill) {
  HDC hdc = ToHdc(dc);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(fill));
  HGDIOBJ previous = SelectObject(hdc, brush);
  Ellipse(hdc, left, top, right, bottom);
  // Put the context's own brush back before deleting ours, so no selected object is deleted.
  SelectObject(hdc, previous);
  DeleteObject(brush);
}

void SurfaceCopyFromScreen(SurfaceDc dst, int32_t dstWidth, int32_t dstHeight, NativeWindow desktop,
                           int32_t x, int32_t y, int32_t w, int32_t h) {
  HWND window = ToHwnd(desktop);
  HDC screen = GetDC(window);
  // No stretch mode is set: the memory context's default decides how shrunk pixels merge.
  // An empty source copies nothing on Windows, but Wine 8 divides by zero on it, so it is
  // left out here.
  if (w != 0 && h != 0)
    StretchBlt(ToHdc(dst), 0, 0, dstWidth, dstHeight, screen, x, y, w, h, SRCCOPY);
  ReleaseDC(window, screen);
}

void SurfaceBlockCopy(SurfaceDc dst, int32_t dx, int32_t dy, int32_t w, int32_t h, SurfaceDc src,
                      int32_t sx, int32_t sy) {
  BitBlt(ToHdc(dst), dx, dy, w, h, ToHdc(src), sx, sy, SRCCOPY);
}

NativeWindow DesktopWindow() { return reinterpret_cast<NativeWindow>(GetDesktopWindow()); }
