/*
 * Tests the recognition of a 50 x 100 capture into an upper and a lower colour class:
 * RecognizePair, the row-profile variant RecognizePairRows, single-area VoteArea and CountArea,
 * and the ClearCells and KeptCellOf judgements built on their results. The fixture shares three
 * static full-size buffers and one ClassCache across all tests. SetUp blackens the capture and
 * fills both views with a sentinel before each test. Each test paints the capture pixel by pixel
 * or by rectangles, recognises it, and checks the returned pair and every view pixel through
 * ExpectView. Several tests also check the one-pass code against reference routines from the
 * support headers that convert each pixel separately.
 */
#include "capture/pair_recognition.h"

#include <gtest/gtest.h>

#include "capture/clear_cells.h"
#include "support/game_cells.h"
#include "support/recognition_reference.h"
#include "support/recognition_support.h"
#include "support/test_support.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "capture/image_buffer.h"
#include "capture/kept_cell.h"
#include "platform/surface.h"

namespace {

// Pure, secondary and neutral colours the cases paint; black, white and grey carry no hue, and the
// tests expect them to vote red.
const ColorValue kRed = MakeColor(255, 0, 0);
const ColorValue kGreen = MakeColor(0, 255, 0);
const ColorValue kBlue = MakeColor(0, 0, 255);
const ColorValue kYellow = MakeColor(255, 255, 0);
const ColorValue kMagenta = MakeColor(255, 0, 255);
const ColorValue kCyan = MakeColor(0, 255, 255);
const ColorValue kBlack = 0;
const ColorValue kWhite = MakeColor(255, 255, 255);
const ColorValue kGrey = MakeColor(128, 128, 128);
// Never written by the recognition, so a pixel left alone shows up.
const ColorValue kSentinel = MakeColor(1, 2, 3);

// Colour the class view paints for each ColorId from 1 to 5, indexed by the ids the tests expect;
// slot 0 only fills the array.
const ColorValue kClassColor[6] = {0, kRed, kGreen, kBlue, kYellow, kMagenta};

// The voting areas of a 50 x 100 capture, right and bottom edges exclusive.
const int32_t kLeft = 6, kRight = 44;
// Each area is 38 by 38, so 1444 pixels vote per area, with a 6-pixel border and a 12-row gap
// (rows 44 to 55) between the areas.
const int32_t kUpperTop = 6, kUpperBottom = 44;
const int32_t kLowerTop = 56, kLowerBottom = 94;

// These repeat the area bounds so expectations can tell which pixels the class view paints in a
// class colour and which it leaves black.
bool InUpperArea(int32_t x, int32_t y) {
  return x >= kLeft && x < kRight && y >= kUpperTop && y < kUpperBottom;
}
bool InLowerArea(int32_t x, int32_t y) {
  return x >= kLeft && x < kRight && y >= kLowerTop && y < kLowerBottom;
}

// Formats a colour as at least six hex digits for failure messages; the 16-byte buffer holds any
// 32-bit value.
std::string Hex(ColorValue c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

// Compares every pixel of a view with the expected picture; reports the first few misses only.
void ExpectView(const ImageBuffer& view, const char* name,
                const std::function<ColorValue(int32_t, int32_t)>& expected) {
  // Counts every wrong pixel but prints only the first five, so one broken view does not flood the
  // log with thousands of failures; the final check reports the total.
  int misses = 0;
  // Reads the full kViewWidth by kViewHeight rectangle, so only full-size views can be passed
  // here; the smaller views are compared by their own loop further down.
  for (int32_t x = 0; x < kViewWidth; ++x) {
    for (int32_t y = 0; y < kViewHeight; ++y) {
      const ColorValue want = expected(x, y);
      const ColorValue got = SurfaceGetPixel(view.dc, x, y);
      if (got != want && ++misses <= 5) {
        ADD_FAILURE() << name << " at (" << x << ", " << y << "): expected " << Hex(want)
                      << ", got " << Hex(got);
      }
    }
  }
  EXPECT_EQ(0, misses) << name << " pixels wrong";
}

// The buffers are made once per program: nothing in the capture tool ever frees one.
class PairRecognitionTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the buffers persist across tests and must be reset
  // in SetUp.
  static void SetUpTestSuite() {
    CreateImageBuffer(capture_, kViewWidth, kViewHeight, nullptr);
    CreateImageBuffer(hueView, kViewWidth, kViewHeight, nullptr);
    CreateImageBuffer(classView, kViewWidth, kViewHeight, nullptr);
  }

  // A black capture is the starting picture most tests paint over. The sentinel in both views
  // makes any pixel the recognition skips read back as a colour the recognition never writes, so
  // it fails the comparison.
  void SetUp() override {
    SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight, kBlack);
    SurfaceFillRect(hueView.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
    SurfaceFillRect(classView.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
  }

  // Default references and the shared cache, with both views painted; tests that need other hues
  // or no views call RecognizePair directly.
  static ColorPair Recognize() {
    return RecognizePair(capture_, kDefaultReferenceHues, classes, &hueView, &classView);
  }

  static ImageBuffer capture_;
  static ImageBuffer hueView;
  static ImageBuffer classView;
  // One for the whole suite, as the session keeps one for its run: classes kept from earlier
  // pictures and other hues must never show.
  static ClassCache classes;
};

ImageBuffer PairRecognitionTest::capture_;
ImageBuffer PairRecognitionTest::hueView;
ImageBuffer PairRecognitionTest::classView;
// Zero-initialised once for the whole program run; every test after the first meets a cache
// already filled by earlier ones.
ClassCache PairRecognitionTest::classes = {};

TEST_F(PairRecognitionTest, BuffersReadBackWhatIsPainted) {
  // Everything below rests on the surface handing back the exact colour value.
  SurfaceSetPixel(capture_.dc, 3, 97, MakeColor(10, 20, 30));
  // Pixel (3, 97) lies outside both areas, so this only checks the surface round trip.
  EXPECT_EQ(MakeColor(10, 20, 30), SurfaceGetPixel(capture_.dc, 3, 97));
  // The neighbouring pixel keeps SetUp's black, which shows a single-pixel write does not spread.
  EXPECT_EQ(kBlack, SurfaceGetPixel(capture_.dc, 4, 97));
}

struct HalvesCase {
  const char* name;
  ColorValue upperHalf;
  ColorValue lowerHalf;
  ColorId upper;
  ColorId lower;
};

TEST_F(PairRecognitionTest, EachHalfVotesItsColour) {
  // Each half covers 50 rows, its whole area and border included. Hueless fills (black, grey,
  // white) vote 1 whatever their brightness, cyan lands on green's id 2, and magenta takes
  // purple's id 5.
  const HalvesCase cases[] = {
      {"green over blue", kGreen, kBlue, 2, 3},
      {"black, nothing captured yet", kBlack, kBlack, 1, 1},
      {"cyan ties to green", kCyan, kCyan, 2, 2},
      {"magenta is purple", kMagenta, kMagenta, 5, 5},
      {"grey over white", kGrey, kWhite, 1, 1},
      {"yellow over red", kYellow, kRed, 4, 1},
      {"blue over green", kBlue, kGreen, 3, 2},
  };
  for (const HalvesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per case because SetUp runs only once per test; otherwise paint from the previous case
    // could hide a pixel this case failed to write.
    SurfaceFillRect(classView.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
    // SurfaceFillRect takes left, top, right and bottom with the right and bottom edges exclusive,
    // so this fills rows 0 to 49 and the next call fills rows 50 to 99.
    SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight / 2, c.upperHalf);
    SurfaceFillRect(capture_.dc, 0, kViewHeight / 2, kViewWidth, kViewHeight, c.lowerHalf);

    const ColorPair pair = Recognize();
    EXPECT_EQ(c.lower, pair.lower);
    EXPECT_EQ(c.upper, pair.upper);
    // Inside the areas every pixel shows the winning class, because each half is a single colour;
    // outside them the recognition paints black, not the sentinel.
    ExpectView(classView, "class view", [&](int32_t x, int32_t y) {
      if (InUpperArea(x, y)) return kClassColor[c.upper];
      if (InLowerArea(x, y)) return kClassColor[c.lower];
      return kBlack;
    });
  }
}

// SetUp's all-black capture is recognised as is: every pixel is hueless, shown as hue 0 (red) in
// the hue view, and both areas vote 1.
TEST_F(PairRecognitionTest, BlackCaptureShowsRedHuesAndTwoRedSquares) {
  const ColorPair pair = Recognize();
  EXPECT_EQ(1, pair.lower);
  EXPECT_EQ(1, pair.upper);
  ExpectView(hueView, "hue view", [](int32_t, int32_t) { return kRed; });
  ExpectView(classView, "class view", [](int32_t x, int32_t y) {
    return InUpperArea(x, y) || InLowerArea(x, y) ? kRed : kBlack;
  });
}

struct SplitCase {
  const char* name;
  ColorValue leftColumns;   // columns 6..24 of the upper area
  ColorValue rightColumns;  // columns 25..43
  int32_t extraX, extraY;   // one pixel of the left part repainted as rightColumns, or -1
  ColorId upper;
};

// Each side of the upper area is 19 columns by 38 rows, 722 pixels. On a tie the lower id wins
// whichever side holds it: red 1 beats green 2 both ways, and blue 3 beats purple 5.
TEST_F(PairRecognitionTest, EqualCountsGoToTheLowerColorId) {
  // The last case repaints (24, 43), the bottom pixel of the left part's last column, as green,
  // making 721 red against 723 green so green wins.
  const SplitCase cases[] = {
      {"722 red, 722 green", kRed, kGreen, -1, -1, 1},
      {"722 green, 722 red", kGreen, kRed, -1, -1, 1},
      {"722 purple, 722 blue", kMagenta, kBlue, -1, -1, 3},
      {"721 red, 723 green", kRed, kGreen, 24, 43, 2},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Repainted black per case so the lower area stays hueless and votes 1, and no earlier case's
    // paint remains outside the areas.
    SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight, kBlack);
    SurfaceFillRect(capture_.dc, 6, 6, 25, 44, c.leftColumns);
    SurfaceFillRect(capture_.dc, 25, 6, 44, 44, c.rightColumns);
    if (c.extraX >= 0) SurfaceSetPixel(capture_.dc, c.extraX, c.extraY, c.rightColumns);

    const ColorPair pair = Recognize();
    EXPECT_EQ(c.upper, pair.upper);
    EXPECT_EQ(1, pair.lower);
  }
}

// The class view shows each pixel's own class, not the area's winner: cyan pixels show green's
// colour, and the single yellow and blue pixels in the lower area keep their classes amid the red
// of the black background.
TEST_F(PairRecognitionTest, ClassViewShowsEachPixelsOwnClass) {
  SurfaceFillRect(capture_.dc, 6, 6, 25, 44, kMagenta);
  SurfaceFillRect(capture_.dc, 25, 6, 44, 44, kCyan);
  SurfaceSetPixel(capture_.dc, 30, 70, kYellow);
  SurfaceSetPixel(capture_.dc, 43, 93, kBlue);

  Recognize();
  ExpectView(classView, "class view", [](int32_t x, int32_t y) {
    if (InUpperArea(x, y)) return x < 25 ? kMagenta : kGreen;
    if (x == 30 && y == 70) return kYellow;
    if (x == 43 && y == 93) return kBlue;
    if (InLowerArea(x, y)) return kRed;
    return kBlack;
  });
}

// Each pixel's hue is shown at full saturation and value. For (10, 20, 30) the maximum is blue at
// 30 and the minimum red at 10, so the hue is 60 * ((10 - 20) / 20 + 4) = 210. In the 180 to 240
// sector green falls from 255 towards 0, giving 255 * (1 - 30 / 60) = 127.5, which is truncated to
// 127.
TEST_F(PairRecognitionTest, HueViewShowsFullSaturationAndValue) {
  const struct {
    const char* name;
    int32_t x, y;  // corners, the gap between the areas and inside both areas
    ColorValue captured;
    ColorValue shown;
  } cases[] = {
      {"mid sector 3 truncates 127.5", 0, 0, MakeColor(10, 20, 30), MakeColor(0, 127, 255)},
      {"yellow", 49, 99, kYellow, kYellow},
      {"magenta", 20, 50, kMagenta, kMagenta},
      {"dark green", 10, 10, MakeColor(0, 40, 0), kGreen},
      {"cyan", 40, 90, kCyan, kCyan},
      {"white has no hue", 49, 0, kWhite, kRed},
      {"grey has no hue", 0, 99, kGrey, kRed},
  };
  // Each case's pixel sits at its own position on SetUp's black capture, so every other pixel is
  // hueless and must show red.
  for (const auto& c : cases) SurfaceSetPixel(capture_.dc, c.x, c.y, c.captured);

  Recognize();
  ExpectView(hueView, "hue view", [&](int32_t x, int32_t y) {
    for (const auto& c : cases) {
      if (c.x == x && c.y == y) return c.shown;
    }
    return kRed;
  });
}

// The recognition reads only the areas: the frame's colour changes neither vote, while the hue
// view still converts every pixel.
TEST_F(PairRecognitionTest, PixelsOutsideTheAreasNeverVote) {
  const struct {
    const char* name;
    ColorValue inside;
    ColorValue outside;
    ColorId vote;
  } cases[] = {
      {"green frame around black areas", kBlack, kGreen, 1},
      {"red frame around blue areas", kBlue, kRed, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight, c.outside);
    SurfaceFillRect(capture_.dc, kLeft, kUpperTop, kRight, kUpperBottom, c.inside);
    SurfaceFillRect(capture_.dc, kLeft, kLowerTop, kRight, kLowerBottom, c.inside);

    const ColorPair pair = Recognize();
    EXPECT_EQ(c.vote, pair.upper);
    EXPECT_EQ(c.vote, pair.lower);
    // The hue view still shows the frame; the class view leaves it black.
    const ColorValue insideHue = c.inside == kBlack ? kRed : c.inside;
    ExpectView(hueView, "hue view", [&](int32_t x, int32_t y) {
      return InUpperArea(x, y) || InLowerArea(x, y) ? insideHue : c.outside;
    });
    ExpectView(classView, "class view", [&](int32_t x, int32_t y) {
      return InUpperArea(x, y) || InLowerArea(x, y) ? kClassColor[c.vote] : kBlack;
    });
  }
}

// With a zero or negative width or height nothing is counted and 1 is returned. A rectangle paints
// the class view only inside itself, leaving the sentinel elsewhere, unlike RecognizePair, which
// blackens everything outside its areas.
TEST_F(PairRecognitionTest, VoteAreaCountsAndPaintsOnlyItsRectangle) {
  const struct {
    const char* name;
    int32_t left, top, width, height;
    ColorId vote;
  } cases[] = {
      {"no columns", 6, 6, 0, 38, 1},       {"no rows", 6, 6, 38, 0, 1},
      {"negative width", 10, 10, -3, 5, 1}, {"negative height", 10, 10, 5, -3, 1},
      {"a small block", 10, 20, 3, 4, 3},   {"a single pixel", 49, 99, 1, 1, 3},
  };
  // Filled once for all cases; only the class view is reset per case, because each case repaints
  // it.
  SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight, kBlue);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceFillRect(classView.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);

