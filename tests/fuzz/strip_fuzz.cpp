// Any list (any int32 values) and any client width, extremes included, drawn into the 1200 x 400
// back buffer: nothing outside the strip changes, each visible circle has its pair's colour, and
// the pairs the buffer cannot show make no difference.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "capture/image_buffer.h"
#include "capture/pair_list.h"
#include "fuzz_support.h"
#include "platform/surface.h"

namespace {

const int32_t kWidthTable[] = {std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::min() + 1,
                               -25,
                               -1,
                               0,
                               1,
                               5,
                               24,
                               25,
                               44,
                               45,
                               344,
                               1200,
                               1204,
                               1205,
                               1225,
                               4000,
                               std::numeric_limits<int32_t>::max() - 20,
                               std::numeric_limits<int32_t>::max()};
const size_t kWidthTableSize = sizeof kWidthTable / sizeof kWidthTable[0];
const size_t kMostPairs = 4000;
const int64_t kLeft = 5, kTop = 110, kSlot = 20, kRow = 40;
const ColorValue kSentinel = MakeColor(1, 2, 3);

// Columns 0..59 and rows 0..7 reach into the buffer (the last of each only in part).
const int64_t kVisibleColumns = (kBackBufferWidth - kLeft + kSlot - 1) / kSlot;
const int64_t kVisibleRows = (kBackBufferHeight - kTop + kRow - 1) / kRow;

ColorValue ExpectedColor(ColorId id) {
  switch (id) {
    case 1:
      return MakeColor(255, 0, 0);
    case 2:
      return MakeColor(0, 255, 0);
    case 3:
      return MakeColor(0, 0, 255);
    case 4:
      return MakeColor(255, 255, 0);
    case 5:
      return MakeColor(200, 0, 200);
    default:
      return MakeColor(255, 255, 255);
  }
}

int64_t SlotsPerRow(int32_t clientWidth) {
  return clientWidth < kLeft + kSlot ? 0 : (static_cast<int64_t>(clientWidth) - kLeft) / kSlot;
}

const size_t kPixelCount = static_cast<size_t>(kBackBufferWidth) * kBackBufferHeight;

// Two back buffers, all sentinel between runs: each run repaints only what the strip may touch,
// as a full fill of 1200 x 400 pixels would cost more than the drawing.
ImageBuffer& Buffer(int which) {
  static ImageBuffer buffers[2];
  static bool made = false;
  if (!made) {
    for (ImageBuffer& b : buffers) {
      CreateImageBuffer(b, kBackBufferWidth, kBackBufferHeight, nullptr);
      FUZZ_CHECK(b.bits != nullptr, "no back buffer");
      SurfaceFillRect(b.dc, 0, 0, kBackBufferWidth, kBackBufferHeight, kSentinel);
    }
    made = true;
  }
  return buffers[which];
}

const uint32_t* Bits(const ImageBuffer& buffer) {
  return static_cast<const uint32_t*>(buffer.bits);
}

// The buffer's own words for line y: rows run bottom-up, and words are compared, never decoded.
const uint32_t* Line(const ImageBuffer& buffer, int64_t y) {
  return Bits(buffer) + static_cast<size_t>((kBackBufferHeight - 1 - y) * kBackBufferWidth);
}

// Whether words [from, to) of line y still hold the sentinel, a whole line of which is given.
bool KeepsSentinel(const ImageBuffer& buffer, int64_t y, int64_t from, int64_t to,
                   const std::vector<uint32_t>& sentinelLine) {
  if (from >= to) return true;
  return std::memcmp(Line(buffer, y) + from, sentinelLine.data(),
                     static_cast<size_t>(to - from) * sizeof(uint32_t)) == 0;
}

// Back to all sentinel: the checks above showed that nothing outside the strip changed.
void RestoreSentinel(ImageBuffer& buffer, int64_t right, int64_t bottom) {
  SurfaceFillRect(buffer.dc, static_cast<int32_t>(kLeft), static_cast<int32_t>(kTop),
                  static_cast<int32_t>(std::min<int64_t>(right, kBackBufferWidth)),
                  static_cast<int32_t>(std::min<int64_t>(bottom, kBackBufferHeight)), kSentinel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input = MakeFuzzInput(data, size);
  uint8_t choice = TakeByte(input);
  int32_t clientWidth = choice < kWidthTableSize ? kWidthTable[choice] : TakeInt32(input);
  const PairList list = TakePairs(input, kMostPairs);

  ImageBuffer& back = Buffer(0);
  // (0, 0) lies outside every strip, so it holds the sentinel's word for good.
  static const std::vector<uint32_t> sentinelLine(kBackBufferWidth, Line(back, 0)[0]);
  DrawPairStrip(back, clientWidth, list);

  // Outside the strip's rectangle every pixel keeps the sentinel. Without a slot per row the
  // strip has no rectangle; it may still never reach above its top or left of its margin.
  const int64_t slots = SlotsPerRow(clientWidth);
  const int64_t count = static_cast<int64_t>(list.pairs.size());
  const int64_t rows = slots == 0 ? 0 : (count + slots - 1) / slots;
  const int64_t right = slots == 0 ? kBackBufferWidth : kLeft + kSlot * slots;
  const int64_t bottom = slots == 0 ? kBackBufferHeight : kTop + kRow * rows;
  for (int64_t y = 0; y < kBackBufferHeight; ++y) {
    const bool stripLine = y >= kTop && y < bottom;
    const bool kept = stripLine
                          ? KeepsSentinel(back, y, 0, kLeft, sentinelLine) &&
                                KeepsSentinel(back, y, std::min<int64_t>(right, kBackBufferWidth),
                                              kBackBufferWidth, sentinelLine)
                          : KeepsSentinel(back, y, 0, kBackBufferWidth, sentinelLine);
    FUZZ_CHECK(kept, "width %d, %lld pairs: line %lld changed outside the strip", clientWidth,
               static_cast<long long>(count), static_cast<long long>(y));
  }

  // The middle of each circle that lies in the buffer shows its pair's colour.
  if (slots > 0) {
    for (int64_t row = 0; row < kVisibleRows && row * slots < count; ++row) {
      for (int64_t column = 0; column < kVisibleColumns && column < slots; ++column) {
        const int64_t index = row * slots + column;
        if (index >= count) break;
        const ColorPair& pair = list.pairs[static_cast<size_t>(index)];
        const int32_t cx = static_cast<int32_t>(kLeft + kSlot * column + kSlot / 2);
        const int32_t cy = static_cast<int32_t>(kTop + kRow * row + kSlot / 2);
        const struct {
          int32_t y;
          ColorId id;
        } circles[] = {{cy, pair.upper}, {cy + static_cast<int32_t>(kSlot), pair.lower}};
        for (const auto& circle : circles) {
          if (cx >= kBackBufferWidth || circle.y >= kBackBufferHeight) continue;
          const ColorValue seen = SurfaceGetPixel(back.dc, cx, circle.y);
          FUZZ_CHECK(seen == ExpectedColor(circle.id),
                     "width %d, pair %lld (%d, %d): circle at (%d, %d) is %06x, expected %06x",
                     clientWidth, static_cast<long long>(index), pair.lower, pair.upper, cx,
                     circle.y, seen, ExpectedColor(circle.id));
        }
      }
    }
  }

  // Pairs the buffer cannot show do not matter: drop the rows below it and recolour the columns
  // right of it, and every pixel comes out the same. (Only drawn when that list differs: the
  // circles dominate the run time.)
  const int64_t keep = std::min<int64_t>(count, kVisibleRows * slots);
  if (slots > 0 && (keep < count || (slots > kVisibleColumns && count > kVisibleColumns))) {
    PairList shown;
    for (int64_t index = 0; index < keep; ++index) {
      ColorPair pair = list.pairs[static_cast<size_t>(index)];
      if (index % slots >= kVisibleColumns) {
        pair.lower = ~pair.lower;
        pair.upper = pair.upper == 1 ? 2 : 1;
      }
      AppendPair(shown, pair);
    }
    ImageBuffer& other = Buffer(1);
    DrawPairStrip(other, clientWidth, shown);
    FUZZ_CHECK(std::memcmp(Bits(other), Bits(back), kPixelCount * sizeof(uint32_t)) == 0,
               "width %d: %lld pairs draw differently from the %lld the buffer shows", clientWidth,
               static_cast<long long>(count), static_cast<long long>(keep));
    RestoreSentinel(other, right, bottom);
  }
  RestoreSentinel(back, right, bottom);
  return 0;
}
