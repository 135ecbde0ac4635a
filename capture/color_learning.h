#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture/color_model.h"
#include "capture/pair_recognition.h"

// Learning the game's own five colours from the cells it shows, so that a palette whose hues sit
// away from the references (another game, a capture card) is still told apart. Everything here
// is arithmetic over records the caller keeps; hues are in degrees, 0 <= hue < 360, unless a
// name says otherwise.

// Cell hues at least this far apart are different colours.
const double kColorSeparation = 20.0;
// A colour seen in fewer cells than this is noise (a sparkle, an effect) until it repeats.
const int32_t kCellsToKnowColor = 3;
// A recorded cell this close to where the references' classes meet makes the palette uncertain.
const double kBoundaryMargin = 6.0;

// Directions of the hue circle in steps of a 4096th of a turn (under a tenth of a degree), in
// fixed point, so that a pixel's share of a mean costs a look-up and integer adds, not two calls
// of the trigonometry; inline, because the vote adds every vivid pixel.
const int32_t kDirectionSteps = 4096;
const double kDirectionScale = 16384.0;
struct Direction {
  int32_t east;
  int32_t north;
};
struct DirectionTable {
  Direction steps[kDirectionSteps];
};
extern const DirectionTable kDirections;

// The step of the direction table nearest to hue (a fraction of a turn, as Hsv holds it); a hue
// of exactly a full turn is the same direction as 0.
inline int32_t DirectionStep(float hue) {
  return static_cast<int32_t>(hue * kDirectionSteps + 0.5f) & (kDirectionSteps - 1);
}

// Adds pixels vivid pixels of class id whose hue is at step, so that a run of equal pixels, or a
// colour whose step the class cache keeps, is added without converting it again.
inline void AddAreaDirection(AreaHues& sums, ColorId id, int32_t step, int32_t pixels) {
  if (id < kColorRed || id > kColorCount) return;
  const Direction& d = kDirections.steps[step & (kDirectionSteps - 1)];
  sums.east[id] += static_cast<int64_t>(d.east) * pixels;
  sums.north[id] += static_cast<int64_t>(d.north) * pixels;
  sums.pixels[id] += pixels;
}

// Adds pixels vivid pixels of class id with hue (a fraction of a turn). Pixels that are not vivid
// are not given.
inline void AddAreaHue(AreaHues& sums, ColorId id, float hue, int32_t pixels) {
  if (!(hue >= 0.0f && hue <= 1.0f)) return;
  AddAreaDirection(sums, id, DirectionStep(hue), pixels);
}

// A recorded cell as learning keeps it: the circular mean hue of its winning class's vivid
// pixels, or, for a cell with none (grey, black, white), only what the vote gave.
enum class CellSource : uint8_t { kVote, kHue };
struct KeptCell {
  CellSource source;
  ColorId voted;  // the vote's class; what a kVote cell stays
  double hue;     // only for kHue
};
struct KeptPair {
  KeptCell lower;
  KeptCell upper;
};

KeptCell KeptCellOf(const AreaHues& sums, ColorId winner);

// One colour: the mean hue of the cells that showed it.
struct HueCluster {
  double hue;
  int32_t cells;
};

// The colours in a set of cell hues, given sorted ascending: a function of which hues came,
// not of the order they came in. Sorted by hue.
std::vector<HueCluster> HueClustersOf(const std::vector<double>& sortedHues);

// The known colours matched one to one to the ColorIds: each matched id's hue is its colour's
// mean rounded to a whole degree, every other id keeps its reference. Classifying by these hues
// is classifying by the matching, and they are what COLOR holds once learning ends.
struct ColorMatching {
  ReferenceHues hues;
  int32_t known;  // colours seen in at least kCellsToKnowColor cells, at most kColorCount
};

ColorMatching MatchColors(const std::vector<HueCluster>& clusters, const ReferenceHues& references);

// The colour of a cell hue by the given hues, as NearestColor decides.
ColorId ClassifyCellHue(double hue, const ReferenceHues& hues);
ColorId ClassifyCell(const KeptCell& cell, const ReferenceHues& hues);

// Learning in progress: every cell hue read so far and the recorded pairs' cells beside the
// list, oldest first.
struct ColorLearning {
  ReferenceHues references;      // COLOR as it was when learning began
  std::vector<double> cellHues;  // sorted ascending
  std::vector<KeptPair> pairs;
};

void StartColorLearning(ColorLearning& learning, const ReferenceHues& references);
// Adds a recorded pair's cells and gives the matching after it.
ColorMatching LearnPair(ColorLearning& learning, const KeptPair& pair);
// The last recorded pair taken back: its cells no longer count.
void ForgetLastPair(ColorLearning& learning);
// The list cleared: the hues seen stay, the pairs go.
void ForgetPairs(ColorLearning& learning);
ColorMatching CurrentMatching(const ColorLearning& learning);

// Every kept pair decided again by the given hues, oldest first: what the list becomes whenever
// the matching changes.
std::vector<ColorPair> RedecidedPairs(const std::vector<KeptPair>& pairs,
                                      const ReferenceHues& hues);

// Learning ends on its own with all five colours known; asked to end, it needs two.
enum class LearningStep : uint8_t { kGoOn, kFinish };
LearningStep AfterLearnedCapture(const ColorMatching& matching);
LearningStep AfterAskedToFinish(const ColorMatching& matching);

// "colours K/5", the title's part while learning.
std::string LearningProgressText(const ColorMatching& matching);

// Watching the palette while not learning: the recorded cells' hues by the ColorId they were
// read as, until the list is reset.
enum class PaletteState : uint8_t { kSound, kUncertain };
struct PaletteCheck {
  PaletteState state;
  std::vector<double> huesByColor[kColorCount + 1];  // sorted ascending; 0 unused
};

void ResetPaletteCheck(PaletteCheck& check);
// Uncertain once two known colours have been read as one ColorId, or once a cell lies within
// kBoundaryMargin of where two references' classes meet.
void CheckRecordedCell(PaletteCheck& check, const KeptCell& cell, const ReferenceHues& hues);
// "colours uncertain" while uncertain, otherwise empty.
std::string PaletteText(const PaletteCheck& check);
