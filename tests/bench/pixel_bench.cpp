// Pair recognition through the two ways of reaching pixels, and the same arithmetic on a plain
// array: the floor that no pixel access can go below.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "capture/color_classes.h"
#include "capture/color_model.h"
#include "capture/pair_recognition.h"
#include "support/game_cells.h"
#include "support/one_pixel_calls.h"
#include "support/recognition_reference.h"
#include "support/recognition_support.h"

namespace {

// Kept over the runs, as the session keeps its own.
ClassCache classes = {};

void FillCapture() {
  EnsureImageBuffers();
  std::vector<ColorValue> picture = RandomPicture(static_cast<size_t>(kViewWidth) * kViewHeight, 1);
  for (int32_t y = 0; y < kViewHeight; ++y)
    for (int32_t x = 0; x < kViewWidth; ++x)
      SurfaceSetPixel(captureBuffer.dc, x, y, picture[static_cast<size_t>(y * kViewWidth + x)]);
}

void BM_RecognizePair(benchmark::State& state) {
  FillCapture();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        RecognizePair(captureBuffer, kDefaultReferenceHues, classes, &hueView, &classView));
}
BENCHMARK(BM_RecognizePair);

// What a capture of the game looks like: two cells of one colour each, with a dark border.
void FillCells() {
  EnsureImageBuffers();
  SurfaceFillRect(captureBuffer.dc, 0, 0, kViewWidth, kViewHeight, MakeColor(20, 20, 30));
  SurfaceFillRect(captureBuffer.dc, 3, 3, kViewWidth - 3, kViewHeight / 2 - 3,
                  MakeColor(40, 200, 60));
  SurfaceFillRect(captureBuffer.dc, 3, kViewHeight / 2 + 3, kViewWidth - 3, kViewHeight - 3,
                  MakeColor(30, 60, 220));
}

void BM_RecognizePairCells(benchmark::State& state) {
  FillCells();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        RecognizePair(captureBuffer, kDefaultReferenceHues, classes, &hueView, &classView));
}
BENCHMARK(BM_RecognizePairCells);

// The recognition before it converted each pixel once: the hue view and the vote each
// converted it.
void BM_RecognizePairTwoConversions(benchmark::State& state, bool cells) {
  if (cells)
    FillCells();
  else
    FillCapture();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        RecognizePairConvertingTwice(captureBuffer, kDefaultReferenceHues, &hueView, &classView));
}
BENCHMARK_CAPTURE(BM_RecognizePairTwoConversions, random, false);
BENCHMARK_CAPTURE(BM_RecognizePairTwoConversions, cells, true);

// The recognition as first written, for the baseline: every pixel through GetPixel/SetPixel and
// converted on its own, with no reuse between pixels of one colour.
Hsv ReferenceHsv(int32_t x, int32_t y) {
  const ColorValue color = OnePixelGet(captureBuffer.dc, x, y);
  Hsv hsv;
  RgbToHsv(hsv, static_cast<float>(RedOf(color) / 255.0),
           static_cast<float>(GreenOf(color) / 255.0), static_cast<float>(BlueOf(color) / 255.0));
  return hsv;
}

ColorId ReferenceVote(int32_t left, int32_t top) {
  const ColorValue classes[6] = {0, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};
  int32_t counts[6] = {};
  for (int32_t x = left; x < left + 38; ++x)
    for (int32_t y = top; y < top + 38; ++y) {
      const ColorId id =
          NearestColor(static_cast<double>(ReferenceHsv(x, y).hue), kDefaultReferenceHues);
      ++counts[id];
      OnePixelSet(classView.dc, x, y, classes[id]);
    }
  ColorId result = 1;
  for (ColorId id = 2; id <= 5; ++id)
    if (counts[id] > counts[result]) result = id;
  return result;
}

