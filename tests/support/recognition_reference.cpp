/*
 * Pair recognition done the plain, slow way, for checking the table-driven recognition against it.
 * Classified turns a colour into a class id in its low bits and sets kVividBit when saturation and
 * value both reach the vivid thresholds. Vote counts those classes over one area, and MostOf picks
 * the winner. RecognizePairConvertingTwice paints the hue view, clears the class view, then votes
 * the upper and lower areas. The other functions reuse Classified or the plain HSV conversions to
 * give per-area hue sums, per-row counts and one colour's facts.
 */
#include "support/recognition_reference.h"

#include "support/recognition_support.h"
#include "platform/surface.h"

namespace {

// The class view's paint colour for each class id; id 0 is painted black.
const ColorValue kClassColors[6] = {
    0,
    MakeColor(255, 0, 0),
    MakeColor(0, 255, 0),
    MakeColor(0, 0, 255),
    MakeColor(255, 255, 0),
    MakeColor(255, 0, 255),
};
// Lies above every class id from 0 to 5, so kVividBit - 1 masks the id back out of a classified
// value.
const ColorValue kVividBit = 8;

Hsv ReferenceHsvOf(ColorValue color) {
  Hsv hsv;
  RgbToHsv(hsv, static_cast<float>(RedOf(color) / 255.0),
           static_cast<float>(GreenOf(color) / 255.0), static_cast<float>(BlueOf(color) / 255.0));
  return hsv;
}

uint32_t ChannelByte(float channel) {
  // Truncates rather than rounds, so a channel of 0.999 gives 254, not 255.
  return static_cast<uint32_t>(static_cast<int32_t>(channel * 255.0));
}

ColorValue HueViewColor(ColorValue color) {
  Rgb rgb = {1.0f, 1.0f, 1.0f};
  // Only the colour's hue reaches HsvToRgb, so every colour of one hue gets the same hue-view
  // colour.
  HsvToRgb(ReferenceHsvOf(color).hue, 1.0f, rgb);
  return MakeColor(ChannelByte(rgb.red), ChannelByte(rgb.green), ChannelByte(rgb.blue));
}

ColorValue Classified(ColorValue color, const ReferenceHues& hues) {
  const Hsv hsv = ReferenceHsvOf(color);
  const ColorValue id = static_cast<ColorValue>(NearestColor(static_cast<double>(hsv.hue), hues));
  // A colour must reach both thresholds to be vivid; a pale or a dark colour of any hue is not.
  const bool vivid = hsv.saturation >= kVividSaturation && hsv.value >= kVividValue;
  return id | (vivid ? kVividBit : 0);
}

// The first of the most counted ids: later ones must beat it.
ColorId MostOf(const int32_t counts[6]) {
  // Id 0 is never returned, and when every count is zero the answer is 1.
  ColorId best = 1;
  for (ColorId id = 2; id <= 5; ++id)
    if (counts[id] > counts[best]) best = id;
  return best;
}

ColorId Vote(const ImageBuffer& source, int32_t left, int32_t top, int32_t width, int32_t height,
             const ReferenceHues& hues, ImageBuffer* classView) {
  int32_t all[6] = {0, 0, 0, 0, 0, 0};
  int32_t vivid[6] = {0, 0, 0, 0, 0, 0};
  bool anyVivid = false;
  bool known = false;
  ColorValue last = 0, lastClassified = 0;
  for (int32_t x = left; x < left + width; ++x) {
    for (int32_t y = top; y < top + height; ++y) {
      const ColorValue color = SurfaceGetPixel(source.dc, x, y);
      // The colour is classified again only when it differs from the previous pixel, walking
      // column by column; known forces classification of the first pixel.
      if (!known || color != last) {
        known = true;
        last = color;
        lastClassified = Classified(color, hues);
      }
      const ColorId id = static_cast<ColorId>(lastClassified & (kVividBit - 1));
      ++all[id];
      if (lastClassified & kVividBit) {
        ++vivid[id];
        anyVivid = true;
      }
      if (classView) SurfaceSetPixel(classView->dc, x, y, kClassColors[id]);
    }
  }
  // Pixels without a hue count only in an area that has no other.
  return MostOf(anyVivid ? vivid : all);
}

}  // namespace

