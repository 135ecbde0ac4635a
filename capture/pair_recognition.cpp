#include "capture/pair_recognition.h"

#include <cstdint>
#include <vector>

#include "capture/area_hues.h"
#include "platform/surface.h"

namespace {

uint32_t ChannelByte(float channel) {
  return static_cast<uint32_t>(static_cast<int32_t>(channel * 255.0));
}

// Full saturation and value, so the view shows only what the classification looks at.
ColorValue HueViewColor(const Hsv& hsv) {
  Rgb rgb = {1.0f, 1.0f, 1.0f};
  HsvToRgb(hsv.hue, 1.0f, rgb);
  return MakeColor(ChannelByte(rgb.red), ChannelByte(rgb.green), ChannelByte(rgb.blue));
}

// The class in the low three bits, whether the colour is vivid above them, and from bit 8 the
// step of its hue's direction, so that a cached colour adds to a cell's mean hue unconverted.
const ColorValue kVividBit = 8;
const ColorValue kClassBits = kVividBit - 1;
const ColorValue kValueBits = kVividBit | kClassBits;
const int32_t kStepShift = 8;

ColorValue Classified(const Hsv& hsv, const ReferenceHues& hues) {
  const ColorValue id = static_cast<ColorValue>(NearestColor(static_cast<double>(hsv.hue), hues));
  const ColorValue step = static_cast<ColorValue>(DirectionStep(hsv.hue)) << kStepShift;
  return id | (HasNoHue(hsv) ? 0 : kVividBit) | step;
}

const ColorValue kSlotFilled = 0x80000000;

// The cache, emptied when the hues differ from the ones it holds classes for.
void PrepareCache(ClassCache& cache, const ReferenceHues& hues) {
  if (SameHues(cache.hues, hues)) return;
  for (ClassSlot& slot : cache.slots) slot.classified = 0;
  cache.hues = hues;
}

// A slot look-up; the classification itself only for a colour the slot does not hold, from hsv
// when the caller has converted the colour already.
inline ColorValue CachedClass(ClassCache& cache, ColorValue color, const Hsv* hsv) {
  ClassSlot& slot = cache.slots[((color & 0xFFFFFF) * 2654435761u) >> 20];
  if (!(slot.classified & kSlotFilled) || slot.color != color) {
    slot.color = color;
    slot.classified = Classified(hsv ? *hsv : ColorToHsv(color), cache.hues) | kSlotFilled;
  }
  return slot.classified & ~kSlotFilled;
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

// Rows of the picture whose counted pixels vote into vote, and sum their vivid pixels' hues into
// hues when given.
struct Band {
  int32_t top;
  int32_t height;
  AreaVote* vote;
  AreaHues* hues;
};

// What a pass over a rectangle of the picture gives beside the votes, each only when asked for.
struct PassOutputs {
  ImageBuffer* hueView;    // every pixel of the rectangle
  ImageBuffer* classView;  // the voting pixels' classes, the rest of the rectangle black
  CellRows* rows;          // each row's counted columns
};

// One row of a pass: the pixels of the columns [first, last) counted when the row is, each view
// row written when given. A captured cell is mostly runs of one colour, so a run's hue colour and
// class are worked out once, and the hue view and the vote share its conversion. Without views
// (kPaint false) only the counted columns are visited, with no test per pixel for the views: the
// count a changed box costs on every tick. With kSum the voting pixels' hues are summed into sums
// as well, only for a capture while the colours are watched.
template <bool kPaint, bool kSum>
void PassRow(const ColorValue* pixels, int32_t width, int32_t first, int32_t last, bool counted,
             bool voting, ClassCache& cache, int32_t counts[kClassifiedValues], ColorValue* hueRow,
             ColorValue* classRow, AreaHues* sums) {
  int32_t rowCounts[kClassifiedValues] = {};
  ColorValue color = pixels[kPaint ? 0 : first];
  bool hueKnown = false, classKnown = false;
  Hsv hsv = {0.0f, 0.0f, 0.0f};
  ColorValue hueColor = 0, classified = 0;
  const int32_t from = kPaint ? 0 : first;
  const int32_t to = kPaint ? width : last;
  for (int32_t x = from; x < to; ++x) {
    if (pixels[x] != color) {
      color = pixels[x];
      hueKnown = classKnown = false;
    }
    if (kPaint && hueRow) {
      if (!hueKnown) {
        hsv = ColorToHsv(color);
        hueColor = HueViewColor(hsv);
        hueKnown = true;
      }
      hueRow[x] = hueColor;
    }
    ColorValue shown = 0;
    if (counted && (!kPaint || (x >= first && x < last))) {
      if (!classKnown) {
        classified = CachedClass(cache, color, kPaint && hueKnown ? &hsv : nullptr);
        classKnown = true;
      }
      ++rowCounts[classified & kValueBits];
      if (kSum && (classified & kVividBit))
        AddAreaDirection(*sums, static_cast<ColorId>(classified & kClassBits),
                         static_cast<int32_t>(classified >> kStepShift), 1);
      if (kPaint && voting) shown = kColorLooks[classified & kClassBits].classView;
    }
    if (kPaint && classRow) classRow[x] = shown;
  }
  for (int32_t v = 0; v < kClassifiedValues; ++v) counts[v] += rowCounts[v];
}

// The band whose rows hold y, the last given where bands overlap; none outside them all.
const Band* BandAt(const Band* bands, int32_t bandCount, int32_t y) {
  const Band* found = nullptr;
  for (int32_t b = 0; b < bandCount; ++b)
    if (y >= bands[b].top && y < bands[b].top + bands[b].height) found = &bands[b];
  return found;
}

// One row of each view, null where that view is not painted.
struct ViewRows {
  ColorValue* hue;
  ColorValue* classes;
};

// PassRow in the form the row asks for: with views or without, its hues summed or not.
void PassRowAs(bool painting, const ColorValue* row, int32_t width, int32_t first, int32_t last,
               bool counted, const Band* band, ClassCache& cache, int32_t counts[kClassifiedValues],
               const ViewRows& views) {
  AreaHues* sums = band ? band->hues : nullptr;
  const bool voting = band != nullptr;
  if (painting && sums)
    PassRow<true, true>(row, width, first, last, counted, true, cache, counts, views.hue,
                        views.classes, sums);
  else if (painting)
    PassRow<true, false>(row, width, first, last, counted, voting, cache, counts, views.hue,
                         views.classes, nullptr);
  else if (sums)
    PassRow<false, true>(row, width, first, last, counted, true, cache, counts, nullptr, nullptr,
                         sums);
  else
    PassRow<false, false>(row, width, first, last, counted, voting, cache, counts, nullptr, nullptr,
                          nullptr);
}

// Row y's counted columns and its vivid pixels by class, added to the rows.
void AddRowProfile(CellRows& rows, int32_t y, int32_t countWidth,
                   const int32_t counts[kClassifiedValues]) {
  rows.counted[y] = static_cast<int16_t>(rows.counted[y] + countWidth);
  for (int32_t id = 0; id <= kColorCount; ++id)
    rows.vivid[y][id] = static_cast<int16_t>(rows.vivid[y][id] + counts[id | kVividBit]);
}

// The one pass every recognition makes: the rectangle (left, top, width, height) of source is
// read in one call, the columns [countLeft, countLeft + countWidth) of a row are classified where
// a band or the rows want them, and each view is written in one call.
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
  const bool painting = out.hueView || out.classView;
  size_t at = 0;
  for (int32_t y = top; y < top + height; ++y, at += static_cast<size_t>(width)) {
    const Band* band = BandAt(bands, bandCount, y);
    const bool profiled = out.rows && y >= 0 && y < kMostProfileRows;
    const bool counted = band || profiled;
    if (!counted && !painting) continue;
    int32_t counts[kClassifiedValues] = {};
    const ViewRows views = {out.hueView ? hueColors.data() + at : nullptr,
                            out.classView ? classColors.data() + at : nullptr};
    PassRowAs(painting, pixels.data() + at, width, first, first + countWidth, counted, band, cache,
              counts, views);
    if (band) AddCounts(*band->vote, counts);
    if (profiled && countWidth > 0) AddRowProfile(*out.rows, y, countWidth, counts);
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

// Both areas of the whole capture from one pass; the views and rows as out asks, the hue sums
// when cellHues is given.
PairVote CountPair(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                   const PassOutputs& out, PairHues* cellHues = nullptr) {
  PairVote votes = {};
  const VotingAreas a = VotingAreasOf(capture.width, capture.height);
  const Band bands[] = {
      {a.upperTop, a.height, &votes.upper, cellHues ? &cellHues->upper : nullptr},
      {a.lowerTop, a.height, &votes.lower, cellHues ? &cellHues->lower : nullptr}};
  PrepareCache(cache, hues);
  // Without a view to paint, only the counted columns need reading, and without rows only the
  // areas' rows.
  const bool painting = out.hueView || out.classView;
  const bool allRows = painting || out.rows;
  const int32_t top = allRows ? 0 : a.upperTop;
  const int32_t bottom = allRows ? capture.height : a.lowerTop + a.height;
  Pass(capture, painting ? 0 : a.left, top, painting ? capture.width : a.width, bottom - top,
       a.left, a.width, bands, 2, cache, out);
  return votes;
}

// The ColorId of the most pixels in counts (indexed by ColorId). Strictly greater, so ties go to
// the lower ColorId and no pixels at all vote red.
ColorId MostCounted(const int32_t counts[kColorCount + 1]) {
  ColorId result = kColorRed;
  for (ColorId id = kColorGreen; id <= kColorCount; ++id)
    if (counts[id] > counts[result]) result = id;
  return result;
}

}  // namespace

ColorPair RecognizePair(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                        ImageBuffer* hueView, ImageBuffer* classView, PairHues* cellHues) {
  if (cellHues) *cellHues = PairHues();
  const PairVote votes = CountPair(capture, hues, cache, {hueView, classView, nullptr}, cellHues);
  return ColorPair{WinnerOf(votes.lower), WinnerOf(votes.upper)};
}

AreaVote CountArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                   int32_t height, const ReferenceHues& hues, ClassCache& cache,
                   ImageBuffer* classView) {
  AreaVote vote = {};
  const Band band = {top, height, &vote, nullptr};
  PrepareCache(cache, hues);
  Pass(source, left, top, width, height, left, width, &band, 1, cache,
       {nullptr, classView, nullptr});
  return vote;
}

ColorId WinnerOf(const AreaVote& vote) {
  // Grey stone, white eyes and black ground around a cell have no hue of their own: they vote
  // only where nothing else does, so that a black or grey area still votes as it always did.
  int32_t vivid = 0;
  for (ColorId id = kColorRed; id <= kColorCount; ++id) vivid += vote.vividByClass[id];
  return MostCounted(vivid > 0 ? vote.vividByClass : vote.byClass);
}

void RecognizePairRows(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                       ColorPair* pair, CellRows* rows) {
  if (rows) *rows = CellRows();
  const PairVote votes = CountPair(capture, hues, cache, {nullptr, nullptr, rows});
  pair->lower = WinnerOf(votes.lower);
  pair->upper = WinnerOf(votes.upper);
}