    EXPECT_EQ(c.vote, VoteArea(capture_, c.left, c.top, c.width, c.height, kDefaultReferenceHues,
                               classes, &classView));
    ExpectView(classView, "class view", [&](int32_t x, int32_t y) {
      const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
      return inside ? kBlue : kSentinel;
    });
  }
}

TEST_F(PairRecognitionTest, VotesAgainstTheReferencesItIsGiven) {
  // Pure yellow sits at 60 degrees: nearest to the default yellow (72), but to red once red
  // moves to 50 and yellow away to 100.
  SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight, kYellow);
  // Back and forth: a class kept from the call before belongs to that call's hues only.
  EXPECT_EQ(4, Recognize().upper);
  // A copy of the defaults with only red and yellow moved, so a wrong answer can only come from
  // these two references.
  ReferenceHues moved = kDefaultReferenceHues;
  moved.byColor[kColorRed] = 50;
  moved.byColor[kColorYellow] = 100;
  // With the moved references both the yellow upper half and the yellow lower half take red.
  const ColorPair pair = RecognizePair(capture_, moved, classes, &hueView, &classView);
  EXPECT_EQ(1, pair.upper);
  EXPECT_EQ(1, pair.lower);
  // Back on the defaults the answer must be 4 again: the shared cache must not hand back the class
  // it filled for the moved references.
  EXPECT_EQ(4, Recognize().upper);
}

