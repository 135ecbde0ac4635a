#include "capture/capture_session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_paint.h"
#include "capture/clear_cells.h"
#include "capture/simulator_link.h"
#include "common/region_link.h"
#include "platform/clipboard.h"
#include "platform/file_store.h"
#include "platform/hot_keys.h"
#include "platform/surface.h"
#include "support/clipboard_fixture.h"
#include "support/key_fixture.h"
#include "support/screen_fixture.h"
#include "support/selector_fixture.h"
#include "support/test_support.h"

namespace {

// Where the tests show their cells: away from the screen's corner, where windows appear.
const int32_t kLeft = 300, kTop = 200;
const int32_t kClientWidth = 344, kClientHeight = 181;

std::string SettingFile(const std::string& settingLines) {
  return "[REGION]\r\nX=" + std::to_string(kLeft) + "\r\nY=" + std::to_string(kTop) +
         "\r\nW=50\r\nH=100\r\n[SETTING]\r\n" + settingLines;
}

// Upper over lower, each filling its half.
std::vector<ColorValue> CellsPicture(ColorValue upper, ColorValue lower) {
  std::vector<ColorValue> pixels(50 * 100);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i < pixels.size() / 2 ? upper : lower;
  return pixels;
}

const ColorValue kRed = MakeColor(255, 0, 0);
const ColorValue kGreen = MakeColor(0, 255, 0);
const ColorValue kBlue = MakeColor(0, 0, 255);

// The part of the client area under the buttons.
ClientRect PictureOf(int32_t clientWidth, int32_t clientHeight) {
  return {0, kBackBufferTop, clientWidth, clientHeight};
}

std::string Codes(const PairList& list) {
  std::string codes;
  for (const ColorPair& p : list.pairs)
    codes += std::to_string(p.upper) + "/" + std::to_string(p.lower) + " ";
  return codes;
}

// A session started in a working folder of its own, with the setting lines given, its hot keys
// given back at the end. The session's window owns the clipboard when it copies. No selector's
// window is there unless a test shows one, and a start of the selector fails unless a test lets
// it start.
class SessionTest : public ::testing::Test {
 protected:
  void Start(const std::string& settingLines) {
    WriteFileBytes(workDir.path() / "setting.ini", SettingFile(settingLines));
    StartWritten();
  }
  // Starts on the setting.ini the test wrote.
  void StartWritten() {
    effects = StartSession(session, ClipboardOwnerWindow(), DesktopWindow());
    session.link.selectorProgram = MissingSelector(workDir.path());
    started = true;
  }
  void LetSelectorStart() { session.link.selectorProgram = StartableSelector(workDir.path()); }
  // Ends the session so that a table's next row starts a fresh one.
  void Stop() {
    EndSession(session);
    started = false;
    session = CaptureSession();
    ShowSelectorWindow(false);
    TakeSelectorMail();
    ForgetSelectorStarts(workDir.path());
  }
  void TearDown() override {
    if (started) EndSession(session);
    for (int32_t id : takenIds) HotKeyUnregister(nullptr, id);
    ShowSelectorWindow(false);
    TakeSelectorMail();
    WhenSelectorCloses(nullptr);
  }
  // Takes a combination as another program would, before the session starts.
  void TakeKey(uint32_t modifiers, uint32_t virtualKey) {
    const int32_t id = 0x3000 + static_cast<int32_t>(takenIds.size());
    ASSERT_TRUE(HotKeyRegister(nullptr, id, modifiers, virtualKey));
    takenIds.push_back(id);
  }
  // Ticks come on time: a tick's time is the period after the last's.
  SessionEffects Tick(int32_t clientWidth = kClientWidth) {
    clockMs += session.settings.interval;
    return SessionTick(session, clockMs, clientWidth, kClientHeight);
  }
  // Ticks until the capture buffer shows the picture a recognition gives upper over lower of.
  void TickUntilShown(ColorId upper, ColorId lower) {
    for (int i = 0; i < 200; ++i) {
      Tick();
      ColorPair pair;
      CellRows rows;
      RecognizePairRows(session.picture.captureBuffer, ReferenceHuesOf(session.settings), classes,
                        &pair, &rows);
      if (ClearCells(rows, kViewHeight) && pair.upper == upper && pair.lower == lower) return;
      SleepMilliseconds(10);
    }
    FAIL() << "the capture never showed " << upper << " over " << lower;
  }
  std::string HistoryText() { return ReadFileBytes(workDir.path() / "history.txt"); }
  // Captures the red over green the test shows, while a folder stands in history.txt's place,
  // so that the pair does not reach the file.
  void CaptureNotOnDisk() {
    TickUntilShown(1, 2);
    std::filesystem::create_directory(workDir.path() / "history.txt");
    SessionRunCommand(session, kCommandCapture);
  }
  std::string SettingText() { return ReadFileBytes(workDir.path() / "setting.ini"); }
  // Ticks until the capture buffer holds the picture of upper over lower, pixel for pixel at
  // the middle of each half: what a recognition makes of it is what the test is about.
  void TickUntilCopied(ColorValue upper, ColorValue lower) {
    for (int i = 0; i < 200; ++i) {
      Tick();
      ColorValue top = 0, bottom = 0;
      SurfaceReadPixels(session.picture.captureBuffer.dc, 25, 25, 1, 1, &top);
      SurfaceReadPixels(session.picture.captureBuffer.dc, 25, 75, 1, 1, &bottom);
      if (top == upper && bottom == lower) return;
      SleepMilliseconds(10);
    }
    FAIL() << "the capture never showed " << upper << " over " << lower;
  }
  void TickUntilCornerIs(ColorValue color) {
    for (int i = 0; i < 200; ++i) {
      Tick();
      ColorValue corner = 0;
      SurfaceReadPixels(session.picture.captureBuffer.dc, 0, 0, 1, 1, &corner);
      if (corner == color) return;
      SleepMilliseconds(10);
    }
    FAIL() << "the capture's corner never showed " << color;
  }
  // Shows upper over lower and captures it by the key.
  SessionEffects CaptureShown(ColorValue upper, ColorValue lower) {
    ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(upper, lower));
    TickUntilCopied(upper, lower);
    return SessionRunCommand(session, kCommandCapture);
  }

  ScopedWorkDir workDir;
  CaptureSession session;
  ClassCache classes = {};  // the test's own looks at what the session shows
  SessionEffects effects;
  bool started = false;
  int64_t clockMs = 0;
  std::vector<int32_t> takenIds;
};

const uint32_t kVkF7 = 0x76, kVkF8 = 0x77, kVkF9 = 0x78;

