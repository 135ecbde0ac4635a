#pragma once
#include "capture/area_hues.h"
#include "capture/color_classes.h"
#include "capture/color_model.h"
#include "capture/image_buffer.h"

struct ColorPair {
  ColorId lower;
  ColorId upper;
};

inline bool SamePair(const ColorPair& a, const ColorPair& b) {
  return a.lower == b.lower && a.upper == b.upper;
}

// The classes of the colours recognitions met, kept from call to call for the hues they were
// worked out with: a shaded cell holds hundreds of colours, and the next capture the same ones.
// Owned by whoever recognises; zero-initialised it is empty, and other hues empty it again. The
// class of each degree for those hues is made once with them.
// Direct-mapped: a colour that finds its slot taken is worked out again. A slot's colour and
// class sit side by side, so a look-up reads one place.
const uint32_t kClassCacheSlots = 4096;
struct ClassSlot {
  ColorValue color;
  ColorValue classified;  // top bit set when the slot holds a class
};
struct ClassCache {
  ClassSlot slots[kClassCacheSlots];
  ReferenceHues hues;
  DegreeClasses degrees;
  bool prepared;  // hues and degrees hold a set of hues
};

// Both voting areas' sums: what the cells' mean hues are made of.
struct PairHues {
  AreaHues lower;
  AreaHues upper;
};

// Votes the upper and lower areas of capture against hues. Repaints hueView and classView, each
// only when given: a recognition with neither paints nothing. Fills cellHues when given.
ColorPair RecognizePair(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                        ImageBuffer* hueView, ImageBuffer* classView, PairHues* cellHues = nullptr);

// How an area votes: its pixels by class, and of those the vivid ones (those that do not have
// HasNoHue), the colour of a lit cell rather than of a background, a frame or a highlight.
struct AreaVote {
  int32_t pixels;
  int32_t byClass[6];  // indexed by ColorId; 0 unused
  int32_t vividByClass[6];
};

// Vivid pixels of each class (indexed by ColorId) in each row of a capture, over the voting
// areas' columns, and the pixels counted in each row: where the cells are, so that hands-free
// recording can tell a slide from a pulse without a second pass over the pixels.
const int32_t kMostProfileRows = 100;
struct CellRows {
  int16_t counted[kMostProfileRows];
  int16_t vivid[kMostProfileRows][6];
};

// The counts of one area of source; paints each of its pixels' class colour into classView when
// given.
AreaVote CountArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                   int32_t height, const ReferenceHues& hues, ClassCache& cache,
                   ImageBuffer* classView);
// The ColorId an area with these counts votes for: the class of the most vivid pixels, or with
// none of them the class of the most pixels; ties to the lower ColorId.
ColorId WinnerOf(const AreaVote& vote);

// RecognizePair's pair without painting; fills rows, when given, from the same pass and the rows
// beside the areas (whether they show clear cells is ClearCells').
void RecognizePairRows(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                       ColorPair* pair, CellRows* rows = nullptr);