TEST_F(PairRecognitionTest, WithoutViewsPaintsNothingAndVotesTheSame) {
  // Every tick of hands-free recording votes; the window's views must show only what a capture
  // painted.
  SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight / 2, kMagenta);
  SurfaceFillRect(capture_.dc, 0, kViewHeight / 2, kViewWidth, kViewHeight, kGreen);
  SurfaceSetPixel(capture_.dc, 20, 30, kBlue);
  // Run first, while both views still hold the sentinel, so any paint from this call is caught
  // before the painting call below overwrites them.
  const ColorPair quiet = RecognizePair(capture_, kDefaultReferenceHues, classes, nullptr, nullptr);
  ExpectView(hueView, "hue view", [](int32_t, int32_t) { return kSentinel; });
  ExpectView(classView, "class view", [](int32_t, int32_t) { return kSentinel; });
  const ColorPair painted = Recognize();
  // Magenta votes purple (5) and green votes 2; the one blue pixel at (20, 30) in the upper area
  // cannot outvote the magenta around it.
  EXPECT_EQ(5, quiet.upper);
  EXPECT_EQ(2, quiet.lower);
  EXPECT_EQ(painted.upper, quiet.upper);
  EXPECT_EQ(painted.lower, quiet.lower);
}

TEST_F(PairRecognitionTest, ClearOnlyForVividCellsOfOneClass) {
  // A ball of the given diameter centred in each half, shaded towards its rim, on a dark ground.
  auto balls = [](ColorValue upper, ColorValue lower, double diameter, ColorValue ground) {
    for (int32_t y = 0; y < kViewHeight; ++y) {
      for (int32_t x = 0; x < kViewWidth; ++x) {
        const double dx = x + 0.5 - 25, dy = y % 50 + 0.5 - 25;
        const double d = std::sqrt(dx * dx + dy * dy) / (diameter / 2);
        const ColorValue c = y < 50 ? upper : lower;
        const double f = 1 - 0.45 * d * d;
        SurfaceSetPixel(capture_.dc, x, y,
                        d > 1 ? ground
                              : MakeColor(static_cast<uint32_t>(RedOf(c) * f),
                                          static_cast<uint32_t>(GreenOf(c) * f),
                                          static_cast<uint32_t>(BlueOf(c) * f)));
      }
    }
  };
  // A near-black ground; the case comment below counts it as hueless, so it never outvotes the
  // balls.
  const ColorValue kDark = MakeColor(16, 16, 24);
  const struct {
    const char* name;
    ColorValue upper, lower;
    double diameter;  // 0 for halves filled flat
    bool clear;
  } cases[] = {
      {"flat halves", kRed, kGreen, 0, true},
      {"balls filling their halves", kBlue, kYellow, 46, true},
      {"balls of three quarters of the width", kMagenta, kRed, 37, true},
      // The dark ground has no hue: however much of it shows, the balls are the cells.
      {"balls of two thirds", kMagenta, kRed, 32, true},
      {"dark cells", MakeColor(50, 0, 0), MakeColor(0, 50, 0), 0, false},
      {"white", kWhite, kWhite, 0, false},
      {"grey", kGrey, kGrey, 0, false},
      {"black", kBlack, kBlack, 0, false},
      {"one half only", kRed, kGrey, 0, false},
      {"pale cells", MakeColor(255, 200, 200), MakeColor(200, 255, 200), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.diameter > 0) {
      balls(c.upper, c.lower, c.diameter, kDark);
    } else {
      SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight / 2, c.upper);
      SurfaceFillRect(capture_.dc, 0, kViewHeight / 2, kViewWidth, kViewHeight, c.lower);
    }
    // Clear only when both halves hold vivid cells of one class. Dark, neutral and pale fills
    // fail, and one vivid half alongside a grey one is not enough. The pair from the row pass must
    // match the painting pass.
    ColorPair quiet = {0, 0};
    CellRows rows;
    RecognizePairRows(capture_, kDefaultReferenceHues, classes, &quiet, &rows);
    EXPECT_EQ(c.clear, ClearCells(rows, kViewHeight));
    const ColorPair painted = Recognize();
    EXPECT_EQ(painted.upper, quiet.upper);
    EXPECT_EQ(painted.lower, quiet.lower);
  }
}

