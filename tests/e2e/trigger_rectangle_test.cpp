// Placing the trigger rectangle with Scopewick's second frame, from Glimmerdeck's system menu:
// what the frame streams, what Glimmerdeck follows and what both leave in setting.ini.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "selector/trigger_frame.h"

namespace {

const std::wstring kTriggerClass(kTriggerFrameWindowClass,
                                 kTriggerFrameWindowClass +
                                     std::char_traits<char>::length(kTriggerFrameWindowClass));
const std::wstring kTriggerSlot(kTriggerMailslotName,
                                kTriggerMailslotName +
                                    std::char_traits<char>::length(kTriggerMailslotName));

std::string Section(const char* name, const RECT& r) {
  return std::string("[") + name + "]\r\nX=" + std::to_string(r.left) +
         "\r\nY=" + std::to_string(r.top) + "\r\nW=" + std::to_string(r.right) +
         "\r\nH=" + std::to_string(r.bottom) + "\r\n";
}

// x, y, w, h of a window's client area and of its outer rectangle on the screen.
RECT ClientArea(HWND window) {
  RECT client = {};
  POINT origin = {0, 0};
  GetClientRect(window, &client);
  ClientToScreen(window, &origin);
  return {origin.x, origin.y, client.right, client.bottom};
}
RECT OuterArea(HWND window) {
  RECT outer = {};
  GetWindowRect(window, &outer);
  return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}
// The trigger frame's inner area: its client area within the coloured band.
RECT InnerArea(HWND frame) {
  const RECT c = ClientArea(frame);
  const int b = kTriggerBorderWidth;
  return {c.left + b, c.top + b, c.right - 2 * b, c.bottom - 2 * b};
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The frame exists hidden from the selector's start; visible while it places the trigger.
HWND WaitForFrame(bool visible) {
  HWND frame = nullptr;
  WaitUntil(
      [&] {
        frame = FindWindowW(kTriggerClass.c_str(), nullptr);
        return frame && (IsWindowVisible(frame) != 0) == visible;
      },
      kWindowWait);
  return frame && (IsWindowVisible(frame) != 0) == visible ? frame : nullptr;
}

bool SystemCommand(HWND window, int32_t item) {
  DWORD_PTR ignored;
  return SendMessageTimeoutW(window, WM_SYSCOMMAND, static_cast<WPARAM>(item), 0, SMTO_NORMAL,
                             kReplyWait, &ignored) != 0;
}

// The slots' messages as read whole: the trigger's 8 bytes x, y, w, h; the region's 9 bytes
// x, y, h, w and the size flag.
std::vector<std::vector<unsigned char>> ReadSlot(HANDLE slot) {
  std::vector<std::vector<unsigned char>> messages;
  for (const std::string& m : ReadMailslot(slot)) messages.emplace_back(m.begin(), m.end());
  return messages;
}

int Field(const std::vector<unsigned char>& bytes, size_t at) {
  return static_cast<short>(bytes[at] | bytes[at + 1] << 8);
}

class TriggerFrameTest : public SessionTest {
 protected:
  bool WaitForTitle(const std::wstring& title) {
    return WaitUntil([&] { return WindowText(session.window) == title; }, kWindowWait);
  }
  // Hands-free recording counts the pairs it sees; only the title's trigger part matters here.
  bool TitleSaysTrigger() {
    return WindowText(session.window).find(L" - trigger") != std::wstring::npos;
  }
  bool WaitForTrigger(bool on) {
    return WaitUntil([&] { return TitleSaysTrigger() == on; }, kWindowWait);
  }
  std::string Settings() { return ReadTextFile(SettingsPath(session.folder)); }
  // Closes Glimmerdeck, which closes Scopewick, which saves before Glimmerdeck ends.
  bool CloseGlimmerdeck() {
    PostMessageW(session.window, WM_CLOSE, 0, 0);
    return WaitForExit(session.glimmerdeck, kExitWait) == 0;
  }
};

TEST_F(TriggerFrameTest, TheMenuShowsTheFrameWhichMovesTheTriggerAndEscapeHidesIt) {
  const std::string settingLines = "[SETTING]\r\nAUTO=1\r\n";
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings(settingLines)));
  ASSERT_TRUE(WaitForTitle(kCaptureTitle + L" - auto - 0")) << WindowText(session.window);

