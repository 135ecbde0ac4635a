/*
 * Learns the game's own colour hues from recorded pairs. Each pair's hue-read cells go into one
 * sorted hue list, which is clustered and matched to the reference ids to give new hues and
 * counts. LearnPair and ForgetLastPair keep cellHues and pairs in step by adding or erasing the
 * same cells, while ForgetPairs drops only the pairs. StartColorLearning sets the references that
 * every later matching starts from and measures against.
 */
#include "capture/color_learning.h"

#include <algorithm>
#include <cmath>

#include "capture/hue_degrees.h"

namespace {

// Visits the upper cell, then the lower; cells not read by hue add nothing.
void ForEachHue(const KeptPair& pair, void (*apply)(std::vector<double>&, double),
                std::vector<double>& hues) {
  for (const KeptCell* cell : {&pair.upper, &pair.lower})
    if (cell->source == CellSource::kHue) apply(hues, cell->hue);
}

// The known colours, at most one for each ColorId; sorted by hue.
std::vector<HueCluster> KnownColorsOf(const std::vector<HueCluster>& clusters) {
  std::vector<HueCluster> known;
  for (const HueCluster& c : clusters)
    if (IsKnownColor(c)) known.push_back(c);
  // The stable sort keeps clusters with equal cell counts in their input order, so a tie keeps the
  // earlier one; the sort by hue then restores hue order.
  if (known.size() > static_cast<size_t>(kColorCount)) {
    // More colours than ids: the best attested ones are the game's.
    std::stable_sort(known.begin(), known.end(),
                     [](const HueCluster& a, const HueCluster& b) { return a.cells > b.cells; });
    known.resize(kColorCount);
    std::sort(known.begin(), known.end(),
              [](const HueCluster& a, const HueCluster& b) { return a.hue < b.hue; });
  }
  return known;
}

// The ids of the known colours in their order: of every assignment, in one fixed order, the
// first of least total distance, so the result never depends on anything but the hues.
void NearestAssignment(const std::vector<HueCluster>& known, const ReferenceHues& references,
                       ColorId best[kColorCount]) {
  // Rows past known.size() stay zero, so with three known colours only the first three ids of each
  // permutation add cost; column 0 is never read.
  double distance[kColorCount][kColorCount + 1] = {};
  for (size_t j = 0; j < known.size(); ++j)
    for (ColorId id = kColorRed; id <= kColorCount; ++id)
      distance[j][id] = HueDistance(known[j].hue, references.byColor[id]);
  ColorId ids[kColorCount] = {kColorRed, kColorGreen, kColorBlue, kColorYellow, kColorPurple};
  std::copy(ids, ids + kColorCount, best);
  double bestCost = 0.0;
  bool first = true;
  // Starting from ascending ids, next_permutation visits all 120 orders; the strict < keeps the
  // first of equal cost.
  do {
    double cost = 0.0;
    for (size_t j = 0; j < known.size(); ++j) cost += distance[j][ids[j]];
    if (first || cost < bestCost) {
      bestCost = cost;
      std::copy(ids, ids + kColorCount, best);
      first = false;
    }
  } while (std::next_permutation(ids, ids + kColorCount));
}

}  // namespace

ColorMatching MatchColors(const std::vector<HueCluster>& clusters,
                          const ReferenceHues& references) {
  const std::vector<HueCluster> known = KnownColorsOf(clusters);
  ColorId best[kColorCount];
  NearestAssignment(known, references, best);
  // Ids with no known colour keep their reference hue, and leastKnownCells stays 0 when none is
  // known.
  ColorMatching matching = {references, static_cast<int32_t>(known.size()),
                            static_cast<int32_t>(clusters.size()), 0};
  for (size_t j = 0; j < known.size(); ++j) {
    if (j == 0 || known[j].cells < matching.leastKnownCells)
      matching.leastKnownCells = known[j].cells;
    // A mean of 359.6 rounds to 360 and wraps to 0, keeping the hue below 360.
    int32_t whole = static_cast<int32_t>(std::lround(known[j].hue));
    if (whole >= 360) whole -= 360;
    matching.hues.byColor[best[j]] = whole;
  }
  return matching;
}

void StartColorLearning(ColorLearning& learning, const ReferenceHues& references) {
  learning.references = references;
  learning.cellHues.clear();
  learning.pairs.clear();
}

ColorMatching LearnPair(ColorLearning& learning, const KeptPair& pair) {
  // The hues go in before the pair is recorded, so ForgetLastPair can erase exactly these cells
  // again.
  ForEachHue(pair, InsertHue, learning.cellHues);
  learning.pairs.push_back(pair);
  return CurrentMatching(learning);
}

void ForgetLastPair(ColorLearning& learning) {
  if (learning.pairs.empty()) return;
  ForEachHue(learning.pairs.back(), EraseHue, learning.cellHues);
  learning.pairs.pop_back();
}

// The hues stay in cellHues, so ForgetLastPair can no longer take back the cells of the pairs
// cleared here.
void ForgetPairs(ColorLearning& learning) { learning.pairs.clear(); }

ColorMatching CurrentMatching(const ColorLearning& learning) {
  return MatchColors(HueClustersOf(learning.cellHues), learning.references);
}

std::vector<ColorPair> RedecidedPairs(const std::vector<KeptPair>& pairs,
                                      const ReferenceHues& hues) {
  std::vector<ColorPair> list;
  list.reserve(pairs.size());
  for (const KeptPair& p : pairs)
    list.push_back({ClassifyCell(p.lower, hues), ClassifyCell(p.upper, hues)});
  return list;
}

LearningStep AfterLearnedCapture(const ColorMatching& matching) {
  // KnownColorsOf caps known at kColorCount, so this holds only with all five known.
  if (matching.known >= kColorCount) return LearningStep::kFinish;
  // A game of four shows each colour that often in some 27 pairs; a game of five dealt evenly
  // hides its fifth that long about once in twelve thousand games.
  const bool steadyFour = matching.known == kColorsOfASmallerGame &&
                          matching.seen == kColorsOfASmallerGame &&
                          matching.leastKnownCells >= kCellsOfASteadyColor;
  return steadyFour ? LearningStep::kFinish : LearningStep::kGoOn;
}

LearningStep AfterAskedToFinish(const ColorMatching& matching) {
  // Two known colours are the least that a finish on request accepts.
  return matching.known >= 2 ? LearningStep::kFinish : LearningStep::kGoOn;
}

std::string LearningProgressText(const ColorMatching& matching) {
  return "colours " + std::to_string(matching.known) + "/" + std::to_string(kColorCount);
}
