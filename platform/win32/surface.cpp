#include "platform/surface.h"

#include <windows.h>

#include <cstdlib>

namespace {

// What a SurfaceDc points to: the memory context, the DIB section selected into it (and the
// context's own bitmap, put back before either is deleted) and, for direct pixel access, the
// section's memory. gdiPending says GDI may still have queued drawing that touches the memory.
struct Win32Surface {
  HDC hdc;
  HBITMAP bitmap;
  HGDIOBJ originalBitmap;
  uint32_t* bits;
  int32_t width;
  int32_t height;
  bool gdiPending;
};

// What the screen copy knows of the displays. The virtual screen's size changes only with the
// displays, and under Wine each GetSystemMetrics costs two server requests, so it is asked once
// and again only after a display change, or when a region would not fit the size known.
struct ScreenRecord {
  HWND window;  // whose context screen is
  HDC screen;
  bool sizeKnown;
  int64_t width;
  int64_t height;
};

// The backend's one record beyond the surfaces themselves: what the screen copy keeps.
struct SurfaceBackend {
  ScreenRecord screen = {nullptr, nullptr, false, 0, 0};
};
SurfaceBackend backend;

Win32Surface* FromDc(SurfaceDc dc) { return reinterpret_cast<Win32Surface*>(dc); }
HDC ToHdc(SurfaceDc dc) { return dc ? FromDc(dc)->hdc : nullptr; }
HWND ToHwnd(NativeWindow window) { return reinterpret_cast<HWND>(window); }

// GDI batches drawing per thread; memory must not be read or written under a queued call.
void SyncWithGdi(Win32Surface* s) {
  if (s->gdiPending) {
    GdiFlush();
    s->gdiPending = false;
  }
}

void MarkGdi(SurfaceDc dc) {
  if (dc) FromDc(dc)->gdiPending = true;
}

// A surface whose section could not be made has no memory; its context alone answers.
bool DirectAccess(const Win32Surface* s) { return s->bits != nullptr; }

bool Inside(const Win32Surface* s, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < s->width && y < s->height;
}

// Rows are bottom-up; a 32-bit row has no padding.
uint32_t& At(Win32Surface* s, int32_t x, int32_t y) {
  return s->bits[static_cast<size_t>(s->height - 1 - y) * static_cast<size_t>(s->width) +
                 static_cast<size_t>(x)];
}

// Memory holds B, G, R, X from the lowest address: red sits in the third byte, while a colour
// value keeps it in the lowest. The swap is its own inverse.
uint32_t SwapRedBlue(uint32_t v) { return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF); }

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

  HWND window = ToHwnd(compatibleWith);
  HDC windowDc = GetDC(window);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  ReleaseDC(window, windowDc);

  // Lives until DestroySurface.
  Win32Surface* surface = new Win32Surface;
  surface->hdc = memoryDc;
  surface->bitmap = bitmap;
  surface->originalBitmap = bitmap ? SelectObject(memoryDc, bitmap) : nullptr;
  surface->bits = bitmap ? static_cast<uint32_t*>(parts.bits) : nullptr;
  surface->width = surface->bits ? width : 0;
  surface->height = surface->bits ? height : 0;
  surface->gdiPending = false;
  parts.dc = reinterpret_cast<SurfaceDc>(surface);
  return parts;
}

void DestroySurface(SurfaceDc dc) {
  Win32Surface* s = FromDc(dc);
  if (!s) return;
  // Queued drawing still uses the bitmap; a selected bitmap cannot be deleted.
  GdiFlush();
  if (s->originalBitmap) SelectObject(s->hdc, s->originalBitmap);
  if (s->bitmap) DeleteObject(s->bitmap);
  if (s->hdc) DeleteDC(s->hdc);
  delete s;
}

ColorValue SurfaceGetPixel(SurfaceDc dc, int32_t x, int32_t y) {
  Win32Surface* s = FromDc(dc);
  if (s && DirectAccess(s)) {
    if (!Inside(s, x, y)) return CLR_INVALID;
    SyncWithGdi(s);
    return SwapRedBlue(At(s, x, y));
  }
  return static_cast<ColorValue>(GetPixel(ToHdc(dc), x, y));
}

void SurfaceReadPixels(SurfaceDc dc, int32_t left, int32_t top, int32_t width, int32_t height,
                       ColorValue* out) {
  Win32Surface* s = FromDc(dc);
  const bool inside = s && DirectAccess(s) && width > 0 && height > 0 && left >= 0 && top >= 0 &&
                      left <= s->width - width && top <= s->height - height;
  if (!inside) {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) *out++ = SurfaceGetPixel(dc, left + x, top + y);
    return;
  }
  SyncWithGdi(s);
  for (int32_t y = top; y < top + height; ++y) {
    const uint32_t* row = &At(s, left, y);
    for (int32_t x = 0; x < width; ++x) *out++ = SwapRedBlue(row[x]);
  }
}

void SurfaceSetPixel(SurfaceDc dc, int32_t x, int32_t y, ColorValue color) {
  Win32Surface* s = FromDc(dc);
  if (s && DirectAccess(s)) {
    if (!Inside(s, x, y)) return;
    SyncWithGdi(s);
    // The unused fourth byte is written as 0, as SetPixel does.
    At(s, x, y) = SwapRedBlue(color);
    return;
  }
  SetPixel(ToHdc(dc), x, y, static_cast<COLORREF>(color));
}