  // Scopewick is not running: the item starts it, and its frame shows once it is there.
  PostMessageW(session.window, WM_SYSCOMMAND, kSystemMenuSetTrigger, 0);
  HWND frame = WaitForFrame(true);
  ASSERT_TRUE(frame);
  HWND selector = FindWindowW(kSelectorClass.c_str(), nullptr);
  ASSERT_TRUE(selector);
  EXPECT_NE(selector, frame) << "the selector's class finds only its main window";
  EXPECT_EQ(GetWindow(frame, GW_OWNER), selector);
  EXPECT_TRUE(WaitForTitle(kCaptureTitle + L" - auto - 0 - trigger")) << WindowText(session.window);

  // Moved and resized, the frame's inner area is the trigger.
  ASSERT_TRUE(PlaceClientAreaAndWait(frame, 700, 250, 128, 98, kScreenWait));
  const RECT inner = InnerArea(frame);
  EXPECT_TRUE(Same(inner, {704, 254, 120, 90}));

  // Escape hides the frame and nothing else; the trigger stays where it was left.
  ASSERT_TRUE(BringToFront(frame, kReplyWait));
  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(WaitForFrame(false));
  EXPECT_TRUE(IsWindow(selector));
  EXPECT_EQ(WindowText(session.window), kCaptureTitle + L" - auto - 0 - trigger");

  // Its close button hides it as well, shown again where it was.
  ASSERT_TRUE(SystemCommand(session.window, kSystemMenuSetTrigger));
  ASSERT_TRUE(WaitForFrame(true));
  EXPECT_TRUE(Same(InnerArea(frame), inner));
  PostMessageW(frame, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitForFrame(false));
  ASSERT_TRUE(RoundTrip(selector));
  EXPECT_TRUE(IsWindow(selector));

  const RECT region = ClientArea(selector);
  const RECT window = OuterArea(selector);
  ASSERT_TRUE(CloseGlimmerdeck());
  // REGION in place, then WINDOW and TRIGGER added at the end, in one save.
  EXPECT_EQ(Settings(), RegionSection(region.left, region.top, region.right, region.bottom) +
                            settingLines + Section("WINDOW", window) + Section("TRIGGER", inner));
}