ColorPair RecognizePairConvertingTwice(const ImageBuffer& capture, const ReferenceHues& hues,
                                       ImageBuffer* hueView, ImageBuffer* classView) {
  const int32_t w = capture.width;
  const int32_t h = capture.height;
  if (hueView) {
    bool known = false;
    ColorValue last = 0, lastHue = 0;
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t y = 0; y < h; ++y) {
        const ColorValue color = SurfaceGetPixel(capture.dc, x, y);
        if (!known || color != last) {
          known = true;
          last = color;
          lastHue = HueViewColor(color);
        }
        SurfaceSetPixel(hueView->dc, x, y, lastHue);
      }
    }
  }
  // Cleared first because Vote paints only the two areas, so everything outside them stays black.
  if (classView) SurfaceFillRect(classView->dc, 0, 0, w, h, 0);
  // For a 160 x 96 capture this gives left 20, width 120 and height 36, and the two areas start at
  // rows 6 and 54.
  const int32_t left = w / 8, width = w - 2 * (w / 8), height = h / 2 - 2 * (h / 16);
  const ColorId upper = Vote(capture, left, h / 16, width, height, hues, classView);
  const ColorId lower = Vote(capture, left, h / 2 + h / 16, width, height, hues, classView);
  ColorPair pair;
  pair.lower = lower;
  pair.upper = upper;
  return pair;
}

PairHues CellHuesPixelByPixel(const ImageBuffer& capture, const ReferenceHues& hues) {
  PairHues sums = PairHues();
  const int32_t w = capture.width, h = capture.height;
  const int32_t left = w / 8, width = w - 2 * (w / 8), height = h / 2 - 2 * (h / 16);
  const struct {
    int32_t top;
    AreaHues* sums;
  } areas[] = {{h / 16, &sums.upper}, {h / 2 + h / 16, &sums.lower}};
  for (const auto& area : areas) {
    // Unlike Vote, every pixel is converted anew here, and only vivid pixels add their hue, one
    // pixel each.
    for (int32_t y = area.top; y < area.top + height; ++y) {
      for (int32_t x = left; x < left + width; ++x) {
        const ColorValue color = SurfaceGetPixel(capture.dc, x, y);
        const ColorValue classified = Classified(color, hues);
        if (classified & kVividBit)
          AddAreaHue(*area.sums, static_cast<ColorId>(classified & (kVividBit - 1)),
                     ReferenceHsvOf(color).hue, 1);
      }
    }
  }
  return sums;
}

CellRows CellRowsPixelByPixel(const ImageBuffer& capture, const ReferenceHues& hues) {
  CellRows rows = CellRows();
  const int32_t w = capture.width;
  const int32_t left = w / 8, width = w - 2 * (w / 8);
  // One row per y from the capture's top, stopping at kMostProfileRows. counted takes every pixel
  // of the row's columns; vivid takes only the vivid pixels, by class.
  for (int32_t y = 0; y < capture.height && y < kMostProfileRows; ++y) {
    for (int32_t x = left; x < left + width; ++x) {
      const ColorValue classified = Classified(SurfaceGetPixel(capture.dc, x, y), hues);
      ++rows.counted[y];
      if (classified & kVividBit) ++rows.vivid[y][classified & (kVividBit - 1)];
    }
  }
  return rows;
}

ColorFacts ColorFactsConverting(ColorValue color, const ReferenceHues& hues) {
  // ColorToHsv and HasNoHue decide here, not ReferenceHsvOf and the vivid thresholds that
  // Classified uses.
  const Hsv hsv = ColorToHsv(color);
  ColorFacts facts;
  facts.id = NearestColor(static_cast<double>(hsv.hue), hues);
  facts.vivid = !HasNoHue(hsv);
  facts.step = DirectionStep(hsv.hue);
  Rgb rgb = {1.0f, 1.0f, 1.0f};
  HsvToRgb(hsv.hue, 1.0f, rgb);
  facts.hueViewColor =
      MakeColor(ChannelByte(rgb.red), ChannelByte(rgb.green), ChannelByte(rgb.blue));
  return facts;
}
