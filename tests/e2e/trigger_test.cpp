// Games that swap their next-pair box in one frame, played with the real Glimmerdeck.exe: the box
// shows the following pair in the frame the current one appears at the top of the field, so two
// equal pairs in a row leave the box as it was. A trigger rectangle over the field's entry rows
// tells Glimmerdeck each pair's arrival. Each frame is held until Glimmerdeck's capture view shows
// its box: the tick that copied the box copied the field after it, so the field was seen too.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "fixture_ids.h"

namespace {

// Where the game's window is, and its box on the screen.
const int kGameX = 560, kGameY = 460;
const int kBoxX = kGameX + kGameBoxX, kBoxY = kGameY + kGameBoxY;

struct Pair {
  unsigned upper;
  unsigned lower;
};

// The falling pair: column, how far below the frame its upper cell's top is, whether it lies
// flat; and a grey cell (column 15: none).
struct Falling {
  Pair pair;
  unsigned column;
  unsigned top;
  bool flat;
  unsigned greyColumn;
  unsigned greyTop;
};

LPARAM FieldOf(const Falling& f) {
  const unsigned long long bits = f.pair.upper | f.pair.lower << 4 | f.column << 8 |
                                  (f.flat ? 1u : 0u) << 12 | f.top << 16 |
                                  static_cast<unsigned long long>(f.greyColumn) << 32 |
                                  static_cast<unsigned long long>(f.greyTop) << 36;
  return static_cast<LPARAM>(bits);
}

std::string Code(Pair pair) {
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return std::string(1, digits[2 * (pair.lower - 1) + 12 * (pair.upper - 1)]) + "1";
}

// A title for a failure's message (the titles tested are ASCII).
std::string TitleOf(HWND window) {
  std::string text;
  for (wchar_t c : WindowText(window)) text += static_cast<char>(c);
  return text;
}

std::wstring TriggerTitle(size_t count) {
  return L"Glimmerdeck - auto - " + std::to_wstring(count) + L" - trigger";
}

const Falling kNothing = {{0, 0}, 0, 0, false, 15, 0};

class Trigger : public SessionTest {
 protected:
  // Shows the game, first in its box and nothing in its field, and starts Glimmerdeck recording
  // hands-free from its box, with a trigger over the field's top triggerRows rows, their whole
  // width, below the frame over its top edge. Started over first, the list holds it.
  bool StartOverGame(Pair first, int triggerRows, const std::string& moreSetting = "") {
    const COLORREF ground = RGB(40, 40, 60);
    game = ShowCells(session, kGameX, kGameY, kGameWidth, kGameHeight, ground, ground);
    DWORD_PTR ignored;
    if (!game || !SendMessageTimeoutW(game, kShowGame, first.upper | first.lower << 4,
                                      FieldOf(kNothing), SMTO_BLOCK, kReplyWait, &ignored))
      return false;
    const std::string settings = RegionSection(kBoxX, kBoxY, kCellsW, kCellsH) +
                                 "[SETTING]\r\nAUTO=1\r\n" + moreSetting +
                                 "[TRIGGER]\r\nX=" + std::to_string(kGameX) +
                                 "\r\nY=" + std::to_string(kGameY + kGameFrame) +
                                 "\r\nW=" + std::to_string(kGameColumns * kGameCell) +
                                 "\r\nH=" + std::to_string(triggerRows * kGameCell) + "\r\n";
    return StartGlimmerdeck(session, settings) && WaitForTitle(TriggerTitle(1));
  }