TEST_F(TriggerFrameTest, ClearTurnsTheTriggerOffAndSavesItAsNone) {
  const std::string trigger = "[TRIGGER]\r\nX=700\r\nY=250\r\nW=120\r\nH=90\r\n";
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings("[SETTING]\r\nAUTO=1\r\n" + trigger)));
  ASSERT_TRUE(WaitForTitle(kCaptureTitle + L" - auto - 0 - trigger")) << WindowText(session.window);

  // Wider than the narrowest window the platform allows, for the selector to frame.
  const int cellsW = 160, cellsH = 200;
  HWND cells = ShowCells(session, kCellsX, kCellsY, cellsW, cellsH, kGreen, kBlue);
  ASSERT_TRUE(cells);

  // The frame shows the trigger the file names.
  PostMessageW(session.window, WM_SYSCOMMAND, kSystemMenuSetTrigger, 0);
  HWND frame = WaitForFrame(true);
  ASSERT_TRUE(frame);
  HWND selector = FindWindowW(kSelectorClass.c_str(), nullptr);
  ASSERT_TRUE(selector);
  EXPECT_TRUE(Same(InnerArea(frame), {700, 250, 120, 90}));

  PostMessageW(session.window, WM_SYSCOMMAND, kSystemMenuClearTrigger, 0);
  EXPECT_TRUE(WaitForFrame(false));
  EXPECT_TRUE(WaitForTrigger(false)) << WindowText(session.window);
  // The selector's last word on the slot is the cleared rectangle: nothing it streamed before
  // brings the trigger back. Once Glimmerdeck's view shows cells changed after the clear, it
  // has drained the slot since.
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, kCellsX, kCellsY, cellsW, cellsH, kScreenWait));
  SetCells(cells, kYellow, kPurple);
  ASSERT_TRUE(WaitForCaptureView(session.window, kYellow, kPurple, kScreenWait));
  EXPECT_FALSE(TitleSaysTrigger()) << WindowText(session.window);

  ASSERT_TRUE(CloseGlimmerdeck());
  const std::wstring ini = SettingsPath(session.folder);
  EXPECT_EQ(GetPrivateProfileIntW(L"TRIGGER", L"X", -1, ini.c_str()), 700u);
  EXPECT_EQ(GetPrivateProfileIntW(L"TRIGGER", L"Y", -1, ini.c_str()), 250u);
  EXPECT_EQ(GetPrivateProfileIntW(L"TRIGGER", L"W", -1, ini.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntW(L"TRIGGER", L"H", -1, ini.c_str()), 0u);

  // Started again, Glimmerdeck has no trigger.
  ASSERT_TRUE(StartGlimmerdeck(session));
  EXPECT_TRUE(WaitForTitle(kCaptureTitle + L" - auto - 0")) << WindowText(session.window);
}

// A clear while Scopewick starts: whether it comes before Scopewick has read setting.ini, while
// it has no window yet, or once its window shows, Scopewick's save at the close keeps it.
TEST_F(TriggerFrameTest, AClearHoldsWhateverMomentAStartingSelectorIsAt) {
  const std::string trigger = "[TRIGGER]\r\nX=700\r\nY=250\r\nW=120\r\nH=90\r\n";
  enum class Moment { AtItsStart, AfterAWhile, OnceItsWindowShows };
  for (const Moment moment :
       {Moment::AtItsStart, Moment::AfterAWhile, Moment::OnceItsWindowShows}) {
    SCOPED_TRACE(static_cast<int>(moment));
    ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings("[SETTING]\r\nAUTO=1\r\n" + trigger)));
    ASSERT_TRUE(WaitForTrigger(true)) << WindowText(session.window);
    ClickButton(session.window, kCommandSelectRegion);
    if (moment == Moment::AfterAWhile) Settle(session.window, 150);
    if (moment == Moment::OnceItsWindowShows) {
      ASSERT_TRUE(WaitForWindow(kSelectorClass.c_str(), nullptr, kWindowWait));
    }
    PostMessageW(session.window, WM_SYSCOMMAND, kSystemMenuClearTrigger, 0);
    EXPECT_TRUE(WaitForTrigger(false)) << WindowText(session.window);
    ASSERT_TRUE(WaitForWindow(kSelectorClass.c_str(), nullptr, kWindowWait));
    ASSERT_TRUE(CloseGlimmerdeck());
    ASSERT_TRUE(WaitUntil([] { return !FindWindowW(kSelectorClass.c_str(), nullptr); }, kExitWait));
    const std::wstring ini = SettingsPath(session.folder);
    EXPECT_EQ(GetPrivateProfileIntW(L"TRIGGER", L"W", -1, ini.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntW(L"TRIGGER", L"H", -1, ini.c_str()), 0u);
  }
}

