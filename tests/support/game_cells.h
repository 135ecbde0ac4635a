#pragma once
#include <cstdint>

#include "capture/image_buffer.h"

// Cells as a game of four colours draws them into the capture's 50 x 50 halves, the same in
// every run: what the vote must read through backgrounds, shading and highlights.
enum class GameCell : uint8_t {
  kPlainGem,      // faceted, its lower right corner in deep shade
  kCrashGem,      // an orb in a thin ring of its colour, on grey textured stone
  kBlobWithEyes,  // a round blob with two white eyes, on black
  kSmallGem,      // a shaded gem well inside the cell, on black
  kDiamond,       // white with pale violet facets; the colour is not used
  kStone,         // grey textured stone alone; the colour is not used
};

// The game's colours, at the hues it draws them.
const ColorValue kGameRed = MakeColor(230, 20, 20);      // 0 degrees
const ColorValue kGameYellow = MakeColor(245, 250, 30);  // 61
const ColorValue kGameGreen = MakeColor(30, 220, 30);    // 120
const ColorValue kGameBlue = MakeColor(40, 80, 240);     // 228

// Paints the half of capture whose top row is top (0 or 50) as cell in color.
void PaintGameCell(ImageBuffer& capture, int32_t top, GameCell cell, ColorValue color);
