/*
 * Checks the palette check, which follows the hued cells recorded while not learning and becomes
 * uncertain when their hues do not fit the reference hues. The first test feeds each case's hues
 * one by one through CheckRecordedCell, writes 's' or 'u' after each cell and compares that string
 * with the expected one. The second test shows that voted grey cells leave the state alone, that
 * uncertain stays through later fitting cells, and that only ResetPaletteCheck brings back sound
 * with empty text.
 */
#include "capture/palette_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A cell whose colour comes from its hue, with no colour voted.
KeptCell Hued(double hue) { return {CellSource::kHue, kColorNone, hue}; }
// A cell whose colour was voted, with its hue left at zero.
KeptCell Grey(ColorId voted) { return {CellSource::kVote, voted, 0.0}; }

const ReferenceHues kDefaults = kDefaultReferenceHues;

// Cells read one by one while not learning; after each, 's' sound or 'u' uncertain.
struct PaletteCheckCase {
  const char* name;
  ReferenceHues references;
  std::vector<double> cells;
  std::string states;
};

TEST(PaletteCheckTest, APaletteThatDoesNotFitTheReferencesIsUncertain) {
  const PaletteCheckCase cases[] = {
      {"the defaults' game",
       kDefaults,
       {2, 70, 146, 214, 290, 4, 68, 148, 212, 292, 0, 72, 144, 216, 288, 1, 71, 145},
       "ssssssssssssssssss"},
      {"the orange game", kDefaults, {357, 30, 137, 202, 295, 355, 32, 139}, "ssssssuu"},
      // Orange far enough from the boundary, but read as red beside red.
      {"orange and red as red", kDefaults, {357, 27, 356, 28, 358, 26, 137}, "sssssuu"},
      {"near the boundary", kDefaults, {31}, "u"},
      {"just clear of the boundary", kDefaults, {30.5, 108 - 6.5, 324 + 6.5}, "sss"},
      {"noise is not a colour", kDefaults, {357, 27, 356, 28, 358}, "sssss"},
      {"the player's references for it",
       {{0, 357, 137, 202, 30, 295}},
       {357, 30, 137, 202, 295, 355, 32, 139, 28},
       "sssssssss"},
  };
  // Each case starts from a freshly reset check, so no state carries from one case to the next.
  for (const PaletteCheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteCheck check;
    ResetPaletteCheck(check);
    std::string states;
    for (double hue : c.cells) {
      CheckRecordedCell(check, Hued(hue), c.references);
      states += check.state == PaletteState::kUncertain ? 'u' : 's';
    }
    EXPECT_EQ(c.states, states);
    // The text follows only the state after the last cell: "colours uncertain" when it ended on
    // 'u', empty when it ended on 's'.
    EXPECT_EQ(states.back() == 'u' ? "colours uncertain" : "", PaletteText(check));
  }
}

TEST(PaletteCheckTest, UncertainLastsUntilResetAndGreyCellsAreNotCounted) {
  PaletteCheck check;
  ResetPaletteCheck(check);
  // A voted cell, even red, is not counted: the state stays sound.
  CheckRecordedCell(check, Grey(kColorRed), kDefaults);
  EXPECT_EQ(PaletteState::kSound, check.state);
  CheckRecordedCell(check, Hued(34), kDefaults);
  EXPECT_EQ(PaletteState::kUncertain, check.state);
  CheckRecordedCell(check, Hued(2), kDefaults);
  EXPECT_EQ(PaletteState::kUncertain, check.state);
  ResetPaletteCheck(check);
  EXPECT_EQ(PaletteState::kSound, check.state);
  EXPECT_EQ("", PaletteText(check));
  CheckRecordedCell(check, Hued(2), kDefaults);
  EXPECT_EQ(PaletteState::kSound, check.state);
}

}  // namespace
