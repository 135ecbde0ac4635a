#pragma once
#include <cstdint>

#include "capture/pair_recognition.h"

// Whether a capture shows two clear cells, from the rows RecognizePairRows fills: in each half
// of the rows, the pixels that have a hue are of one colour, however small a share of the half
// they are. Games draw cells as gems filling the cell, as a small orb in a ring of its colour on
// grey stone, or as a white jewel with a faint tint; what has no hue (the stone, the white, a
// highlight, a sparkle, the ground) says nothing about the colour. An empty box, a grey, white or
// dimmed picture has no hue; a slide frame, stripes or noise have several colours.
//
// Of a half's pixels with a hue, the share of its one colour (percent): shading and rims stay
// well inside it, two cells in one half fall far below.
const int32_t kOneColourPercent = 90;
// Of a half's pixels, the share that must have a hue (percent): a jewel's tint covers about a
// sixth, a few stray pixels of an empty box are no cell.
const int32_t kLeastHuePercent = 5;

// rows: of a capture height rows high.
bool ClearCells(const CellRows& rows, int32_t height);