// Inside the area, columns 6, 7, 10 to 12 and so on up to 40 to 42 are red: 23 of the 38 columns,
// 23 * 38 = 874 pixels, about 60.5%. Green takes the other 15 columns, 570 pixels.
TEST_F(PairRecognitionTest, MixedAreaIsNotClearThoughItHasAWinner) {
  // Columns of red and green, 60 and 40 of every hundred: red wins, but only 60% are red.
  for (int32_t x = 0; x < kViewWidth; ++x)
    SurfaceFillRect(capture_.dc, x, 0, x + 1, kViewHeight, x % 5 < 3 ? kRed : kGreen);
  // With no view given, CountArea only counts.
  const AreaVote vote = CountArea(capture_, 6, 6, 38, 38, kDefaultReferenceHues, classes, nullptr);
  EXPECT_EQ(1444, vote.pixels);
  EXPECT_EQ(1, WinnerOf(vote));
  // Pure red is vivid, so every red pixel counts in both tallies.
  EXPECT_EQ(vote.byClass[1], vote.vividByClass[1]);
  EXPECT_EQ(1444, vote.byClass[1] + vote.byClass[2]);
  EXPECT_EQ(874, vote.byClass[1]);
  ColorPair pair;
  CellRows rows;
  RecognizePairRows(capture_, kDefaultReferenceHues, classes, &pair, &rows);
  EXPECT_FALSE(ClearCells(rows, kViewHeight));
  // Green on one column in twenty: the cells are red, with a stripe of shine.
  for (int32_t x = 0; x < kViewWidth; ++x)
    SurfaceFillRect(capture_.dc, x, 0, x + 1, kViewHeight, x % 20 == 7 ? kGreen : kRed);
  RecognizePairRows(capture_, kDefaultReferenceHues, classes, &pair, &rows);
  EXPECT_TRUE(ClearCells(rows, kViewHeight));
}

