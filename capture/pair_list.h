#pragma once
#include <cstdint>
#include <vector>
#include "capture/image_buffer.h"
#include "capture/pair_recognition.h"

struct PairList {
  std::vector<ColorPair> pairs;  // oldest first
  // Counts the edits, so that a tick can tell a changed list without comparing every pair.
  uint64_t revision = 0;
};

void AppendPair(PairList& list, const ColorPair& pair);
void UndoPair(PairList& list);
void ResetPairs(PairList& list);
// The last pairs decided again: the list's pairs from its end backwards become tail's.
void ReplaceLastPairs(PairList& list, const std::vector<ColorPair>& tail);

// Slot arithmetic of the strip: slots per row for a client width (0 below 25), and the top-left
// corner of pair index in back-buffer pixels.
int32_t StripSlotsPerRow(int32_t clientWidth);
void StripSlotOrigin(size_t index, int32_t slotsPerRow, int32_t* x, int32_t* y);
ColorValue StripColor(ColorId id);

// Draws the list as circles into back; only rows that reach into the buffer are drawn.
void DrawPairStrip(ImageBuffer& back, int32_t clientWidth, const PairList& list);
