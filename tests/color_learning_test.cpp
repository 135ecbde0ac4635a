#include "capture/color_learning.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

KeptCell Hued(double hue) { return {CellSource::kHue, kColorNone, hue}; }
KeptCell Grey(ColorId voted) { return {CellSource::kVote, voted, 0.0}; }

const char kIdLetters[] = " RGBYP";  // by ColorId

std::string ListText(const std::vector<ColorPair>& list) {
  std::string text;
  for (const ColorPair& p : list) {
    if (!text.empty()) text += ' ';
    text += kIdLetters[p.lower];
    text += kIdLetters[p.upper];
  }
  return text;
}

std::string HuesText(const ReferenceHues& h) {
  return std::to_string(h.byColor[kColorRed]) + " " + std::to_string(h.byColor[kColorGreen]) + " " +
         std::to_string(h.byColor[kColorBlue]) + " " + std::to_string(h.byColor[kColorYellow]) +
         " " + std::to_string(h.byColor[kColorPurple]);
}

// A game's colours by letter, each at the middle of its range.
typedef std::map<char, double> Palette;

// Cells of one colour vary a little, the same way in every run: a colour's nth cell is offset by
// the nth of these, so that the mean of three or more rounds back to the middle.
const double kSpread[] = {0, 2, -2, 1, -1};

// A game shown pair by pair: each token "lu" is a pair's lower and upper cell by palette letter,
// and after each token the matching expected, as the palette letter each ColorId holds in the
// order red green blue yellow purple ('.' for its reference).
struct PaletteCase {
  const char* name;
  Palette palette;
  ReferenceHues references;
  std::vector<std::string> pairs;
  std::vector<std::string> matchings;
  std::string finalList;  // the re-decided list after the last pair, by ColorId letter
};

ReferenceHues ExpectedHues(const PaletteCase& c, const std::string& matching) {
  ReferenceHues hues = c.references;
  int32_t* byId[] = {&hues.byColor[kColorRed], &hues.byColor[kColorGreen],
                     &hues.byColor[kColorBlue], &hues.byColor[kColorYellow],
                     &hues.byColor[kColorPurple]};
  for (size_t i = 0; i < matching.size(); ++i)
    if (matching[i] != '.') *byId[i] = static_cast<int32_t>(c.palette.at(matching[i]));
  return hues;
}

const ReferenceHues kDefaults = kDefaultReferenceHues;
const Palette kDefaultGame = {{'r', 2}, {'y', 70}, {'g', 146}, {'b', 214}, {'p', 290}};
const Palette kOrangeGame = {{'r', 357}, {'o', 30}, {'g', 137}, {'b', 202}, {'p', 295}};
const Palette kShiftedUp = {{'r', 20}, {'y', 92}, {'g', 164}, {'b', 236}, {'p', 308}};
const Palette kShiftedDown = {{'r', 335}, {'y', 47}, {'g', 119}, {'b', 191}, {'p', 263}};
const Palette kTwoClose = {{'r', 350}, {'o', 12}, {'g', 144}, {'b', 214}, {'p', 290}};
const Palette kFourColors = {{'r', 2}, {'g', 146}, {'b', 214}, {'p', 290}};