TEST_F(PairRecognitionTest, BackgroundsWithoutHueDoNotOutvoteTheCell) {
  // Purple moved near the diamond's tint, where it takes purple instead of blue.
  ReferenceHues violet = kDefaultReferenceHues;
  // Purple moved to 250 takes the diamond's tint from blue; this copy is passed only to the
  // diamond case that expects purple.
  violet.byColor[kColorPurple] = 250;
  const struct {
    const char* name;
    GameCell cell;
    ColorValue upperColor, lowerColor;
    const ReferenceHues& hues;
    ColorId upper, lower;
  } cases[] = {
      {"crash gems on grey stone", GameCell::kCrashGem, kGameYellow, kGameGreen,
       kDefaultReferenceHues, kColorYellow, kColorGreen},
      {"crash gems, blue over red", GameCell::kCrashGem, kGameBlue, kGameRed, kDefaultReferenceHues,
       kColorBlue, kColorRed},
      {"blobs with white eyes on black", GameCell::kBlobWithEyes, kGameGreen, kGameBlue,
       kDefaultReferenceHues, kColorGreen, kColorBlue},
      {"small gems on black", GameCell::kSmallGem, kGameBlue, kGameYellow, kDefaultReferenceHues,
       kColorBlue, kColorYellow},
      {"plain gems in deep shade", GameCell::kPlainGem, kGameYellow, kGameBlue,
       kDefaultReferenceHues, kColorYellow, kColorBlue},
      {"diamonds take the colour nearest their tint", GameCell::kDiamond, 0, 0,
       kDefaultReferenceHues, kColorBlue, kColorBlue},
      {"diamonds, purple nearer their tint", GameCell::kDiamond, 0, 0, violet, kColorPurple,
       kColorPurple},
      {"stone alone votes as it always did", GameCell::kStone, 0, 0, kDefaultReferenceHues,
       kColorRed, kColorRed},
  };
  // Each case is recognised three ways that must agree: with both views painted, through the
  // overload that fills no rows, and by the reference that converts every pixel twice. The painted
  // cells fill the whole capture, so the upper half is painted from row 0 and the lower from row
  // 50.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaintGameCell(capture_, 0, c.cell, c.upperColor);
    PaintGameCell(capture_, kViewHeight / 2, c.cell, c.lowerColor);
    const ColorPair pair = RecognizePair(capture_, c.hues, classes, &hueView, &classView);
    EXPECT_EQ(c.upper, pair.upper);
    EXPECT_EQ(c.lower, pair.lower);
    ColorPair quiet = {0, 0};
    RecognizePairRows(capture_, c.hues, classes, &quiet);
    EXPECT_EQ(c.upper, quiet.upper);
    EXPECT_EQ(c.lower, quiet.lower);
    const ColorPair reference = RecognizePairConvertingTwice(capture_, c.hues, nullptr, nullptr);
    EXPECT_EQ(c.upper, reference.upper);
    EXPECT_EQ(c.lower, reference.lower);
  }
}

