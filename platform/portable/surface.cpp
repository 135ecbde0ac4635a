#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/portable/portable_screen.h"

namespace {

// GetPixel's answer for a point outside the surface.
const ColorValue kInvalidColor = 0xFFFFFFFF;
const ColorValue kBlack = 0;

struct PortableSurface {
  int32_t width;
  int32_t height;
  // Bottom-up rows, like the DIB section the Win32 backend makes.
  std::vector<ColorValue> pixels;
};

// The backend's one record: every surface not destroyed yet (owned here until DestroySurface,
// so a forgotten one is still freed at exit) and the virtual screen that screen copies read.
struct SurfaceBackend {
  std::vector<std::unique_ptr<PortableSurface>> surfaces;
  std::vector<ColorValue> screen = std::vector<ColorValue>(
      static_cast<size_t>(kPortableScreenWidth) * kPortableScreenHeight, kBlack);
};

SurfaceBackend& Backend() {
  static SurfaceBackend backend;
  return backend;
}

std::vector<ColorValue>& ScreenPixels() { return Backend().screen; }

PortableSurface* FromDc(SurfaceDc dc) { return reinterpret_cast<PortableSurface*>(dc); }

bool Inside(const PortableSurface* s, int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < s->width && y < s->height;
}

ColorValue& At(PortableSurface* s, int64_t x, int64_t y) {
  return s->pixels[static_cast<size_t>((s->height - 1 - y) * s->width + x)];
}

ColorValue ScreenAt(int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= kPortableScreenWidth || y >= kPortableScreenHeight) return kBlack;
  return ScreenPixels()[static_cast<size_t>(y * kPortableScreenWidth + x)];
}

// Like GDI, a box given the wrong way round is drawn the right way round.
void Order(int64_t& low, int64_t& high) {
  if (low > high) std::swap(low, high);
}

// Whether (px, py) lies in the ellipse inscribed in the box [left, right) x [top, bottom). The
// radii a tenth of a pixel short of half the box give the same pixels as Wine's GDI for the
// strip's 20-pixel circles and for most small boxes.
bool InEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t px, int64_t py) {
  if (px < left || px >= right || py < top || py >= bottom) return false;
  double a = (right - left) / 2.0 - 0.1;
  double b = (bottom - top) / 2.0 - 0.1;
  double dx = px - (left + (right - left - 1) / 2.0);
  double dy = py - (top + (bottom - top - 1) / 2.0);
  return (dx / a) * (dx / a) + (dy / b) * (dy / b) <= 1.0 + 1e-9;
}

// The run of source steps that destination index j (0 .. dstCount-1) takes. The longer side
// walks one step at a time and the shorter follows with the error term starting at half a
// step down, which is where Wine's stretch puts the boundaries.
void SourceRun(int64_t j, int64_t dstCount, int64_t srcCount, int64_t* first, int64_t* last) {
  if (srcCount <= dstCount) {
    *first = *last = (j * srcCount + (srcCount - 1) / 2) / dstCount;
    return;
  }
  // Source step k lands on destination (k * dstCount + (dstCount - 1) / 2) / srcCount; invert
  // that for the first step at j and the first step at j + 1.
  int64_t bias = (dstCount - 1) / 2;
  auto firstStepAt = [&](int64_t d) {
    int64_t need = d * srcCount - bias;  // smallest k with k * dstCount >= need
    return need <= 0 ? 0 : (need + dstCount - 1) / dstCount;
  };
  *first = firstStepAt(j);
  *last = std::min(firstStepAt(j + 1), srcCount) - 1;
}

}  // namespace

SurfaceParts CreateSurface(int32_t width, int32_t height, NativeWindow) {
  auto surface = std::make_unique<PortableSurface>();
  // A section that cannot be made leaves the context with nothing to draw on.
  bool valid = width > 0 && height > 0;
  surface->width = valid ? width : 0;
  surface->height = valid ? height : 0;
  surface->pixels.assign(static_cast<size_t>(surface->width) * surface->height, kBlack);
  SurfaceParts parts;
  parts.dc = reinterpret_cast<SurfaceDc>(surface.get());
  parts.bits = valid ? surface->pixels.data() : nullptr;
  Backend().surfaces.push_back(std::move(surface));
  return parts;
}

void DestroySurface(SurfaceDc dc) {
  std::vector<std::unique_ptr<PortableSurface>>& surfaces = Backend().surfaces;
  const auto owned = std::find_if(surfaces.begin(), surfaces.end(),
                                  [dc](const auto& s) { return s.get() == FromDc(dc); });
  if (owned != surfaces.end()) surfaces.erase(owned);
}

