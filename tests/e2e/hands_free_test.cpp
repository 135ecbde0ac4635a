// Hands-free recording with the real Glimmerdeck.exe: a fixture plays a next-pair box frame by
// frame (slides, empty boxes, equal neighbours) and nobody presses a key. Each frame is held
// until Glimmerdeck's own capture view shows it, and each pair until the title counts it, so
// the run waits on what Glimmerdeck has seen, never on the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "fixture_ids.h"

namespace {

// A pair as upper then lower colour number, 1..5 red, green, blue, yellow, purple.
struct Pair {
  unsigned upper;
  unsigned lower;
};

WPARAM FrameOf(Pair shown, Pair next, unsigned offset, unsigned shade) {
  return shown.upper | shown.lower << 4 | next.upper << 8 | next.lower << 12 | offset << 16 |
         shade << 24;
}

// What games do to a pair in place, as the fixture's lParam: brightness in percent (100 as
// shown), a sparkle seed (0 none), the picture moved right and down by a few pixels.
LPARAM Effects(unsigned brightness, unsigned sparkle = 0, int dx = 0, int dy = 0) {
  return static_cast<LPARAM>((brightness == 100 ? 0 : brightness) | sparkle << 8 |
                             (static_cast<unsigned>(dx) & 0xFF) << 16 |
                             (static_cast<unsigned>(dy) & 0xFF) << 24);
}

// The settings of both tests: the undo and auto keys written out, as a player who wants them
// writes them.
std::string HandsFreeSettings() {
  return RegionSection(kCellsX, kCellsY, kCellsW, kCellsH) +
         "[SETTING]\r\nAUTO=1\r\nUNDOKEY=ALT+F2\r\nAUTOKEY=ALT+F3\r\n";
}

// The simulator's two characters for a pair.
std::string Code(Pair pair) {
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return std::string(1, digits[2 * (pair.lower - 1) + 12 * (pair.upper - 1)]) + "1";
}

class HandsFree : public ::testing::Test {
 protected:
  void SetUp() override { folder = MakeTempFolder(); }

  void TearDown() override {
    for (Process* process : {&glimmerdeck, &cells}) Kill(*process);
    RemoveFolder(folder);
  }

  std::wstring Title() const { return WindowText(window); }
  static std::wstring AutoTitle(size_t count) {
    return L"Glimmerdeck - auto - " + std::to_wstring(count);
  }

  // Shows a frame and waits until Glimmerdeck's capture view (the first view, under the buttons)
  // shows exactly what the fixture shows: a tick has then captured it and fed it to the detector.
  bool ShowAndWaitSeen(WPARAM frame, LPARAM effects = 0, UINT message = kShowFrame) {
    DWORD_PTR ignored;
    if (!SendMessageTimeoutW(box, message, frame, effects, SMTO_BLOCK, 5000, &ignored))
      return false;
    POINT view = {5, 20 + 5};
    ClientToScreen(window, &view);
    return WaitUntil(
        [&] {
          const std::vector<DWORD> shown = ScreenPixels(kCellsX, kCellsY, kCellsW, kCellsH);
          return shown != lastSeen && shown == ScreenPixels(view.x, view.y, kCellsW, kCellsH) &&
                 (lastSeen = shown, true);
        },
        20000);
  }

  bool WaitForTitle(const std::wstring& title) {
    return WaitUntil([&] { return Title() == title; }, 20000);
  }

  // From the pair on display to the next: two frames of the slide, or an empty box in two
  // shades, each seen before the next. Neither is a clear pair however long it is held: a
  // quarter and seven tenths of the way, each half shows parts of two cells. (Not three
  // quarters: with four cells of one colour that frame would be the same as the first.)
  bool Transition(Pair from, Pair to, bool gap) {
    const Pair none = {0, 0};
    if (gap)
      return ShowAndWaitSeen(FrameOf(none, none, 0, 0)) &&
             ShowAndWaitSeen(FrameOf(none, none, 0, 1));
    return ShowAndWaitSeen(FrameOf(from, to, 25, 0)) && ShowAndWaitSeen(FrameOf(from, to, 70, 0));
  }