void SurfaceWritePixels(SurfaceDc dc, int32_t left, int32_t top, int32_t width, int32_t height,
                        const ColorValue* in) {
  Win32Surface* s = FromDc(dc);
  const bool inside = s && DirectAccess(s) && width > 0 && height > 0 && left >= 0 && top >= 0 &&
                      left <= s->width - width && top <= s->height - height;
  if (!inside) {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) SurfaceSetPixel(dc, left + x, top + y, *in++);
    return;
  }
  SyncWithGdi(s);
  for (int32_t y = top; y < top + height; ++y) {
    uint32_t* row = &At(s, left, y);
    for (int32_t x = 0; x < width; ++x) row[x] = SwapRedBlue(*in++);
  }
}

SurfaceRows SurfaceMemoryRows(SurfaceDc dc) {
  Win32Surface* s = FromDc(dc);
  if (!s || !DirectAccess(s)) return SurfaceRows{nullptr, 0, 0, 0, true};
  SyncWithGdi(s);
  // Bottom-up: the top row is the last in memory.
  return SurfaceRows{&At(s, 0, 0), -static_cast<ptrdiff_t>(s->width), s->width, s->height, true};
}

void SurfaceFillRect(SurfaceDc dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     ColorValue color) {
  RECT rect = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(color));
  FillRect(ToHdc(dc), &rect, brush);
  DeleteObject(brush);
  MarkGdi(dc);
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
  MarkGdi(dc);
}

namespace {

// Asked inside the copy's per-monitor context, so the size is in the physical pixels regions use.
void AskVirtualScreenSize(ScreenRecord& record) {
  record.width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  record.height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  record.sizeKnown = true;
}

// No region of a real screen is larger than twice the whole virtual screen; a larger one (any
// local writer can name 32000 x 32000) made Wine's screen copy allocate past what it could and
// end the process.
bool FitsSize(const ScreenRecord& record, int32_t w, int32_t h) {
  return std::llabs(static_cast<int64_t>(w)) <= 2 * record.width &&
         std::llabs(static_cast<int64_t>(h)) <= 2 * record.height;
}

// A display added since the size was asked may be what makes a large region real: ask again
// before refusing it.
bool FitsTheScreens(ScreenRecord& record, int32_t w, int32_t h) {
  if (!record.sizeKnown) AskVirtualScreenSize(record);
  if (FitsSize(record, w, h)) return true;
  AskVirtualScreenSize(record);
  return FitsSize(record, w, h);
}

typedef DPI_AWARENESS_CONTEXT(WINAPI* SetThreadDpiAwarenessContextFn)(DPI_AWARENESS_CONTEXT);

// Looked up at run time: systems before Windows 10 1607 lack it, and copy in the one context
// they have.
SetThreadDpiAwarenessContextFn SetThreadDpiAwarenessContextIfAny() {
  static SetThreadDpiAwarenessContextFn fn =
      reinterpret_cast<SetThreadDpiAwarenessContextFn>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleA("user32.dll"), "SetThreadDpiAwarenessContext")));
  return fn;
}

}  // namespace

// Regions are in the physical pixels the selector reports, but the capture window stays
// DPI-unaware so the system scales its fixed layout. The per-monitor context is set around
// each copy rather than once for the thread: a window procedure runs in the context its window
// was made in, so a context set once would be undone for every WM_TIMER the copy runs in, and
// every window made later on the thread (a message box) would be made per-monitor aware and
// left unscaled.
void SurfaceCopyFromScreen(SurfaceDc dst, int32_t dstWidth, int32_t dstHeight, NativeWindow desktop,
                           int32_t x, int32_t y, int32_t w, int32_t h) {
  HWND window = ToHwnd(desktop);
  ScreenRecord& record = backend.screen;
  // Taken once and kept: under Wine, getting and releasing the screen's context costs several
  // times a small copy, on every tick.
  if (!record.screen || window != record.window) {
    if (record.screen) ReleaseDC(record.window, record.screen);
    record.window = window;
    record.screen = GetDC(window);
  }
  SetThreadDpiAwarenessContextFn setContext = SetThreadDpiAwarenessContextIfAny();
  DPI_AWARENESS_CONTEXT previous = nullptr;
  if (setContext) previous = setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // No stretch mode is set: the memory context's default decides how shrunk pixels merge.
  // An empty source copies nothing on Windows, but Wine 8 divides by zero on it. Neither an
  // empty nor an oversized source can show anything, so both are left out, as a failed copy.
  if (w != 0 && h != 0 && FitsTheScreens(record, w, h))
    StretchBlt(ToHdc(dst), 0, 0, dstWidth, dstHeight, record.screen, x, y, w, h, SRCCOPY);
  if (setContext && previous) setContext(previous);
  MarkGdi(dst);
}

void SurfaceDisplaysChanged() { backend.screen.sizeKnown = false; }

void SurfaceBlockCopy(SurfaceDc dst, int32_t dx, int32_t dy, int32_t w, int32_t h, SurfaceDc src,
                      int32_t sx, int32_t sy) {
  BitBlt(ToHdc(dst), dx, dy, w, h, ToHdc(src), sx, sy, SRCCOPY);
  // A queued copy still reads its source, so neither side's memory may change under it.
  MarkGdi(dst);
  MarkGdi(src);
}

void SurfaceFinishDrawing(SurfaceDc dc) {
  if (dc) SyncWithGdi(FromDc(dc));
}

void* SurfaceNativeContext(SurfaceDc dc) {
  // The caller draws or copies with GDI behind this backend's back.
  MarkGdi(dc);
  return ToHdc(dc);
}
