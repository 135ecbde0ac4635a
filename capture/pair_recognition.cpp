#include "capture/pair_recognition.h"

#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace {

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

// Full saturation and value, so the view shows only what the classification looks at.
ColorValue HueViewColor(const Hsv& hsv) {
  Rgb rgb = {1.0f, 1.0f, 1.0f};
  HsvToRgb(hsv.hue, 1.0f, rgb);
  return MakeColor(ChannelByte(rgb.red), ChannelByte(rgb.green), ChannelByte(rgb.blue));
}

// The class in the low three bits, whether the colour is vivid above them.
const ColorValue kVividBit = 8;
const ColorValue kClassBits = kVividBit - 1;

ColorValue Classified(const Hsv& hsv, const ReferenceHues& hues) {
  const ColorValue id = static_cast<ColorValue>(NearestColor(static_cast<double>(hsv.hue), hues));
  const bool vivid = hsv.saturation >= kVividSaturation && hsv.value >= kVividValue;
  return id | (vivid ? kVividBit : 0);
}

void Count(AreaVote& vote, ColorValue classified) {
  const ColorId id = static_cast<ColorId>(classified & kClassBits);
  ++vote.pixels;
  ++vote.byClass[id];
  if (classified & kVividBit) ++vote.vividByClass[id];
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

// Both views of one colour from one conversion; the class only once a voting pixel needs it.
struct ViewMemo {
  bool valid = false;
  ColorValue color = 0;
  Hsv hsv = {0.0f, 0.0f, 0.0f};
  ColorValue hueColor = 0;
  bool classKnown = false;
  ColorValue classified = 0;
};

// The two voting areas: the middle three quarters of each half's width and the middle seven
// eighths of its height, away from the cell's rim and the gap between the cells.
struct VotingAreas {
  int32_t left;
  int32_t width;
  int32_t height;
  int32_t upperTop;
  int32_t lowerTop;
};

VotingAreas VotingAreasOf(int32_t w, int32_t h) {
  VotingAreas areas;
  areas.left = w / 8;
  areas.width = w - 2 * (w / 8);
  areas.height = h / 2 - 2 * (h / 16);
  areas.upperTop = h / 16;
  areas.lowerTop = h / 2 + h / 16;
  return areas;
}

bool Inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

// A shaded cell holds hundreds of colours, and the next capture the same ones: their classes
// are kept from call to call, for the hues they were worked out with. Direct-mapped: a colour
// that finds its slot taken is worked out again. A slot's colour and class sit side by side, so
// a look-up reads one place; the class's top bit says the slot holds one.
const uint32_t kCacheSlots = 4096;
const ColorValue kSlotFilled = 0x80000000;
struct ClassSlot {
  ColorValue color;
  ColorValue classified;
};
struct ClassCache {
  ClassSlot slots[kCacheSlots];
  ReferenceHues hues;
};
ClassCache classCache = {};

bool SameHues(const ReferenceHues& a, const ReferenceHues& b) {
  return a.hueRed == b.hueRed && a.hueGreen == b.hueGreen && a.hueBlue == b.hueBlue &&
         a.hueYellow == b.hueYellow && a.huePurple == b.huePurple;
}

// The cache, emptied when the hues differ from the ones it holds classes for.
ClassCache& CacheFor(const ReferenceHues& hues) {
  ClassCache& cache = classCache;
  if (!SameHues(cache.hues, hues)) {
    for (ClassSlot& slot : cache.slots) slot.classified = 0;
    cache.hues = hues;
  }
  return cache;
}

ColorValue CachedClass(ClassCache& cache, ColorValue color) {
  ClassSlot& slot = cache.slots[((color & 0xFFFFFF) * 2654435761u) >> 20];
  if (!(slot.classified & kSlotFilled) || slot.color != color) {
    slot.color = color;
    slot.classified = Classified(ColorToHsv(color), cache.hues) | kSlotFilled;
  }
  return slot.classified & ~kSlotFilled;
}

// Pixels by classified value (class and vivid bit), for one row or a whole area: counted into
// an AreaVote once, not pixel by pixel.
const int32_t kClassifiedValues = 16;

}  // namespace

