// The real Glimmerdeck takes from other programs only the keys the player asked for, and its
// system menu switches hands-free recording without any key.
#include <gtest/gtest.h>

#include <string>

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
