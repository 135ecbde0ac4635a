#include "capture/color_learning.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

double Wrapped(double degrees) {
  if (degrees >= 0.0 && degrees < 360.0) return degrees;
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;
}

double CircularDistance(double a, double b) {
  const double d = std::fabs(Wrapped(a) - Wrapped(b));
  return d > 180.0 ? 360.0 - d : d;
}

// Outside 1..5 the red slot, as a matching never names another id.
int32_t& HueOf(ReferenceHues& hues, ColorId id) {
  return hues.byColor[id >= kColorRed && id <= kColorCount ? id : kColorRed];
}

int32_t HueOf(const ReferenceHues& hues, ColorId id) {
  return hues.byColor[id >= kColorRed && id <= kColorCount ? id : kColorRed];
}

void InsertSorted(std::vector<double>& sorted, double value) {
  sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), value), value);
}

void EraseOne(std::vector<double>& sorted, double value) {
  const auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
  if (at != sorted.end() && *at == value) sorted.erase(at);
}

// A cluster while it is built: hues unwrapped past 360 where the scan crossed 0.
struct Running {
  double sum;
  int32_t cells;
};

double MeanOf(const Running& r) { return r.sum / r.cells; }

void ForEachHue(const KeptPair& pair, void (*apply)(std::vector<double>&, double),
                std::vector<double>& hues) {
  for (const KeptCell* cell : {&pair.upper, &pair.lower})
    if (cell->source == CellSource::kHue) apply(hues, cell->hue);
}

}  // namespace

namespace {

DirectionTable MakeDirections() {
  DirectionTable table;
  for (int32_t i = 0; i < kDirectionSteps; ++i) {
    const double angle = 2.0 * kPi * i / kDirectionSteps;
    table.steps[i] = {static_cast<int32_t>(std::lround(std::cos(angle) * kDirectionScale)),
                      static_cast<int32_t>(std::lround(std::sin(angle) * kDirectionScale))};
  }
  return table;
}

}  // namespace

const DirectionTable kDirections = MakeDirections();

KeptCell KeptCellOf(const AreaHues& sums, ColorId winner) {
  KeptCell cell = {CellSource::kVote, winner, 0.0};
  if (winner < kColorRed || winner > kColorCount || sums.pixels[winner] <= 0) return cell;
  const double east = static_cast<double>(sums.east[winner]);
  const double north = static_cast<double>(sums.north[winner]);
  // Directions that cancel out have no mean; a class's pixels span less than half the circle,
  // so this only guards against what cannot be averaged.
  if (std::hypot(east, north) < 1e-6 * kDirectionScale * sums.pixels[winner]) return cell;
  cell.source = CellSource::kHue;
  cell.hue = Wrapped(std::atan2(north, east) * 180.0 / kPi);
  return cell;
}

std::vector<HueCluster> HueClustersOf(const std::vector<double>& sortedHues) {
  const size_t n = sortedHues.size();
  if (n == 0) return {};
  // Start after the widest empty arc, a place no colour straddles, so that the scan is the same
  // whichever hue came first.
  size_t start = 0;
  double widest = -1.0;
  for (size_t i = 0; i < n; ++i) {
    const double gap =
        i == 0 ? sortedHues[0] + 360.0 - sortedHues[n - 1] : sortedHues[i] - sortedHues[i - 1];
    if (gap > widest) {
      widest = gap;
      start = i;
    }
  }
  // In rising order a hue joins the colour being built while it is nearer than the separation
  // to that colour's mean; otherwise it begins the next colour, so neighbouring means end at
  // least the separation apart.
  std::vector<Running> clusters;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (start + k) % n;
    const double hue = sortedHues[i] + (i < start ? 360.0 : 0.0);
    if (clusters.empty() || hue - MeanOf(clusters.back()) >= kColorSeparation) {
      clusters.push_back({hue, 1});
    } else {
      clusters.back().sum += hue;
      ++clusters.back().cells;
    }
  }
  std::vector<HueCluster> result;
  result.reserve(clusters.size());
  for (const Running& r : clusters) result.push_back({Wrapped(MeanOf(r)), r.cells});
  std::sort(result.begin(), result.end(),
            [](const HueCluster& a, const HueCluster& b) { return a.hue < b.hue; });
  return result;
}