  // Holds the pair with new sparkles frame after frame, each seen by a tick: as many frames as
  // kHeldFrames span more than twice the settle time, so that a pair taken again for its
  // animation would have been recorded by the end.
  static const unsigned kHeldFrames = 12;
  unsigned NextSeed() { return seed = seed % 255 + 1; }
  bool HoldSparkling(Pair pair, unsigned brightness = 100, int dx = 0, int dy = 0) {
    for (unsigned i = 0; i < kHeldFrames; ++i) {
      if (!ShowAndWaitSeen(FrameOf(pair, {0, 0}, 0, 0), Effects(brightness, NextSeed(), dx, dy)))
        return false;
    }
    return true;
  }

  // Sparkles until the title counts count pairs (a pair that animates all the time is still
  // recorded), or a bound far above the settle time.
  bool SparkleUntilCounted(Pair pair, size_t count) {
    for (unsigned i = 0; i < 400; ++i) {
      if (Title() == AutoTitle(count)) return true;
      if (!ShowAndWaitSeen(FrameOf(pair, {0, 0}, 0, 0), Effects(100, NextSeed()))) return false;
    }
    return Title() == AutoTitle(count);
  }

  std::string CopyAddress() {
    ClickButton(window, kCommandCopyAddress);
    MessageBoxSeen seen = WaitForMessageBox(glimmerdeck.id, 10000);
    std::string address = ReadClipboardText();
    EXPECT_EQ(seen.text, L"クリップボードにコピーしました");
    if (seen.box) AnswerMessageBox(seen.box);
    // Nothing after the box needs a timer tick: the keys and the frames that follow each wait
    // for what they change.
    return address;
  }

  std::wstring folder;
  Process glimmerdeck, cells;
  HWND window = nullptr;
  HWND box = nullptr;
  std::vector<DWORD> lastSeen;
  unsigned seed = 0;  // of the last sparkles, 1..255 and round again
};

TEST_F(HandsFree, RecordsAPlayedSequenceAndTheKeysUndoAndSwitch) {
  // Before the game: an empty box.
  const COLORREF ground = RGB(16, 16, 24);
  box = ShowCells(cells, kCellsX, kCellsY, kCellsW, kCellsH, ground, ground, folder);
  ASSERT_TRUE(box);
  ASSERT_TRUE(SendMessageW(box, kShowFrame, FrameOf({0, 0}, {0, 0}, 0, 0), 0));
  WriteTextFile(folder + L"\\setting.ini", HandsFreeSettings());
  glimmerdeck = Launch(L"Glimmerdeck.exe", L"", folder);
  window = WaitForCaptureTool(glimmerdeck.id, 30000);
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitForTitle(AutoTitle(0))) << Title();

  // 24 pairs: slides and empty boxes between them, equal neighbours after both.
  const std::vector<Pair> sequence = {
      {1, 2}, {3, 4}, {3, 4}, {5, 1}, {2, 2}, {2, 2}, {4, 3}, {1, 5},
      {1, 5}, {1, 5}, {5, 5}, {3, 1}, {2, 4}, {4, 4}, {4, 4}, {1, 1},
      {5, 2}, {3, 3}, {3, 3}, {2, 1}, {4, 5}, {1, 3}, {5, 4}, {5, 4},
  };
  std::string expected = kPrefix;
  Pair shown = {0, 0};
  for (size_t i = 0; i < sequence.size(); ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    const bool gap = i == 0 || i % 3 == 2;
    ASSERT_TRUE(Transition(shown, sequence[i], gap));
    shown = sequence[i];
    ASSERT_TRUE(ShowAndWaitSeen(FrameOf(shown, {0, 0}, 0, 0)));
    ASSERT_TRUE(WaitForTitle(AutoTitle(i + 1))) << Title();
    expected += Code(shown);
  }
  EXPECT_EQ(CopyAddress(), expected);

