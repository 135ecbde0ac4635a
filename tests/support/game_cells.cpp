/*
 * Paints game cells into one 50 x 50 half of a capture, one SurfaceSetPixel per pixel in row
 * order. CellPixel picks the drawing for the cell kind. The stone texture draws from a generator
 * seeded by the half's top row, so each half comes out the same on every run.
 */
#include "support/game_cells.h"

#include <cmath>
#include <random>

#include "platform/surface.h"

namespace {

const int32_t kCellSize = 50;

ColorValue Scaled(ColorValue color, double f) {
  return MakeColor(static_cast<uint32_t>(RedOf(color) * f),
                   static_cast<uint32_t>(GreenOf(color) * f),
                   static_cast<uint32_t>(BlueOf(color) * f));
}

// Warm grey of uneven brightness: no hue to speak of, but what there is lies near red.
ColorValue Stone(std::mt19937& random) {
  // v runs from 80 to 149; red gets 3 to 5 more and green 1 more, so v = 100 gives red 103 to 105,
  // green 101 and blue 100.
  const uint32_t v = 80 + random() % 70;
  return MakeColor(v + 3 + random() % 3, v + 1, v);
}

double DistanceFromCentre(int32_t x, int32_t y) {
  const double dx = x + 0.5 - kCellSize / 2.0, dy = y + 0.5 - kCellSize / 2.0;
  return std::sqrt(dx * dx + dy * dy);
}

ColorValue PlainGem(int32_t x, int32_t y, ColorValue color) {
  if (x + y > 52) return Scaled(color, 0.2);  // deep shade, under a quarter of full value
  return x < y ? Scaled(color, 0.85) : color;
}

ColorValue CrashGem(int32_t x, int32_t y, ColorValue color, std::mt19937& random) {
  const double d = DistanceFromCentre(x, y);
  // Stone is drawn for every pixel, even where it is not used, so the generator moves on at the
  // same rate whatever the shape.
  const ColorValue stone = Stone(random);
  if (d < 2.5 && x < kCellSize / 2) return MakeColor(255, 255, 255);  // the orb's highlight
  // The orb dims by 3 % per pixel of distance, to 0.73 at d = 9; from 10 to 15 and from 18 on, the
  // stone shows.
  if (d < 10) return Scaled(color, 1.0 - 0.03 * d);
  if (d >= 15 && d < 18) return Scaled(color, 0.8);
  return stone;
}

ColorValue BlobWithEyes(int32_t x, int32_t y, ColorValue color) {
  const double d = DistanceFromCentre(x, y);
  for (const int32_t eyeX : {19, 31}) {
    const double ex = x + 0.5 - eyeX, ey = y + 0.5 - 21;
    const double e = std::sqrt(ex * ex + ey * ey);
    // Pupils of radius 1.5 at (19, 21) and (31, 21), white out to 4.5; outside the blob of radius
    // 14 the pixel is 0.
    if (e < 1.5) return 0;
    if (e < 4.5) return MakeColor(255, 255, 255);
  }
  return d < 14 ? Scaled(color, 1.0 - 0.02 * d) : 0;
}

ColorValue SmallGem(int32_t x, int32_t y, ColorValue color) {
  // Only the 24 x 24 square from 13 to 36 is drawn, in cell coordinates, so PlainGem's shade
  // reaches only its lower right corner.
  if (x < 13 || x >= 37 || y < 13 || y >= 37) return 0;
  return PlainGem(x, y, color);
}

// A seventh of the pixels pale violet, the rest white and pale grey.
ColorValue Diamond(int32_t x, int32_t y) {
  if ((x + 2 * y) % 7 == 0) return x % 2 ? MakeColor(150, 150, 255) : MakeColor(160, 155, 255);
  return (x / 5 + y / 5) % 2 ? MakeColor(255, 255, 255) : MakeColor(210, 210, 210);
}

ColorValue CellPixel(GameCell cell, int32_t x, int32_t y, ColorValue color, std::mt19937& random) {
  switch (cell) {
    case GameCell::kPlainGem:
      return PlainGem(x, y, color);
    case GameCell::kCrashGem:
      return CrashGem(x, y, color, random);
    case GameCell::kBlobWithEyes:
      return BlobWithEyes(x, y, color);
    case GameCell::kSmallGem:
      return SmallGem(x, y, color);
    case GameCell::kDiamond:
      return Diamond(x, y);
    case GameCell::kStone:
      break;
  }
  return Stone(random);
}

}  // namespace

void PaintGameCell(ImageBuffer& capture, int32_t top, GameCell cell, ColorValue color) {
  std::mt19937 random(static_cast<uint32_t>(top) + 1);
  for (int32_t y = 0; y < kCellSize; ++y)
    for (int32_t x = 0; x < kCellSize; ++x)
      SurfaceSetPixel(capture.dc, x, top + y, CellPixel(cell, x, y, color, random));
}
