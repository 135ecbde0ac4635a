/*
 * Checks the simulator link: PairCode's two-character code for each colour pair,
 * SimulatorAddress's text made of a host, a fixed page and one code per pair, AddressBlockSize's
 * choice of clipboard block, and CopySimulatorAddress's copy of that text. The clipboard tests
 * read the copied block back through the clipboard fixture and check its size, the text and the
 * zero fill behind it. The last test holds the clipboard elsewhere so that the copy is refused,
 * and checks that the former contents stay.
 */
#include "capture/simulator_link.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/clipboard_fixture.h"
#include "platform/clipboard.h"

namespace {

// The page part between host and codes; sizeof kPage minus one, 15, is its length in characters.
const char kPage[] = "/simu/ps.html?_";

PairList ListOf(const std::vector<ColorPair>& pairs) {
  PairList list;
  list.pairs = pairs;
  return list;
}

// lower runs through 1..5 with every pair, upper with every fifth: each run of 25 has every code.
PairList LongList(size_t count) {
  // Example: i = 7 gives lower 7 % 5 + 1 = 3 and upper 7 / 5 % 5 + 1 = 2, so every pair stays in
  // 1..5 and no a0 appears.
  PairList list;
  for (size_t i = 0; i < count; ++i)
    list.pairs.push_back(
        ColorPair{static_cast<ColorId>(i % 5 + 1), static_cast<ColorId>(i / 5 % 5 + 1)});
  return list;
}

void ExpectCodesAt(const std::string& address, size_t prefixLength, const PairList& list) {
  // The length is asserted first, so the compares below stay inside the string; the loop stops at
  // the first wrong pair, so a 100000-pair list reports one failure, not thousands.
  ASSERT_EQ(prefixLength + 2 * list.pairs.size(), address.size());
  for (size_t i = 0; i < list.pairs.size(); ++i) {
    const ColorPair& pair = list.pairs[i];
    if (address.compare(prefixLength + 2 * i, 2, PairCode(pair.lower, pair.upper)) != 0) {
      ADD_FAILURE() << "pair " << i << " (" << pair.lower << ", " << pair.upper << ") reads "
                    << address.substr(prefixLength + 2 * i, 2);
      return;
    }
  }
}

// --- Pair codes ----------------------------------------------------------------------------

TEST(PairCode, EveryPairHasItsCode) {
  struct Case {
    ColorId lower;
    ColorId upper;
    const char* code;
  };
  const Case cases[] = {
      {1, 1, "01"}, {1, 2, "c1"}, {1, 3, "o1"}, {1, 4, "A1"}, {1, 5, "M1"},
      {2, 1, "21"}, {2, 2, "e1"}, {2, 3, "q1"}, {2, 4, "C1"}, {2, 5, "O1"},
      {3, 1, "41"}, {3, 2, "g1"}, {3, 3, "s1"}, {3, 4, "E1"}, {3, 5, "Q1"},
      {4, 1, "61"}, {4, 2, "i1"}, {4, 3, "u1"}, {4, 4, "G1"}, {4, 5, "S1"},
      {5, 1, "81"}, {5, 2, "k1"}, {5, 3, "w1"}, {5, 4, "I1"}, {5, 5, "U1"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.code, PairCode(c.lower, c.upper))
        << "lower " << c.lower << ", upper " << c.upper;
}

TEST(PairCode, ValuesOutsideOneToFiveGiveA0) {
  struct Case {
    ColorId lower;
    ColorId upper;
  };
  // The extremes check that values far outside the range, not only the neighbours of 1 and 5, also
  // fall back to a0.
  const Case cases[] = {{0, 1},  {1, 0},  {6, 1},  {1, 6},       {0, 0},      {6, 6},
                        {-1, 3}, {3, -1}, {5, 99}, {INT_MIN, 1}, {1, INT_MAX}};
  for (const Case& c : cases)
    EXPECT_STREQ("a0", PairCode(c.lower, c.upper)) << "lower " << c.lower << ", upper " << c.upper;
}

// --- The address ---------------------------------------------------------------------------

TEST(SimulatorAddress, PrefixThenOneCodePerPairInRecordingOrder) {
  struct Case {
    std::vector<ColorPair> pairs;
    const char* codes;
  };
  // The {0, 3} case shows that an invalid pair keeps its place as a0 rather than being dropped;
  // the two reversed lists show the codes follow the list's order.
  const Case cases[] = {
      {{}, ""},
      {{{1, 3}}, "o1"},
      {{{2, 1}, {5, 5}}, "21U1"},
      {{{5, 5}, {2, 1}}, "U121"},
      {{{1, 1}, {0, 3}, {4, 2}}, "01a0i1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string("http://sim.example") + kPage + c.codes,
              SimulatorAddress(ListOf(c.pairs), "sim.example"));
  }
}

TEST(SimulatorAddress, LongListsComeOutWhole) {
  const std::string host = "simulator.jp";  // a prefix of 34 characters
  // 7 for the scheme, 12 for the host and 15 for the page make 34.
  const size_t prefixLength = std::string("http://").size() + host.size() + sizeof kPage - 1;
  ASSERT_EQ(34u, prefixLength);
  // 494 pairs give 34 + 988 = 1022 characters, which fit a 1024-byte block with their terminator;
  // 495 give 1024, the first length that does not fit.
  const size_t counts[] = {494, 495, 100000};
  for (size_t count : counts) {
    SCOPED_TRACE(count);
    const PairList list = LongList(count);
    const std::string address = SimulatorAddress(list, host);
    EXPECT_EQ("http://simulator.jp/simu/ps.html?_", address.substr(0, prefixLength));
    ExpectCodesAt(address, prefixLength, list);
  }
  EXPECT_EQ(1022u, SimulatorAddress(LongList(494), host).size());
}

TEST(AddressBlockSize, FixedBlockUntilTheTextOutgrowsIt) {
  struct Case {
    size_t textLength;
    size_t blockSize;
  };
  // Text plus terminator up to 1024 bytes gets the fixed block, so 1023 characters still get 1024;
  // from 1024 characters on, the block is the length plus one.
  const Case cases[] = {
      {0, 1024}, {34, 1024}, {1022, 1024}, {1023, 1024}, {1024, 1025}, {200034, 200035},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.blockSize, AddressBlockSize(c.textLength)) << "text of " << c.textLength;
}

// --- Copying to the clipboard --------------------------------------------------------------

class SimulatorCopy : public ::testing::Test {
 protected:
  const std::string host = "copy.example:8080";

  // The block as a reader finds it; fails the test when there is none.
  std::vector<unsigned char> ReadBlock() {
    std::vector<unsigned char> block;
    // Polls up to 50 times at 20 ms, about a second, before giving up on finding text.
    for (int attempt = 0; attempt < 50 && !ClipboardReadBlock(&block); ++attempt)
      SleepMilliseconds(20);
    EXPECT_FALSE(block.empty()) << "no text on the clipboard";
    return block;
  }
};

// The text, its terminator and nothing but zeros up to the end of the block.
void ExpectBlockHolds(const std::vector<unsigned char>& block, const std::string& text,
                      size_t blockSize) {
  // Each check is an assertion, so the text compare never reads past a block of the wrong size.
  ASSERT_EQ(blockSize, block.size());
  ASSERT_EQ(text, std::string(block.begin(), block.begin() + text.size()));
  for (size_t i = text.size(); i < block.size(); ++i)
    ASSERT_EQ(0, block[i]) << "byte " << i << " of " << block.size();
}

TEST_F(SimulatorCopy, ShortAddressFillsAZeroedBlockOf1024Bytes) {
  const PairList list = ListOf({{2, 1}, {5, 5}});
  ASSERT_TRUE(CopySimulatorAddress(ClipboardOwnerWindow(), list, host));
  ExpectBlockHolds(ReadBlock(), std::string("http://copy.example:8080") + kPage + "21U1", 1024);
}

TEST_F(SimulatorCopy, EmptyListCopiesThePrefix) {
  ASSERT_TRUE(CopySimulatorAddress(ClipboardOwnerWindow(), PairList(), host));
  EXPECT_EQ(std::string("http://copy.example:8080") + kPage, ClipboardText());
}

TEST_F(SimulatorCopy, AddressesPast1023CharactersGetABlockOfTheirOwn) {
  // With the 17-character host the prefix is 39, so 495 pairs make 1029 characters and 5000 make
  // 10039, both past 1023.
  const size_t counts[] = {495, 5000};
  for (size_t count : counts) {
    SCOPED_TRACE(count);
    const PairList list = LongList(count);
    const std::string expected = SimulatorAddress(list, host);
    ASSERT_TRUE(CopySimulatorAddress(ClipboardOwnerWindow(), list, host));
    ExpectBlockHolds(ReadBlock(), expected, expected.size() + 1);
  }
}

TEST_F(SimulatorCopy, ClipboardHeldElsewhereKeepsFormerContents) {
  ASSERT_TRUE(PutClipboardText("former contents"));
  const bool held = HoldClipboardElsewhere();
  const bool copied = CopySimulatorAddress(ClipboardOwnerWindow(), ListOf({{1, 3}}), host);
  // Released before any assertion, so a failed check cannot leave the clipboard held for the tests
  // after it.
  ReleaseClipboardElsewhere();
  ASSERT_TRUE(held) << "the clipboard could not be held for the test";
  EXPECT_FALSE(copied);
  EXPECT_EQ("former contents", ClipboardText());
}

}  // namespace
