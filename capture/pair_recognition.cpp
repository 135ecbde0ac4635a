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

const ColorValue kSlotFilled = 0x80000000;

// The cache, emptied when the hues differ from the ones it holds classes for.
void PrepareCache(ClassCache& cache, const ReferenceHues& hues) {
  if (SameHues(cache.hues, hues)) return;
  for (ClassSlot& slot : cache.slots) slot.classified = 0;
  cache.hues = hues;
}

// What the current run of one colour gives, each part worked out once and only when asked for:
// a captured cell is mostly runs of one colour, and the hue view and the vote share the
// conversion.
struct Run {
  ColorValue color;
  bool hsvKnown;
  bool hueKnown;
  bool classKnown;
  Hsv hsv;
  ColorValue hueColor;
  ColorValue classified;
};

void StartRun(Run& run, ColorValue color) {
  run.color = color;
  run.hsvKnown = run.hueKnown = run.classKnown = false;
}

const Hsv& HsvOf(Run& run) {
  if (!run.hsvKnown) {
    run.hsv = ColorToHsv(run.color);
    run.hsvKnown = true;
  }
  return run.hsv;
}

ColorValue HueColorOf(Run& run) {
  if (!run.hueKnown) {
    run.hueColor = HueViewColor(HsvOf(run));
    run.hueKnown = true;
  }
  return run.hueColor;
}

ColorValue ClassOf(Run& run, ClassCache& cache) {
  if (!run.classKnown) {
    ClassSlot& slot = cache.slots[((run.color & 0xFFFFFF) * 2654435761u) >> 20];
    if (!(slot.classified & kSlotFilled) || slot.color != run.color) {
      slot.color = run.color;
      slot.classified = Classified(HsvOf(run), cache.hues) | kSlotFilled;
    }
    run.classified = slot.classified & ~kSlotFilled;
    run.classKnown = true;
  }
  return run.classified;
}

// Pixels by classified value (class and vivid bit), for one row: counted into an AreaVote once,
// not pixel by pixel.
const int32_t kClassifiedValues = 16;

void AddCounts(AreaVote& vote, const int32_t counts[kClassifiedValues]) {
  for (int32_t id = 0; id <= kColorCount; ++id) {
    const int32_t all = counts[id] + counts[id | kVividBit];
    vote.byClass[id] += all;
    vote.vividByClass[id] += counts[id | kVividBit];
    vote.pixels += all;
  }
}

// Rows of the picture whose counted pixels vote into vote.
struct Band {
  int32_t top;
  int32_t height;
  AreaVote* vote;
};

// What a pass over a rectangle of the picture gives beside the votes, each only when asked for.
struct PassOutputs {
  ImageBuffer* hueView;    // every pixel of the rectangle
  ImageBuffer* classView;  // the voting pixels' classes, the rest of the rectangle black
  CellRows* rows;          // each row's counted columns
};

// The one pass every recognition makes: the rectangle (left, top, width, height) of source is
// read in one call and each colour converted at most once per run; the columns [countLeft,
// countLeft + countWidth) of a row are classified where a band or the rows want them; each view
// is written in one call.
void Pass(const ImageBuffer& source, int32_t left, int32_t top, int32_t width, int32_t height,
          int32_t countLeft, int32_t countWidth, const Band* bands, int32_t bandCount,
          ClassCache& cache, const PassOutputs& out) {
  if (width <= 0 || height <= 0) return;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Read in one call: a changed box is counted on every tick while hands-free recording is on.
  std::vector<ColorValue> pixels(count);
  SurfaceReadPixels(source.dc, left, top, width, height, pixels.data());
  std::vector<ColorValue> hueColors(out.hueView ? count : 0);
  std::vector<ColorValue> classColors(out.classView ? count : 0);
  const int32_t first = countLeft - left;
  const int32_t last = first + countWidth;
  Run run = {};
  StartRun(run, pixels[0]);
  size_t at = 0;
  for (int32_t y = top; y < top + height; ++y) {
    AreaVote* vote = nullptr;
    for (int32_t b = 0; b < bandCount; ++b)
      if (y >= bands[b].top && y < bands[b].top + bands[b].height) vote = bands[b].vote;
    const bool profiled = out.rows && y >= 0 && y < kMostProfileRows;
    const bool counted = vote || profiled;
    if (!counted && !out.hueView && !out.classView) {
      at += static_cast<size_t>(width);
      continue;
    }
    int32_t counts[kClassifiedValues] = {};
    for (int32_t x = 0; x < width; ++x, ++at) {
      if (pixels[at] != run.color) StartRun(run, pixels[at]);
      if (out.hueView) hueColors[at] = HueColorOf(run);
      ColorValue shown = 0;
      if (counted && x >= first && x < last) {
        const ColorValue classified = ClassOf(run, cache);
        ++counts[classified];
        if (vote) shown = kColorLooks[classified & kClassBits].classView;
      }
      if (out.classView) classColors[at] = shown;
    }
    if (vote) AddCounts(*vote, counts);
    if (profiled && countWidth > 0) {
      CellRows& rows = *out.rows;
      rows.counted[y] = static_cast<int16_t>(rows.counted[y] + countWidth);
      for (int32_t id = 0; id <= kColorCount; ++id)
        rows.vivid[y][id] = static_cast<int16_t>(rows.vivid[y][id] + counts[id | kVividBit]);
    }
  }
  if (out.hueView) SurfaceWritePixels(out.hueView->dc, left, top, width, height, hueColors.data());
  if (out.classView)
    SurfaceWritePixels(out.classView->dc, left, top, width, height, classColors.data());
}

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

struct PairVote {
  AreaVote upper;
  AreaVote lower;
};

// Both areas of the whole capture from one pass; the views and rows as out asks.
PairVote CountPair(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                   const PassOutputs& out) {
  PairVote votes = {};
  const VotingAreas a = VotingAreasOf(capture.width, capture.height);
  const Band bands[] = {{a.upperTop, a.height, &votes.upper}, {a.lowerTop, a.height, &votes.lower}};
  PrepareCache(cache, hues);
  // Without a view to paint, only the counted columns need reading.
  const bool painting = out.hueView || out.classView;
  Pass(capture, painting ? 0 : a.left, 0, painting ? capture.width : a.width, capture.height,
       a.left, a.width, bands, 2, cache, out);
  return votes;
}

}  // namespace

ColorPair RecognizePair(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                        ImageBuffer* hueView, ImageBuffer* classView) {
  const PairVote votes = CountPair(capture, hues, cache, {hueView, classView, nullptr});
  return ColorPair{WinnerOf(votes.lower), WinnerOf(votes.upper)};
}

ColorId VoteArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                 int32_t height, const ReferenceHues& hues, ClassCache& cache,
                 ImageBuffer* classView) {
  return WinnerOf(CountArea(source, left, top, width, height, hues, cache, classView));
}

AreaVote CountArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                   int32_t height, const ReferenceHues& hues, ClassCache& cache,
                   ImageBuffer* classView) {
  AreaVote vote = {};
  const Band band = {top, height, &vote};
  PrepareCache(cache, hues);
  Pass(source, left, top, width, height, left, width, &band, 1, cache,
       {nullptr, classView, nullptr});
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

bool RecognizeClearPair(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                        ColorPair* pair, CellRows* rows) {
  if (rows) *rows = CellRows();
  const PairVote votes = CountPair(capture, hues, cache, {nullptr, nullptr, rows});
  pair->lower = WinnerOf(votes.lower);
  pair->upper = WinnerOf(votes.upper);
  return IsClearArea(votes.upper) && IsClearArea(votes.lower);
}