  // ALT+F2 undoes; the pair still on display is not taken again.
  ASSERT_TRUE(BringToFront(window, 10000));
  PressHotKey(VK_MENU, VK_F2);
  ASSERT_TRUE(WaitForTitle(AutoTitle(sequence.size() - 1))) << Title();
  expected.resize(expected.size() - 2);

  // ALT+F3 switches off: the title loses "auto", and what comes meanwhile is not recorded.
  ASSERT_TRUE(BringToFront(window, 10000));
  PressHotKey(VK_MENU, VK_F3);
  ASSERT_TRUE(WaitForTitle(L"Glimmerdeck")) << Title();
  const Pair missed = {2, 3};
  ASSERT_TRUE(Transition(shown, missed, false));
  ASSERT_TRUE(ShowAndWaitSeen(FrameOf(missed, {0, 0}, 0, 0)));

  // On again: the pair on display counts as seen, only the next one is new.
  ASSERT_TRUE(BringToFront(window, 10000));
  PressHotKey(VK_MENU, VK_F3);
  ASSERT_TRUE(WaitForTitle(AutoTitle(sequence.size() - 1))) << Title();
  const Pair last = {4, 1};
  ASSERT_TRUE(Transition(missed, last, false));
  ASSERT_TRUE(ShowAndWaitSeen(FrameOf(last, {0, 0}, 0, 0)));
  ASSERT_TRUE(WaitForTitle(AutoTitle(sequence.size()))) << Title();
  expected += Code(last);
  EXPECT_EQ(CopyAddress(), expected);
}

// A game that animates its cells: started over a pair on display, which is recorded; dims,
// pulses, sparkles, a shake and a fade record nothing more; an undo pressed while a frame of a
// slide is held leaves the arriving pair to be recorded.
TEST_F(HandsFree, AnAnimatedGameRecordsEachPairOnce) {
  const COLORREF ground = RGB(16, 16, 24);
  box = ShowCells(cells, kCellsX, kCellsY, kCellsW, kCellsH, ground, ground, folder);
  ASSERT_TRUE(box);
  const Pair first = {1, 2};
  ASSERT_TRUE(SendMessageW(box, kShowFrame, FrameOf(first, {0, 0}, 0, 0), 0));
  WriteTextFile(folder + L"\\setting.ini", HandsFreeSettings());
  glimmerdeck = Launch(L"Glimmerdeck.exe", L"", folder);
  window = WaitForCaptureTool(glimmerdeck.id, 30000);
  ASSERT_TRUE(window);
  // The game was there first: the pair on display is the first of the list.
  ASSERT_TRUE(SparkleUntilCounted(first, 1)) << Title();
  std::string expected = std::string(kPrefix) + Code(first);

  // Dimmed to half, as behind a pause screen, and back.
  ASSERT_TRUE(HoldSparkling(first, 50));
  ASSERT_TRUE(HoldSparkling(first));
  EXPECT_EQ(Title(), AutoTitle(1));

  // A slide to a pair that pulses by a fifth from the moment it arrives.
  const Pair pulsing = {3, 4};
  ASSERT_TRUE(Transition(first, pulsing, false));
  for (unsigned round = 0; round < 4; ++round) {
    for (unsigned brightness : {95, 90, 85, 80, 85, 90, 95, 100})
      ASSERT_TRUE(ShowAndWaitSeen(FrameOf(pulsing, {0, 0}, 0, 0), Effects(brightness)));
  }
  ASSERT_TRUE(SparkleUntilCounted(pulsing, 2)) << Title();
  expected += Code(pulsing);

  // A shake: three pixels down, sideways, up and back, each held.
  ASSERT_TRUE(HoldSparkling(pulsing, 100, 0, 3));
  ASSERT_TRUE(HoldSparkling(pulsing, 100, 3, 0));
  ASSERT_TRUE(HoldSparkling(pulsing, 100, 0, -3));
  ASSERT_TRUE(HoldSparkling(pulsing));
  EXPECT_EQ(Title(), AutoTitle(2));

  // An empty box, then the same colours fading in over ten frames: one new pair.
  ASSERT_TRUE(Transition(pulsing, pulsing, true));
  for (unsigned brightness = 10; brightness <= 100; brightness += 10)
    ASSERT_TRUE(ShowAndWaitSeen(FrameOf(pulsing, {0, 0}, 0, 0), Effects(brightness)));
  ASSERT_TRUE(SparkleUntilCounted(pulsing, 3)) << Title();
  ASSERT_TRUE(HoldSparkling(pulsing));
  EXPECT_EQ(Title(), AutoTitle(3));
  expected += Code(pulsing);

  // ALT+F2 while the box shows a frame of the slide to the next pair: the last pair goes, and
  // the arriving one is still recorded once it settles.
  const Pair next = {5, 1};
  ASSERT_TRUE(ShowAndWaitSeen(FrameOf(pulsing, next, 25, 0)));
  ASSERT_TRUE(BringToFront(window, 10000));
  PressHotKey(VK_MENU, VK_F2);
  ASSERT_TRUE(WaitForTitle(AutoTitle(2))) << Title();
  expected.resize(expected.size() - 2);
  ASSERT_TRUE(ShowAndWaitSeen(FrameOf(pulsing, next, 70, 0)));
  ASSERT_TRUE(SparkleUntilCounted(next, 3)) << Title();
  ASSERT_TRUE(HoldSparkling(next));
  expected += Code(next);

  EXPECT_EQ(Title(), AutoTitle(3));
  EXPECT_EQ(CopyAddress(), expected);
}

