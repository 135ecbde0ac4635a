// The real Glimmerdeck takes from other programs only the keys the player asked for, acts once
// per press of a key however long it is held, and its system menu switches hands-free recording
// without any key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

class HotKeys : public SessionTest {
 protected:
  HWND Start(const std::string& settingLines) {
    return StartGlimmerdeck(session, "[SETTING]\r\n" + settingLines);
  }
  static bool WaitForTitle(HWND window, const std::wstring& title) {
    return WaitUntil([&] { return WindowText(window) == title; }, kWindowWait);
  }
};

// Whether another program can have the combination now; gives it back at once.
bool FreeForAnotherProgram(UINT modifiers, UINT key) {
  if (!RegisterHotKey(nullptr, 0x3300, modifiers, key)) return false;
  UnregisterHotKey(nullptr, 0x3300);
  return true;
}

TEST_F(HotKeys, OnlyTheKeysAskedForAreTakenFromOtherPrograms) {
  const struct {
    const char* settingLines;
    bool undoTaken;  // ALT+F2
    bool autoTaken;  // ALT+F3
  } cases[] = {
      {"", false, false},
      {"AUTO=0\r\n", false, false},
      {"AUTO=1\r\n", true, true},
      {"AUTOKEY=ALT+F3\r\n", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settingLines);
    HWND window = Start(c.settingLines);
    if (!window) {
      ADD_FAILURE() << "Glimmerdeck did not start";
      continue;
    }
    // The capture key is Glimmerdeck's in every case.
    EXPECT_FALSE(FreeForAnotherProgram(MOD_ALT, VK_F1));
    EXPECT_EQ(c.undoTaken, !FreeForAnotherProgram(MOD_ALT, VK_F2));
    EXPECT_EQ(c.autoTaken, !FreeForAnotherProgram(MOD_ALT, VK_F3));
    EndPrograms(session);
  }
}

// The keyboard's repeat of a held key: ALT down, then the key's key-down again and again, and no
// key-up until release.
void HoldWithRepeats(WORD key, int keyDowns) {
  std::vector<INPUT> inputs(static_cast<size_t>(keyDowns) + 1);
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
  }
  inputs[0].ki.wVk = VK_MENU;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Release(WORD key) {
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
  }
  inputs[0].ki.wVk = key;
  inputs[1].ki.wVk = VK_MENU;
  SendInput(2, inputs, sizeof(INPUT));
}

// Each held press acts once. A click after the release shows what the press left: its command is
// queued behind every repeat, so it is handled after them all. Before the click the cells change
// twice and the view is waited for each time: two ticks have run since the release, the second
// a whole tick after the one that saw the key up. Wine answers a thread's question about a key
// with the "up" it gave it up to 50 ms before, and a press that soon after a release is no pace
// of a hand's; the tick of 100 ms keeps the presses slower than that.
TEST_F(HotKeys, AHeldKeyActsOncePerPress) {
  HWND window =
      StartGlimmerdeck(session, CellsSettings("[SETTING]\r\nINTERVAL=100\r\nUNDOKEY=ALT+F2\r\n"));
  ASSERT_TRUE(window);
  HWND cells = ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kRed, kBlue);
  ASSERT_TRUE(cells);
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kBlue, kScreenWait));
  const std::string p = kPrefix;
  const struct {
    WORD key;
    std::string afterPress;
    COLORREF upper, lower;  // shown before the click
    std::string afterClick;
  } steps[] = {
      {VK_F1, p + "41", kGreen, kBlue, p + "41g1"},
      {VK_F1, p + "41g1g1", kPurple, kYellow, p + "41g1g1S1"},  // pressed again: acts again
      {VK_F2, p + "41g1g1", kRed, kBlue, p + "41g1g141"},
      {VK_F2, p + "41g1g1", kGreen, kBlue, p + "41g1g1g1"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.afterClick);
    ASSERT_TRUE(BringToFront(window, kReplyWait));
    HoldWithRepeats(step.key, 6);
    const bool acted = WaitForHistoryAddress(session.folder, step.afterPress, kFileWait);
    Release(step.key);
    ASSERT_TRUE(acted) << LastHistoryAddress(session.folder);
    SetCells(cells, kYellow, kPurple);
    ASSERT_TRUE(WaitForCaptureView(window, kYellow, kPurple, kScreenWait));
    SetCells(cells, step.upper, step.lower);
    ASSERT_TRUE(WaitForCaptureView(window, step.upper, step.lower, kScreenWait));
    ASSERT_TRUE(ClickAndWaitForHistory(window, kCommandCapture, session.folder));
    EXPECT_EQ(step.afterClick, LastHistoryAddress(session.folder));
  }
}

// The check mark itself cannot be read from here: Wine keeps a menu inside its own process, and
// GetMenuState on another process's system menu says there is no such item. The session test
// shows the window is told to set it at every switch.
TEST_F(HotKeys, TheSystemMenuSwitchesRecordingWithoutAnyKey) {
  HWND window = Start("");
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitForTitle(window, kCaptureTitle));
  EXPECT_TRUE(FreeForAnotherProgram(MOD_ALT, VK_F3));

  PostMessageW(window, WM_SYSCOMMAND, kSystemMenuSwitchAuto, 0);
  EXPECT_TRUE(WaitForTitle(window, kCaptureTitle + L" - auto - 0")) << WindowText(window);
  PostMessageW(window, WM_SYSCOMMAND, kSystemMenuSwitchAuto, 0);
  EXPECT_TRUE(WaitForTitle(window, kCaptureTitle)) << WindowText(window);
  // Switching took no key from anyone.
  EXPECT_TRUE(FreeForAnotherProgram(MOD_ALT, VK_F3));
}

}  // namespace