TEST_F(PairRecognitionTest, ACellsMeanHueIsItsColoursThroughAnyBackground) {
  // What colour learning keeps of a recorded cell: the hue it draws, not its ground's.
  const struct {
    const char* name;
    GameCell cell;
    ColorValue color;
    double hue;
  } cases[] = {
      {"a red crash gem", GameCell::kCrashGem, kGameRed, 0},
      {"a yellow crash gem", GameCell::kCrashGem, kGameYellow, 61.4},
      {"a green blob with eyes", GameCell::kBlobWithEyes, kGameGreen, 120},
      {"a small blue gem", GameCell::kSmallGem, kGameBlue, 228},
      {"a diamond, by its facets", GameCell::kDiamond, 0, 241.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaintGameCell(capture_, 0, c.cell, c.color);
    PaintGameCell(capture_, kViewHeight / 2, GameCell::kStone, 0);
    PairHues cellHues;
    const ColorPair pair =
        RecognizePair(capture_, kDefaultReferenceHues, classes, nullptr, nullptr, &cellHues);
    // A cell with a hue is kept by its mean hue (CellSource::kHue), which must lie within 0.5
    // degree of the colour the cell draws.
    const KeptCell upper = KeptCellOf(cellHues.upper, pair.upper);
    ASSERT_EQ(CellSource::kHue, upper.source);
    // A difference over 180 degrees is reduced by 360, so a red mean of 359.8 compares as -0.2
    // against 0.
    const double off = upper.hue - c.hue;
    EXPECT_NEAR(0.0, off > 180 ? off - 360 : off, 0.5) << upper.hue;
    // Stone alone has no hue to keep: the cell is what the vote said.
    const KeptCell lower = KeptCellOf(cellHues.lower, pair.lower);
    EXPECT_EQ(CellSource::kVote, lower.source);
    EXPECT_EQ(kColorRed, lower.voted);
  }
}

// Pixel i sits at (6 + 5i, 6 + 3i), all inside the upper area, greens first and then blues. A
// single vivid pixel outvotes 1443 hueless ones. Among vivid pixels the count decides, and a 3 to
// 3 tie goes to green, the lower id. The dim blue fill counts as hueless here, so one green pixel
// decides.
TEST_F(PairRecognitionTest, AnyPixelWithAHueOutvotesEveryPixelWithout) {
  // Vivid pixels scattered over a flat upper area; the lower area stays black.
  const struct {
    const char* name;
    ColorValue ground;
    int32_t greens, blues;
    ColorId upper;
  } cases[] = {
      {"black with one green pixel", kBlack, 1, 0, kColorGreen},
      {"white with one blue pixel", kWhite, 0, 1, kColorBlue},
      {"grey with two blue against one green", kGrey, 1, 2, kColorBlue},
      {"grey, a tie among the vivid goes to the lower id", kGrey, 3, 3, kColorGreen},
      {"dim red shade, no pixel vivid: votes as it always did", MakeColor(60, 0, 0), 0, 0,
       kColorRed},
      {"dim blue shade with one green pixel", MakeColor(0, 0, 60), 1, 0, kColorGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight, kBlack);
    SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight / 2, c.ground);
    for (int32_t i = 0; i < c.greens + c.blues; ++i)
      SurfaceSetPixel(capture_.dc, kLeft + 5 * i, kUpperTop + 3 * i, i < c.greens ? kGreen : kBlue);
    const ColorPair pair = Recognize();
    EXPECT_EQ(c.upper, pair.upper);
    // The lower half stays black, so it votes red in every case.
    EXPECT_EQ(kColorRed, pair.lower);
    EXPECT_EQ(
        c.upper,
        RecognizePairConvertingTwice(capture_, kDefaultReferenceHues, nullptr, nullptr).upper);
  }
}