const PaletteCase kPaletteCases[] = {
    {"the defaults",
     kDefaultGame,
     kDefaults,
     {"ry", "gb", "pr", "yg", "bp", "rr", "yg", "bp"},
     {".....", ".....", ".....", ".....", ".....", "r....", "rg.y.", "rgbyp"},
     "RY GB PR YG BP RR YG BP"},
    {"orange before red",
     kOrangeGame,
     kDefaults,
     {"og", "ob", "op", "gb", "gp", "rb", "rp", "rr"},
     {".....", ".....", "o....", "o....", "og...", "ogb..", "ogb.p", "rgbop"},
     "YG YB YP GB GP RB RP RR"},
    {"red before orange",
     kOrangeGame,
     kDefaults,
     {"rg", "rb", "rp", "gb", "gp", "ob", "op", "oo"},
     {".....", ".....", "r....", "r....", "rg...", "rgb..", "rgb.p", "rgbop"},
     "RG RB RP GB GP YB YP YY"},
    {"green many times first",
     kOrangeGame,
     kDefaults,
     {"gg", "gg", "gg", "og", "oo", "rb", "rr", "bb", "pp", "pb"},
     {".....", ".g...", ".g...", ".g...", "og...", "og...", "rg.o.", "rgbo.", "rgbo.", "rgbop"},
     "GG GG GG YG YY RB RR BB PP PB"},
    {"all five 20 degrees up",
     kShiftedUp,
     kDefaults,
     {"ry", "gb", "pr", "yg", "bp", "rr", "yg", "bp"},
     {".....", ".....", ".....", ".....", ".....", "r....", "rg.y.", "rgbyp"},
     "RY GB PR YG BP RR YG BP"},
    {"all five 25 degrees down",
     kShiftedDown,
     kDefaults,
     {"pb", "gy", "rp", "bg", "yr", "pp", "bg", "yr"},
     {".....", ".....", ".....", ".....", ".....", "....p", ".gb.p", "rgbyp"},
     "PB GY RP BG YR PP BG YR"},
    {"two colours 22 degrees apart",
     kTwoClose,
     kDefaults,
     {"ro", "ro", "ro", "gb", "pp", "gb", "gp", "bb"},
     {".....", ".....", "r..o.", "r..o.", "r..o.", "r..o.", "rg.op", "rgbop"},
     "RY RY RY GB PP GB GP BB"},
    {"a game of four colours",
     kFourColors,
     kDefaults,
     {"rg", "bp", "rg", "bp", "rg", "bp"},
     {".....", ".....", ".....", ".....", "rg...", "rgb.p"},
     "RG BP RG BP RG BP"},
    // The player's own references are the ones matched against: orange at 30 set as yellow.
    {"the player's yellow at 30",
     kOrangeGame,
     {{0, 0, 144, 216, 30, 288}},
     {"oo", "og", "rr", "rb"},
     {".....", "...o.", "...o.", "r..o."},
     "YY YG RR RB"},
};

// Shows the case's pairs in order; checks the matching and the re-decided list after each one.
void PlayPaletteCase(const PaletteCase& c) {
  ASSERT_EQ(c.pairs.size(), c.matchings.size());
  ColorLearning learning;
  StartColorLearning(learning, c.references);
  std::map<char, int> seen;
  auto cellOf = [&](char letter) {
    const double hue = c.palette.at(letter) + kSpread[seen[letter]++ % 5];
    return Hued(hue < 0 ? hue + 360 : hue >= 360 ? hue - 360 : hue);
  };
  ColorMatching matching = {};
  for (size_t i = 0; i < c.pairs.size(); ++i) {
    SCOPED_TRACE("after pair " + std::to_string(i + 1) + " " + c.pairs[i]);
    KeptPair pair;
    pair.lower = cellOf(c.pairs[i][0]);
    pair.upper = cellOf(c.pairs[i][1]);
    matching = LearnPair(learning, pair);
    const std::string& expected = c.matchings[i];
    EXPECT_EQ(HuesText(ExpectedHues(c, expected)), HuesText(matching.hues)) << expected;
    const int32_t known =
        static_cast<int32_t>(5 - std::count(expected.begin(), expected.end(), '.'));
    EXPECT_EQ(known, matching.known);
    EXPECT_EQ("colours " + std::to_string(known) + "/5", LearningProgressText(matching));
    EXPECT_EQ(known == 5 ? LearningStep::kFinish : LearningStep::kGoOn,
              AfterLearnedCapture(matching));

    // Every pair so far whose colours are both known reads by the current matching.
    const std::vector<ColorPair> list = RedecidedPairs(learning.pairs, matching.hues);
    ASSERT_EQ(i + 1, list.size());
    for (size_t j = 0; j <= i; ++j) {
      const size_t lowerAt = expected.find(c.pairs[j][0]);
      const size_t upperAt = expected.find(c.pairs[j][1]);
      if (lowerAt != std::string::npos) {
        EXPECT_EQ(static_cast<ColorId>(lowerAt + 1), list[j].lower) << "pair " << j + 1;
      }
      if (upperAt != std::string::npos) {
        EXPECT_EQ(static_cast<ColorId>(upperAt + 1), list[j].upper) << "pair " << j + 1;
      }
    }
  }
  EXPECT_EQ(c.finalList, ListText(RedecidedPairs(learning.pairs, matching.hues)));
}