TEST_F(SessionTest, TitleAtStartNamesWhatTheSettingsAndTheKeysGive) {
  const struct {
    const char* settingLines;
    bool takeF7;  // another program holds CTRL+ALT+F7 before the start
    const char* title;
    // The capture button names the capture key, registered or not.
    const char* caption = "キャプチャ(ALT+F1)";
  } cases[] = {
      {"", false, "Glimmerdeck"},
      {"AUTO=1\r\n", false, "Glimmerdeck - auto - 0"},
      {"HOTKEY=CTRL+ALT+F7\r\n", true, "Glimmerdeck - CTRL+ALT+F7 unavailable",
       "キャプチャ(CTRL+ALT+F7)"},
      // A key the file names is wanted, and named when taken, with recording off as well.
      {"UNDOKEY=CTRL+ALT+F7\r\n", true, "Glimmerdeck - CTRL+ALT+F7 unavailable"},
      {"AUTO=1\r\nUNDOKEY=CTRL+ALT+F7\r\n", true,
       "Glimmerdeck - auto - 0 - CTRL+ALT+F7 unavailable"},
      {"AUTO=1\r\nHOTKEY=CTRL+ALT+F7\r\nAUTOKEY=CTRL+ALT+F7\r\n", true,
       "Glimmerdeck - auto - 0 - CTRL+ALT+F7 unavailable - CTRL+ALT+F7 used twice",
       "キャプチャ(CTRL+ALT+F7)"},
      // Compared as parsed, not as written; the capture key keeps its combination.
      {"AUTO=1\r\nHOTKEY=CTRL+ALT+F8\r\nUNDOKEY=alt + ctrl + f8\r\n", false,
       "Glimmerdeck - auto - 0 - CTRL+ALT+F8 used twice", "キャプチャ(CTRL+ALT+F8)"},
      {"AUTO=1\r\nUNDOKEY=\r\nAUTOKEY=\r\n", false, "Glimmerdeck - auto - 0"},
      // A trigger rectangle is named only while it is watched: set, and recording on.
      {"AUTO=1\r\n[TRIGGER]\r\nX=10\r\nY=10\r\nW=120\r\nH=32\r\n", false,
       "Glimmerdeck - auto - 0 - trigger"},
      {"[TRIGGER]\r\nX=10\r\nY=10\r\nW=120\r\nH=32\r\n", false, "Glimmerdeck"},
      {"AUTO=1\r\n[TRIGGER]\r\nX=10\r\nY=10\r\nW=0\r\nH=32\r\n", false, "Glimmerdeck - auto - 0"},
      {"AUTO=1\r\nHOTKEY=CTRL+ALT+F7\r\n[TRIGGER]\r\nW=120\r\nH=32\r\n", true,
       "Glimmerdeck - auto - 0 - trigger - CTRL+ALT+F7 unavailable", "キャプチャ(CTRL+ALT+F7)"},
      // Learning the colours from the start says how far it is, after the trigger.
      {"LEARN=1\r\n", false, "Glimmerdeck - colours 0/5"},
      {"LEARN=0\r\n", false, "Glimmerdeck"},
      {"AUTO=1\r\nLEARN=1\r\nHOTKEY=CTRL+ALT+F7\r\n[TRIGGER]\r\nW=120\r\nH=32\r\n", true,
       "Glimmerdeck - auto - 0 - trigger - colours 0/5 - CTRL+ALT+F7 unavailable",
       "キャプチャ(CTRL+ALT+F7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settingLines);
    if (c.takeF7) TakeKey(kModControl | kModAlt, kVkF7);
    Start(c.settingLines);
    EXPECT_EQ(c.title, session.title);
    EXPECT_EQ(session.title != "Glimmerdeck", effects.setTitle);
    EXPECT_EQ(c.caption, SessionCaptureCaption(session, Language::Japanese));
    // The menu item is checked at start when learning is.
    EXPECT_EQ(SessionLearning(session), effects.learningSwitched);
    Stop();
    for (int32_t id : takenIds) HotKeyUnregister(nullptr, id);
    takenIds.clear();
  }
}

TEST_F(SessionTest, KeysOfHandsFreeRecordingAreTakenOnlyWhenAskedFor) {
  const uint32_t kVkF2 = 0x71, kVkF3 = 0x72;
  const struct {
    const char* settingLines;
    bool undoKey;  // ALT+F2 taken by the session
    bool autoKey;  // ALT+F3
  } cases[] = {
      {"", false, false},
      {"AUTO=0\r\n", false, false},
      {"AUTO=1\r\n", true, true},
      {"UNDOKEY=ALT+F2\r\n", true, false},
      {"AUTOKEY=alt+f3\r\n", false, true},
      // Named but invalid: the default combination, since the player asked for a key.
      {"AUTOKEY=ALT+F99\r\n", false, true},
      {"AUTO=1\r\nUNDOKEY=\r\n", false, true},
      {"AUTO=1\r\nUNDOKEY=\r\nAUTOKEY=\r\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settingLines);
    Start(c.settingLines);
    // What another program finds: a key the session did not take is free for it.
    const bool undoFree = HotKeyRegister(nullptr, 0x3100, kModAlt, kVkF2);
    const bool autoFree = HotKeyRegister(nullptr, 0x3101, kModAlt, kVkF3);
    if (undoFree) HotKeyUnregister(nullptr, 0x3100);
    if (autoFree) HotKeyUnregister(nullptr, 0x3101);
    EXPECT_EQ(c.undoKey, !undoFree);
    EXPECT_EQ(c.autoKey, !autoFree);
    // A key not asked for is not named either.
    const bool on = std::string(c.settingLines).find("AUTO=1") != std::string::npos;
    EXPECT_EQ(on ? "Glimmerdeck - auto - 0" : "Glimmerdeck", session.title);
    Stop();
  }
}

TEST_F(SessionTest, HotKeysGiveTheirCommandsOnlyWhenRegistered) {
  // The undo key is switched off and the auto key taken: neither id may do anything, however
  // it arrives (a message posted by another program carries any id).
  TakeKey(kModControl | kModAlt, kVkF9);
  Start("HOTKEY=CTRL+ALT+F8\r\nUNDOKEY=\r\nAUTOKEY=CTRL+ALT+F9\r\n");
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
  TickUntilShown(1, 2);

  SessionHotKeyPressed(session, kCaptureHotKeyId);
  ASSERT_EQ(1u, session.list.pairs.size());
  EXPECT_EQ(1, session.list.pairs[0].upper);
  EXPECT_EQ(2, session.list.pairs[0].lower);

  const int32_t ignored[] = {kUndoHotKeyId, kAutoHotKeyId, 0, 0x2427, -1};
  for (int32_t id : ignored) {
    SessionEffects e = SessionHotKeyPressed(session, id);
    EXPECT_EQ(1u, session.list.pairs.size()) << id;
    EXPECT_FALSE(session.autoCapture.on) << id;
    // A start of the selector (which fails here) would name itself in the title.
    EXPECT_FALSE(e.setTitle || e.message != SessionMessage::None) << id;
  }
}

TEST_F(SessionTest, KeysAndButtonsGiveTheSameCommands) {
  Start("HOTKEY=CTRL+ALT+F7\r\nUNDOKEY=CTRL+ALT+F8\r\nAUTOKEY=CTRL+ALT+F9\r\n");
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kBlue, kRed));
  TickUntilShown(3, 1);

  SessionHotKeyPressed(session, kCaptureHotKeyId);
  SessionRunCommand(session, kCommandCapture);
  EXPECT_EQ("3/1 3/1 ", Codes(session.list));
  SessionHotKeyPressed(session, kUndoHotKeyId);
  EXPECT_EQ("3/1 ", Codes(session.list));
  SessionRunCommand(session, kCommandUndo);
  EXPECT_EQ("", Codes(session.list));
  // An undo of an empty list changes nothing.
  SessionRunCommand(session, kCommandUndo);
  EXPECT_EQ("", Codes(session.list));

  // However it is switched, the window is told to set the menu's check mark.
  EXPECT_FALSE(effects.autoSwitched) << "off at start: nothing to check";
  SessionEffects on = SessionHotKeyPressed(session, kAutoHotKeyId);
  EXPECT_TRUE(session.autoCapture.on);
  EXPECT_TRUE(on.setTitle);
  EXPECT_TRUE(on.autoSwitched);
  EXPECT_EQ("Glimmerdeck - auto - 0", session.title);
  SessionEffects off = SessionRunCommand(session, kCommandSwitchAuto);
  EXPECT_FALSE(session.autoCapture.on);
  EXPECT_TRUE(off.autoSwitched);
  EXPECT_EQ("Glimmerdeck", session.title);
  EXPECT_FALSE(SessionRunCommand(session, kCommandCapture).autoSwitched);

  LetSelectorStart();
  SessionRunCommand(session, kCommandSelectRegion);
  EXPECT_EQ(1, SelectorStartsMade(workDir.path(), 1));
  SessionRunCommand(session, kCommandReset);
  EXPECT_EQ(1, SelectorStartsMade(workDir.path(), 2)) << "a reset started the selector";
}

// The keyboard repeats a held key's key-down, and each repeat arrives as WM_HOTKEY. Each case is
// a sequence of: D the key goes down, U it comes up, P a WM_HOTKEY arrives, T a tick.
TEST_F(SessionTest, AHeldKeyActsOncePerPress) {
  const struct {
    const char* events;
    int actions;
  } cases[] = {
      {"DPPPPPUT", 1},      // the repeats of one press
      {"DPPUTDPPPUT", 2},   // pressed again after a tick saw the key up
      {"DPTTPPTUTDPT", 2},  // held through ticks; the first tick after the release frees it
      {"DPUPDP", 1},        // a repeat handled late and a press before any tick: both repeats
      // Released and pressed again between two ticks (a few tens of ms): taken for a repeat. The
      // worst is a press to make again, never an extra undo, which loses a pair for good.
      {"DPUDPT", 1},
      {"DPUDPTUTDP", 2},  // ... and the press after that acts again
      {"PTP", 2},         // a message with its key never seen down: each acts, as before
  };
  // The keys alone, without their modifiers, are held: no hot key is pressed by holding them.
  const struct {
    const char* name;
    int32_t id;
    uint32_t virtualKey;
    int (*observed)(const CaptureSession&);  // changes at each action
  } keys[] = {
      {"HOTKEY", kCaptureHotKeyId, kVkF7,
       [](const CaptureSession& s) { return static_cast<int>(s.list.pairs.size()); }},
      {"UNDOKEY", kUndoHotKeyId, kVkF8,
       [](const CaptureSession& s) { return static_cast<int>(s.list.pairs.size()); }},
      {"AUTOKEY", kAutoHotKeyId, kVkF9,
       [](const CaptureSession& s) { return s.autoCapture.on ? 1 : 0; }},
  };
  Start("HOTKEY=CTRL+ALT+F7\r\nUNDOKEY=CTRL+ALT+F8\r\nAUTOKEY=CTRL+ALT+F9\r\n");
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kBlue, kRed));
  TickUntilShown(3, 1);
  for (const auto& key : keys) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(key.name) + " " + c.events);
      // Enough pairs for every undo, hands-free recording off, the key up and seen up.
      SessionRunCommand(session, kCommandReset);
      if (session.autoCapture.on) SessionRunCommand(session, kCommandSwitchAuto);
      for (int i = 0; i < 8; ++i) SessionRunCommand(session, kCommandCapture);
      Tick();
      int actions = 0;
      for (const char* e = c.events; *e; ++e) {
        const int before = key.observed(session);
        if (*e == 'D') HoldKey(key.virtualKey);
        if (*e == 'U') ReleaseKey(key.virtualKey);
        if (*e == 'P') SessionHotKeyPressed(session, key.id);
        if (*e == 'T') Tick();
        if (key.observed(session) != before) ++actions;
      }
      ReleaseKey(key.virtualKey);
      EXPECT_EQ(c.actions, actions);
    }
  }
}