TEST_F(PairRecognitionTest, AFreshCacheClassifiesByTheHuesItIsFirstGiven) {
  // All references 0, as a file of zeros gives them: every hue is red's, though the empty cache
  // holds those very hues.
  const ReferenceHues zeros = {{0, 0, 0, 0, 0, 0}};
  SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight, kGreen);
  // A cache separate from the suite's, so this call is the first it ever sees and no class from
  // earlier tests can answer.
  ClassCache fresh = {};
  const ColorPair pair = RecognizePair(capture_, zeros, fresh, &hueView, &classView);
  EXPECT_EQ(kColorRed, pair.upper);
  EXPECT_EQ(kColorRed, pair.lower);
  // Every pixel is green, yet both areas paint red, the class of hue 0.
  ExpectView(classView, "class view", [](int32_t x, int32_t y) {
    return InUpperArea(x, y) || InLowerArea(x, y) ? kRed : kBlack;
  });
}

// The rectangle from (40, 90), 20 by 20, reaches past both edges. Only its 10 by 10 inside corner
// is blue, 100 pixels; the other 300 read as hueless and count as red but never as vivid, so blue
// wins with 100 against 300.
TEST_F(PairRecognitionTest, AreasAcrossTheEdgesReadOutsidePixelsAsTheSurfaceGivesThem) {
  // What lies outside reads as CLR_INVALID, a white without hue; only the inside is painted.
  SurfaceFillRect(capture_.dc, 0, 0, kViewWidth, kViewHeight, kBlue);
  const AreaVote vote =
      CountArea(capture_, 40, 90, 20, 20, kDefaultReferenceHues, classes, &classView);
  EXPECT_EQ(400, vote.pixels);
  EXPECT_EQ(100, vote.byClass[kColorBlue]);
  EXPECT_EQ(100, vote.vividByClass[kColorBlue]);
  EXPECT_EQ(300, vote.byClass[kColorRed]);
  EXPECT_EQ(0, vote.vividByClass[kColorRed]);
  EXPECT_EQ(kColorBlue, WinnerOf(vote));
  // Only the in-bounds corner of the rectangle is painted; the rest of the class view keeps the
  // sentinel.
  ExpectView(classView, "class view",
             [](int32_t x, int32_t y) { return x >= 40 && y >= 90 ? kBlue : kSentinel; });
}

TEST_F(PairRecognitionTest, ViewsSmallerThanTheCaptureGetTheirOwnPixelsOnly) {
  // A view that cannot hold the capture's rectangle is painted where it has pixels, as the
  // one-pixel calls paint it.
  const int32_t w = 20, h = 30;
  // Static with a flag because buffers are never freed: each is made once per program, however
  // many times the test runs.
  static ImageBuffer smallHue, smallClass, oldHue, oldClass;
  static bool made = false;
  if (!made) {
    for (ImageBuffer* view : {&smallHue, &smallClass, &oldHue, &oldClass})
      CreateImageBuffer(*view, w, h, nullptr);
    made = true;
  }
  // A fixed seed keeps the picture the same on every run. About two pixels in three are magenta;
  // the rest take a random 24-bit colour, from a second draw.
  std::mt19937 random(5);
  for (int32_t y = 0; y < kViewHeight; ++y)
    for (int32_t x = 0; x < kViewWidth; ++x)
      SurfaceSetPixel(capture_.dc, x, y, random() % 3 ? kMagenta : random() & 0xFFFFFF);
  for (ImageBuffer* view : {&smallHue, &smallClass, &oldHue, &oldClass})
    SurfaceFillRect(view->dc, 0, 0, w, h, kSentinel);
  // The reference paints same-size views, so both sides are clipped the same way and can be
  // compared over the 20 by 30 pixels the views have.
  const ColorPair expected =
      RecognizePairConvertingTwice(capture_, kDefaultReferenceHues, &oldHue, &oldClass);
  const ColorPair got =
      RecognizePair(capture_, kDefaultReferenceHues, classes, &smallHue, &smallClass);
  EXPECT_EQ(expected.upper, got.upper);
  EXPECT_EQ(expected.lower, got.lower);
  int misses = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const std::pair<const ImageBuffer*, const ImageBuffer*> views[] = {{&oldHue, &smallHue},
                                                                         {&oldClass, &smallClass}};
      for (const auto& view : views) {
        const ColorValue want = SurfaceGetPixel(view.first->dc, x, y);
        const ColorValue have = SurfaceGetPixel(view.second->dc, x, y);
        if (want != have && ++misses <= 5)
          ADD_FAILURE() << "(" << x << ", " << y << "): expected " << Hex(want) << ", got "
                        << Hex(have);
      }
    }
  }
  EXPECT_EQ(0, misses);
}

