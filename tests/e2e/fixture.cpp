// Shows two colour cells, one above the other, at a chosen place on the screen:
//   e2e_fixture X Y WIDTH HEIGHT UPPER LOWER     (colours as RRGGBB hex)
// A driver changes the colours, or shows a frame of a next-pair box with what games do to cells
// in place, or a field beside its box as a game plays them, frame by frame or on its own clock
// (fixture_ids.h).
#include <windows.h>

#include <cstdlib>
#include <initializer_list>

#include "fixture_ids.h"

namespace {

COLORREF upperColor = RGB(0, 255, 0);
COLORREF lowerColor = RGB(0, 0, 255);

bool framed = false;
WPARAM frame = 0;
LPARAM effects = 0;

COLORREF Dimmed(COLORREF color, int percent) {
  return RGB(GetRValue(color) * percent / 100, GetGValue(color) * percent / 100,
             GetBValue(color) * percent / 100);
}

COLORREF FrameColor(unsigned number) {
  const COLORREF colors[] = {
      0, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(255, 0, 255)};
  return number <= 5 ? colors[number] : 0;
}

// The next-pair box of frame with effects at (left, top) of dc, width x height.
void DrawBox(HDC dc, int left, int top, int width, int height, WPARAM frame, LPARAM effects) {
  const int shade = 16 + 8 * static_cast<int>((frame >> 24) & 0xF);
  RECT all = {left, top, left + width, top + height};
  HBRUSH ground = CreateSolidBrush(RGB(shade, shade, shade + 8));
  FillRect(dc, &all, ground);
  DeleteObject(ground);
  HRGN clip = CreateRectRgn(left, top, left + width, top + height);
  SelectClipRgn(dc, clip);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  const int offset = static_cast<int>((frame >> 16) & 0xFF);
  const unsigned effectBits = static_cast<unsigned>(effects);
  const int brightness = (effectBits & 0xFF) ? static_cast<int>(effectBits & 0xFF) : 100;
  const unsigned sparkle = (effectBits >> 8) & 0xFF;
  const int dx = left + static_cast<signed char>((effectBits >> 16) & 0xFF);
  const int dy = top + static_cast<signed char>((effectBits >> 24) & 0xFF);
  const int slot = height / 2;
  for (int i = 0; i < 4; ++i) {
    const unsigned number = static_cast<unsigned>((frame >> (4 * i)) & 0xF);
    if (number == 0) continue;
    const int cellTop = i * slot - offset + dy;
    const COLORREF color = FrameColor(number);
    HBRUSH cell = CreateSolidBrush(Dimmed(color, brightness));
    HGDIOBJ oldBrush = SelectObject(dc, cell);
    Ellipse(dc, dx + width / 10, cellTop + slot / 10, dx + width - width / 10,
            cellTop + slot - slot / 10);
    // A highlight, as games shade their cells.
    HBRUSH light =
        CreateSolidBrush(Dimmed(RGB((GetRValue(color) + 255) / 2, (GetGValue(color) + 255) / 2,
                                    (GetBValue(color) + 255) / 2),
                                brightness));
    SelectObject(dc, light);
    Ellipse(dc, dx + width / 4, cellTop + slot / 4, dx + width / 4 + width / 6,
            cellTop + slot / 4 + slot / 6);
    SelectObject(dc, oldBrush);
    DeleteObject(cell);
    DeleteObject(light);
  }
  SelectObject(dc, oldPen);
  // Glints of a few pixels each, anywhere: on a cell they are sparkles, on the ground dust.
  for (unsigned i = 0; sparkle != 0 && i < 40; ++i) {
    unsigned v = sparkle * 2654435761u + i * 40503u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    const int x = static_cast<int>(v % static_cast<unsigned>(width));
    const int y = static_cast<int>((v >> 12) % static_cast<unsigned>(height));
    SetPixel(dc, left + x, top + y, RGB(255, 255, 240));
    SetPixel(dc, left + x + 1, top + y, RGB(255, 255, 240));
  }
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

// One cell of the field, its top left corner at (x, y) of dc.
void DrawFieldCell(HDC dc, int x, int y, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, x + 1, y + 1, x + kGameCell - 1, y + kGameCell - 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

// The frame over the field's top edge, in bright colours, as games draw theirs.
void DrawFrameStripes(HDC dc) {
  for (int x = 0; x < kGameColumns * kGameCell; x += 10) {
    RECT piece = {x, 0, x + 10, kGameFrame};
    HBRUSH brush = CreateSolidBrush(FrameColor(1 + (x / 10) % 5));
    FillRect(dc, &piece, brush);
    DeleteObject(brush);
  }
}

void DrawField(HDC dc, LPARAM field) {
  const unsigned long long bits = static_cast<unsigned long long>(field);
  RECT all = {0, 0, kGameColumns * kGameCell, kGameHeight};
  HBRUSH ground = CreateSolidBrush(RGB(20, 18, 30));
  FillRect(dc, &all, ground);
  DeleteObject(ground);
  DrawFrameStripes(dc);
  // The stack at the bottom, low enough never to reach the entry rows.
  const unsigned stack[] = {3, 1, 0, 2, 4, 5, 1, 3, 2, 0, 5, 4};
  for (int i = 0; i < 12; ++i) {
    if (stack[i] == 0) continue;
    DrawFieldCell(dc, (i % kGameColumns) * kGameCell,
                  kGameFrame + (kGameRows - 1 - i / kGameColumns) * kGameCell,
                  FrameColor(stack[i]));
  }
  const unsigned upper = bits & 0xF, lower = (bits >> 4) & 0xF;
  const int column = static_cast<int>((bits >> 8) & 0xF);
  const bool flat = (bits >> 12) & 1;
  const int top = kGameFrame + static_cast<int>((bits >> 16) & 0x3FF);
  if (upper != 0) DrawFieldCell(dc, column * kGameCell, top, FrameColor(upper));
  if (lower != 0)
    DrawFieldCell(dc, (column + (flat ? 1 : 0)) * kGameCell, top + (flat ? 0 : kGameCell),
                  FrameColor(lower));
  const unsigned greyColumn = (bits >> 32) & 0xF;
  if (greyColumn != 0xF)
    DrawFieldCell(dc, static_cast<int>(greyColumn) * kGameCell,
                  kGameFrame + static_cast<int>((bits >> 36) & 0x3FF), RGB(150, 150, 150));
}

bool game = false;
LPARAM field = 0;

// The other game's palette (kShowPaletteFrame): its colour numbers' hue ranges, in degrees.
bool palette = false;
const int kPaletteHues[6][2] = {{0, 0}, {355, 360}, {135, 140}, {200, 205}, {25, 35}, {290, 300}};

COLORREF HsvColor(double hue, double saturation, double value) {
  const double h = (hue >= 360 ? hue - 360 : hue) / 60;
  const int sector = static_cast<int>(h);
  const double f = h - sector;
  const double p = value * (1 - saturation), q = value * (1 - saturation * f),
               t = value * (1 - saturation * (1 - f));
  double r = value, g = t, b = p;
  switch (sector) {
    case 1:
      r = q, g = value, b = p;
      break;
    case 2:
      r = p, g = value, b = t;
      break;
    case 3:
      r = p, g = q, b = value;
      break;
    case 4:
      r = t, g = p, b = value;
      break;
    case 5:
      r = value, g = p, b = q;
      break;
  }
  return RGB(static_cast<int>(r * 255 + 0.5), static_cast<int>(g * 255 + 0.5),
             static_cast<int>(b * 255 + 0.5));
}

// One blob of colour number in the box (left, top, width x height): shaded from the top of its
// hue range and full light down to the bottom of the range and darker, a dark outline, two white
// eyes with dark pupils.
void DrawPaletteCell(HDC dc, int left, int top, int width, int height, unsigned number) {
  const int right = left + width - 1, bottom = top + height - 1;
  const int corner = width * 2 / 3;
  HRGN blob = CreateRoundRectRgn(left + 1, top + 1, right + 1, bottom + 1, corner, corner);
  SelectClipRgn(dc, blob);
  const int lo = kPaletteHues[number][0], hi = kPaletteHues[number][1];
  for (int y = top; y < bottom; y += 3) {
    const double along = static_cast<double>(y - top) / height;
    RECT band = {left, y, right + 1, y + 3};
    HBRUSH brush =
        CreateSolidBrush(HsvColor(hi - (hi - lo) * along, 0.9 - 0.15 * along, 1.0 - 0.25 * along));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
  SelectClipRgn(dc, nullptr);
  HBRUSH outline = CreateSolidBrush(RGB(30, 20, 24));
  FrameRgn(dc, blob, outline, 2, 2);
  DeleteObject(outline);
  DeleteObject(blob);
  // Two eyes of about a tenth of the cell each.
  const int eye = width * 4 / 25;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  for (int side : {-1, 1}) {
    const int cx = left + width / 2 + side * width * 11 / 50, cy = top + height * 2 / 5;
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, cx - eye, cy - eye, cx + eye, cy + eye);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, cx - 2, cy - 1, cx + 3, cy + 4);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// kShowFrame's box in the other game's palette, without effects.
void DrawPaletteBox(HDC dc, int width, int height, WPARAM frame) {
  const int shade = 16 + 8 * static_cast<int>((frame >> 24) & 0xF);
  RECT all = {0, 0, width, height};
  HBRUSH ground = CreateSolidBrush(RGB(shade, shade, shade + 8));
  FillRect(dc, &all, ground);
  DeleteObject(ground);
  HRGN clip = CreateRectRgn(0, 0, width, height);
  SelectClipRgn(dc, clip);
  const int offset = static_cast<int>((frame >> 16) & 0xFF);
  const int slot = height / 2;
  for (int i = 0; i < 4; ++i) {
    const unsigned number = static_cast<unsigned>((frame >> (4 * i)) & 0xF);
    if (number >= 1 && number <= 5) DrawPaletteCell(dc, 0, i * slot - offset, width, slot, number);
    SelectClipRgn(dc, clip);
  }
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

// A game on the fixture's own clock, while it plays and after, until a driver shows a frame.
bool PlayShown();
void DrawPlay(HDC dc, int width, int height);

// Drawn off screen and shown in one copy, so that no screen copy catches half a frame.
void PaintFrame(HDC target, int width, int height) {
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  if (PlayShown()) {
    DrawPlay(dc, width, height);
  } else if (palette) {
    DrawPaletteBox(dc, width, height, frame);
  } else if (game) {
    RECT all = {0, 0, width, height};
    HBRUSH back = CreateSolidBrush(RGB(40, 40, 60));
    FillRect(dc, &all, back);
    DeleteObject(back);
    DrawField(dc, field);
    DrawBox(dc, kGameBoxX, kGameBoxY, 50, 100, frame, 0);
  } else {
    DrawBox(dc, 0, 0, width, height, frame, effects);
  }
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// The game on its own clock (kPlayGameData): what it shows follows from the time since the
// script came, whatever reads the screen and however late a timer message comes.
const UINT_PTR kPlayTimer = 1;
const int kPlayFallRows = 6;  // from the entry rows to just above the stack

struct PlayFrame {
  int box;      // the pair the box shows
  int falling;  // the pair in the field, -1 none
  int top;      // pixels its upper cell is below the entry row; less than 0 above it, hidden
  int entered;  // pairs that have appeared in the field
  bool done;
};

bool SameFrame(const PlayFrame& a, const PlayFrame& b) {
  return a.box == b.box && a.falling == b.falling && a.top == b.top;
}

struct Play {
  bool running = false;
  PlayScript script = {};
  ULONGLONG started = 0;
  int entered = -1;  // as the title last told it
  PlayFrame shown = {};
};
Play play;

// Where the falling pair's upper cell is, ms after it began to show, of a fall lasting fall ms.
// Sliding in, it comes down from two cells above the entry row and fills the row after slideMs,
// then falls on, from one cell above, to its landing.
int FallTop(const PlayScript& s, long long ms, int fall) {
  const int bottom = kPlayFallRows * kGameCell;
  if (s.slideMs <= 0) return static_cast<int>(ms * bottom / fall);
  if (ms < s.slideMs) return static_cast<int>(-2 * kGameCell + ms * kGameCell / s.slideMs);
  const long long rest = fall > s.slideMs ? fall - s.slideMs : 1;
  return static_cast<int>(-kGameCell + (ms - s.slideMs) * (bottom + kGameCell) / rest);
}

PlayFrame PlayFrameAt(const PlayScript& s, long long ms) {
  PlayFrame f = {0, -1, 0, 0, false};
  long long swap = s.startMs;
  for (int k = 1; k < s.count; ++k) {
    if (ms < swap) return f;
    f.box = k;
    const long long shows = swap + PlayLead(s, k);
    if (ms < shows) return f;
    f.entered = k;
    const int fall = PlayFall(s, k);
    const long long lands = shows + fall;
    if (ms < lands) {
      f.falling = k - 1;
      f.top = FallTop(s, ms - shows, fall);
      return f;
    }
    swap = lands;
  }
  f.done = true;
  return f;
}

bool ValidScript(const PlayScript& s) {
  const int colours = s.style == kPlayJewels ? 4 : 5;
  if (s.count < 2 || s.count > kMostPlayPairs || s.startMs < 0 || s.leadMinMs < 0 ||
      s.leadMaxMs < s.leadMinMs || s.fallMinMs < 1 || s.fallMaxMs < s.fallMinMs ||
      s.unchangedLeadMs < 0 || s.slideMs < 0 || (s.style != kPlayBlobs && s.style != kPlayJewels))
    return false;
  for (int k = 0; k < s.count; ++k)
    if (s.upper[k] < 1 || s.upper[k] > colours || s.lower[k] < 1 || s.lower[k] > colours ||
        s.upperKind[k] > kDiamondCell || s.lowerKind[k] > kDiamondCell)
      return false;
  return true;
}

// A texture made once: value noise of a few pixels' grain, the same on every run.
unsigned Noise(int x, int y, unsigned seed) {
  unsigned v = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ seed;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return v;
}

// A bitmap of width x height filled by shade(x, y), kept for the fixture's life.
template <typename Shade>
HBITMAP MakeTexture(int width, int height, Shade shade) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  DWORD* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = shade(x, y);
      pixels[y * width + x] = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
    }
  return bitmap;
}

// Grey stone: no hue, its grey level uneven in grains and blotches.
COLORREF StoneAt(int x, int y) {
  const int grain = static_cast<int>(Noise(x, y, 17u) % 41) - 20;
  const int blotch = static_cast<int>(Noise(x / 5, y / 5, 91u) % 31) - 15;
  const int grey = 104 + grain + blotch;
  return RGB(grey, grey, grey);
}

// The field's dark brown ground, grained and blotched: its brightest specks (about one pixel in
// seven, the brightest channel about 84) bright enough to have a hue, the rest too dark to.
COLORREF BrownAt(int x, int y) {
  const unsigned t = Noise(x, y, 5u) % 100;
  if (t < 15) return RGB(78 + t % 7, 48 + t % 5, 26);
  const int blotch = static_cast<int>(Noise(x / 6, y / 4, 33u) % 7);
  return RGB(48 + blotch + static_cast<int>(t % 6), 31 + static_cast<int>(t % 8), 20);
}

void BlitTexture(HDC dc, int x, int y, int width, int height, HBITMAP texture) {
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, texture);
  BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// The jewel game's hues of colour numbers 1..4: red, green, blue, yellow.
const double kJewelHues[5] = {0, 0, 120, 227, 61};

void FillBand(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  RECT band = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &band, brush);
  DeleteObject(brush);
}

void Disc(HDC dc, int cx, int cy, int radius, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

// A plain gem filling the size x size cell at (x, y): a lit top facet, a dark lower right, a
// face darker on one diagonal half, a dark rim and a white glint.
void DrawGem(HDC dc, int x, int y, int size, double hue) {
  const int bevel = size / 5;
  FillBand(dc, x, y, x + size, y + size, HsvColor(hue, 0.9, 0.3));
  FillBand(dc, x + 1, y + 1, x + size - 1, y + bevel, HsvColor(hue, 0.55, 1.0));
  FillBand(dc, x + 1, y + bevel, x + bevel, y + size - bevel, HsvColor(hue, 0.75, 0.85));
  FillBand(dc, x + size - bevel, y + bevel, x + size - 1, y + size - 1, HsvColor(hue, 0.95, 0.4));
  FillBand(dc, x + 1, y + size - bevel, x + size - 1, y + size - 1, HsvColor(hue, 0.95, 0.45));
  for (int row = y + bevel; row < y + size - bevel; ++row) {
    const int split = x + bevel + (row - y - bevel);
    FillBand(dc, x + bevel, row, split, row + 1, HsvColor(hue, 0.85, 0.8));
    FillBand(dc, split, row, x + size - bevel, row + 1, HsvColor(hue, 0.9, 0.55));
  }
  FillBand(dc, x + bevel, y + bevel, x + bevel + 3, y + bevel + 2, RGB(255, 255, 255));
}

// A crash gem: a small orb in a thin ring of its colour, the stone showing around and between;
// orb and ring about two fifths of the cell's middle, where a vote looks.
void DrawCrashGem(HDC dc, int x, int y, int size, double hue) {
  const int cx = x + size / 2, cy = y + size / 2;
  Disc(dc, cx, cy, size * 12 / 32, HsvColor(hue, 0.85, 0.9));
  const int inner = size * 10 / 32;
  HRGN hole = CreateEllipticRgn(cx - inner, cy - inner, cx + inner + 1, cy + inner + 1);
  static HBITMAP stone = MakeTexture(kJewelBoxWidth, kJewelBoxHeight, StoneAt);
  SelectClipRgn(dc, hole);
  BlitTexture(dc, x, y, size, size, stone);
  SelectClipRgn(dc, nullptr);
  DeleteObject(hole);
  Disc(dc, cx, cy, size * 6 / 32, HsvColor(hue, 0.9, 0.95));
  Disc(dc, cx - size / 20, cy - size / 20, size / 16, HsvColor(hue, 0.4, 1.0));
}

// A diamond: white, a few pale violet facets, on the stone.
void DrawDiamond(HDC dc, int x, int y, int size) {
  const POINT outline[] = {{x + size / 2, y + 1},
                           {x + size - 2, y + size / 2},
                           {x + size / 2, y + size - 2},
                           {x + 1, y + size / 2}};
  HBRUSH white = CreateSolidBrush(RGB(245, 245, 245));
  HGDIOBJ oldBrush = SelectObject(dc, white);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, outline, 4);
  const COLORREF violet = HsvColor(240, 0.42, 0.97);
  const int q = size / 4;
  FillBand(dc, x + size / 2 - q / 2, y + q, x + size / 2 + q / 2, y + size - q, violet);
  FillBand(dc, x + q, y + size / 2 - 1, x + size - q, y + size / 2 + 2, violet);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(white);
}

void DrawJewel(HDC dc, int x, int y, int size, unsigned number, unsigned kind) {
  if (kind == kDiamondCell)
    DrawDiamond(dc, x, y, size);
  else if (kind == kCrashCell)
    DrawCrashGem(dc, x, y, size, kJewelHues[number]);
  else
    DrawGem(dc, x, y, size, kJewelHues[number]);
}

// The jewel game's field: its ground, the frame over its top edge, the stack, and the falling
// pair, clipped below the frame so that a pair sliding in shows only its part inside.
void DrawJewelField(HDC dc, const PlayFrame& f) {
  const PlayScript& s = play.script;
  const int fieldWidth = kGameColumns * kGameCell;
  static HBITMAP brown = MakeTexture(fieldWidth, kGameHeight, BrownAt);
  BlitTexture(dc, 0, 0, fieldWidth, kGameHeight, brown);
  DrawFrameStripes(dc);
  const unsigned stack[] = {3, 1, 0, 2, 4, 4, 1, 3, 2, 0, 4, 1};
  for (int i = 0; i < 12; ++i)
    if (stack[i] != 0)
      DrawJewel(dc, (i % kGameColumns) * kGameCell,
                kGameFrame + (kGameRows - 1 - i / kGameColumns) * kGameCell, kGameCell, stack[i],
                kPlainCell);
  if (f.falling < 0) return;
  HRGN field = CreateRectRgn(0, kGameFrame, fieldWidth, kGameHeight);
  SelectClipRgn(dc, field);
  const int top = kGameFrame + f.top;
  DrawJewel(dc, 2 * kGameCell, top, kGameCell, s.upper[f.falling], s.upperKind[f.falling]);
  DrawJewel(dc, 2 * kGameCell, top + kGameCell, kGameCell, s.lower[f.falling],
            s.lowerKind[f.falling]);
  SelectClipRgn(dc, nullptr);
  DeleteObject(field);
}

// The blob game's field as kShowGame draws it, the falling pair upright in column 2.
void DrawBlobField(HDC dc, const PlayFrame& f) {
  const PlayScript& s = play.script;
  unsigned long long bits = static_cast<unsigned long long>(15) << 32;
  if (f.falling >= 0)
    bits |= s.upper[f.falling] | s.lower[f.falling] << 4 | 2u << 8 |
            static_cast<unsigned long long>(f.top < 0 ? 0 : f.top) << 16;
  DrawField(dc, static_cast<LPARAM>(bits));
}

// The playing game's next-pair box, in its style.
void DrawPlayBox(HDC dc, int pair) {
  const PlayScript& s = play.script;
  if (s.style == kPlayBlobs) {
    DrawBox(dc, kGameBoxX, kGameBoxY, 50, 100, s.upper[pair] | s.lower[pair] << 4, 0);
    return;
  }
  static HBITMAP stone = MakeTexture(kJewelBoxWidth, kJewelBoxHeight, StoneAt);
  BlitTexture(dc, kGameBoxX, kGameBoxY, kJewelBoxWidth, kJewelBoxHeight, stone);
  const int cell = kJewelBoxWidth;
  DrawJewel(dc, kGameBoxX, kGameBoxY, cell, s.upper[pair], s.upperKind[pair]);
  DrawJewel(dc, kGameBoxX, kGameBoxY + cell, cell, s.lower[pair], s.lowerKind[pair]);
}

bool PlayShown() { return play.script.count != 0; }

void DrawPlay(HDC dc, int width, int height) {
  FillBand(dc, 0, 0, width, height, RGB(40, 40, 60));
  if (play.script.style == kPlayJewels)
    DrawJewelField(dc, play.shown);
  else
    DrawBlobField(dc, play.shown);
  DrawPlayBox(dc, play.shown.box);
}

// Shows the frame of now, repainting only when it differs from the one on the screen, and tells
// the progress in the title.
void StepPlay(HWND window) {
  const PlayFrame f =
      PlayFrameAt(play.script, static_cast<long long>(GetTickCount64() - play.started));
  if (!framed || !SameFrame(f, play.shown)) {
    play.shown = f;
    framed = true;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  }
  if (f.entered != play.entered || f.done) {
    play.entered = f.entered;
    char title[32];
    if (f.done)
      lstrcpyA(title, "played");
    else
      wsprintfA(title, "entered %d", f.entered);
    SetWindowTextA(window, title);
  }
  if (f.done) {
    KillTimer(window, kPlayTimer);
    play.running = false;
  }
}

// A driver showing frames itself takes the screen back.
void StopPlay(HWND window) {
  if (play.running) KillTimer(window, kPlayTimer);
  play.running = false;
  play.script.count = 0;
}

// The script's clock starts now.
void RunPlay(HWND window) {
  play.started = GetTickCount64();
  play.running = true;
  StepPlay(window);
  // Well under a frame of a game at 60 frames a second; each tick draws the frame of its time.
  SetTimer(window, kPlayTimer, 10, nullptr);
}

BOOL StartPlay(HWND window, const COPYDATASTRUCT& data) {
  if (data.dwData != kPlayGameData || data.cbData != sizeof(PlayScript) || !data.lpData)
    return FALSE;
  PlayScript script;
  CopyMemory(&script, data.lpData, sizeof script);
  if (!ValidScript(script)) return FALSE;
  play.script = script;
  play.entered = -1;
  framed = false;
  if (script.holdFirst) {
    play.shown = PlayFrameAt(script, 0);
    framed = true;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    return TRUE;
  }
  RunPlay(window);
  return TRUE;
}

COLORREF ParseColor(const char* hex) {
  unsigned long rgb = std::strtoul(hex, nullptr, 16);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void FillCell(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  RECT cell = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &cell, brush);
  DeleteObject(brush);
}

LRESULT CALLBACK FixtureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      if (framed) {
        PaintFrame(dc, client.right, client.bottom);
      } else {
        FillCell(dc, 0, 0, client.right, client.bottom / 2, upperColor);
        FillCell(dc, 0, client.bottom / 2, client.right, client.bottom, lowerColor);
      }
      EndPaint(window, &paint);
      GdiFlush();
      return 0;
    }
    case kSetCells:
      StopPlay(window);
      upperColor = static_cast<COLORREF>(wParam);
      lowerColor = static_cast<COLORREF>(lParam);
      framed = false;
      InvalidateRect(window, nullptr, FALSE);
      UpdateWindow(window);
      return 1;
    case kShowFrame:
      StopPlay(window);
      frame = wParam;
      effects = lParam;
      framed = true;
      game = false;
      palette = false;
      InvalidateRect(window, nullptr, FALSE);
      UpdateWindow(window);
      return 1;
    case kShowGame:
      StopPlay(window);
      frame = wParam;
      field = lParam;
      framed = true;
      game = true;
      palette = false;
      InvalidateRect(window, nullptr, FALSE);
      UpdateWindow(window);
      return 1;
    case kShowPaletteFrame:
      StopPlay(window);
      frame = wParam;
      framed = true;
      palette = true;
      InvalidateRect(window, nullptr, FALSE);
      UpdateWindow(window);
      return 1;
    case kPlayGo:
      if (!PlayShown() || play.running || play.entered != -1) return 0;
      RunPlay(window);
      return 1;
    case WM_COPYDATA:
      return StartPlay(window, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
      if (wParam == kPlayTimer && play.running) StepPlay(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc < 7) return 2;
  int x = std::atoi(__argv[1]);
  int y = std::atoi(__argv[2]);
  int width = std::atoi(__argv[3]);
  int height = std::atoi(__argv[4]);
  upperColor = ParseColor(__argv[5]);
  lowerColor = ParseColor(__argv[6]);

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = FixtureProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kFixtureWindowClass;
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                kFixtureWindowClass, "fixture", WS_POPUP | WS_VISIBLE, x, y, width,
                                height, nullptr, nullptr, instance, nullptr);
  if (!window) return 3;
  UpdateWindow(window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
