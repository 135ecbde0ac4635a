#include "capture/pair_recognition.h"

#include <cstdint>

#include "platform/surface.h"

namespace {

// Index by ColorId; purple is shown as magenta.
const ColorValue kClassColors[6] = {
    0,
    MakeColor(255, 0, 0),
    MakeColor(0, 255, 0),
    MakeColor(0, 0, 255),
    MakeColor(255, 255, 0),
    MakeColor(255, 0, 255),
};

Hsv ColorToHsv(ColorValue color) {
  const float red = static_cast<float>(RedOf(color) / 255.0);
  const float green = static_cast<float>(GreenOf(color) / 255.0);
  const float blue = static_cast<float>(BlueOf(color) / 255.0);
  Hsv hsv;
  RgbToHsv(hsv, red, green, blue);
  return hsv;
}

uint32_t ChannelByte(float channel) {
  return static_cast<uint32_t>(static_cast<int32_t>(channel * 255.0));
}

ColorValue HueViewColor(ColorValue color) {
  Rgb rgb = {1.0f, 1.0f, 1.0f};
  HsvToRgb(ColorToHsv(color).hue, 1.0f, rgb);
  return MakeColor(ChannelByte(rgb.red), ChannelByte(rgb.green), ChannelByte(rgb.blue));
}

// A captured cell is mostly runs of one colour down each column; the arithmetic depends on the
// colour alone, so it is done once per run.
struct Memo {
  bool valid = false;
  ColorValue color = 0;
  ColorValue result = 0;
};

template <typename Compute>
ColorValue Remembered(Memo& memo, ColorValue color, Compute compute) {
  if (!memo.valid || memo.color != color) memo = {true, color, compute(color)};
  return memo.result;
}

}  // namespace

ColorPair RecognizePair(const ImageBuffer& capture, const ReferenceHues& hues, ImageBuffer* hueView,
                        ImageBuffer* classView) {
  const int32_t w = capture.width;
  const int32_t h = capture.height;

  // Full saturation and value, so the view shows only what the classification looks at.
  if (hueView) {
    Memo memo;
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t y = 0; y < h; ++y) {
        const ColorValue color = SurfaceGetPixel(capture.dc, x, y);
        SurfaceSetPixel(hueView->dc, x, y, Remembered(memo, color, HueViewColor));
      }
    }
  }

  if (classView) SurfaceFillRect(classView->dc, 0, 0, w, h, 0);

  const int32_t left = w / 8;
  const int32_t width = w - 2 * (w / 8);
  const int32_t height = h / 2 - 2 * (h / 16);
  const int32_t upperTop = h / 16;
  const int32_t lowerTop = h / 2 + h / 16;

  // The upper area is voted first; the pair still lists the lower one first.
  const ColorId upper = VoteArea(capture, left, upperTop, width, height, hues, classView);
  const ColorId lower = VoteArea(capture, left, lowerTop, width, height, hues, classView);
  ColorPair pair;
  pair.lower = lower;
  pair.upper = upper;
  return pair;
}

ColorId VoteArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width, int32_t height,
                 const ReferenceHues& hues, ImageBuffer* classView) {
  int32_t counts[6] = {0, 0, 0, 0, 0, 0};
  Memo memo;
  for (int32_t x = left; x < left + width; ++x) {
    for (int32_t y = top; y < top + height; ++y) {
      const ColorValue color = SurfaceGetPixel(source.dc, x, y);
      const ColorId id = static_cast<ColorId>(Remembered(memo, color, [&hues](ColorValue c) {
        return static_cast<ColorValue>(NearestColor(static_cast<double>(ColorToHsv(c).hue), hues));
      }));
      ++counts[id];
      if (classView) SurfaceSetPixel(classView->dc, x, y, kClassColors[id]);
    }
  }

  // Strictly greater, so ties go to the lower ColorId and an empty area votes red.
  ColorId result = 1;
  int32_t best = counts[1];
  for (ColorId id = 2; id <= 5; ++id) {
    if (counts[id] > best) {
      best = counts[id];
      result = id;
    }
  }
  return result;
}
