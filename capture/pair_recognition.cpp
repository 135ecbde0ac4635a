#include "capture/pair_recognition.h"

#include <cstdint>
#include <vector>

#include "capture/area_hues.h"
#include "platform/surface.h"

namespace {

// The class in the low three bits, whether the colour is vivid above them, and from bit 8 the
// step of its hue's direction, so that a cached colour adds to a cell's mean hue unconverted.
const ColorValue kVividBit = 8;
const ColorValue kClassBits = kVividBit - 1;
const ColorValue kValueBits = kVividBit | kClassBits;
const int32_t kStepShift = 8;

inline ColorValue Classified(const HueAndVivid& parts, const DegreeClasses& degrees) {
  const ColorValue id = static_cast<ColorValue>(ClassOfHue(parts.hue, degrees));
  const ColorValue step = static_cast<ColorValue>(DirectionStep(parts.hue)) << kStepShift;
  return id | (parts.vivid ? kVividBit : 0) | step;
}

const ColorValue kSlotFilled = 0x80000000;

// The cache, emptied when the hues differ from the ones it holds classes for.
void PrepareCache(ClassCache& cache, const ReferenceHues& hues) {
  if (cache.prepared && SameHues(cache.hues, hues)) return;
  for (ClassSlot& slot : cache.slots) slot.classified = 0;
  cache.hues = hues;
  cache.degrees = DegreeClassesOf(hues);
  cache.prepared = true;
}

// Out of line, so that the look-up that mostly hits keeps the row's loop small.
__attribute__((noinline)) ColorValue FillSlot(ClassSlot& slot, ColorValue color,
                                              const DegreeClasses& degrees) {
  slot.color = color;
  slot.classified = Classified(HueAndVividOf(color), degrees) | kSlotFilled;
  return slot.classified;
}

// A slot look-up; the classification itself only for a colour the slot does not hold.
inline ColorValue CachedClass(ClassCache& cache, ColorValue color) {
  ClassSlot& slot = cache.slots[((color & 0xFFFFFF) * 2654435761u) >> 20];
  ColorValue classified = slot.classified;
  if (!(classified & kSlotFilled) || slot.color != color)
    classified = FillSlot(slot, color, cache.degrees);
  return classified & ~kSlotFilled;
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

// A rectangle's rows as a pass reads or writes them: row y of the rectangle starts stride * y
// words from first, each word as SurfaceRows keeps it. Null first: not wanted.
struct RectRows {
  uint32_t* first;
  ptrdiff_t stride;
  bool swapRedBlue;
};

// One row of each view, null where that view is not painted.
struct ViewRows {
  uint32_t* hue;
  uint32_t* classes;
  bool hueSwap;
  bool classSwap;
};

// A run of one colour along a row: columns [from, to).
struct Run {
  int32_t from;
  int32_t to;
  uint32_t word;
};
// Runs are gathered this many at a time and converted in loops of their own: each conversion is a
// long chain of roundings, and short loops of them let the processor run many chains at once.
const int32_t kRunsAtOnce = 64;

// The runs a painting pass converted last, by their place among the runs gathered at once: a flat
// cell's rows have the same runs of the same colours, one under the other.
struct ConvertedRuns {
  int32_t known;  // places filled
  uint32_t words[kRunsAtOnce];
  HueAndVivid parts[kRunsAtOnce];
  ColorValue hueShown[kRunsAtOnce];
};

// The counted part [countFrom, countTo) of a run, of this class, counted and summed; the run's
// pixels of the class view painted when given, black outside the counted part or out of the vote.
template <bool kPaint, bool kSum>
inline void TakeRun(const Run& run, int32_t countFrom, int32_t countTo, bool counting, bool voting,
                    ColorValue classified, int32_t rowCounts[kClassifiedValues],
                    const ViewRows& views, AreaHues* sums) {
  if (counting) {
    rowCounts[classified & kValueBits] += countTo - countFrom;
    if (kSum && (classified & kVividBit))
      AddAreaDirection(*sums, static_cast<ColorId>(classified & kClassBits),
                       static_cast<int32_t>(classified >> kStepShift), countTo - countFrom);
  }
  if (kPaint && views.classes) {
    if (counting && voting) {
      const ColorValue shown =
          SurfaceRowColor(kColorLooks[classified & kClassBits].classView, views.classSwap);
      for (int32_t i = run.from; i < countFrom; ++i) views.classes[i] = 0;
      for (int32_t i = countFrom; i < countTo; ++i) views.classes[i] = shown;
      for (int32_t i = countTo; i < run.to; ++i) views.classes[i] = 0;
    } else {
      for (int32_t i = run.from; i < run.to; ++i) views.classes[i] = 0;
    }
  }
}

// The run of one colour that starts at x, ending at to at the latest.
inline Run RunAt(const uint32_t* words, int32_t x, int32_t to) {
  const uint32_t word = words[x];
  int32_t end = x + 1;
  while (end < to && words[end] == word) ++end;
  return {x, end, word};
}

// One row of a pass: the pixels of the columns [first, last) counted when the row is, each view
// row written when given. A captured cell is mostly runs of one colour, so each run is read once
// and classified once, and its view pixels are filled at once; the hue view and the vote share
// the run's hue. Without views (kPaint false) only the counted columns are visited: the count a
// changed box costs on every tick, its classes from the cache. With kSum the voting pixels' hues
// are summed into sums as well, only for a capture while the colours are watched.
template <bool kPaint, bool kSum>
void PassRow(const uint32_t* words, bool swapRedBlue, int32_t width, int32_t first, int32_t last,
             bool counted, bool voting, ClassCache& cache, int32_t counts[kClassifiedValues],
             const ViewRows& views, ConvertedRuns& converted, AreaHues* sums) {
  int32_t rowCounts[kClassifiedValues] = {};
  const int32_t from = kPaint ? 0 : first;
  const int32_t to = kPaint ? width : last;
  if (!kPaint || !views.hue) {
    for (int32_t x = from; x < to;) {
      const Run run = RunAt(words, x, to);
      const int32_t countFrom = kPaint && run.from < first ? first : run.from;
      const int32_t countTo = kPaint && run.to > last ? last : run.to;
      const bool counting = counted && countFrom < countTo;
      const ColorValue classified =
          counting ? CachedClass(cache, SurfaceRowColor(run.word, swapRedBlue)) : 0;
      TakeRun<kPaint, kSum>(run, countFrom, countTo, counting, voting, classified, rowCounts, views,
                            sums);
      x = run.to;
    }
  } else {
    // Painting the hue view converts every run anyway; the class comes from the same hue.
    Run runs[kRunsAtOnce];
    for (int32_t x = from; x < to;) {
      int32_t count = 0;
      for (; count < kRunsAtOnce && x < to; ++count) {
        runs[count] = RunAt(words, x, to);
        x = runs[count].to;
      }
      bool stale[kRunsAtOnce];
      for (int32_t r = 0; r < count; ++r) {
        stale[r] = r >= converted.known || converted.words[r] != runs[r].word;
        if (!stale[r]) continue;
        converted.words[r] = runs[r].word;
        converted.parts[r] = HueAndVividOf(SurfaceRowColor(runs[r].word, swapRedBlue));
      }
      for (int32_t r = 0; r < count; ++r)
        if (stale[r])
          converted.hueShown[r] =
              SurfaceRowColor(HueViewColorOf(converted.parts[r].hue), views.hueSwap);
      if (count > converted.known) converted.known = count;
      for (int32_t r = 0; r < count; ++r) {
        const Run& run = runs[r];
        for (int32_t i = run.from; i < run.to; ++i) views.hue[i] = converted.hueShown[r];
        const int32_t countFrom = run.from < first ? first : run.from;
        const int32_t countTo = run.to > last ? last : run.to;
        const bool counting = counted && countFrom < countTo;
        const ColorValue classified = counting ? Classified(converted.parts[r], cache.degrees) : 0;
        TakeRun<kPaint, kSum>(run, countFrom, countTo, counting, voting, classified, rowCounts,
                              views, sums);
      }
    }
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

// PassRow in the form the row asks for: with views or without, its hues summed or not.
void PassRowAs(bool painting, const uint32_t* row, bool swapRedBlue, int32_t width, int32_t first,
               int32_t last, bool counted, const Band* band, ClassCache& cache,
               int32_t counts[kClassifiedValues], const ViewRows& views, ConvertedRuns& converted) {
  AreaHues* sums = band ? band->hues : nullptr;
  const bool voting = band != nullptr;
  if (painting && sums)
    PassRow<true, true>(row, swapRedBlue, width, first, last, counted, true, cache, counts, views,
                        converted, sums);
  else if (painting)
    PassRow<true, false>(row, swapRedBlue, width, first, last, counted, voting, cache, counts,
                         views, converted, nullptr);
  else if (sums)
    PassRow<false, true>(row, swapRedBlue, width, first, last, counted, true, cache, counts, views,
                         converted, sums);
  else
    PassRow<false, false>(row, swapRedBlue, width, first, last, counted, voting, cache, counts,
                          views, converted, nullptr);
}

// Row y's counted columns and its vivid pixels by class, added to the rows.
void AddRowProfile(CellRows& rows, int32_t y, int32_t countWidth,
                   const int32_t counts[kClassifiedValues]) {
  rows.counted[y] = static_cast<int16_t>(rows.counted[y] + countWidth);
  for (int32_t id = 0; id <= kColorCount; ++id)
    rows.vivid[y][id] = static_cast<int16_t>(rows.vivid[y][id] + counts[id | kVividBit]);
}

// The rectangle's rows in the surface's own memory, when it holds all of them.
bool RowsInPlace(SurfaceDc dc, int32_t left, int32_t top, int32_t width, int32_t height,
                 RectRows& rows) {
  const SurfaceRows memory = SurfaceMemoryRows(dc);
  if (!memory.top || left < 0 || top < 0 || left > memory.width - width ||
      top > memory.height - height)
    return false;
  rows = {memory.top + memory.stride * top + left, memory.stride, memory.swapRedBlue};
  return true;
}

// Where a pass paints a view's rectangle: in place, or in copy (then written in one call) when
// the view's memory does not hold it.
RectRows ViewRowsOf(const ImageBuffer* view, int32_t left, int32_t top, int32_t width,
                    int32_t height, std::vector<uint32_t>& copy) {
  RectRows rows = {nullptr, 0, false};
  if (!view || RowsInPlace(view->dc, left, top, width, height, rows)) return rows;
  copy.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return {copy.data(), width, false};
}

// The one pass every recognition makes: the rectangle (left, top, width, height) of source is
// read, the columns [countLeft, countLeft + countWidth) of a row are classified where a band or
// the rows want them, and each view is written. Read and written in the surfaces' memory: a
// changed box is counted on every tick while hands-free recording is on, and copies of a flat
// picture cost more than its runs.
void Pass(const ImageBuffer& source, int32_t left, int32_t top, int32_t width, int32_t height,
          int32_t countLeft, int32_t countWidth, const Band* bands, int32_t bandCount,
          ClassCache& cache, const PassOutputs& out) {
  if (width <= 0 || height <= 0) return;
  std::vector<uint32_t> sourceCopy, hueCopy, classCopy;
  RectRows in;
  if (!RowsInPlace(source.dc, left, top, width, height, in)) {
    sourceCopy.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    SurfaceReadPixels(source.dc, left, top, width, height, sourceCopy.data());
    in = {sourceCopy.data(), width, false};
  }
  const RectRows hue = ViewRowsOf(out.hueView, left, top, width, height, hueCopy);
  const RectRows classes = ViewRowsOf(out.classView, left, top, width, height, classCopy);
  const int32_t first = countLeft - left;
  const bool painting = out.hueView || out.classView;
  ConvertedRuns converted;
  converted.known = 0;
  for (int32_t y = top; y < top + height; ++y) {
    const Band* band = BandAt(bands, bandCount, y);
    const bool profiled = out.rows && y >= 0 && y < kMostProfileRows;
    const bool counted = band || profiled;
    if (!counted && !painting) continue;
    int32_t counts[kClassifiedValues] = {};
    const ptrdiff_t row = y - top;
    const ViewRows views = {hue.first ? hue.first + hue.stride * row : nullptr,
                            classes.first ? classes.first + classes.stride * row : nullptr,
                            hue.swapRedBlue, classes.swapRedBlue};
    PassRowAs(painting, in.first + in.stride * row, in.swapRedBlue, width, first,
              first + countWidth, counted, band, cache, counts, views, converted);
    if (band) AddCounts(*band->vote, counts);
    if (profiled && countWidth > 0) AddRowProfile(*out.rows, y, countWidth, counts);
  }
  if (!hueCopy.empty())
    SurfaceWritePixels(out.hueView->dc, left, top, width, height, hueCopy.data());
  if (!classCopy.empty())
    SurfaceWritePixels(out.classView->dc, left, top, width, height, classCopy.data());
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