TEST(ColorLearningTest, PalettesShownPairByPairMatchAndRedecideTheList) {
  for (const PaletteCase& c : kPaletteCases) {
    SCOPED_TRACE(c.name);
    PlayPaletteCase(c);
  }
}

// The same pairs in other orders end in the same matching and the same decisions, pair by pair.
TEST(ColorLearningTest, TheOrderOfThePairsDoesNotChangeTheEnd) {
  const std::vector<std::string> pairs = {"og", "ob", "op", "gb", "gp", "rb",
                                          "rp", "rr", "oo", "xg", "pb"};
  Palette palette = kOrangeGame;
  palette['x'] = 62;  // a sparkle seen once
  std::vector<std::vector<size_t>> orders;
  std::vector<size_t> forward;
  for (size_t i = 0; i < pairs.size(); ++i) forward.push_back(i);
  orders.push_back(forward);
  orders.push_back(std::vector<size_t>(forward.rbegin(), forward.rend()));
  std::vector<size_t> interleaved;
  for (size_t i = 0; i < pairs.size(); i += 2) interleaved.push_back(i);
  for (size_t i = 1; i < pairs.size(); i += 2) interleaved.push_back(i);
  orders.push_back(interleaved);
  for (size_t shift = 3; shift < pairs.size(); shift += 4) {
    std::vector<size_t> rotated;
    for (size_t i = 0; i < pairs.size(); ++i) rotated.push_back((i + shift) % pairs.size());
    orders.push_back(rotated);
  }

  for (const std::vector<size_t>& order : orders) {
    std::string shown;
    for (size_t i : order) shown += pairs[i] + " ";
    SCOPED_TRACE(shown);
    ColorLearning learning;
    StartColorLearning(learning, kDefaults);
    // Each pair's cells keep their own hue whatever the order: the spread goes with the pair.
    for (size_t i : order) {
      const double lowerHue = palette.at(pairs[i][0]) + kSpread[i % 5];
      const double upperHue = palette.at(pairs[i][1]) - kSpread[i % 5];
      LearnPair(learning, {Hued(lowerHue >= 360 ? lowerHue - 360 : lowerHue),
                           Hued(upperHue >= 360 ? upperHue - 360 : upperHue)});
    }
    const ColorMatching matching = CurrentMatching(learning);
    EXPECT_EQ(5, matching.known);
    // Red and orange seen together: red and yellow; the sparkle reads as its nearest colour.
    EXPECT_EQ("358 137 201 30 295", HuesText(matching.hues));
    std::vector<KeptPair> inOrder(pairs.size());
    for (size_t k = 0; k < order.size(); ++k) inOrder[order[k]] = learning.pairs[k];
    EXPECT_EQ("YG YB YP GB GP RB RP RR YY YG PB", ListText(RedecidedPairs(inOrder, matching.hues)));
  }
}

struct MatchCase {
  const char* name;
  std::vector<HueCluster> clusters;
  ReferenceHues references;
  std::string hues;
  int32_t known;
};

TEST(ColorLearningTest, KnownColoursMatchTheNearestAssignment) {
  const MatchCase cases[] = {
      {"nothing known", {}, kDefaults, "0 144 216 72 288", 0},
      {"noise is not matched", {{30, 2}, {250, 1}}, kDefaults, "0 144 216 72 288", 0},
      {"orange alone is red", {{30, 3}}, kDefaults, "30 144 216 72 288", 1},
      {"orange beside red is yellow", {{30, 3}, {357, 3}}, kDefaults, "357 144 216 30 288", 2},
      // Nearest by total distance: 12 to red and 350 to purple would be 74, 70 the other way.
      {"two close ones", {{12, 4}, {350, 3}}, kDefaults, "350 144 216 12 288", 2},
      {"a mean rounds to a whole degree", {{359.6, 3}}, kDefaults, "0 144 216 72 288", 1},
      {"a tie goes to the first assignment", {{36, 3}}, kDefaults, "36 144 216 72 288", 1},
      {"references out of range", {{30, 3}}, {{0, 400, 144, 216, 72, 288}}, "30 144 216 72 288", 1},
      // Six colours: the five best attested are the game's.
      {"six colours",
       {{2, 9}, {70, 9}, {146, 9}, {180, 3}, {214, 9}, {290, 9}},
       kDefaults,
       "2 146 214 70 290",
       5},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ColorMatching matching = MatchColors(c.clusters, c.references);
    EXPECT_EQ(c.hues, HuesText(matching.hues));
    EXPECT_EQ(c.known, matching.known);
  }
}