ColorPair ReferenceRecognizePair() {
  for (int32_t x = 0; x < kViewWidth; ++x)
    for (int32_t y = 0; y < kViewHeight; ++y) {
      Rgb rgb = {1.0f, 1.0f, 1.0f};
      HsvToRgb(ReferenceHsv(x, y).hue, 1.0f, rgb);
      OnePixelSet(hueView.dc, x, y,
                  MakeColor(static_cast<uint32_t>(static_cast<int32_t>(rgb.red * 255.0)),
                            static_cast<uint32_t>(static_cast<int32_t>(rgb.green * 255.0)),
                            static_cast<uint32_t>(static_cast<int32_t>(rgb.blue * 255.0))));
    }
  SurfaceFillRect(classView.dc, 0, 0, kViewWidth, kViewHeight, 0);
  ColorPair pair;
  pair.upper = ReferenceVote(6, 6);
  pair.lower = ReferenceVote(6, 56);
  return pair;
}

void BM_RecognizePairReference(benchmark::State& state, bool cells) {
  if (cells)
    FillCells();
  else
    FillCapture();
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceRecognizePair());
}
BENCHMARK_CAPTURE(BM_RecognizePairReference, random, false);
BENCHMARK_CAPTURE(BM_RecognizePairReference, cells, true);

void BM_VoteArea(benchmark::State& state) {
  FillCapture();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        VoteArea(captureBuffer, 6, 6, 38, 38, kDefaultReferenceHues, classes, &classView));
}
BENCHMARK(BM_VoteArea);

// The vote of one area under the rule it had before pixels without a hue stood back, every
// pixel of the area voting, beside the vote as it is, in the same run: on random colours, and on
// crash gems, whose grey stone outnumbers the orb and ring.
ColorId EveryPixelVotes(const AreaVote& vote) {
  ColorId result = kColorRed;
  for (ColorId id = kColorGreen; id <= kColorCount; ++id)
    if (vote.byClass[id] > vote.byClass[result]) result = id;
  return result;
}

enum class VotePicture { kRandom, kCrashGems };
enum class VoteRule { kColorFirst, kEveryPixel };

void BM_VoteRule(benchmark::State& state, VotePicture picture, VoteRule rule) {
  if (picture == VotePicture::kRandom) {
    FillCapture();
  } else {
    EnsureImageBuffers();
    PaintGameCell(captureBuffer, 0, GameCell::kCrashGem, kGameGreen);
    PaintGameCell(captureBuffer, kViewHeight / 2, GameCell::kCrashGem, kGameBlue);
  }
  for (auto _ : state) {
    const AreaVote vote =
        CountArea(captureBuffer, 6, 6, 38, 38, kDefaultReferenceHues, classes, &classView);
    benchmark::DoNotOptimize(rule == VoteRule::kColorFirst ? WinnerOf(vote)
                                                           : EveryPixelVotes(vote));
  }
}
BENCHMARK_CAPTURE(BM_VoteRule, random_color_first, VotePicture::kRandom, VoteRule::kColorFirst);
BENCHMARK_CAPTURE(BM_VoteRule, random_every_pixel, VotePicture::kRandom, VoteRule::kEveryPixel);
BENCHMARK_CAPTURE(BM_VoteRule, crash_gems_color_first, VotePicture::kCrashGems,
                  VoteRule::kColorFirst);
BENCHMARK_CAPTURE(BM_VoteRule, crash_gems_every_pixel, VotePicture::kCrashGems,
                  VoteRule::kEveryPixel);

// Pixel access alone: every capture pixel read and written to the hue view, with no arithmetic
// to hide its cost.
void BM_CopyPixels(benchmark::State& state, bool gdi) {
  FillCapture();
  for (auto _ : state)
    for (int32_t x = 0; x < kViewWidth; ++x)
      for (int32_t y = 0; y < kViewHeight; ++y)
        SetPixelThrough(gdi, hueView.dc, x, y, GetPixelThrough(gdi, captureBuffer.dc, x, y));
}
BENCHMARK_CAPTURE(BM_CopyPixels, gdi, true);
BENCHMARK_CAPTURE(BM_CopyPixels, direct, false);