TEST_F(PairRecognitionTest, OnePassMatchesTheTwoConversionsBitForBit) {
  // Each pixel converted once for both views must give exactly what converting it once for the
  // hue view and again for the vote gave: the pair and every pixel of both views, for pictures
  // of all distinct colours, of runs down the columns and of a few vivid colours, against the
  // default references and against moved ones (out of range included), with any views given.
  static ImageBuffer oldHue, oldClass;
  static bool made = false;
  if (!made) {
    CreateImageBuffer(oldHue, kViewWidth, kViewHeight, nullptr);
    CreateImageBuffer(oldClass, kViewWidth, kViewHeight, nullptr);
    made = true;
  }
  enum Kind { kDistinct, kRuns, kVivid };
  // Out-of-range references, negative and above 360, are included to check that the one-pass and
  // two-pass code treat them identically.
  const ReferenceHues moved = {{0, 350, 100, 200, -300, 1000}};
  const struct {
    const char* name;
    Kind kind;
    ReferenceHues hues;
  } pictures[] = {
      {"all distinct colours", kDistinct, kDefaultReferenceHues},
      {"runs down the columns", kRuns, kDefaultReferenceHues},
      {"a few vivid colours", kVivid, kDefaultReferenceHues},
      {"all distinct colours, moved references", kDistinct, moved},
      {"runs, moved references", kRuns, moved},
  };
  const struct {
    bool hue, classes;
  } viewSets[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  // Compares the counted pixels and the vivid tally of each id, 0 through kColorCount inclusive,
  // in each of the first kMostProfileRows rows.
  const auto expectSameRows = [](const CellRows& expected, const CellRows& got) {
    for (int32_t y = 0; y < kMostProfileRows; ++y) {
      EXPECT_EQ(expected.counted[y], got.counted[y]) << "pixels counted in row " << y;
      for (ColorId id = 0; id <= kColorCount; ++id)
        EXPECT_EQ(expected.vivid[y][id], got.vivid[y][id]) << "row " << y << ", colour " << id;
    }
  };
  for (const auto& picture : pictures) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::string(picture.name) + ", seed " + std::to_string(seed));
      std::mt19937 random(seed);
      const ColorValue vivid[] = {kRed, kGreen, kBlue, kYellow, kMagenta, kCyan, kWhite, kBlack};
      // In run pictures a column starts a new colour at its top and then switches with a chance of
      // 1 in 8 per pixel. A random colour is drawn for every pixel either way, so all three kinds
      // consume the generator alike.
      ColorValue run = 0;
      for (int32_t x = 0; x < kViewWidth; ++x) {
        for (int32_t y = 0; y < kViewHeight; ++y) {
          ColorValue c = random() & 0xFFFFFF;
          if (picture.kind == kRuns) {
            if (y == 0 || random() % 8 == 0) run = c;
            c = run;
          } else if (picture.kind == kVivid) {
            c = vivid[random() % 8];
          }
          SurfaceSetPixel(capture_.dc, x, y, c);
        }
      }
      // All four combinations of views given or not; a view that is not passed must keep its
      // sentinel on both sides, so the pixel comparison still holds.
      for (const auto& views : viewSets) {
        SCOPED_TRACE(std::string(views.hue ? "hue view" : "no hue view") +
                     (views.classes ? ", class view" : ", no class view"));
        // All four views start from the same sentinel, so both sides differ only by what the two
        // recognitions paint.
        for (ImageBuffer* view : {&hueView, &classView, &oldHue, &oldClass})
          SurfaceFillRect(view->dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
        const ColorPair expected =
            RecognizePairConvertingTwice(capture_, picture.hues, views.hue ? &oldHue : nullptr,
                                         views.classes ? &oldClass : nullptr);
        PairHues cellHues;
        const ColorPair got =
            RecognizePair(capture_, picture.hues, classes, views.hue ? &hueView : nullptr,
                          views.classes ? &classView : nullptr, &cellHues);
        EXPECT_EQ(expected.upper, got.upper);
        EXPECT_EQ(expected.lower, got.lower);
        // The sums a cell's mean hue is made of, from the class cache, as each pixel gives them.
        const PairHues expectedHues = CellHuesPixelByPixel(capture_, picture.hues);
        for (ColorId id = 0; id <= kColorCount; ++id) {
          for (const auto& area : {std::make_pair(&expectedHues.upper, &cellHues.upper),
                                   std::make_pair(&expectedHues.lower, &cellHues.lower)}) {
            EXPECT_EQ(area.first->pixels[id], area.second->pixels[id]) << "colour " << id;
            EXPECT_EQ(area.first->east[id], area.second->east[id]) << "colour " << id;
            EXPECT_EQ(area.first->north[id], area.second->north[id]) << "colour " << id;
          }
        }
        ExpectView(hueView, "hue view",
                   [](int32_t x, int32_t y) { return SurfaceGetPixel(oldHue.dc, x, y); });
        ExpectView(classView, "class view",
                   [](int32_t x, int32_t y) { return SurfaceGetPixel(oldClass.dc, x, y); });
      }
      // The rows hands-free recording follows cells by, from the same pass.
      CellRows rows;
      ColorPair clearPair = {0, 0};
      // The row pass is run once per picture and seed, outside the view loop, since it paints no
      // view; its rows and its pair are both checked against the references.
      RecognizePairRows(capture_, picture.hues, classes, &clearPair, &rows);
      expectSameRows(CellRowsPixelByPixel(capture_, picture.hues), rows);
      const ColorPair expected =
          RecognizePairConvertingTwice(capture_, picture.hues, nullptr, nullptr);
      EXPECT_EQ(expected.upper, clearPair.upper);
      EXPECT_EQ(expected.lower, clearPair.lower);
    }
  }
}

}  // namespace
