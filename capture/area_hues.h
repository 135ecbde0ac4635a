#pragma once
#include <cstdint>

#include "capture/color_model.h"

// The vivid pixels of one voting area by class, summed as directions on the hue circle while
// the vote counts them, so that the winning class's circular mean needs no second pass.
struct AreaHues {
  int64_t east[kColorCount + 1];  // in fixed point; indexed by ColorId, 0 unused
  int64_t north[kColorCount + 1];
  int32_t pixels[kColorCount + 1];
};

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