TEST_F(SessionTest, ACaptureOrAnUndoTellsHandsFreeRecording) {
  // Recording on from the start over an empty box: the pair that appears is recorded once, by
  // the capture key or by itself, never both.
  Start("AUTO=1\r\n");
  EXPECT_TRUE(effects.autoSwitched) << "on at start: the menu item is checked";
  ScopedScreenPicture empty(kLeft, kTop, 50, 100, std::vector<ColorValue>(50 * 100, 0));
  for (int i = 0; i < 10; ++i) Tick();
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kRed, kBlue));
  TickUntilShown(1, 3);
  SessionRunCommand(session, kCommandCapture);
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ("1/3 ", Codes(session.list));
  EXPECT_EQ("Glimmerdeck - auto - 1", session.title);

  // After an undo the pair still on display is not recorded again.
  SessionRunCommand(session, kCommandUndo);
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ("", Codes(session.list));
  EXPECT_EQ("Glimmerdeck - auto - 0", session.title);
}

TEST_F(SessionTest, ATickAsksForARepaintOnlyWhenThePictureChanged) {
  Start("");
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kGreen, kBlue));
  TickUntilShown(2, 3);
  const ClientRect picture = {0, kBackBufferTop, kClientWidth, kClientHeight};
  const ClientRect whole = {0, 0, kClientWidth, kClientHeight};
  auto IsPicture = [&](const ClientRect& r) {
    return r.left == picture.left && r.top == picture.top && r.right == picture.right &&
           r.bottom == picture.bottom;
  };

  // Nothing painted yet: the picture is due, and stays due until a whole paint.
  EXPECT_TRUE(IsPicture(Tick().repaint));
  const ClientRect part = {0, 0, 100, 60};
  ClientRect copied = SessionPaint(session, kClientWidth, kClientHeight, part);
  EXPECT_EQ(0, copied.left);
  EXPECT_EQ(kBackBufferTop, copied.top);
  EXPECT_EQ(100, copied.right);
  EXPECT_EQ(60, copied.bottom);
  EXPECT_TRUE(IsPicture(Tick().repaint)) << "a partial paint ended the repaints";

  copied = SessionPaint(session, kClientWidth, kClientHeight, whole);
  EXPECT_TRUE(IsPicture(copied));
  EXPECT_TRUE(IsEmptyRect(Tick().repaint));
  EXPECT_TRUE(IsEmptyRect(Tick().repaint));

  // A capture changes the strip and the views; a resize changes the picture's size.
  SessionRunCommand(session, kCommandCapture);
  EXPECT_TRUE(IsPicture(Tick().repaint));
  SessionPaint(session, kClientWidth, kClientHeight, whole);
  EXPECT_TRUE(IsEmptyRect(Tick().repaint));
  EXPECT_FALSE(IsEmptyRect(Tick(kClientWidth + 10).repaint));

  // An update region under the buttons alone copies nothing.
  EXPECT_TRUE(IsEmptyRect(SessionPaint(session, kClientWidth, kClientHeight, {0, 0, 300, 20})));
}

// Once a whole paint is shown, a box that changes alone redraws the capture view alone, and
// what that leaves in the back buffer is what composing the whole picture would give.
TEST_F(SessionTest, AChangeOfTheBoxAloneRedrawsOnlyTheViewsThatChanged) {
  Start("");
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kGreen, kBlue));
  TickUntilShown(2, 3);
  const ClientRect whole = {0, 0, kClientWidth, kClientHeight};
  const ClientRect captureView = {ViewLeft(0, kViewWidth), kBackBufferTop + kViewGap,
                                  ViewLeft(0, kViewWidth) + kViewWidth,
                                  kBackBufferTop + kViewGap + kViewHeight};
  auto Same = [](const ClientRect& a, const ClientRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  std::unique_ptr<ScopedScreenPicture> other;
  auto ShowOther = [&](ColorValue upper, ColorId upperId) {
    other.reset(new ScopedScreenPicture(kLeft, kTop, 50, 100, CellsPicture(upper, kBlue)));
    TickUntilShown(upperId, 3);
  };
  ImageBuffer expected;
  CreateImageBuffer(expected, kBackBufferWidth, kBackBufferHeight, DesktopWindow());
  auto BackBufferIsWhole = [&]() {
    ComposeBackBuffer(
        expected,
        {&session.picture.captureBuffer, &session.picture.hueView, &session.picture.classView},
        kClientWidth, kClientHeight, session.list);
    for (int32_t y = 0; y < kClientHeight - kBackBufferTop; ++y)
      for (int32_t x = 0; x < kClientWidth; ++x)
        if (SurfaceGetPixel(session.picture.backBuffer.dc, x, y) !=
            SurfaceGetPixel(expected.dc, x, y))
          return ::testing::AssertionFailure() << "differs at " << x << ", " << y;
    return ::testing::AssertionSuccess();
  };

  SessionRunCommand(session, kCommandCapture);
  SessionPaint(session, kClientWidth, kClientHeight, whole);
  ASSERT_TRUE(IsEmptyRect(Tick().repaint));

  ShowOther(kRed, 1);
  const ClientRect due = Tick().repaint;
  EXPECT_TRUE(Same(captureView, due))
      << due.left << " " << due.top << " " << due.right << " " << due.bottom;
  EXPECT_TRUE(Same(captureView, SessionPaint(session, kClientWidth, kClientHeight, due)));
  EXPECT_TRUE(IsEmptyRect(Tick().repaint)) << "showing the changed view ended no repaint";
  EXPECT_TRUE(BackBufferIsWhole());

  // A recognition changes the list and the other views: the whole picture again.
  SessionRunCommand(session, kCommandCapture);
  EXPECT_TRUE(Same(PictureOf(kClientWidth, kClientHeight), Tick().repaint));
  SessionPaint(session, kClientWidth, kClientHeight, whole);
  EXPECT_TRUE(BackBufferIsWhole());

  // A paint of part of the changed view leaves the rest of it old: the whole picture is due.
  ShowOther(kGreen, 2);
  SessionPaint(session, kClientWidth, kClientHeight,
               {captureView.left, captureView.top, captureView.right, captureView.top + 10});
  EXPECT_TRUE(Same(PictureOf(kClientWidth, kClientHeight), Tick().repaint));
  SessionPaint(session, kClientWidth, kClientHeight, whole);
  EXPECT_TRUE(IsEmptyRect(Tick().repaint));
  EXPECT_TRUE(BackBufferIsWhole());
}

TEST_F(SessionTest, ResetEndsTheHistoryListAndTheNextCaptureStartsANewOne) {
  Start("");
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
  TickUntilShown(1, 2);
  SessionRunCommand(session, kCommandCapture);
  SessionRunCommand(session, kCommandCapture);
  SessionRunCommand(session, kCommandReset);
  EXPECT_EQ("", Codes(session.list));
  SessionRunCommand(session, kCommandCapture);

  const std::string text = HistoryText();
  const size_t first = text.find('\n');
  ASSERT_NE(std::string::npos, first) << text;
  const std::string code = PairCode(2, 1);
  EXPECT_NE(std::string::npos, text.find("?_" + code + code + "\r\n")) << text;
  EXPECT_EQ(text.size(), text.find('\n', first + 1) + 1) << "two lines: " << text;
  EXPECT_NE(std::string::npos, text.find("?_" + code + "\r\n", first)) << text;
}

TEST_F(SessionTest, ATickWritesWhatDidNotReachTheHistoryAndTheTitleSaysSoMeanwhile) {
  Start("");
  session.history.clock = ClockPastEveryRetryWait;
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
  // A folder in the file's place: no write can succeed.
  CaptureNotOnDisk();
  Tick();
  EXPECT_EQ("Glimmerdeck - history not saved", session.title);

  std::filesystem::remove(workDir.path() / "history.txt");
  const SessionEffects after = Tick();
  EXPECT_TRUE(after.setTitle);
  EXPECT_EQ("Glimmerdeck", session.title);
  EXPECT_NE(std::string::npos, HistoryText().find("?_" + std::string(PairCode(2, 1)) + "\r\n"))
      << HistoryText();
}

// A game whose colours sit away from the references: red 357, orange 30 (the defaults read it
// as red), green 137, blue 202, purple 295, each one flat colour of that hue.
const ColorValue kGameRed = MakeColor(255, 0, 13);
const ColorValue kGameOrange = MakeColor(255, 128, 0);
const ColorValue kGameGreen = MakeColor(0, 255, 72);
const ColorValue kGameBlue = MakeColor(0, 161, 255);
const ColorValue kGamePurple = MakeColor(234, 0, 255);
const std::string kLearnedColor =
    "[COLOR]\r\nRED=357\r\nGREEN=137\r\nBLUE=202\r\nYELLOW=30\r\nPURPLE=295\r\n";