ColorValue SurfaceGetPixel(SurfaceDc dc, int32_t x, int32_t y) {
  PortableSurface* s = FromDc(dc);
  if (!s || !Inside(s, x, y)) return kInvalidColor;
  return At(s, x, y);
}

void SurfaceReadPixels(SurfaceDc dc, int32_t left, int32_t top, int32_t width, int32_t height,
                       ColorValue* out) {
  PortableSurface* s = FromDc(dc);
  for (int32_t y = 0; y < height; ++y) {
    if (s && Inside(s, left, top + y) &&
        Inside(s, static_cast<int64_t>(left) + width - 1, top + y)) {
      const ColorValue* row = &At(s, left, top + y);
      for (int32_t x = 0; x < width; ++x) *out++ = row[x];
      continue;
    }
    for (int32_t x = 0; x < width; ++x) *out++ = SurfaceGetPixel(dc, left + x, top + y);
  }
}

void SurfaceSetPixel(SurfaceDc dc, int32_t x, int32_t y, ColorValue color) {
  PortableSurface* s = FromDc(dc);
  if (!s || !Inside(s, x, y)) return;
  At(s, x, y) = color & 0xFFFFFF;
}

void SurfaceWritePixels(SurfaceDc dc, int32_t left, int32_t top, int32_t width, int32_t height,
                        const ColorValue* in) {
  PortableSurface* s = FromDc(dc);
  for (int32_t y = 0; y < height; ++y) {
    if (s && Inside(s, left, top + y) &&
        Inside(s, static_cast<int64_t>(left) + width - 1, top + y)) {
      ColorValue* row = &At(s, left, top + y);
      for (int32_t x = 0; x < width; ++x) row[x] = *in++ & 0xFFFFFF;
      continue;
    }
    for (int32_t x = 0; x < width; ++x) SurfaceSetPixel(dc, left + x, top + y, *in++);
  }
}

SurfaceRows SurfaceMemoryRows(SurfaceDc dc) {
  PortableSurface* s = FromDc(dc);
  if (!s || s->pixels.empty()) return SurfaceRows{nullptr, 0, 0, 0, false};
  // Bottom-up like the DIB section, but each word already a colour value.
  return SurfaceRows{&At(s, 0, 0), -static_cast<ptrdiff_t>(s->width), s->width, s->height, false};
}

void SurfaceFillRect(SurfaceDc dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     ColorValue color) {
  PortableSurface* s = FromDc(dc);
  if (!s) return;
  int64_t l = left, t = top, r = right, b = bottom;
  Order(l, r);
  Order(t, b);
  l = std::max<int64_t>(l, 0);
  t = std::max<int64_t>(t, 0);
  r = std::min<int64_t>(r, s->width);
  b = std::min<int64_t>(b, s->height);
  for (int64_t y = t; y < b; ++y)
    for (int64_t x = l; x < r; ++x) At(s, x, y) = color & 0xFFFFFF;
}

void SurfaceEllipse(SurfaceDc dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    ColorValue fill) {
  PortableSurface* s = FromDc(dc);
  if (!s) return;
  int64_t l = left, t = top, r = right, b = bottom;
  Order(l, r);
  Order(t, b);
  int64_t cl = std::max<int64_t>(l, 0), ct = std::max<int64_t>(t, 0);
  int64_t cr = std::min<int64_t>(r, s->width), cb = std::min<int64_t>(b, s->height);
  for (int64_t y = ct; y < cb; ++y) {
    for (int64_t x = cl; x < cr; ++x) {
      if (!InEllipse(l, t, r, b, x, y)) continue;
      // The one-pixel pen covers every pixel of the shape that touches the outside.
      bool edge = !InEllipse(l, t, r, b, x - 1, y) || !InEllipse(l, t, r, b, x + 1, y) ||
                  !InEllipse(l, t, r, b, x, y - 1) || !InEllipse(l, t, r, b, x, y + 1);
      At(s, x, y) = edge ? kBlack : (fill & 0xFFFFFF);
    }
  }
}

