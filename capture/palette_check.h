#pragma once
#include <string>
#include <vector>

#include "capture/color_model.h"
#include "capture/kept_cell.h"

// Watching the palette while not learning: the recorded cells' hues by the ColorId they were
// read as, until the list is reset.

// A recorded cell this close to where the references' classes meet makes the palette uncertain.
const double kBoundaryMargin = 6.0;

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