  // Shows a frame of the game and waits until Glimmerdeck's capture view shows its box. The box's
  // ground shade changes with every frame, so that each frame's box differs from the last.
  bool ShowAndWaitSeen(Pair box, const Falling& falling) {
    shade = (shade + 1) % 8;
    const WPARAM frame = box.upper | box.lower << 4 | static_cast<WPARAM>(shade) << 24;
    DWORD_PTR ignored;
    if (!SendMessageTimeoutW(game, kShowGame, frame, FieldOf(falling), SMTO_BLOCK, kReplyWait,
                             &ignored))
      return false;
    POINT view = {5, 20 + 5};
    ClientToScreen(session.window, &view);
    return WaitUntil(
        [&] {
          const std::vector<DWORD> shown = ScreenPixels(kBoxX, kBoxY, kCellsW, kCellsH);
          return shown != lastSeen && shown == ScreenPixels(view.x, view.y, kCellsW, kCellsH) &&
                 (lastSeen = shown, true);
        },
        kScreenWait);
  }

  bool WaitForTitle(const std::wstring& title) {
    return WaitUntil([&] { return WindowText(session.window) == title; }, kScreenWait);
  }

  HWND game = nullptr;
  std::vector<DWORD> lastSeen;
  unsigned shade = 0;
};

TEST_F(Trigger, AGameThatSwapsItsBoxInOneFrameLosesNoPair) {
  // The next pairs as the box shows them, equal neighbours among them. Glimmerdeck learns the
  // game's rhythm from its first two entries and may miss an equal neighbour dealt meanwhile, so
  // the first comes three pairs later, once it has surely learned (about 2.6 s after the second).
  const std::vector<Pair> sequence = {
      {1, 2}, {3, 4}, {5, 1}, {2, 3}, {4, 5}, {4, 5},
      {2, 2}, {2, 2}, {2, 2}, {4, 3}, {1, 5}, {1, 5},
  };
  // The trigger over the two entry rows.
  ASSERT_TRUE(StartOverGame(sequence[0], 2)) << TitleOf(session.window);
  std::string expected = std::string(kPrefix) + Code(sequence[0]);

  for (size_t i = 0; i + 1 < sequence.size(); ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    const Pair entering = sequence[i];
    const Pair next = sequence[i + 1];
    // In one frame: the pair appears at the top of the field and the box shows the next.
    Falling f = {entering, 2, 0, false, 15, 0};
    ASSERT_TRUE(ShowAndWaitSeen(next, f));
    ASSERT_TRUE(WaitForTitle(TriggerTitle(i + 2))) << TitleOf(session.window);
    expected += Code(next);
    if (i % 3 == 1) {
      // Moved sideways and turned at the top, inside the rectangle.
      for (unsigned column : {3u, 4u}) {
        f.column = column;
        ASSERT_TRUE(ShowAndWaitSeen(next, f));
      }
      f.flat = true;
      ASSERT_TRUE(ShowAndWaitSeen(next, f));
      f.flat = false;
      f.column = 3;
      ASSERT_TRUE(ShowAndWaitSeen(next, f));
    }
    // Falls out of the entry rows and down the field onto the stack, in 40 frames: each is seen
    // by a tick of its own, so pairs enter a second apart at the most, as players' games do.
    for (f.top = 3; f.top <= 6u * kGameCell; f.top += 3) ASSERT_TRUE(ShowAndWaitSeen(next, f));
    if (i % 4 == 1) {
      // A grey cell from the opponent falls through the entry rows.
      Falling grey = kNothing;
      grey.greyColumn = 0;
      for (grey.greyTop = 0; grey.greyTop <= 3u * kGameCell; grey.greyTop += 10)
        ASSERT_TRUE(ShowAndWaitSeen(next, grey));
    }
    ASSERT_TRUE(ShowAndWaitSeen(next, kNothing));
    ASSERT_TRUE(ShowAndWaitSeen(next, kNothing));
  }
  EXPECT_EQ(WindowText(session.window), TriggerTitle(sequence.size()));
  EXPECT_EQ(CopyAddressConfirmed(session.window, session.glimmerdeck.id), expected);
}

// A game on the fixture's own clock: the box shows pair 0, then swaps to each next pair when the
// last one lands, the pair after the swap shows at the top of the field some time later (its lead)
// and falls for a while. Nothing waits for Glimmerdeck.
struct Dealt {
  Pair pair;
  PlayCellKind upperKind = kPlainCell;
  PlayCellKind lowerKind = kPlainCell;
};

struct Timing {
  int leadMinMs, leadMaxMs;
  int fallMinMs, fallMaxMs;
  int unchangedLeadMs;  // more lead after a swap that left the box as it was
  int slideMs;
};

PlayScript ScriptOf(const std::vector<Dealt>& dealt, const Timing& t, PlayStyle style) {
  PlayScript script = {};
  script.count = static_cast<int>(dealt.size());
  for (size_t k = 0; k < dealt.size(); ++k) {
    script.upper[k] = static_cast<unsigned char>(dealt[k].pair.upper);
    script.lower[k] = static_cast<unsigned char>(dealt[k].pair.lower);
    script.upperKind[k] = dealt[k].upperKind;
    script.lowerKind[k] = dealt[k].lowerKind;
  }
  script.startMs = 1000;
  script.leadMinMs = t.leadMinMs;
  script.leadMaxMs = t.leadMaxMs;
  script.fallMinMs = t.fallMinMs;
  script.fallMaxMs = t.fallMaxMs;
  script.unchangedLeadMs = t.unchangedLeadMs;
  script.slideMs = t.slideMs;
  script.style = style;
  return script;
}

std::string AddressOf(const std::vector<Dealt>& dealt) {
  std::string address = kPrefix;
  for (const Dealt& d : dealt) address += Code(d.pair);
  return address;
}

class OwnClock : public Trigger {
 protected:
  bool SendScript(const PlayScript& script) {
    COPYDATASTRUCT data = {kPlayGameData, sizeof script, const_cast<PlayScript*>(&script)};
    DWORD_PTR accepted = FALSE;
    return SendMessageTimeoutW(game, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_BLOCK,
                               kReplyWait, &accepted) &&
           accepted;
  }