// The address part of the list "u/l u/l ...", as history.txt holds it.
std::string AddressOf(const std::string& codes) {
  std::string address = "?_";
  for (size_t at = 0; at + 3 <= codes.size(); at += 4)
    address += PairCode(codes[at + 2] - '0', codes[at] - '0');
  return address;
}

// The orange game pair by pair while learning, with the list and the title after each: a colour
// is known from its third cell, orange alone is red until a red is known, and then every pair
// recorded so far is decided again.
struct LearnedStep {
  ColorValue upper;
  ColorValue lower;
  const char* codes;
  const char* title;
};
const LearnedStep kOrangeGame[] = {
    {kGameOrange, kGameGreen, "1/2 ", "Glimmerdeck - colours 0/5"},
    {kGameOrange, kGameBlue, "1/2 1/3 ", "Glimmerdeck - colours 0/5"},
    {kGameOrange, kGamePurple, "1/2 1/3 1/5 ", "Glimmerdeck - colours 1/5"},
    {kGameRed, kGameGreen, "1/2 1/3 1/5 1/2 ", "Glimmerdeck - colours 1/5"},
    {kGameRed, kGameGreen, "1/2 1/3 1/5 1/2 1/2 ", "Glimmerdeck - colours 2/5"},
    {kGameRed, kGameBlue, "4/2 4/3 4/5 1/2 1/2 1/3 ", "Glimmerdeck - colours 3/5"},
    {kGameGreen, kGameBlue, "4/2 4/3 4/5 1/2 1/2 1/3 2/3 ", "Glimmerdeck - colours 4/5"},
    {kGamePurple, kGamePurple, "4/2 4/3 4/5 1/2 1/2 1/3 2/3 5/5 ", "Glimmerdeck"},
};

TEST_F(SessionTest, LearningDecidesEveryLearnedPairAgainAndEndsInColour) {
  Start("LEARN=1\r\n");
  for (const LearnedStep& step : kOrangeGame) {
    SCOPED_TRACE(step.codes);
    const SessionEffects after = CaptureShown(step.upper, step.lower);
    EXPECT_EQ(step.codes, Codes(session.list));
    EXPECT_EQ(step.title, session.title);
    // The list's one line always shows the latest decision.
    const std::string text = HistoryText();
    EXPECT_EQ(text.size(), text.find('\n') + 1) << text;
    EXPECT_NE(std::string::npos, text.find(AddressOf(step.codes) + "\r\n")) << text;
    EXPECT_EQ(!SessionLearning(session), after.learningSwitched);
  }
  EXPECT_EQ(SettingFile("LEARN=0\r\n") + kLearnedColor, SettingText());

  // From now on COLOR's rule on the learned hues, and no more learning at the next start.
  CaptureShown(kGameOrange, kGameRed);
  EXPECT_EQ("4/1 ", Codes(session.list).substr(Codes(session.list).size() - 4));
  EndSession(session);
  session = CaptureSession();
  effects = StartSession(session, ClipboardOwnerWindow(), DesktopWindow());
  EXPECT_FALSE(SessionLearning(session));
  EXPECT_EQ("Glimmerdeck", session.title);
  CaptureShown(kGameOrange, kGamePurple);
  EXPECT_EQ("4/5 ", Codes(session.list));
}

TEST_F(SessionTest, TheMenuItemLearnsTheColoursOfTheFollowingPairsUntilChosenAgain) {
  Start("");
  CaptureShown(kGameOrange, kGameOrange);  // before learning: stays as it was decided
  SessionEffects chosen = SessionRunCommand(session, kCommandSwitchLearning);
  EXPECT_TRUE(chosen.learningSwitched);
  EXPECT_TRUE(SessionLearning(session));
  EXPECT_EQ("Glimmerdeck - colours 0/5", session.title);
  // With fewer than two colours known, choosing it again goes on learning.
  EXPECT_TRUE(SessionRunCommand(session, kCommandSwitchLearning).learningSwitched);
  EXPECT_TRUE(SessionLearning(session));

  for (int i = 0; i < 3; ++i) CaptureShown(kGameOrange, kGameGreen);
  EXPECT_EQ("Glimmerdeck - colours 2/5", session.title);
  // An undone pair's cells no longer count.
  SessionRunCommand(session, kCommandUndo);
  EXPECT_EQ("1/1 1/2 1/2 ", Codes(session.list));
  EXPECT_EQ("Glimmerdeck - colours 0/5", session.title);
  CaptureShown(kGameOrange, kGameGreen);
  EXPECT_EQ("Glimmerdeck - colours 2/5", session.title);

  chosen = SessionRunCommand(session, kCommandSwitchLearning);
  EXPECT_TRUE(chosen.learningSwitched);
  EXPECT_FALSE(SessionLearning(session));
  EXPECT_EQ("Glimmerdeck", session.title);
  // Orange seen alone is red; the colours not learned keep their references; no LEARN added.
  EXPECT_EQ(SettingFile("") +
                "[COLOR]\r\nRED=30\r\nGREEN=137\r\nBLUE=216\r\nYELLOW=72\r\n"
                "PURPLE=288\r\n",
            SettingText());
  EXPECT_EQ("1/1 1/2 1/2 1/2 ", Codes(session.list));
}

TEST_F(SessionTest, LearnedColoursThatCannotBeSavedAreSaidAndSavedAtALaterCapture) {
  Start("LEARN=1\r\n");
  const std::filesystem::path file = workDir.path() / "setting.ini";
  const std::string before = SettingText();
  std::filesystem::permissions(file,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  for (const LearnedStep& step : kOrangeGame) CaptureShown(step.upper, step.lower);
  EXPECT_EQ("Glimmerdeck - colours not saved", session.title);
  EXPECT_FALSE(SessionLearning(session));
  EXPECT_EQ(before, SettingText());
  // Still read-only: said again, and the learned hues stay in use.
  CaptureShown(kGameOrange, kGameRed);
  EXPECT_EQ("Glimmerdeck - colours not saved", session.title);
  EXPECT_EQ(before, SettingText());

  std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  const SessionEffects saved = CaptureShown(kGameOrange, kGameRed);
  EXPECT_TRUE(saved.setTitle);
  EXPECT_EQ("Glimmerdeck", session.title);
  EXPECT_EQ(SettingFile("LEARN=0\r\n") + kLearnedColor, SettingText());
  EXPECT_EQ("4/2 4/3 4/5 1/2 1/2 1/3 2/3 5/5 4/1 4/1 ", Codes(session.list));
}

// Hands-free recording while learning: when a pair's cells make the matching move, the pair on
// display is the one just recorded under its new name, not a new pair.
TEST_F(SessionTest, HandsFreeRecordingFollowsTheMatchingWhileLearning) {
  Start("AUTO=1\r\nLEARN=1\r\n");
  ScopedScreenPicture empty(kLeft, kTop, 50, 100, std::vector<ColorValue>(50 * 100, 0));
  TickUntilCopied(0, 0);
  const struct {
    ColorValue upper, lower;
    const char* codes;
  } pairs[] = {
      {kGameRed, kGameGreen, "1/2 "},
      {kGameRed, kGameGreen, "1/2 1/2 "},
      {kGameOrange, kGameBlue, "1/2 1/2 1/3 "},
      {kGameOrange, kGameBlue, "1/2 1/2 1/3 1/3 "},
      // Red and orange are known now: orange is yellow, this pair included.
      {kGameOrange, kGameRed, "1/2 1/2 4/3 4/3 4/1 "},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.codes);
    // Each after an empty box, recorded once it has held still.
    {
      ScopedScreenPicture gap(kLeft, kTop, 50, 100, std::vector<ColorValue>(50 * 100, 0));
      TickUntilCopied(0, 0);
      for (int i = 0; i < 3; ++i) Tick();
    }
    ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(p.upper, p.lower));
    TickUntilCopied(p.upper, p.lower);
    const size_t before = session.list.pairs.size();
    for (int i = 0; i < 40 && session.list.pairs.size() == before; ++i) Tick();
    // Held on long after its settle time with a glint in its corner coming and going, so that
    // the picture is looked at again: never taken again.
    std::vector<ColorValue> glinting = CellsPicture(p.upper, p.lower);
    glinting[0] = MakeColor(250, 250, 250);
    for (int round = 0; round < 3; ++round) {
      ScopedScreenPicture glint(kLeft, kTop, 50, 100, glinting);
      TickUntilCornerIs(glinting[0]);
      for (int i = 0; i < 10; ++i) Tick();
      HideScreenPicture(glint.picture);
      glint.picture = nullptr;
      TickUntilCornerIs(p.upper);
      for (int i = 0; i < 10; ++i) Tick();
    }
    EXPECT_EQ(p.codes, Codes(session.list));
  }
  EXPECT_EQ("Glimmerdeck - auto - 5 - colours 2/5", session.title);
}