TEST(ColorLearningTest, NoiseAndGreyCellsDoNotBecomeColours) {
  ColorLearning learning;
  StartColorLearning(learning, kDefaults);
  // Grey cells carry no hue: they stay what the vote said and add nothing.
  LearnPair(learning, {Grey(kColorRed), Grey(kColorRed)});
  LearnPair(learning, {Hued(250), Grey(kColorGreen)});
  ColorMatching matching = LearnPair(learning, {Hued(251), Hued(146)});
  EXPECT_EQ(0, matching.known);
  EXPECT_TRUE(learning.cellHues == std::vector<double>({146, 250, 251}));
  EXPECT_EQ("RR BG BG", ListText(RedecidedPairs(learning.pairs, matching.hues)));
  // Until it repeats a third time: then it is a colour, and the nearest free id is blue.
  matching = LearnPair(learning, {Hued(249), Grey(kColorGreen)});
  EXPECT_EQ(1, matching.known);
  EXPECT_EQ("0 144 250 72 288", HuesText(matching.hues));

  // Taken back, its cells no longer count.
  ForgetLastPair(learning);
  EXPECT_EQ(0, CurrentMatching(learning).known);
  EXPECT_EQ(3u, learning.pairs.size());
  // The list cleared: the hues seen stay, so the colour needs one more cell.
  ForgetPairs(learning);
  EXPECT_TRUE(learning.pairs.empty());
  EXPECT_EQ(1, LearnPair(learning, {Hued(250), Grey(kColorRed)}).known);
}

TEST(ColorLearningTest, StoppingEarlyNeedsTwoKnownColours) {
  const struct {
    std::vector<HueCluster> clusters;
    LearningStep asked;
    LearningStep captured;
  } cases[] = {
      {{}, LearningStep::kGoOn, LearningStep::kGoOn},
      {{{30, 5}, {200, 2}}, LearningStep::kGoOn, LearningStep::kGoOn},
      {{{30, 5}, {200, 3}}, LearningStep::kFinish, LearningStep::kGoOn},
      {{{2, 3}, {146, 3}, {214, 3}, {290, 3}}, LearningStep::kFinish, LearningStep::kGoOn},
      {{{2, 3}, {70, 3}, {146, 3}, {214, 3}, {290, 3}},
       LearningStep::kFinish,
       LearningStep::kFinish},
  };
  for (const auto& c : cases) {
    const ColorMatching matching = MatchColors(c.clusters, kDefaults);
    SCOPED_TRACE(LearningProgressText(matching));
    EXPECT_EQ(c.asked, AfterAskedToFinish(matching));
    EXPECT_EQ(c.captured, AfterLearnedCapture(matching));
  }
  // Stopped with four: the colour not learned keeps its reference.
  const ColorMatching four = MatchColors({{2, 3}, {146, 3}, {214, 3}, {290, 3}}, kDefaults);
  EXPECT_EQ("2 146 214 72 290", HuesText(four.hues));
}

}  // namespace

