#pragma once
#include <cstdint>
#include <vector>

#include "platform/types.h"

// The trigger band's resting picture: the field's ground, whatever its colour or texture, learned
// while nothing enters, so that an entry is cells of the palette appearing over it. A cell's pixel
// is one that has a hue and differs from the ground there: over a black or dark ground that is
// every pixel with a hue, as pair recognition counts them; over a brown or textured one, whose
// brighter specks have a hue of their own, the specks shown again are no cell, and over a ground
// of one colour only what differs from it. While the ground is only taken (cells may have stood
// there as the rectangle was placed), only pixels with a hue where it has none count.
enum class GroundState : uint8_t {
  None,       // no copy since the rectangle was placed
  Taken,      // the first copy: cells may have stood there
  Confirmed,  // the band showed it again, or showed no hue at all: it is the ground
};

struct TriggerGround {
  GroundState state = GroundState::None;
  std::vector<ColorValue> pixels;  // row by row, as the copy's
  std::vector<uint8_t> hasHue;     // of each pixel
  int64_t huePixels = 0;
};

// Pixels closer than this in every channel are the same: a flicker of the ground's brightness or
// a scaled copy's rounding shows no cell.
const int32_t kGroundTolerance = 32;
// A picture resting this long unchanged while the ground is only taken is the ground: cells that
// stood there as the rectangle was placed have gone. A pair passing through never rests this long.
const int32_t kGroundRestMs = 2000;

// The pixels of picture (a copy that changed, row by row) that are cells over the ground, per
// thousand. The first picture becomes the ground. A ground only taken is confirmed when picture
// shows it again, and replaced by picture when that has fewer than nonePermille of pixels with a
// hue (cells have left a dark ground).
int32_t CellPermille(TriggerGround& ground, const std::vector<ColorValue>& picture,
                     int32_t nonePermille);
// picture has rested for kGroundRestMs: while the ground is only taken, picture is the ground,
// confirmed. Whether it replaced a ground that differed from it: it then shows no cells.
bool TakeRestingPicture(TriggerGround& ground, const std::vector<ColorValue>& picture);
