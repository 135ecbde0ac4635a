/*
 * Builds kDirections once, at static initialisation: each step's unit direction, scaled to fixed
 * point.
 */
#include "capture/area_hues.h"

#include <cmath>

#include "capture/hue_degrees.h"

namespace {

DirectionTable MakeDirections() {
  DirectionTable table;
  for (int32_t i = 0; i < kDirectionSteps; ++i) {
    const double angle = 2.0 * kPi * i / kDirectionSteps;
    // Step 0 gives {16384, 0}; step 1024, a quarter turn, gives {0, 16384}.
    table.steps[i] = {static_cast<int32_t>(std::lround(std::cos(angle) * kDirectionScale)),
                      static_cast<int32_t>(std::lround(std::sin(angle) * kDirectionScale))};
  }
  return table;
}

}  // namespace

const DirectionTable kDirections = MakeDirections();