  // Every pair's lead and fall, and the start, with room for a loaded machine.
  static DWORD PlayWait(const PlayScript& s) {
    const int mostPerPair = s.leadMaxMs + s.unchangedLeadMs + s.fallMaxMs;
    return static_cast<DWORD>(s.startMs + s.count * (mostPerPair + 1000)) + kScreenWait;
  }

  bool WaitUntilPlayed(const PlayScript& script) {
    return WaitUntil([&] { return WindowText(game) == L"played"; }, PlayWait(script));
  }

  std::string Trace() { return ReadTextFile(session.folder + L"\\trace.txt"); }

  // Plays the blob game's script hands-free, a trigger over the field's top visible row; the
  // list must be the dealt pairs exactly. Traced, the trace tells each equal neighbour recorded
  // and is shown when the list is wrong; untraced, there is none.
  void PlayAndRecord(const std::vector<Dealt>& dealt, const Timing& timing, bool traced = false) {
    ASSERT_TRUE(StartOverGame(dealt[0].pair, 1, traced ? "TRACE=1\r\n" : ""))
        << TitleOf(session.window);
    const PlayScript script = ScriptOf(dealt, timing, kPlayBlobs);
    ASSERT_TRUE(SendScript(script)) << "the fixture refused the script";
    ASSERT_TRUE(WaitUntilPlayed(script)) << "the fixture's title: " << TitleOf(game);
    // The list may lag by about two seconds behind the game.
    EXPECT_TRUE(WaitForTitle(TriggerTitle(dealt.size()))) << TitleOf(session.window);
    EXPECT_EQ(CopyAddressConfirmed(session.window, session.glimmerdeck.id), AddressOf(dealt));
    if (!traced) {
      EXPECT_EQ(Trace(), "");
      return;
    }
    size_t neighbours = 0;
    for (size_t k = 1; k < dealt.size(); ++k)
      neighbours += dealt[k].pair.upper == dealt[k - 1].pair.upper &&
                    dealt[k].pair.lower == dealt[k - 1].pair.lower;
    // The copy is a player's action, and reaches the file at the next tick.
    EXPECT_TRUE(WaitUntil(
        [&] { return Trace().find("player: copy the address") != std::string::npos; }, kFileWait));
    const std::string trace = Trace();
    size_t told = 0;
    for (size_t at = trace.find("an equal neighbour"); at != std::string::npos;
         at = trace.find("an equal neighbour", at + 1))
      ++told;
    EXPECT_EQ(told, neighbours);
    if (HasFailure()) std::printf("%s", trace.c_str());
  }
};

// Equal neighbours two and three in a row, none among the first four pairs: the rule may miss
// one dealt while it learns the rhythm from the first two entries.
const std::vector<Dealt> kBlobDeal = {{{1, 2}}, {{3, 4}}, {{5, 1}}, {{2, 3}}, {{2, 3}}, {{4, 5}},
                                      {{4, 5}}, {{4, 5}}, {{1, 3}}, {{5, 2}}, {{5, 2}}, {{3, 4}}};

TEST_F(OwnClock, ThePairShowingAboutASecondAfterTheSwapIsRecordedOnce) {
  PlayAndRecord(kBlobDeal, {850, 950, 1000, 2000, 0, 0});
}

TEST_F(OwnClock, ThePairShowingSoonAfterTheSwapIsRecordedOnce) {
  PlayAndRecord(kBlobDeal, {200, 200, 1000, 2000, 0, 0});
}

TEST_F(OwnClock, AGameAtARealGamesPaceRecordsEveryEqualNeighbour) {
  // As a hurried player plays a game that swaps its box when a pair lands: the new pair enters
  // 0.84-0.96 s after the swap and is dropped to land 0.7-1.0 s later; after an equal neighbour,
  // with no change in the box to react to, the entry comes 0.9 s later. Equal neighbours two and
  // three in a row from pair 5 on.
  const std::vector<Dealt> dealt = {{{1, 2}}, {{3, 4}}, {{5, 1}}, {{2, 3}}, {{4, 5}},
                                    {{4, 5}}, {{1, 3}}, {{5, 2}}, {{5, 2}}, {{5, 2}},
                                    {{3, 4}}, {{3, 4}}, {{2, 1}}, {{4, 4}}};
  PlayAndRecord(dealt, {840, 960, 700, 1000, 900, 0}, true);
}

// A game drawn with jewels: a 32 x 64 box of grey stone, faceted gems in four colours, a crash gem
// (an orb in a ring on the stone) in about one cell of five, a diamond now and then, over a
// dark textured brown field. Its box swaps in the frame in which the pair starts to slide in from
// the field's top edge; the pair fills the top row 0.75 s later. A diamond is recorded as the
// colour nearest its pale violet tint, blue.
class Jewels : public OwnClock {
 protected:
  // Glimmerdeck over the game's box, the game holding its first frame.
  bool StartOverJewels(const std::string& moreSettings, size_t titleCount) {
    const COLORREF ground = RGB(40, 40, 60);
    game = ShowCells(session, kGameX, kGameY, kGameWidth, kGameHeight, ground, ground);
    if (!game) return false;
    script = ScriptOf(kJewelDeal, {0, 0, 1300, 1700, 0, 750}, kPlayJewels);
    script.holdFirst = 1;
    if (!SendScript(script)) return false;
    const std::string settings =
        RegionSection(kBoxX, kBoxY, kJewelBoxWidth, kJewelBoxHeight) + moreSettings;
    if (!StartGlimmerdeck(session, settings)) return false;
    return titleCount == 0 || WaitForTitle(TriggerTitle(titleCount));
  }

