#pragma once
#include <cmath>
#include <cstdint>

#include "platform/types.h"

// Cells as a real game draws them, one letter each, in a square slot of size pixels:
//   r g b y   a gem of that colour (red hue 0, green 120, blue 226, yellow 61), shaded, filling
//             the slot but for its rim;
//   R G B Y   a crash gem: a small shaded orb inside a thin ring of its colour, on grey textured
//             stone, orb and ring about half of the slot;
//   w         a diamond: white, with pale violet facets (hue about 240) on some 15 % of it;
//   t         a white jewel with a faint green tint on about a sixth of it;
//   s         grey textured stone alone;
//   m         a gem half red, half green (two colours in one cell);
//   anything else: the box's dark ground.
inline ColorValue GameGemColor(char letter) {
  switch (letter) {
    case 'r':
    case 'R':
      return MakeColor(232, 16, 16);
    case 'g':
    case 'G':
      return MakeColor(24, 208, 32);
    case 'b':
    case 'B':
      return MakeColor(40, 90, 236);
    case 'y':
    case 'Y':
      return MakeColor(236, 232, 24);
  }
  return MakeColor(0, 0, 0);
}

inline uint32_t GameTexture(int32_t x, int32_t y) {
  uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729);
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return v;
}

inline ColorValue GameShaded(ColorValue c, double f) {
  return MakeColor(static_cast<uint32_t>(RedOf(c) * f), static_cast<uint32_t>(GreenOf(c) * f),
                   static_cast<uint32_t>(BlueOf(c) * f));
}

inline ColorValue GameCellPixel(char letter, int32_t x, int32_t y, int32_t size) {
  const double half = size / 2.0;
  const double dx = (x + 0.5 - half) / half, dy = (y + 0.5 - half) / half;
  const double d = std::sqrt(dx * dx + dy * dy);  // 1 at the slot's edge
  const ColorValue ground = MakeColor(14, 12, 20);
  const uint32_t t = GameTexture(x, y) % 24;
  const ColorValue stone = MakeColor(110 + t, 106 + t, 100 + t);
  switch (letter) {
    case 'r':
    case 'g':
    case 'b':
    case 'y':
      return d > 0.92 ? ground : GameShaded(GameGemColor(letter), 1 - 0.4 * d * d);
    case 'R':
    case 'G':
    case 'B':
    case 'Y':
      if (d < 0.56) return GameShaded(GameGemColor(letter), 1 - 0.5 * d);
      if (d > 0.76 && d < 0.92) return GameGemColor(letter);
      return stone;
    case 'w':
      if (d > 0.92) return ground;
      return (x + y) % 20 < 3 ? MakeColor(160, 150, 250) : MakeColor(244, 244, 248);
    case 't':
      if (d > 0.92) return ground;
      return GameTexture(x, y) % 6 == 0 ? MakeColor(170, 250, 160) : MakeColor(246, 248, 246);
    case 's':
      return stone;
    case 'm':
      if (d > 0.92) return ground;
      return GameShaded(GameGemColor(x < size / 2 ? 'r' : 'g'), 1 - 0.4 * d * d);
  }
  return ground;
}