// Another game's palette, orange where the references have yellow: learned from the start
// (LEARN=1) while recording hands-free, the list names the game's own colours, COLOR keeps them
// and the next start records the same palette without learning.
TEST_F(HandsFree, AnotherGamesColoursAreLearnedWhileRecordingAndKept) {
  const COLORREF ground = RGB(16, 16, 24);
  box = ShowCells(cells, kCellsX, kCellsY, kCellsW, kCellsH, ground, ground, folder);
  ASSERT_TRUE(box);
  ASSERT_TRUE(SendMessageW(box, kShowPaletteFrame, FrameOf({0, 0}, {0, 0}, 0, 0), 0));
  const std::wstring settings = folder + L"\\setting.ini";
  WriteTextFile(settings, HandsFreeSettings() + "LEARN=1\r\n");
  // Each pair after an empty box in two shades, held until the title counts it (with whatever
  // the colours' part says after the count).
  const auto deal = [&](const std::vector<Pair>& sequence, std::string& expected) {
    for (size_t i = 0; i < sequence.size(); ++i) {
      SCOPED_TRACE("pair " + std::to_string(i));
      const Pair none = {0, 0};
      if (!ShowAndWaitSeen(FrameOf(none, none, 0, 0), 0, kShowPaletteFrame) ||
          !ShowAndWaitSeen(FrameOf(none, none, 0, 1), 0, kShowPaletteFrame) ||
          !ShowAndWaitSeen(FrameOf(sequence[i], none, 0, 0), 0, kShowPaletteFrame))
        return false;
      const std::wstring counted = AutoTitle((expected.size() - (sizeof kPrefix - 1)) / 2 + 1);
      if (!WaitUntil(
              [&] {
                const std::wstring title = Title();
                return title == counted || title.rfind(counted + L" - ", 0) == 0;
              },
              20000))
        return false;
      expected += Code(sequence[i]);
    }
    return true;
  };

  glimmerdeck = Launch(L"Glimmerdeck.exe", L"", folder);
  window = WaitForCaptureTool(glimmerdeck.id, 30000);
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitForTitle(AutoTitle(0) + L" - colours 0/5")) << Title();
  // Orange three times before any red: it reads as red until a red is known, then every pair
  // is decided again. All five are known at the eighth pair; the last four follow COLOR.
  const std::vector<Pair> learned = {{4, 2}, {4, 3}, {2, 4}, {5, 3}, {1, 2}, {1, 5},
                                     {3, 1}, {5, 4}, {2, 1}, {5, 3}, {4, 4}, {1, 2}};
  std::string expected = kPrefix;
  ASSERT_TRUE(deal(learned, expected)) << Title();
  EXPECT_EQ(Title(), AutoTitle(learned.size()));
  EXPECT_EQ(CopyAddress(), expected);
  EXPECT_EQ(LastHistoryAddress(folder), expected);
  const struct {
    const char* key;
    int least, most;
  } hues[] = {{"RED", 355, 360},
              {"GREEN", 135, 140},
              {"BLUE", 200, 205},
              {"YELLOW", 25, 35},
              {"PURPLE", 290, 300}};
  for (const auto& h : hues) {
    int hue = static_cast<int>(GetPrivateProfileIntA(
        "COLOR", h.key, -1, std::string(settings.begin(), settings.end()).c_str()));
    if (hue == 0) hue = 360;
    EXPECT_TRUE(hue >= h.least && hue <= h.most) << h.key << "=" << hue;
  }
  EXPECT_NE(std::string::npos, ReadTextFile(settings).find("LEARN=0\r\n"));
  Kill(glimmerdeck);

  // The next start classifies by COLOR: the same palette exactly, and nothing learned.
  ASSERT_TRUE(SendMessageW(box, kShowPaletteFrame, FrameOf({0, 0}, {0, 0}, 0, 0), 0));
  glimmerdeck = Launch(L"Glimmerdeck.exe", L"", folder);
  window = WaitForCaptureTool(glimmerdeck.id, 30000);
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitForTitle(AutoTitle(0))) << Title();
  lastSeen.clear();
  const std::vector<Pair> again = {{4, 1}, {1, 4}, {3, 5}, {2, 4}, {5, 1}, {4, 3}};
  expected = kPrefix;
  ASSERT_TRUE(deal(again, expected)) << Title();
  EXPECT_EQ(Title(), AutoTitle(again.size()));
  EXPECT_EQ(CopyAddress(), expected);
}

