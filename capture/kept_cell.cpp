#include "capture/kept_cell.h"

#include <cmath>

#include "capture/hue_degrees.h"

KeptCell KeptCellOf(const AreaHues& sums, ColorId winner) {
  KeptCell cell = {CellSource::kVote, winner, 0.0};
  if (winner < kColorRed || winner > kColorCount || sums.pixels[winner] <= 0) return cell;
  const double east = static_cast<double>(sums.east[winner]);
  const double north = static_cast<double>(sums.north[winner]);
  // Directions that cancel out have no mean; a class's pixels span less than half the circle,
  // so this only guards against what cannot be averaged.
  if (std::hypot(east, north) < 1e-6 * kDirectionScale * sums.pixels[winner]) return cell;
  cell.source = CellSource::kHue;
  cell.hue = WrappedHue(std::atan2(north, east) * 180.0 / kPi);
  return cell;
}

ColorId ClassifyCellHue(double hue, const ReferenceHues& hues) {
  return NearestColor(WrappedHue(hue) / 360.0, hues);
}

ColorId ClassifyCell(const KeptCell& cell, const ReferenceHues& hues) {
  return cell.source == CellSource::kHue ? ClassifyCellHue(cell.hue, hues) : cell.voted;
}
