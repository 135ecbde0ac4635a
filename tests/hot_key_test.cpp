/*
 * Checks the hot-key text parser from both sides. It covers TryParseHotKey on accepted and
 * rejected text, ParseHotKey's fallback to ALT+F1, the capture caption built from a parsed key,
 * and ParseOptionalHotKey, where blank text means no key at all. Accepted text is checked for its
 * modifiers, virtual key and canonical spelling, and that spelling is parsed again to prove it
 * reads back the same. Every check starts from a sentinel HotKey, so a failed parse can be seen to
 * leave its output alone.
 */
#include "capture/hot_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// F2 to F24 are derived by adding the key's number minus one, so F12 is kF1 + 11 and F24 is kF1 +
// 23.
const uint32_t kF1 = 0x70;

TEST(ParseHotKey, AcceptedCombinations) {
  // canonical is the spelling written back into text: upper case, no spaces, and modifiers in the
  // fixed order CTRL, ALT, SHIFT, WIN, whatever order the input used.
  const struct {
    const char* text;
    uint32_t modifiers;
    uint32_t virtualKey;
    const char* canonical;
  } cases[] = {
      {"ALT+F1", kModAlt, kF1, "ALT+F1"},
      {"CTRL+ALT+F1", kModControl | kModAlt, kF1, "CTRL+ALT+F1"},
      {"alt+ctrl+f1", kModControl | kModAlt, kF1, "CTRL+ALT+F1"},  // any order and case
      {"Win+Shift+Ctrl+Alt+F24", 0xF, kF1 + 23, "CTRL+ALT+SHIFT+WIN+F24"},
      {"  CTRL + F12 ", kModControl, kF1 + 11, "CTRL+F12"},
      {"SHIFT+F10", kModShift, kF1 + 9, "SHIFT+F10"},
      {"F9", 0, kF1 + 8, "F9"},  // a bare function key types nothing
      {"CTRL+ALT+A", kModControl | kModAlt, 'A', "CTRL+ALT+A"},
      {"win+z", kModWin, 'Z', "WIN+Z"},
      {"CTRL+SHIFT+0", kModControl | kModShift, '0', "CTRL+SHIFT+0"},
      {"ALT+9", kModAlt, '9', "ALT+9"},
  };
  for (const auto& c : cases) {
    // The 99 values and the sentinel text would show through if a successful parse left any field
    // unset.
    HotKey key{99, 99, "sentinel"};
    ASSERT_TRUE(TryParseHotKey(c.text, &key)) << c.text;
    EXPECT_EQ(c.modifiers, key.modifiers) << c.text;
    EXPECT_EQ(c.virtualKey, key.virtualKey) << c.text;
    EXPECT_EQ(c.canonical, key.text) << c.text;
    // The canonical text reads back as the same combination.
    HotKey again{0, 0, ""};
    ASSERT_TRUE(TryParseHotKey(key.text, &again)) << key.text;
    EXPECT_EQ(key.modifiers, again.modifiers) << key.text;
    EXPECT_EQ(key.virtualKey, again.virtualKey) << key.text;
  }
}

// Covered here are dangling or doubled plus signs, repeated modifiers, modifiers with no key,
// function numbers outside 1 to 24 or with a leading zero, two keys, unknown words, a missing
// plus, a letter or digit with no modifier or SHIFT alone, and key names other than one letter,
// digit or function key.
TEST(ParseHotKey, RejectedTextFallsBackToAltF1) {
  const char* cases[] = {
      "",
      "   ",
      "+",
      "ALT+",
      "+F1",
      "ALT++F1",
      "ALT+ALT+F1",
      "CTRL+CTRL",
      "ALT",
      "F0",
      "F25",
      "F01",
      "F100",
      "F",
      "FF1",
      "ALT+F1+",
      "ALT+F1+F2",
      "ALT+AB",
      "META+F1",
      "ALTF1",
      "ALT+F1x",
      "ALT-F1",
      "A",
      "SHIFT+A",
      "7",
      "ALT+!",
      "ALT+\xE3\x81\x82",
      "CTRL+ALT+DEL",
      "ALT+F-1",
  };
  for (const char* text : cases) {
    HotKey key{99, 99, "sentinel"};
    EXPECT_FALSE(TryParseHotKey(text, &key)) << "'" << text << "'";
    EXPECT_EQ(99u, key.modifiers) << "'" << text << "'";  // untouched on failure
    HotKey fallback = ParseHotKey(text);
    EXPECT_EQ(kModAlt, fallback.modifiers) << "'" << text << "'";
    EXPECT_EQ(kF1, fallback.virtualKey) << "'" << text << "'";
    EXPECT_EQ("ALT+F1", fallback.text) << "'" << text << "'";
  }
}

// ParseHotKey substitutes the default only when parsing fails, so valid mixed-case text keeps both
// modifiers and comes back canonical.
TEST(ParseHotKey, ValidTextIsNotReplacedByTheDefault) {
  HotKey key = ParseHotKey("ctrl+alt+f1");
  EXPECT_EQ(kModControl | kModAlt, key.modifiers);
  EXPECT_EQ("CTRL+ALT+F1", key.text);
}

}  // namespace

// The caption shows the canonical text of the key in use, so blank configuration text shows the
// ALT+F1 fallback.
TEST(CaptureButtonCaption, NamesTheCombinationInUse) {
  EXPECT_EQ(CaptureButtonCaption(ParseHotKey(""), Language::Japanese), "キャプチャ(ALT+F1)");
  EXPECT_EQ(CaptureButtonCaption(ParseHotKey("alt+ctrl+f1"), Language::Japanese),
            "キャプチャ(CTRL+ALT+F1)");
  EXPECT_EQ(CaptureButtonCaption(ParseHotKey(""), Language::English), "Capture (ALT+F1)");
}

TEST(ParseOptionalHotKey, BlankMeansNoKeyAndInvalidTextTheFallback) {
  const struct {
    const char* text;
    bool wanted;
    const char* canonical;
  } cases[] = {
      {"", false, ""},
      {"  \t ", false, ""},
      {"ALT+F2", true, "ALT+F2"},
      {"ctrl+shift+u", true, "CTRL+SHIFT+U"},
      {"ALT+", true, "ALT+F3"},
      {"F25", true, "ALT+F3"},
      {"SHIFT+A", true, "ALT+F3"},
  };
  for (const auto& c : cases) {
    HotKey key{99, 99, "sentinel"};
    // The second argument applies only to text that is present but invalid. Blank or
    // whitespace-only text returns false and leaves the sentinel. Any other text returns true with
    // either its own canonical form or ALT+F3.
    EXPECT_EQ(c.wanted, ParseOptionalHotKey(c.text, "ALT+F3", &key)) << "'" << c.text << "'";
    if (c.wanted)
      EXPECT_EQ(c.canonical, key.text) << "'" << c.text << "'";
    else
      EXPECT_EQ("sentinel", key.text) << "'" << c.text << "'";
  }
}