// Not learning, a palette the references do not fit is said until RESET.
TEST_F(SessionTest, APaletteTheReferencesDoNotFitIsSaidUntilReset) {
  const struct {
    const char* name;
    std::vector<ColorValue> cells;  // upper, lower, upper, lower...
    const char* title;
  } cases[] = {
      {"the references' own colours",
       {kRed, MakeColor(0, 255, 102), kBlue, MakeColor(0, 102, 255), MakeColor(204, 255, 0),
        MakeColor(204, 0, 255), kRed, kRed, MakeColor(0, 255, 102), MakeColor(0, 102, 255)},
       "Glimmerdeck"},
      {"orange read as red as often as red",
       {kGameRed, kGameOrange, kGameOrange, kGameRed, kGameRed, kGameOrange},
       "Glimmerdeck - colours uncertain"},
      // Orange alone and only twice: not yet two colours, and 30 is not near the boundary.
      {"orange twice", {kGameOrange, kGameGreen, kGameOrange, kGameBlue}, "Glimmerdeck"},
      {"once, near where red and yellow meet",
       {MakeColor(255, 140, 0), kGameGreen},
       "Glimmerdeck - colours uncertain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("");
    for (size_t i = 0; i + 1 < c.cells.size(); i += 2) CaptureShown(c.cells[i], c.cells[i + 1]);
    EXPECT_EQ(c.title, session.title);
    SessionRunCommand(session, kCommandReset);
    EXPECT_EQ("Glimmerdeck", session.title);
    Stop();
  }
}

// The selector closes first, so that its last rectangle and its save are done before the
// capture tool writes for the last time and quits.
TEST_F(SessionTest, ClosingClosesTheSelectorFirstAndThenWritesWhatIsNotOnDisk) {
  Start("");
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
  CaptureNotOnDisk();
  std::filesystem::remove(workDir.path() / "history.txt");

  ShowSelectorWindow(true);
  bool writtenBeforeTheSelectorClosed = true;
  WhenSelectorCloses([&] {
    writtenBeforeTheSelectorClosed = std::filesystem::exists(workDir.path() / "history.txt");
  });
  SessionClose(session);
  WhenSelectorCloses(nullptr);
  EXPECT_EQ(1, TakeSelectorMail().closes);
  EXPECT_FALSE(writtenBeforeTheSelectorClosed);
  EXPECT_NE(std::string::npos, HistoryText().find("?_" + std::string(PairCode(2, 1)) + "\r\n"))
      << HistoryText();
}

// The system's session ends: the process may be ended without a WM_DESTROY, so what is not on
// disk is written now. A session end that was called off writes nothing.
TEST_F(SessionTest, TheSystemSessionEndingWritesWhatIsNotOnDisk) {
  for (const bool ending : {false, true}) {
    SCOPED_TRACE(ending ? "ending" : "called off");
    Start("");
    ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
    CaptureNotOnDisk();
    std::filesystem::remove(workDir.path() / "history.txt");
    SessionEnding(session, ending);
    EXPECT_EQ(ending, std::filesystem::exists(workDir.path() / "history.txt"));
    if (ending) {
      EXPECT_NE(std::string::npos, HistoryText().find("?_" + std::string(PairCode(2, 1)) + "\r\n"))
          << HistoryText();
    }
    Stop();
    std::filesystem::remove(workDir.path() / "history.txt");
  }
}

// What could not be written is tried once more at the close and at the system's session end:
// a list that never reached history.txt (a folder in its place) and learned colours setting.ini
// would not take (read-only). Written then, nothing is said; still not, the close names each.
TEST_F(SessionTest, TheCloseAndTheSessionEndTryOnceMoreAndTheCloseSaysWhatWasLost) {
  enum class Left { Nothing, StillBlocked, FreeAgain };
  const struct {
    const char* name;
    Left history;
    Left colors;
    std::vector<SessionMessage> lost;  // at the close
  } cases[] = {
      {"nothing left", Left::Nothing, Left::Nothing, {}},
      {"history still blocked",
       Left::StillBlocked,
       Left::Nothing,
       {SessionMessage::HistoryNotSaved}},
      {"history free again", Left::FreeAgain, Left::Nothing, {}},
      {"colours still read-only",
       Left::Nothing,
       Left::StillBlocked,
       {SessionMessage::ColorsNotSaved}},
      {"colours writable again", Left::Nothing, Left::FreeAgain, {}},
      {"both still blocked",
       Left::StillBlocked,
       Left::StillBlocked,
       {SessionMessage::HistoryNotSaved, SessionMessage::ColorsNotSaved}},
  };
  const std::filesystem::path history = workDir.path() / "history.txt";
  const std::filesystem::path setting = workDir.path() / "setting.ini";
  const auto writable = [&](bool can) {
    std::filesystem::permissions(
        setting, std::filesystem::perms::owner_write,
        can ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove);
  };
  for (const auto& c : cases) {
    for (const bool atClose : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (atClose ? ", close" : ", session end"));
      Start(c.colors == Left::Nothing ? "" : "LEARN=1\r\n");
      if (c.colors != Left::Nothing) {
        writable(false);
        for (const LearnedStep& step : kOrangeGame) CaptureShown(step.upper, step.lower);
        ASSERT_EQ("Glimmerdeck - colours not saved", session.title);
      }
      ScopedScreenPicture shown(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
      if (c.history == Left::Nothing) {
        TickUntilShown(1, 2);
        SessionRunCommand(session, kCommandCapture);
      } else {
        std::filesystem::remove(history);  // what the colours' captures wrote
        CaptureNotOnDisk();
      }
      // Freed after the last capture, which would have written them.
      if (c.history == Left::FreeAgain) std::filesystem::remove(history);
      if (c.colors == Left::FreeAgain) writable(true);

      if (atClose) {
        EXPECT_EQ(c.lost, SessionClose(session));
      } else {
        SessionEnding(session, true);
      }
      EXPECT_EQ(c.history != Left::StillBlocked, std::filesystem::is_regular_file(history));
      if (c.colors != Left::Nothing) {
        EXPECT_EQ(c.colors == Left::FreeAgain,
                  SettingText().find(kLearnedColor) != std::string::npos)
            << SettingText();
        writable(true);
      }
      Stop();
      std::filesystem::remove_all(history);
    }
  }
}

// EndSession gives back what StartSession made, the image buffers too: a test starts sessions
// one after another.
TEST_F(SessionTest, EndingTheSessionGivesItsBuffersBack) {
  Start("");
  EndSession(session);
  started = false;
  for (const ImageBuffer* buffer :
       {&session.picture.backBuffer, &session.picture.captureBuffer, &session.picture.hueView,
        &session.picture.classView, &session.triggerBuffer}) {
    EXPECT_EQ(nullptr, buffer->dc);
    EXPECT_EQ(nullptr, buffer->bits);
  }
}

// Whether the region's slot was taken by another Glimmerdeck before the start.
struct SlotCase {
  const char* name;
  bool slotTaken;
};
const SlotCase kSlotCases[] = {{"alone", false}, {"beside another Glimmerdeck", true}};

// The region's slot is this Glimmerdeck's, or another's (a second Glimmerdeck). Whoever has it
// asks the selector for its whole rectangle as it gets it, and closes the selector at the end;
// one without says so, and takes the slot over once the other has gone.
TEST_F(SessionTest, OnlyTheGlimmerdeckWithTheRegionSlotAsksForTheRectangleAndClosesTheSelector) {
  for (const SlotCase& c : kSlotCases) {
    SCOPED_TRACE(c.name);
    MailslotHandle other = c.slotTaken ? CreateRegionMailslot() : nullptr;
    ShowSelectorWindow(true);
    Start("INTERVAL=50\r\n");
    EXPECT_EQ(c.slotTaken ? 0 : 1, TakeSelectorMail().regionRequests);
    EXPECT_EQ(c.slotTaken ? "Glimmerdeck - no region link" : "Glimmerdeck", session.title);
    SessionClose(session);
    EXPECT_EQ(c.slotTaken ? 0 : 1, TakeSelectorMail().closes);
    ShowSelectorWindow(true);
    int requests = 0;
    for (int i = 0; i < 3 * kSlotPollMilliseconds / 50; ++i) {
      Tick();
      requests += TakeSelectorMail().regionRequests;
    }
    EXPECT_EQ(0, requests) << "asked again with nothing new";
    if (c.slotTaken) {
      // The other one has gone: the slot is ours by the next poll, and the selector is asked.
      MailslotClose(other);
      for (int i = 0; i <= kSlotPollMilliseconds / 50; ++i) {
        const SessionEffects tick = Tick();
        const int32_t asked = TakeSelectorMail().regionRequests;
        requests += asked;
        EXPECT_EQ(asked == 1, tick.setTitle);
      }
      EXPECT_EQ(1, requests);
      EXPECT_EQ("Glimmerdeck", session.title);
      SessionClose(session);
      EXPECT_EQ(1, TakeSelectorMail().closes);
      ASSERT_TRUE(SendRegionMessage({kLeft + 100, kTop, 60, 120}, 1));
      SessionRegionSent(session);
      Tick();
      EXPECT_EQ(60, session.settings.region.w) << "the slot taken over is read";
      ASSERT_TRUE(SendTriggerMessage({400, 250, 80, 60}));
      SessionRegionSent(session);
      Tick();
      EXPECT_EQ(400, session.settings.trigger.x) << "and so is the trigger's";
    }
    Stop();
  }
}

// A selector that could not be started is named in the title until one could, and the request
// that wanted it is given up rather than waited for.
TEST_F(SessionTest, ASelectorThatCouldNotBeStartedIsNamedAndNotWaitedFor) {
  Start("");
  const SessionEffects failed = SessionRunCommand(session, kCommandSetTrigger);
  EXPECT_TRUE(failed.setTitle);
  EXPECT_EQ("Glimmerdeck - selector not started", session.title);
  ShowSelectorWindow(true);
  Tick();
  EXPECT_TRUE(TakeSelectorMail().triggerFrames.empty()) << "the request was given up";
  ShowSelectorWindow(false);
  LetSelectorStart();
  const SessionEffects started = SessionRunCommand(session, kCommandSelectRegion);
  EXPECT_EQ(1, SelectorStartsMade(workDir.path(), 1));
  EXPECT_TRUE(started.setTitle);
  EXPECT_EQ("Glimmerdeck", session.title);
}

// A selector started must show its window within a few seconds, as the ticks' times measure
// them, however often they come: one that finds another's name taken goes at once, and the title
// then says the selector was not started.
TEST_F(SessionTest, AStartedSelectorThatNeverShowsIsNamedAfterAFewSeconds) {
  for (const int32_t interval : {50, 1000}) {
    SCOPED_TRACE(interval);
    Start("INTERVAL=" + std::to_string(interval) + "\r\n");
    LetSelectorStart();
    SessionRunCommand(session, kCommandSelectRegion);
    EXPECT_EQ("Glimmerdeck", session.title);
    Tick();
    const int64_t firstTickMs = clockMs;
    for (int i = 0; i < 1000 && session.title == "Glimmerdeck"; ++i) Tick();
    EXPECT_EQ("Glimmerdeck - selector not started", session.title);
    EXPECT_GE(clockMs - firstTickMs, kSelectorShowWait);
    EXPECT_LT(clockMs - firstTickMs, kSelectorShowWait + interval);
    // The next start that succeeds takes the word back at once.
    EXPECT_TRUE(SessionRunCommand(session, kCommandSelectRegion).setTitle);
    EXPECT_EQ("Glimmerdeck", session.title);
    Stop();
  }
  // Ticks held up (a busy machine) count by their times, not their number.
  Start("INTERVAL=50\r\n");
  LetSelectorStart();
  SessionRunCommand(session, kCommandSelectRegion);
  Tick();
  clockMs += kSelectorShowWait - 1 - session.settings.interval;
  Tick();
  EXPECT_EQ("Glimmerdeck", session.title);
  EXPECT_TRUE(Tick().setTitle);
  EXPECT_EQ("Glimmerdeck - selector not started", session.title);
  // One that shows later all the same is heard from by the poll, and is told our window.
  ShowSelectorWindow(true);
  TakeSelectorMail();
  ASSERT_TRUE(SendRegionMessage({kLeft + 200, kTop, 50, 100}, 0));
  for (int i = 0; i < 3 * kSlotPollMilliseconds / 50 && session.settings.region.x == kLeft; ++i)
    Tick();
  EXPECT_EQ(kLeft + 200, session.settings.region.x);
  EXPECT_EQ("Glimmerdeck", session.title);
  EXPECT_EQ(std::vector<NativeWindow>{session.window}, TakeSelectorMail().requestWindows);
}

// A selector whose window shows in time is not named; the Glimmerdeck with the region's slot
// tells it its window, so that the selector announces to this one.
TEST_F(SessionTest, AStartedSelectorThatShowsIsToldOurWindowByTheGlimmerdeckWithTheSlot) {
  for (const SlotCase& c : kSlotCases) {
    SCOPED_TRACE(c.name);
    MailslotHandle other = c.slotTaken ? CreateRegionMailslot() : nullptr;
    Start("INTERVAL=50\r\n");
    const std::string title = session.title;
    LetSelectorStart();
    SessionRunCommand(session, kCommandSelectRegion);
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_TRUE(TakeSelectorMail().requestWindows.empty()) << "told before it showed";
    ShowSelectorWindow(true);
    Tick();
    EXPECT_EQ(c.slotTaken ? std::vector<NativeWindow>() : std::vector<NativeWindow>{session.window},
              TakeSelectorMail().requestWindows);
    for (int64_t i = 0; i < 2 * kSelectorShowWait / 50; ++i) Tick();
    EXPECT_EQ(title, session.title);
    EXPECT_TRUE(TakeSelectorMail().requestWindows.empty()) << "told again";
    Stop();
    MailslotClose(other);
  }
}

// An announcement goes to one Glimmerdeck, which may be one without the region's slot: that
// one has nothing to read, and leaves making the slots to its poll rather than making them
// on every announcement.
TEST_F(SessionTest, AGlimmerdeckWithoutTheSlotLeavesAnnouncementsToItsPoll) {
  MailslotHandle other = CreateRegionMailslot();
  ShowSelectorWindow(true);
  Start("INTERVAL=50\r\n");
  const int32_t pollTicks = kSlotPollMilliseconds / 50;
  Tick();
  ASSERT_EQ("Glimmerdeck - no region link", session.title);
  MailslotClose(other);
  int32_t ticks = 0;
  while (session.title != "Glimmerdeck" && ticks < 3 * pollTicks) {
    SessionRegionSent(session);
    Tick();
    ++ticks;
  }
  EXPECT_EQ(pollTicks, ticks) << "ticks until the slot was taken over";
  EXPECT_EQ(std::vector<NativeWindow>{session.window}, TakeSelectorMail().requestWindows)
      << "the slot taken over names our window";
}

// The Glimmerdeck with the slot names its window as it asks for the whole rectangle; messages
// that come unannounced are from a selector that does not know it, which is told again.
TEST_F(SessionTest, ASelectorThatDoesNotAnnounceToUsIsToldOurWindow) {
  ShowSelectorWindow(true);
  Start("INTERVAL=50\r\n");
  EXPECT_EQ(std::vector<NativeWindow>{session.window}, TakeSelectorMail().requestWindows);
  Tick();
  ASSERT_TRUE(SendRegionMessage({kLeft + 200, kTop, 50, 100}, 0));
  for (int i = 0; i < 3 * kSlotPollMilliseconds / 50 && session.settings.region.x == kLeft; ++i)
    Tick();
  EXPECT_EQ(kLeft + 200, session.settings.region.x);
  EXPECT_EQ(std::vector<NativeWindow>{session.window}, TakeSelectorMail().requestWindows);
  // Announced from then on: nothing more to tell.
  ASSERT_TRUE(SendRegionMessage({kLeft + 100, kTop, 50, 100}, 0));
  SessionRegionSent(session);
  Tick();
  EXPECT_EQ(kLeft + 100, session.settings.region.x);
  Tick();
  EXPECT_TRUE(TakeSelectorMail().requestWindows.empty());
}

TEST_F(SessionTest, CopyingTheAddressSaysWhetherItReachedTheClipboard) {
  Start("HOST=example.org\r\n");
  SessionEffects copied = SessionRunCommand(session, kCommandCopyAddress);
  EXPECT_EQ(SessionMessage::AddressCopied, copied.message);
  EXPECT_EQ("http://example.org/simu/ps.html?_", ClipboardText());

  ASSERT_TRUE(HoldClipboardElsewhere());
  SessionEffects held = SessionRunCommand(session, kCommandCopyAddress);
  ReleaseClipboardElsewhere();
  EXPECT_EQ(SessionMessage::AddressNotCopied, held.message);
}

TEST_F(SessionTest, ATickFollowsTheRegionTheSelectorSends) {
  Start("");
  ScopedScreenPicture first(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
  ScopedScreenPicture second(kLeft + 100, kTop, 50, 100, CellsPicture(kBlue, kBlue));
  TickUntilShown(1, 2);
  // As the selector does: the message, then its announcement to the window.
  ASSERT_TRUE(SendRegionMessage({kLeft + 100, kTop, 50, 100}, 0));
  SessionRegionSent(session);
  Tick();
  EXPECT_EQ(kLeft + 100, session.settings.region.x);
  TickUntilShown(3, 3);
}

// Another program may write to the slot without a word to the window. Its first message waits
// for the poll; from then on the slot is read on every tick, as it would be for any writer.
TEST_F(SessionTest, AMessageNobodyAnnouncedIsReadByThePollAndLaterOnesAtOnce) {
  Start("INTERVAL=50\r\n");
  ASSERT_EQ(50, session.settings.interval);
  const int32_t pollTicks = kSlotPollMilliseconds / 50;
  Tick();  // the first tick reads whatever waits
  ASSERT_TRUE(SendRegionMessage({kLeft + 200, kTop, 50, 100}, 0));
  int32_t ticks = 0;
  while (session.settings.region.x != kLeft + 200 && ticks < 3 * pollTicks) {
    Tick();
    ++ticks;
  }
  EXPECT_EQ(pollTicks, ticks) << "ticks until the unannounced message was read";

  ASSERT_TRUE(SendRegionMessage({kLeft + 300, kTop, 50, 100}, 0));
  Tick();
  EXPECT_EQ(kLeft + 300, session.settings.region.x);
}

// The field's entry rows beside the box: dark ground, or with a red cell entering.
const int32_t kTriggerLeft = kLeft + 100, kTriggerTop = kTop, kTriggerW = 120, kTriggerH = 32;
std::vector<ColorValue> FieldPicture(bool entering) {
  std::vector<ColorValue> pixels(kTriggerW * kTriggerH, MakeColor(20, 18, 30));
  for (int32_t y = 0; entering && y < kTriggerH; ++y)
    for (int32_t x = 40; x < 60; ++x) pixels[static_cast<size_t>(y * kTriggerW + x)] = kRed;
  return pixels;
}
std::string TriggerSection(int32_t x, int32_t y) {
  return "[TRIGGER]\r\nX=" + std::to_string(x) + "\r\nY=" + std::to_string(y) +
         "\r\nW=" + std::to_string(kTriggerW) + "\r\nH=" + std::to_string(kTriggerH) + "\r\n";
}

class TriggerSessionTest : public SessionTest {
 protected:
  int32_t Shown() {
    return VividPermille(session.triggerBuffer, TriggerCopySize(session.settings.trigger),
                         ReferenceHuesOf(session.settings), classes);
  }
  // Ticks until the trigger's copy shows cells entering (or none), as the watch then counts it.
  void TickUntilTriggerShows(bool entering) {
    for (int i = 0; i < 200; ++i) {
      Tick();
      if (entering ? Shown() >= kTriggerOccupiedPermille : Shown() < kTriggerNonePermille) return;
      SleepMilliseconds(10);
    }
    FAIL() << "the trigger's copy never showed " << (entering ? "cells" : "none");
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // A game that swaps its box as each pair enters the field. Its first pairs teach the rhythm;
  // then equal neighbours leave the box as it was, and each entering is recorded once:
  // 3/1 1/2 3/1 3/1 3/1 2/3.
  void PlayEqualNeighbours() {
    const ColorValue dealt[][2] = {{kBlue, kRed}, {kRed, kGreen}, {kBlue, kRed},
                                   {kBlue, kRed}, {kBlue, kRed},  {kGreen, kBlue}};
    std::unique_ptr<ScopedScreenPicture> shown;
    for (const auto& pair : dealt) {
      {
        ScopedScreenPicture entering(kTriggerLeft, kTriggerTop, kTriggerW, kTriggerH,
                                     FieldPicture(true));
        shown.reset();  // a picture hidden shows again what it covered
        shown = std::make_unique<ScopedScreenPicture>(kLeft, kTop, 50, 100,
                                                      CellsPicture(pair[0], pair[1]));
        TickUntilTriggerShows(true);
        EXPECT_EQ(kRed, SurfaceGetPixel(session.triggerBuffer.dc, 50, 10));
        Ticks(10);
      }
      // Leaving records nothing.
      TickUntilTriggerShows(false);
      Ticks(50);
    }
    Ticks(100);
  }
};

TEST_F(TriggerSessionTest, TheTriggerIsCopiedWhileRecordingIsOnAndItsFiringsRecordEqualPairs) {
  ScopedScreenPicture box(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
  ScopedScreenPicture ground(kTriggerLeft, kTriggerTop, kTriggerW, kTriggerH, FieldPicture(false));
  Start(TriggerSection(kTriggerLeft, kTriggerTop));
  {
    // Off: not copied, however bright the field.
    ScopedScreenPicture entering(kTriggerLeft, kTriggerTop, kTriggerW, kTriggerH,
                                 FieldPicture(true));
    TickUntilShown(1, 2);
    Ticks(10);
    EXPECT_EQ(0u, SurfaceGetPixel(session.triggerBuffer.dc, 50, 10) & 0xFFFFFF);
    EXPECT_EQ("", Codes(session.list));
  }
  SessionEffects on = SessionRunCommand(session, kCommandSwitchAuto);
  EXPECT_TRUE(on.setTitle);
  EXPECT_EQ("Glimmerdeck - auto - 0 - trigger", session.title);
  TickUntilTriggerShows(false);
  Ticks(10);
  // One to one: the copy is the field's picture.
  EXPECT_EQ(MakeColor(20, 18, 30), SurfaceGetPixel(session.triggerBuffer.dc, 50, 10));
  EXPECT_EQ("", Codes(session.list)) << "switched on: the pair on display counts as seen";

  PlayEqualNeighbours();
  EXPECT_EQ("3/1 1/2 3/1 3/1 3/1 2/3 ", Codes(session.list));
  EXPECT_EQ("Glimmerdeck - auto - 6 - trigger", session.title);
}

TEST_F(TriggerSessionTest, TheTraceTellsEachDecisionOnlyWhenAskedFor) {
  for (const bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "TRACE=1" : "TRACE=0");
    ScopedScreenPicture box(kLeft, kTop, 50, 100, CellsPicture(kRed, kGreen));
    ScopedScreenPicture ground(kTriggerLeft, kTriggerTop, kTriggerW, kTriggerH,
                               FieldPicture(false));
    Start(std::string(traced ? "TRACE=1\r\n" : "") + "AUTO=1\r\n" +
          TriggerSection(kTriggerLeft, kTriggerTop));
    TickUntilTriggerShows(false);
    Ticks(10);
    PlayEqualNeighbours();
    SessionRunCommand(session, kCommandUndo);
    Tick();
    const std::filesystem::path path = workDir.path() / "trace.txt";
    if (!traced) {
      EXPECT_FALSE(std::filesystem::exists(path));
      Stop();
      continue;
    }
    const std::string text = ReadFileBytes(path);
    const char* const expected[] = {
        "0 trace of Glimmerdeck started ",
        " rhythm: learning the rhythm: recording began\r\n",
        " trigger fired: cells on ",
        " rhythm: the box recorded blue over red of ",
        " rhythm: offset learned: ",
        " rhythm: recorded blue over red of ",
        ": a firing with no box record: an equal neighbour\r\n",
        " list: gb from the capture that shows it, 7 pairs\r\n",
        " player: undo\r\n",
    };
    for (const char* line : expected) EXPECT_NE(text.find(line), std::string::npos) << line;
    // The rhythm's decision comes before the pair it put in the list.
    const size_t neighbour = text.find("an equal neighbour\r\n");
    ASSERT_NE(neighbour, std::string::npos);
    const size_t next = text.find("\r\n", neighbour) + 2;
    EXPECT_NE(text.substr(next, text.find("\r\n", next) - next)
                  .find(" list: br from the capture that shows it, 5 pairs"),
              std::string::npos);
    // Whole lines, each timed from the first tick.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t at = 0; at < text.size(); at = text.find("\r\n", at) + 2)
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[at]))) << text.substr(at, 40);
    Stop();
  }
}

