#pragma once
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
// Owned by whoever recognises; zero-initialised it is empty, and other hues empty it again.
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
};

// The vivid pixels of one voting area by class, summed as directions on the hue circle while
// the vote counts them (color_learning.h adds them), so that the winning class's circular mean
// needs no second pass.
struct AreaHues {
  int64_t east[kColorCount + 1];  // in fixed point; indexed by ColorId, 0 unused
  int64_t north[kColorCount + 1];
  int32_t pixels[kColorCount + 1];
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
// The winning ColorId of the area; paints each pixel's class colour into classView when given.
ColorId VoteArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                 int32_t height, const ReferenceHues& hues, ClassCache& cache,
                 ImageBuffer* classView);

// How an area votes: its pixels by class, and of those the vivid ones (those that do not have
// HasNoHue), the colour of a lit cell rather than of a background, a frame or a highlight.
struct AreaVote {
  int32_t pixels;
  int32_t byClass[6];  // indexed by ColorId; 0 unused
  int32_t vividByClass[6];
};
// An area is clear when at least this share (in percent) of its pixels are vivid pixels of the
// winning class: a cell, not a black, white, grey or mixed picture.
const int32_t kClearSharePercent = 60;

// Vivid pixels of each class (indexed by ColorId) in each row of a capture, over the voting
// areas' columns, and the pixels counted in each row: where the cells are, so that hands-free
// recording can tell a slide from a pulse without a second pass over the pixels.
const int32_t kMostProfileRows = 100;
struct CellRows {
  int16_t counted[kMostProfileRows];
  int16_t vivid[kMostProfileRows][6];
};

AreaVote CountArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                   int32_t height, const ReferenceHues& hues, ClassCache& cache,
                   ImageBuffer* classView);
// The ColorId VoteArea gives for these counts.
ColorId WinnerOf(const AreaVote& vote);
bool IsClearArea(const AreaVote& vote);

// RecognizePair's pair without painting, and whether both areas are clear; fills rows, when
// given, from the same pass and the rows beside the areas.
bool RecognizeClearPair(const ImageBuffer& capture, const ReferenceHues& hues, ClassCache& cache,
                        ColorPair* pair, CellRows* rows = nullptr);