TEST_F(TriggerFrameTest, AFileWithoutTriggerStaysWithoutOneWhenNeverPlaced) {
  const std::string settings = CellsSettings("[COLOR]\r\nRED=3\r\n");
  ASSERT_TRUE(StartGlimmerdeck(session, settings));
  // A clear with no selector and no trigger in the file has nothing to write.
  ASSERT_TRUE(SystemCommand(session.window, kSystemMenuClearTrigger));
  EXPECT_EQ(Settings(), settings);

  ClickButton(session.window, kCommandSelectRegion);
  HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, kWindowWait);
  ASSERT_TRUE(selector);
  ASSERT_TRUE(RoundTrip(selector));
  DWORD selectorId = 0;
  GetWindowThreadProcessId(selector, &selectorId);
  HANDLE selectorProcess = OpenProcess(SYNCHRONIZE, FALSE, selectorId);
  ASSERT_TRUE(selectorProcess);
  // Nor a clear the selector hears without ever having placed one. Its close is posted after
  // the request, so it handles the request first.
  ASSERT_TRUE(SystemCommand(session.window, kSystemMenuClearTrigger));
  const RECT region = ClientArea(selector);
  const RECT window = OuterArea(selector);
  PostMessageW(selector, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(selectorProcess, kExitWait), WAIT_OBJECT_0);
  CloseHandle(selectorProcess);
  EXPECT_EQ(Settings(), RegionSection(region.left, region.top, region.right, region.bottom) +
                            "[COLOR]\r\nRED=3\r\n" + Section("WINDOW", window));
}

// Without Glimmerdeck both slots are ours: what Scopewick sends can be read as it is.
TEST_F(TriggerFrameTest, TheFrameStreamsOnItsOwnSlotAndTheRegionBytesStayAsTheyWere) {
  HANDLE regionSlot = CreateMailslotW(kRegionSlot.c_str(), 0, 0, nullptr);
  HANDLE triggerSlot = CreateMailslotW(kTriggerSlot.c_str(), 0, 0, nullptr);
  ASSERT_NE(regionSlot, INVALID_HANDLE_VALUE);
  ASSERT_NE(triggerSlot, INVALID_HANDLE_VALUE);
  HWND selector = StartSelector(NewProcess(session), session.folder);
  ASSERT_TRUE(selector);
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, 300, 350, 200, 150, kScreenWait));

  const UINT request = RegisterWindowMessageA(kTriggerFrameMessageName);
  ASSERT_NE(request, 0u);
  PostMessageW(selector, request, kTriggerFrameShow, 0);
  HWND frame = WaitForFrame(true);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(PlaceClientAreaAndWait(frame, 650, 300, 140, 100, kScreenWait));

  // Until each slot has carried the rectangle it is for.
  bool regionSeen = false, triggerSeen = false;
  WaitUntil(
      [&] {
        for (const auto& m : ReadSlot(regionSlot)) {
          EXPECT_EQ(m.size(), 9u);
          if (m.size() == 9 && Field(m, 0) == 300 && Field(m, 2) == 350 && Field(m, 4) == 150 &&
              Field(m, 6) == 200)
            regionSeen = true;
        }
        for (const auto& m : ReadSlot(triggerSlot)) {
          EXPECT_EQ(m.size(), 8u);
          if (m.size() == 8 && Field(m, 0) == 654 && Field(m, 2) == 304 && Field(m, 4) == 132 &&
              Field(m, 6) == 92)
            triggerSeen = true;
        }
        return regionSeen && triggerSeen;
      },
      kFileWait);
  EXPECT_TRUE(regionSeen);
  EXPECT_TRUE(triggerSeen);

  // Hidden, the frame sends nothing more, while the region goes on: three region messages later
  // the trigger slot is still empty.
  PostMessageW(selector, request, kTriggerFrameHide, 0);
  ASSERT_TRUE(WaitForFrame(false));
  ASSERT_TRUE(RoundTrip(selector));
  ReadSlot(triggerSlot);
  size_t regionMessages = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        regionMessages += ReadSlot(regionSlot).size();
        return regionMessages >= 3;
      },
      kFileWait));
  EXPECT_TRUE(ReadSlot(triggerSlot).empty());
  CloseHandle(triggerSlot);
  CloseHandle(regionSlot);
}

}  // namespace