TEST_F(TriggerSessionTest, SetTriggerSettlesAfterEachMoveAndNamesItInTheTitle) {
  ScopedScreenPicture box(kLeft, kTop, 50, 100, CellsPicture(kBlue, kRed));
  ScopedScreenPicture ground(kTriggerLeft, kTriggerTop, kTriggerW, kTriggerH, FieldPicture(false));
  ScopedScreenPicture entering(kTriggerLeft, kTriggerTop + 50, kTriggerW, kTriggerH,
                               FieldPicture(true));
  Start("AUTO=1\r\n");
  TickUntilShown(3, 1);
  Ticks(10);
  ASSERT_EQ("3/1 ", Codes(session.list));
  EXPECT_EQ("Glimmerdeck - auto - 1", session.title);

  SessionEffects set =
      SessionSetTrigger(session, {kTriggerLeft, kTriggerTop, kTriggerW, kTriggerH});
  EXPECT_TRUE(set.setTitle);
  EXPECT_EQ("Glimmerdeck - auto - 1 - trigger", session.title);
  TickUntilTriggerShows(false);
  Ticks(10);
  // The same rectangle again, as a selector streams it: no new settle time, no new title.
  EXPECT_EQ(TriggerSettle::Settled, session.trigger.settle);
  EXPECT_FALSE(SessionSetTrigger(session, session.settings.trigger).setTitle);
  EXPECT_EQ(TriggerSettle::Settled, session.trigger.settle);

  // Moved onto cells, one pixel at a time as a drag does: nothing counts while it moves, nor
  // what it found there once it rests.
  for (int32_t dy = 1; dy <= 50; ++dy) {
    SessionSetTrigger(session, {kTriggerLeft, kTriggerTop + dy, kTriggerW, kTriggerH});
    Tick();
  }
  TickUntilTriggerShows(true);
  Ticks(200);
  EXPECT_EQ("3/1 ", Codes(session.list));
  // Back over the ground until it rests, armed, then moved onto the cells: they were there
  // before the rectangle, so they are no entry.
  SessionSetTrigger(session, {kTriggerLeft, kTriggerTop, kTriggerW, kTriggerH});
  TickUntilTriggerShows(false);
  Ticks(10);
  SessionSetTrigger(session, {kTriggerLeft, kTriggerTop + 50, kTriggerW, kTriggerH});
  Ticks(session.settings.settle / session.settings.interval + 2);
  EXPECT_EQ("3/1 ", Codes(session.list)) << "moved onto the cells: they were there already";

  // Cleared: the title drops it and the rectangle is no longer copied.
  const SessionEffects cleared = SessionSetTrigger(session, {kTriggerLeft, kTriggerTop, 0, 32});
  EXPECT_TRUE(cleared.setTitle);
  EXPECT_EQ("Glimmerdeck - auto - 1", session.title);
  EXPECT_FALSE(IsTriggerSet(session.settings.trigger));
  EXPECT_FALSE(SessionSetTrigger(session, {5, 5, 40, -1}).setTitle);
}

