#include "capture/palette_check.h"

#include "capture/hue_clusters.h"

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
  InsertHue(same, cell.hue);
  int32_t known = 0;
  for (const HueCluster& c : HueClustersOf(same))
    if (IsKnownColor(c)) ++known;
  if (known >= 2) check.state = PaletteState::kUncertain;
}

std::string PaletteText(const PaletteCheck& check) {
  return check.state == PaletteState::kUncertain ? "colours uncertain" : "";
}