ColorMatching MatchColors(const std::vector<HueCluster>& clusters,
                          const ReferenceHues& references) {
  std::vector<HueCluster> known;
  for (const HueCluster& c : clusters)
    if (c.cells >= kCellsToKnowColor) known.push_back(c);
  if (known.size() > static_cast<size_t>(kColorCount)) {
    // More colours than ids: the best attested ones are the game's.
    std::stable_sort(known.begin(), known.end(),
                     [](const HueCluster& a, const HueCluster& b) { return a.cells > b.cells; });
    known.resize(kColorCount);
    std::sort(known.begin(), known.end(),
              [](const HueCluster& a, const HueCluster& b) { return a.hue < b.hue; });
  }

  // Every assignment of ids to the known colours, in one fixed order: the first of equal total
  // distance wins, so the result never depends on anything but the hues.
  double distance[kColorCount][kColorCount + 1] = {};
  for (size_t j = 0; j < known.size(); ++j)
    for (ColorId id = kColorRed; id <= kColorCount; ++id)
      distance[j][id] = CircularDistance(known[j].hue, HueOf(references, id));
  ColorId ids[kColorCount] = {kColorRed, kColorGreen, kColorBlue, kColorYellow, kColorPurple};
  ColorId best[kColorCount] = {kColorRed, kColorGreen, kColorBlue, kColorYellow, kColorPurple};
  double bestCost = 0.0;
  bool first = true;
  do {
    double cost = 0.0;
    for (size_t j = 0; j < known.size(); ++j) cost += distance[j][ids[j]];
    if (first || cost < bestCost) {
      bestCost = cost;
      std::copy(ids, ids + kColorCount, best);
      first = false;
    }
  } while (std::next_permutation(ids, ids + kColorCount));

  ColorMatching matching = {references, static_cast<int32_t>(known.size())};
  for (size_t j = 0; j < known.size(); ++j) {
    int32_t whole = static_cast<int32_t>(std::lround(known[j].hue));
    if (whole >= 360) whole -= 360;
    HueOf(matching.hues, best[j]) = whole;
  }
  return matching;
}

ColorId ClassifyCellHue(double hue, const ReferenceHues& hues) {
  return NearestColor(Wrapped(hue) / 360.0, hues);
}

ColorId ClassifyCell(const KeptCell& cell, const ReferenceHues& hues) {
  return cell.source == CellSource::kHue ? ClassifyCellHue(cell.hue, hues) : cell.voted;
}

void StartColorLearning(ColorLearning& learning, const ReferenceHues& references) {
  learning.references = references;
  learning.cellHues.clear();
  learning.pairs.clear();
}

ColorMatching LearnPair(ColorLearning& learning, const KeptPair& pair) {
  ForEachHue(pair, InsertSorted, learning.cellHues);
  learning.pairs.push_back(pair);
  return CurrentMatching(learning);
}

void ForgetLastPair(ColorLearning& learning) {
  if (learning.pairs.empty()) return;
  ForEachHue(learning.pairs.back(), EraseOne, learning.cellHues);
  learning.pairs.pop_back();
}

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
  return matching.known >= kColorCount ? LearningStep::kFinish : LearningStep::kGoOn;
}

LearningStep AfterAskedToFinish(const ColorMatching& matching) {
  return matching.known >= 2 ? LearningStep::kFinish : LearningStep::kGoOn;
}

std::string LearningProgressText(const ColorMatching& matching) {
  return "colours " + std::to_string(matching.known) + "/" + std::to_string(kColorCount);
}

void ResetPaletteCheck(PaletteCheck& check) {
  check.state = PaletteState::kSound;
  for (std::vector<double>& hues : check.huesByColor) hues.clear();
}

void CheckRecordedCell(PaletteCheck& check, const KeptCell& cell, const ReferenceHues& hues) {
  if (cell.source != CellSource::kHue) return;
  const ColorId id = ClassifyCellHue(cell.hue, hues);
  // Near a boundary a small shift of the game's hues changes the class: the references' own
  // rule says where the boundary lies, whatever the references are.
  if (ClassifyCellHue(cell.hue - kBoundaryMargin, hues) != id ||
      ClassifyCellHue(cell.hue + kBoundaryMargin, hues) != id)
    check.state = PaletteState::kUncertain;
  std::vector<double>& same = check.huesByColor[id];
  InsertSorted(same, cell.hue);
  int32_t known = 0;
  for (const HueCluster& c : HueClustersOf(same))
    if (c.cells >= kCellsToKnowColor) ++known;
  if (known >= 2) check.state = PaletteState::kUncertain;
}

std::string PaletteText(const PaletteCheck& check) {
  return check.state == PaletteState::kUncertain ? "colours uncertain" : "";
}