// --- The trigger rectangle: the menu's two items and the trigger slot -----------------------

const char kTriggerLines[] = "[TRIGGER]\r\nX=700\r\nY=300\r\nW=60\r\nH=90\r\n";

TEST_F(SessionTest, SettingTheTriggerStartsTheSelectorOnceAndAsksUntilItsWindowIsThere) {
  const struct {
    const char* name;
    int ticksWithoutSelector;  // before the window finds one
  } cases[] = {{"already running", 0}, {"started for it", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("");
    LetSelectorStart();
    ShowSelectorWindow(c.ticksWithoutSelector == 0);
    SessionRunCommand(session, kCommandSetTrigger);
    const std::vector<int32_t> show = {kTriggerFrameShow};
    // The window looks first: a running selector is not started again.
    EXPECT_EQ(c.ticksWithoutSelector == 0 ? show : std::vector<int32_t>(),
              TakeSelectorMail().triggerFrames);
    for (int i = 0; i < c.ticksWithoutSelector; ++i) {
      ShowSelectorWindow(i + 1 == c.ticksWithoutSelector);
      Tick();
      EXPECT_EQ(i + 1 == c.ticksWithoutSelector ? show : std::vector<int32_t>(),
                TakeSelectorMail().triggerFrames);
    }
    EXPECT_EQ(c.ticksWithoutSelector == 0 ? 0 : 1,
              SelectorStartsMade(workDir.path(), c.ticksWithoutSelector == 0 ? 0 : 1));
    // Posted once it was found: no more.
    for (int i = 0; i < 3; ++i) {
      Tick();
      EXPECT_TRUE(TakeSelectorMail().triggerFrames.empty());
    }
    EXPECT_EQ("Glimmerdeck", session.title);
    Stop();
  }
}

// The request is asked again on each tick of the wait and then given up: a window that shows
// on the wait's last tick still gets it, one that shows a tick later does not.
TEST_F(SessionTest, ASelectorThatNeverAppearsIsWaitedForABoundedTime) {
  const int32_t waitTicks = kSelectorRequestWait / 1000;
  const struct {
    int32_t shownOnTick;
    bool posted;
  } cases[] = {{waitTicks, true}, {waitTicks + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shownOnTick);
    Start("INTERVAL=1000\r\n");
    LetSelectorStart();
    SessionRunCommand(session, kCommandSetTrigger);
    for (int32_t tick = 1; tick < c.shownOnTick; ++tick) Tick();
    ShowSelectorWindow(true);
    Tick();
    EXPECT_EQ(c.posted ? 1u : 0u, TakeSelectorMail().triggerFrames.size());
    EXPECT_EQ(1, SelectorStartsMade(workDir.path(), 2)) << "started once";
    Stop();
  }
}

TEST_F(SessionTest, ClearingTheTriggerTurnsItOffAtOnceAndLeavesTheSaveToTheSelector) {
  const struct {
    const char* name;
    bool selectorRunning;
    const char* triggerAfter;  // in setting.ini once the window has looked
    bool fileLocked = false;   // another program is writing setting.ini all along
    const char* titleAfter = "Glimmerdeck - auto - 0";
  } cases[] = {
      {"selector running: it saves the cleared rectangle", true, "W=60\r\nH=90"},
      {"no selector: written here", false, "W=0\r\nH=0"},
      {"no selector, the file held: the title says so", false, "W=60\r\nH=90", true,
       "Glimmerdeck - auto - 0 - settings not saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(workDir.path() / "setting.ini", SettingFile("AUTO=1\r\n") + kTriggerLines);
    StartWritten();
    LetSelectorStart();
    ShowSelectorWindow(c.selectorRunning);
    EXPECT_EQ("Glimmerdeck - auto - 0 - trigger", session.title);

    FileLock other;
    if (c.fileLocked) {
      ASSERT_TRUE(FileLockTake(kSettingsPath, 0, other));
    }
    const SessionEffects clear = SessionRunCommand(session, kCommandClearTrigger);
    if (c.fileLocked) FileLockRelease(other);
    EXPECT_TRUE(clear.setTitle);
    EXPECT_EQ(0, session.settings.trigger.w);
    EXPECT_EQ(0, session.settings.trigger.h);
    const std::vector<int32_t> cleared = {kTriggerFrameClear};
    EXPECT_EQ(c.selectorRunning ? cleared : std::vector<int32_t>(),
              TakeSelectorMail().triggerFrames);
    EXPECT_EQ(c.titleAfter, session.title);
    Tick();
    EXPECT_TRUE(TakeSelectorMail().triggerFrames.empty());
    EXPECT_EQ(0, SelectorStartsMade(workDir.path(), 0)) << "started for a clear";
    const std::string file = ReadFileBytes(workDir.path() / "setting.ini");
    EXPECT_NE(std::string::npos, file.find(std::string("X=700\r\nY=300\r\n") + c.triggerAfter))
        << file;
    if (c.fileLocked) {
      // The next clear that reaches the file takes the word back.
      SessionRunCommand(session, kCommandClearTrigger);
      EXPECT_EQ("Glimmerdeck - auto - 0", session.title);
      EXPECT_NE(std::string::npos,
                ReadFileBytes(workDir.path() / "setting.ini").find("X=700\r\nY=300\r\nW=0\r\nH=0"));
    }
    Stop();
  }
}

TEST_F(SessionTest, ATickFollowsTheTriggerTheSelectorSends) {
  Start("AUTO=1\r\n");
  EXPECT_EQ("Glimmerdeck - auto - 0", session.title);
  Tick();
  // A frame shown for an earlier Glimmerdeck streams too: followed before this run asks for it.
  ASSERT_TRUE(SendTriggerMessage({400, 250, 80, 60}));
  SessionRegionSent(session);
  EXPECT_TRUE(Tick().setTitle);
  EXPECT_EQ(400, session.settings.trigger.x);
  ShowSelectorWindow(true);
  SessionRunCommand(session, kCommandSetTrigger);
  ASSERT_TRUE(SendTriggerMessage({410, 260, 70, 50}));
  SessionRegionSent(session);
  EXPECT_FALSE(Tick().setTitle) << "the same title for a moved trigger";
  EXPECT_EQ("Glimmerdeck - auto - 0 - trigger", session.title);
  EXPECT_EQ(410, session.settings.trigger.x);
  EXPECT_EQ(260, session.settings.trigger.y);
  EXPECT_EQ(70, session.settings.trigger.w);
  EXPECT_EQ(50, session.settings.trigger.h);
  // The region is another channel: untouched.
  EXPECT_EQ(kLeft, session.settings.region.x);

  ASSERT_TRUE(SendTriggerMessage({410, 260, 0, 0}));
  SessionRegionSent(session);
  EXPECT_TRUE(Tick().setTitle);
  EXPECT_EQ("Glimmerdeck - auto - 0", session.title);
}

// A selector streaming its trigger frame writes a message per tick, whether or not this run
// asked for the frame. The slot is emptied on the tick after each announcement, and without
// any by the poll, so it never holds more than a poll's worth.
TEST_F(SessionTest, TheTriggerSlotNeverFillsUpWhetherOrNotTheFrameWasAskedFor) {
  const struct {
    const char* name;
    bool announced;  // as the selector announces its region message of the same tick
    bool frameAsked;
  } cases[] = {
      {"announced, frame never asked for", true, false},
      {"unannounced, frame never asked for", false, false},
      {"announced, frame asked for", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("INTERVAL=50\r\n");
    const int32_t pollTicks = kSlotPollMilliseconds / 50;
    ShowSelectorWindow(c.frameAsked);
    if (c.frameAsked) SessionRunCommand(session, kCommandSetTrigger);
    Tick();
    int32_t waitedTicks = 0, mostWaited = 0;
    const int32_t streamed = 3 * pollTicks;
    for (int32_t i = 0; i < streamed; ++i) {
      ASSERT_TRUE(SendTriggerMessage({400 + i, 250, 80, 60}));
      if (c.announced) SessionRegionSent(session);
      Tick();
      uint32_t nextSize = 0, count = 0;
      ASSERT_TRUE(MailslotQuery(session.link.triggerMailslot, &nextSize, &count));
      waitedTicks = count == 0 ? 0 : waitedTicks + 1;
      if (waitedTicks > mostWaited) mostWaited = waitedTicks;
    }
    EXPECT_LE(mostWaited, c.announced ? 0 : pollTicks);
    // The last message counts once read.
    for (int32_t i = 0; i <= pollTicks; ++i) Tick();
    EXPECT_EQ(400 + streamed - 1, session.settings.trigger.x);
    Stop();
  }
}

}  // namespace