  bool Go() {
    DWORD_PTR started = 0;
    return SendMessageTimeoutW(game, kPlayGo, 0, 0, SMTO_BLOCK, kReplyWait, &started) && started;
  }

  // Glimmerdeck's capture view as the screen shows it.
  std::vector<DWORD> CaptureView() {
    POINT view = {5, 20 + 5};
    ClientToScreen(session.window, &view);
    return ScreenPixels(view.x, view.y, kCellsW, kCellsH);
  }

  // Equal neighbours two and three in a row after the first four pairs, their pictures alike.
  const std::vector<Dealt> kJewelDeal = {
      {{1, 2}},
      {{3, 4}, kPlainCell, kCrashCell},
      {{4, 1}, kCrashCell, kPlainCell},
      {{2, 3}},
      {{1, 4}, kPlainCell, kCrashCell},
      {{1, 4}, kPlainCell, kCrashCell},
      {{3, 2}, kDiamondCell, kPlainCell},
      {{2, 2}, kCrashCell, kPlainCell},
      {{2, 2}, kCrashCell, kPlainCell},
      {{2, 2}, kCrashCell, kPlainCell},
      {{4, 3}, kPlainCell, kCrashCell},
      {{1, 1}, kPlainCell, kCrashCell},
      {{1, 1}, kPlainCell, kCrashCell},
      {{3, 4}},
  };
  PlayScript script = {};
};

TEST_F(Jewels, EveryPairIsRecordedByKey) {
  ASSERT_TRUE(StartOverJewels("", 0));
  // The box shows pair 0 until the game goes; each entry's title says the box shows the next.
  // Before its first copy the view is one colour.
  std::vector<DWORD> captured(static_cast<size_t>(kCellsW) * kCellsH, CaptureView()[0]);
  for (size_t k = 0; k < kJewelDeal.size(); ++k) {
    SCOPED_TRACE("pair " + std::to_string(k));
    if (k == 1) {
      ASSERT_TRUE(Go());
    }
    if (k > 0) {
      const std::wstring entered = L"entered " + std::to_wstring(k);
      ASSERT_TRUE(WaitUntil([&] { return WindowText(game) == entered; }, PlayWait(script)))
          << TitleOf(game);
    }
    // A capture takes the last copy of the box: once the view shows the new box (an equal
    // neighbour's is the old one again).
    const bool same = k > 0 && kJewelDeal[k].pair.upper == kJewelDeal[k - 1].pair.upper &&
                      kJewelDeal[k].pair.lower == kJewelDeal[k - 1].pair.lower;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::vector<DWORD> view = CaptureView();
          return (same || view != captured) && (captured = view, true);
        },
        kScreenWait));
    ASSERT_TRUE(ClickButtonAndWait(session.window, kCommandCapture, kReplyWait));
  }
  EXPECT_EQ(CopyAddressConfirmed(session.window, session.glimmerdeck.id), AddressOf(kJewelDeal));
}

TEST_F(Jewels, EveryPairIsRecordedHandsFreeWithTheTrigger) {
  const std::string settings =
      "[SETTING]\r\nAUTO=1\r\nTRACE=1\r\n[TRIGGER]\r\nX=" + std::to_string(kGameX) +
      "\r\nY=" + std::to_string(kGameY + kGameFrame) +
      "\r\nW=" + std::to_string(kGameColumns * kGameCell) + "\r\nH=" + std::to_string(kGameCell) +
      "\r\n";
  ASSERT_TRUE(StartOverJewels(settings, 1)) << TitleOf(session.window);
  ASSERT_TRUE(Go());
  ASSERT_TRUE(WaitUntilPlayed(script)) << "the fixture's title: " << TitleOf(game);
  EXPECT_TRUE(WaitForTitle(TriggerTitle(kJewelDeal.size()))) << TitleOf(session.window);
  EXPECT_EQ(CopyAddressConfirmed(session.window, session.glimmerdeck.id), AddressOf(kJewelDeal));
  if (HasFailure()) std::printf("%s", Trace().c_str());
}

}  // namespace