ColorPair RecognizePair(const ImageBuffer& capture, const ReferenceHues& hues, ImageBuffer* hueView,
                        ImageBuffer* classView) {
  const int32_t w = capture.width;
  const int32_t h = capture.height;
  const VotingAreas a = VotingAreasOf(w, h);

  if (classView) SurfaceFillRect(classView->dc, 0, 0, w, h, 0);
  if (!hueView) {
    // The upper area is voted first; the pair still lists the lower one first.
    const ColorId upper = VoteArea(capture, a.left, a.upperTop, a.width, a.height, hues, classView);
    const ColorId lower = VoteArea(capture, a.left, a.lowerTop, a.width, a.height, hues, classView);
    return ColorPair{lower, upper};
  }

  // One pass: each pixel is read and converted once, for the hue view and, inside a voting area,
  // for the vote and the class view.
  AreaVote upper = {0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  AreaVote lower = upper;
  ViewMemo memo;
  for (int32_t x = 0; x < w; ++x) {
    for (int32_t y = 0; y < h; ++y) {
      const ColorValue color = SurfaceGetPixel(capture.dc, x, y);
      if (!memo.valid || memo.color != color) {
        memo.valid = true;
        memo.color = color;
        memo.hsv = ColorToHsv(color);
        memo.hueColor = HueViewColor(memo.hsv);
        memo.classKnown = false;
      }
      SurfaceSetPixel(hueView->dc, x, y, memo.hueColor);
      AreaVote* vote = Inside(x, y, a.left, a.upperTop, a.width, a.height)   ? &upper
                       : Inside(x, y, a.left, a.lowerTop, a.width, a.height) ? &lower
                                                                             : nullptr;
      if (!vote) continue;
      if (!memo.classKnown) {
        memo.classified = Classified(memo.hsv, hues);
        memo.classKnown = true;
      }
      Count(*vote, memo.classified);
      if (classView)
        SurfaceSetPixel(classView->dc, x, y, kColorLooks[memo.classified & kClassBits].classView);
    }
  }
  return ColorPair{WinnerOf(lower), WinnerOf(upper)};
}

ColorId VoteArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                 int32_t height, const ReferenceHues& hues, ImageBuffer* classView) {
  return WinnerOf(CountArea(source, left, top, width, height, hues, classView));
}

AreaVote CountArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                   int32_t height, const ReferenceHues& hues, ImageBuffer* classView,
                   CellRows* rows) {
  AreaVote vote = {0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  if (width <= 0 || height <= 0) return vote;
  // Read in one call: a changed box is counted on every tick while hands-free recording is on.
  std::vector<ColorValue> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  SurfaceReadPixels(source.dc, left, top, width, height, pixels.data());
  const ColorValue* next = pixels.data();
  Memo memo;
  ClassCache& cache = CacheFor(hues);
  int32_t area[kClassifiedValues] = {};
  for (int32_t y = top; y < top + height; ++y) {
    int32_t row[kClassifiedValues] = {};
    for (int32_t x = left; x < left + width; ++x) {
      const ColorValue classified =
          Remembered(memo, *next++, [&cache](ColorValue c) { return CachedClass(cache, c); });
      ++row[classified];
      if (classView)
        SurfaceSetPixel(classView->dc, x, y, kColorLooks[classified & kClassBits].classView);
    }
    for (int32_t v = 0; v < kClassifiedValues; ++v) area[v] += row[v];
    if (rows && y >= 0 && y < kMostProfileRows) {
      rows->counted[y] = static_cast<int16_t>(rows->counted[y] + width);
      for (int32_t id = 0; id <= kColorCount; ++id)
        rows->vivid[y][id] = static_cast<int16_t>(rows->vivid[y][id] + row[id | kVividBit]);
    }
  }
  for (int32_t id = 0; id <= kColorCount; ++id) {
    vote.byClass[id] = area[id] + area[id | kVividBit];
    vote.vividByClass[id] = area[id | kVividBit];
    vote.pixels += vote.byClass[id];
  }
  return vote;
}

ColorId WinnerOf(const AreaVote& vote) {
  // Strictly greater, so ties go to the lower ColorId and an empty area votes red.
  ColorId result = kColorRed;
  int32_t best = vote.byClass[1];
  for (ColorId id = kColorGreen; id <= kColorCount; ++id) {
    if (vote.byClass[id] > best) {
      best = vote.byClass[id];
      result = id;
    }
  }
  return result;
}

bool IsClearArea(const AreaVote& vote) {
  if (vote.pixels <= 0) return false;
  const int64_t vivid = vote.vividByClass[WinnerOf(vote)];
  return vivid * 100 >= static_cast<int64_t>(kClearSharePercent) * vote.pixels;
}

bool RecognizeClearPair(const ImageBuffer& capture, const ReferenceHues& hues, ColorPair* pair,
                        CellRows* rows) {
  if (rows) *rows = CellRows();
  const VotingAreas a = VotingAreasOf(capture.width, capture.height);
  const AreaVote upper =
      CountArea(capture, a.left, a.upperTop, a.width, a.height, hues, nullptr, rows);
  const AreaVote lower =
      CountArea(capture, a.left, a.lowerTop, a.width, a.height, hues, nullptr, rows);
  if (rows) {
    // The rows beside the areas too, so that a rim between cells shows wherever it is.
    const int32_t h = capture.height;
    CountArea(capture, a.left, 0, a.width, a.upperTop, hues, nullptr, rows);
    CountArea(capture, a.left, a.upperTop + a.height, a.width, a.lowerTop - a.upperTop - a.height,
              hues, nullptr, rows);
    CountArea(capture, a.left, a.lowerTop + a.height, a.width, h - a.lowerTop - a.height, hues,
              nullptr, rows);
  }
  pair->lower = WinnerOf(lower);
  pair->upper = WinnerOf(upper);
  return IsClearArea(upper) && IsClearArea(lower);
}
