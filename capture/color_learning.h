#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture/color_model.h"
#include "capture/hue_clusters.h"
#include "capture/kept_cell.h"
#include "capture/pair_recognition.h"

// Learning the game's own colours, five or four, from the cells it shows, so that a palette whose
// hues sit away from the references (another game, a capture card) is still told apart. Everything
// here is arithmetic over records the caller keeps; hues are in degrees, 0 <= hue < 360, unless a
// name says otherwise.

// The known colours matched one to one to the ColorIds: each matched id's hue is its colour's
// mean rounded to a whole degree, every other id keeps its reference. Classifying by these hues
// is classifying by the matching, and they are what COLOR holds once learning ends.
struct ColorMatching {
  ReferenceHues hues;
  int32_t known;            // colours seen in at least kCellsToKnowColor cells, at most kColorCount
  int32_t seen;             // colours in the cells at all, noise included
  int32_t leastKnownCells;  // the cells of the least seen known colour; 0 with none known
};

ColorMatching MatchColors(const std::vector<HueCluster>& clusters, const ReferenceHues& references);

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

// Learning ends on its own with all five colours known, or with four once each of them has shown
// in kCellsOfASteadyColor cells and no cell has shown a fifth; asked to end, it needs two.
const int32_t kColorsOfASmallerGame = 4;
const int32_t kCellsOfASteadyColor = 10;
enum class LearningStep : uint8_t { kGoOn, kFinish };
LearningStep AfterLearnedCapture(const ColorMatching& matching);
LearningStep AfterAskedToFinish(const ColorMatching& matching);

// "colours K/5", the title's part while learning.
std::string LearningProgressText(const ColorMatching& matching);