TEST_F(HandsFree, TakenKeysAreNamedWhileOnAndTheTitleIsAsBeforeWhileOff) {
  // Another program holds ALT+F2 and ALT+F3; ALT+F1 is free.
  ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_ALT, VK_F2));
  ASSERT_TRUE(RegisterHotKey(nullptr, 2, MOD_ALT, VK_F3));
  const struct {
    const char* settings;
    const wchar_t* title;
  } cases[] = {
      {"", L"Glimmerdeck"},
      {"AUTO=1\r\n", L"Glimmerdeck - auto - 0 - ALT+F2, ALT+F3 unavailable"},
      // An empty key asks for none; an invalid one falls back to its default.
      {"AUTO=1\r\nUNDOKEY=\r\nAUTOKEY=ALT+F99\r\n", L"Glimmerdeck - auto - 0 - ALT+F3 unavailable"},
      {"AUTO=1\r\nUNDOKEY=\r\nAUTOKEY=CTRL+F3\r\n", L"Glimmerdeck - auto - 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteTextFile(folder + L"\\setting.ini",
                  RegionSection(kCellsX, kCellsY, kCellsW, kCellsH) + "[SETTING]\r\n" + c.settings);
    glimmerdeck = Launch(L"Glimmerdeck.exe", L"", folder);
    // The title is set while the window is made, before its buttons.
    window = WaitForCaptureTool(glimmerdeck.id, 30000);
    ASSERT_TRUE(window);
    EXPECT_EQ(Title(), c.title);
    Kill(glimmerdeck);
  }
  UnregisterHotKey(nullptr, 1);
  UnregisterHotKey(nullptr, 2);
}

}  // namespace