void SurfaceCopyFromScreen(SurfaceDc dst, int32_t dstWidth, int32_t dstHeight, NativeWindow,
                           int32_t x, int32_t y, int32_t w, int32_t h) {
  PortableSurface* s = FromDc(dst);
  if (!s || w == 0 || h == 0 || dstWidth <= 0 || dstHeight <= 0) return;
  // A negative extent runs backwards from x (or y): destination 0 takes source x itself.
  int64_t srcW = std::llabs(static_cast<int64_t>(w)), srcH = std::llabs(static_cast<int64_t>(h));
  // As on Win32, no region of a real screen is larger than twice the screen.
  if (srcW > 2 * static_cast<int64_t>(kPortableScreenWidth) ||
      srcH > 2 * static_cast<int64_t>(kPortableScreenHeight))
    return;
  int64_t stepX = w < 0 ? -1 : 1, stepY = h < 0 ? -1 : 1;
  int64_t visibleW = std::min<int64_t>(dstWidth, s->width);
  int64_t visibleH = std::min<int64_t>(dstHeight, s->height);
  // Wine copies a source that reaches past the screen by even one pixel as all black.
  int64_t lowX = w < 0 ? x - srcW + 1 : x, lowY = h < 0 ? y - srcH + 1 : y;
  if (lowX < 0 || lowY < 0 || lowX + srcW > kPortableScreenWidth ||
      lowY + srcH > kPortableScreenHeight) {
    SurfaceFillRect(dst, 0, 0, static_cast<int32_t>(visibleW), static_cast<int32_t>(visibleH),
                    kBlack);
    return;
  }
  for (int64_t j = 0; j < visibleH; ++j) {
    int64_t firstY, lastY;
    SourceRun(j, dstHeight, srcH, &firstY, &lastY);
    for (int64_t i = 0; i < visibleW; ++i) {
      int64_t firstX, lastX;
      SourceRun(i, dstWidth, srcW, &firstX, &lastX);
      // A shrinking copy merges the run BLACKONWHITE-style: the AND of the colour values, so
      // a black pixel settles the result and ends the run early.
      ColorValue merged = 0xFFFFFF;
      for (int64_t k = firstY; k <= lastY && merged != kBlack; ++k)
        for (int64_t m = firstX; m <= lastX && merged != kBlack; ++m)
          merged &= ScreenAt(x + stepX * m, y + stepY * k);
      At(s, i, j) = merged;
    }
  }
}

void SurfaceBlockCopy(SurfaceDc dst, int32_t dx, int32_t dy, int32_t w, int32_t h, SurfaceDc src,
                      int32_t sx, int32_t sy) {
  PortableSurface* d = FromDc(dst);
  PortableSurface* s = FromDc(src);
  if (!d || !s || w <= 0 || h <= 0) return;
  // Only pixels that exist on both sides are copied; the rest of the destination stays.
  int64_t firstI = std::max<int64_t>({0, -static_cast<int64_t>(sx), -static_cast<int64_t>(dx)});
  int64_t firstJ = std::max<int64_t>({0, -static_cast<int64_t>(sy), -static_cast<int64_t>(dy)});
  int64_t endI = std::min<int64_t>(
      {w, s->width - static_cast<int64_t>(sx), d->width - static_cast<int64_t>(dx)});
  int64_t endJ = std::min<int64_t>(
      {h, s->height - static_cast<int64_t>(sy), d->height - static_cast<int64_t>(dy)});
  if (firstI >= endI || firstJ >= endJ) return;
  // Read the whole block before writing, so a copy within one surface may overlap itself.
  std::vector<ColorValue> block;
  block.reserve(static_cast<size_t>((endI - firstI) * (endJ - firstJ)));
  for (int64_t j = firstJ; j < endJ; ++j)
    for (int64_t i = firstI; i < endI; ++i) block.push_back(At(s, sx + i, sy + j));
  size_t next = 0;
  for (int64_t j = firstJ; j < endJ; ++j)
    for (int64_t i = firstI; i < endI; ++i) At(d, dx + i, dy + j) = block[next++];
}

// The portable screen never changes its size.
void SurfaceDisplaysChanged() {}

void PortableScreenPaint(int32_t left, int32_t top, int32_t width, int32_t height,
                         const ColorValue* pixels) {
  if (!pixels || width <= 0 || height <= 0) return;
  std::vector<ColorValue>& screen = ScreenPixels();
  for (int64_t j = 0; j < height; ++j) {
    for (int64_t i = 0; i < width; ++i) {
      int64_t x = left + i, y = top + j;
      if (x < 0 || y < 0 || x >= kPortableScreenWidth || y >= kPortableScreenHeight) continue;
      screen[static_cast<size_t>(y * kPortableScreenWidth + x)] =
          pixels[static_cast<size_t>(j * width + i)] & 0xFFFFFF;
    }
  }
}

ColorValue PortableScreenPixel(int32_t x, int32_t y) { return ScreenAt(x, y); }

void PortableScreenClear() { std::fill(ScreenPixels().begin(), ScreenPixels().end(), kBlack); }

// One pixel array and no queued drawing: nothing to finish.
void SurfaceFinishDrawing(SurfaceDc) {}

void* SurfaceNativeContext(SurfaceDc dc) { return dc; }
