#include "capture/hue_clusters.h"

#include <algorithm>

#include "capture/hue_degrees.h"

namespace {

// A cluster while it is built: hues unwrapped past 360 where the scan crossed 0.
struct Running {
  double sum;
  int32_t cells;
};

double MeanOf(const Running& r) { return r.sum / r.cells; }

// Where the scan starts: after the widest empty arc, a place no colour straddles, so that the
// scan is the same whichever hue came first.
size_t AfterWidestGap(const std::vector<double>& sortedHues) {
  const size_t n = sortedHues.size();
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
  return start;
}

}  // namespace

std::vector<HueCluster> HueClustersOf(const std::vector<double>& sortedHues) {
  const size_t n = sortedHues.size();
  if (n == 0) return {};
  const size_t start = AfterWidestGap(sortedHues);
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
  for (const Running& r : clusters) result.push_back({WrappedHue(MeanOf(r)), r.cells});
  std::sort(result.begin(), result.end(),
            [](const HueCluster& a, const HueCluster& b) { return a.hue < b.hue; });
  return result;
}

void InsertHue(std::vector<double>& sortedHues, double hue) {
  sortedHues.insert(std::upper_bound(sortedHues.begin(), sortedHues.end(), hue), hue);
}

void EraseHue(std::vector<double>& sortedHues, double hue) {
  const auto at = std::lower_bound(sortedHues.begin(), sortedHues.end(), hue);
  if (at != sortedHues.end() && *at == hue) sortedHues.erase(at);
}
