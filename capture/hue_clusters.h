#pragma once
#include <cstdint>
#include <vector>

// The colours in a set of cell hues (degrees, 0 <= hue < 360), as learning finds the game's
// palette and the palette check finds two shades read as one.

// Cell hues at least this far apart are different colours.
const double kColorSeparation = 20.0;
// A colour seen in fewer cells than this is noise (a sparkle, an effect) until it repeats.
const int32_t kCellsToKnowColor = 3;

// One colour: the mean hue of the cells that showed it.
struct HueCluster {
  double hue;
  int32_t cells;
};

inline bool IsKnownColor(const HueCluster& cluster) { return cluster.cells >= kCellsToKnowColor; }

// The colours in a set of cell hues, given sorted ascending: a function of which hues came,
// not of the order they came in. Sorted by hue.
std::vector<HueCluster> HueClustersOf(const std::vector<double>& sortedHues);

// A sorted list of hues with one more, or one fewer when it holds that hue.
void InsertHue(std::vector<double>& sortedHues, double hue);
void EraseHue(std::vector<double>& sortedHues, double hue);