namespace {

TEST(ColorLearningTest, FourColoursEndLearningOnceEachIsSteadyAndNoFifthShowed) {
  const struct {
    const char* name;
    std::vector<HueCluster> clusters;
    LearningStep captured;
  } cases[] = {
      {"four, ten cells each", {{0, 10}, {61, 10}, {120, 10}, {227, 10}}, LearningStep::kFinish},
      {"four, one of them nine", {{0, 10}, {61, 9}, {120, 12}, {227, 10}}, LearningStep::kGoOn},
      {"four and a fifth seen once",
       {{0, 10}, {61, 10}, {120, 10}, {227, 10}, {300, 1}},
       LearningStep::kGoOn},
      {"four and a fifth seen twice",
       {{0, 10}, {61, 10}, {120, 10}, {227, 10}, {300, 2}},
       LearningStep::kGoOn},
      {"three, however often", {{0, 30}, {120, 30}, {227, 30}}, LearningStep::kGoOn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.captured, AfterLearnedCapture(MatchColors(c.clusters, kDefaults)));
  }
}

// The box of a game of four colours, its cells shown pair by pair as tokens of palette letters.
const Palette kBoxGame = {{'r', 0}, {'y', 61}, {'g', 120}, {'b', 227}, {'p', 290}, {'x', 300}};

std::string Repeated(const std::string& pairs, int32_t times) {
  std::string all;
  for (int32_t i = 0; i < times; ++i) all += pairs;
  return all;
}

// Learns the pairs ("lu " each) in order; the number of the pair after which learning first ended
// on its own (0 for never), and the matching after the last pair.
std::pair<size_t, ColorMatching> LearnUntilFinished(const std::string& pairs) {
  ColorLearning learning;
  StartColorLearning(learning, kDefaults);
  std::map<char, int> seen;
  auto cellOf = [&](char letter) {
    const double hue = kBoxGame.at(letter) + kSpread[seen[letter]++ % 5];
    return Hued(hue < 0 ? hue + 360 : hue);
  };
  size_t finished = 0;
  ColorMatching matching = CurrentMatching(learning);
  for (size_t i = 0; i + 1 < pairs.size(); i += 3) {
    matching = LearnPair(learning, {cellOf(pairs[i]), cellOf(pairs[i + 1])});
    if (finished == 0 && AfterLearnedCapture(matching) == LearningStep::kFinish)
      finished = i / 3 + 1;
  }
  return {finished, matching};
}

TEST(ColorLearningTest, AGameOfFourColoursIsLearnedAsWellAsOneOfFive) {
  // Each block of four pairs shows each of the four colours twice.
  const std::string block = "ry gb rg yb ";
  const struct {
    const char* name;
    std::string pairs;
    size_t finishedAfter;
    std::string hues;  // red green blue yellow purple
  } cases[] = {
      {"ends when the last colour shows a tenth time", Repeated(block, 5) + "rr ", 20,
       "0 120 227 61 288"},
      {"one cell short goes on", Repeated(block, 4) + "ry gb rg ", 0, "0 120 227 61 288"},
      {"a sparkle once: it waits to be asked", "rx " + Repeated(block, 8), 0, "0 120 227 61 288"},
      {"a fifth colour seen once, then known: five", "rp " + Repeated(block, 5) + "pp ", 22,
       "0 120 227 61 290"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::pair<size_t, ColorMatching> learned = LearnUntilFinished(c.pairs);
    EXPECT_EQ(c.finishedAfter, learned.first);
    EXPECT_EQ(c.hues, HuesText(learned.second.hues));
  }
}

TEST(ColorLearningTest, ASparkleTakenBackNoLongerHoldsLearningOpen) {
  ColorLearning learning;
  StartColorLearning(learning, kDefaults);
  for (int32_t i = 0; i < kCellsOfASteadyColor; ++i) {
    LearnPair(learning, {Hued(0), Hued(61)});
    LearnPair(learning, {Hued(120), Hued(227)});
  }
  EXPECT_EQ(LearningStep::kFinish, AfterLearnedCapture(CurrentMatching(learning)));
  const ColorMatching sparkled = LearnPair(learning, {Hued(300), Grey(kColorRed)});
  EXPECT_EQ(LearningStep::kGoOn, AfterLearnedCapture(sparkled));
  EXPECT_EQ(LearningStep::kFinish, AfterAskedToFinish(sparkled));
  ForgetLastPair(learning);
  EXPECT_EQ(LearningStep::kFinish, AfterLearnedCapture(CurrentMatching(learning)));
}

}  // namespace