void BM_CopyPixelsPlainLoop(benchmark::State& state) {
  std::vector<uint32_t> capture = RandomPicture(static_cast<size_t>(kViewWidth) * kViewHeight, 1);
  std::vector<uint32_t> hue(capture.size());
  for (auto _ : state) {
    for (int32_t x = 0; x < kViewWidth; ++x)
      for (int32_t y = 0; y < kViewHeight; ++y)
        hue[y * kViewWidth + x] = capture[y * kViewWidth + x];
    benchmark::DoNotOptimize(hue.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyPixelsPlainLoop);

// What a pass reads and paints, without its arithmetic: the capture read into a copy and both
// views written from copies, as recognition did, against reading and painting the surfaces'
// rows in place.
void BM_PassPixels(benchmark::State& state, bool inPlace) {
  FillCapture();
  const size_t count = static_cast<size_t>(kViewWidth) * kViewHeight;
  for (auto _ : state) {
    if (inPlace) {
      const SurfaceRows in = SurfaceMemoryRows(captureBuffer.dc);
      const SurfaceRows hue = SurfaceMemoryRows(hueView.dc);
      const SurfaceRows classes = SurfaceMemoryRows(classView.dc);
      for (int32_t y = 0; y < kViewHeight; ++y) {
        const uint32_t* from = in.top + in.stride * y;
        uint32_t* hueRow = hue.top + hue.stride * y;
        uint32_t* classRow = classes.top + classes.stride * y;
        for (int32_t x = 0; x < kViewWidth; ++x) hueRow[x] = classRow[x] = from[x];
      }
    } else {
      std::vector<ColorValue> pixels(count);
      SurfaceReadPixels(captureBuffer.dc, 0, 0, kViewWidth, kViewHeight, pixels.data());
      std::vector<ColorValue> hue(count), classes(count);
      for (size_t i = 0; i < count; ++i) hue[i] = classes[i] = pixels[i];
      SurfaceWritePixels(hueView.dc, 0, 0, kViewWidth, kViewHeight, hue.data());
      SurfaceWritePixels(classView.dc, 0, 0, kViewWidth, kViewHeight, classes.data());
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_PassPixels, copies, false);
BENCHMARK_CAPTURE(BM_PassPixels, in_place, true);

// One colour's class, vividness, hue step and hue view colour, for every colour of a random
// picture: converted the plain way, and from the tables recognition uses.
void BM_ColorFacts(benchmark::State& state, bool tables) {
  const std::vector<ColorValue> colors =
      RandomPicture(static_cast<size_t>(kViewWidth) * kViewHeight, 1);
  const DegreeClasses classes = DegreeClassesOf(kDefaultReferenceHues);
  for (auto _ : state) {
    for (const ColorValue color : colors)
      benchmark::DoNotOptimize(tables ? TableColorFacts(color, classes)
                                      : ColorFactsConverting(color, kDefaultReferenceHues));
  }
}
BENCHMARK_CAPTURE(BM_ColorFacts, plain, false);
BENCHMARK_CAPTURE(BM_ColorFacts, tables, true);

// RecognizePair's steps, pixel for pixel, with the three buffers as uint32 arrays.
const ColorValue kClassColors[6] = {0, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};

Hsv PlainHsv(ColorValue color) {
  Hsv hsv;
  RgbToHsv(hsv, static_cast<float>(RedOf(color) / 255.0),
           static_cast<float>(GreenOf(color) / 255.0), static_cast<float>(BlueOf(color) / 255.0));
  return hsv;
}

uint32_t PlainChannel(float channel) {
  return static_cast<uint32_t>(static_cast<int32_t>(channel * 255.0));
}

ColorId PlainVote(const uint32_t* capture, uint32_t* classes, int32_t w, int32_t left, int32_t top,
                  int32_t width, int32_t height) {
  int32_t counts[6] = {0, 0, 0, 0, 0, 0};
  for (int32_t x = left; x < left + width; ++x) {
    for (int32_t y = top; y < top + height; ++y) {
      const ColorId id = NearestColor(static_cast<double>(PlainHsv(capture[y * w + x]).hue),
                                      kDefaultReferenceHues);
      ++counts[id];
      classes[y * w + x] = kClassColors[id];
    }
  }
  ColorId result = 1;
  for (ColorId id = 2; id <= 5; ++id)
    if (counts[id] > counts[result]) result = id;
  return result;
}

void BM_RecognizePairPlainLoop(benchmark::State& state) {
  const int32_t w = kViewWidth, h = kViewHeight;
  std::vector<uint32_t> capture = RandomPicture(static_cast<size_t>(w) * h, 1);
  std::vector<uint32_t> hue(capture.size()), classes(capture.size());
  for (auto _ : state) {
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t y = 0; y < h; ++y) {
        Rgb rgb = {1.0f, 1.0f, 1.0f};
        HsvToRgb(PlainHsv(capture[y * w + x]).hue, 1.0f, rgb);
        hue[y * w + x] =
            MakeColor(PlainChannel(rgb.red), PlainChannel(rgb.green), PlainChannel(rgb.blue));
      }
    }
    std::fill(classes.begin(), classes.end(), 0);
    const int32_t left = w / 8, width = w - 2 * (w / 8), height = h / 2 - 2 * (h / 16);
    ColorPair pair;
    pair.upper = PlainVote(capture.data(), classes.data(), w, left, h / 16, width, height);
    pair.lower = PlainVote(capture.data(), classes.data(), w, left, h / 2 + h / 16, width, height);
    benchmark::DoNotOptimize(pair);
    benchmark::DoNotOptimize(hue.data());
    benchmark::DoNotOptimize(classes.data());
  }
}
BENCHMARK(BM_RecognizePairPlainLoop);

// The one-pass recognition's arithmetic on plain arrays: each pixel converted once, its hue
// colour for every pixel, its class for those of the voting areas.
void BM_RecognizePairPlainLoopOnePass(benchmark::State& state) {
  const int32_t w = kViewWidth, h = kViewHeight;
  std::vector<uint32_t> capture = RandomPicture(static_cast<size_t>(w) * h, 1);
  std::vector<uint32_t> hue(capture.size()), classes(capture.size());
  const int32_t left = w / 8, width = w - 2 * (w / 8), height = h / 2 - 2 * (h / 16);
  const int32_t upperTop = h / 16, lowerTop = h / 2 + h / 16;
  for (auto _ : state) {
    std::fill(classes.begin(), classes.end(), 0);
    int32_t upper[6] = {0, 0, 0, 0, 0, 0}, lower[6] = {0, 0, 0, 0, 0, 0};
    int32_t vivid[6] = {0, 0, 0, 0, 0, 0};
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t y = 0; y < h; ++y) {
        const Hsv hsv = PlainHsv(capture[y * w + x]);
        Rgb rgb = {1.0f, 1.0f, 1.0f};
        HsvToRgb(hsv.hue, 1.0f, rgb);
        hue[y * w + x] =
            MakeColor(PlainChannel(rgb.red), PlainChannel(rgb.green), PlainChannel(rgb.blue));
        const bool inX = x >= left && x < left + width;
        int32_t* counts = inX && y >= upperTop && y < upperTop + height   ? upper
                          : inX && y >= lowerTop && y < lowerTop + height ? lower
                                                                          : nullptr;
        if (!counts) continue;
        const ColorId id = NearestColor(static_cast<double>(hsv.hue), kDefaultReferenceHues);
        ++counts[id];
        if (!HasNoHue(hsv)) ++vivid[id];
        classes[y * w + x] = kClassColors[id];
      }
    }
    benchmark::DoNotOptimize(vivid);
    benchmark::DoNotOptimize(upper);
    benchmark::DoNotOptimize(lower);
    benchmark::DoNotOptimize(hue.data());
    benchmark::DoNotOptimize(classes.data());
  }
}
BENCHMARK(BM_RecognizePairPlainLoopOnePass);

}  // namespace
