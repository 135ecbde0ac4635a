// The real Glimmerdeck.exe and Scopewick.exe under Wine on a virtual display, driven from
// outside with fixture windows that show known colour cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

int IniValue(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
  return static_cast<int>(GetPrivateProfileIntW(section, key, -12345, path.c_str()));
}

class EndToEnd : public SessionTest {
 protected:
  std::string History() const { return HistoryText(session.folder); }

  std::string CopyAddressConfirmed(HWND window) {
    return ::CopyAddressConfirmed(window, session.glimmerdeck.id);
  }

  // A posted click, as a player's is queued; history.txt changes before the capture returns.
  bool CaptureWithButton(HWND window) {
    return ClickAndWaitForHistory(window, kCommandCapture, session.folder);
  }
};

TEST_F(EndToEnd, HotKeyAndButtonRecordTheSamePair) {
  HWND window = StartGlimmerdeck(session, CellsSettings());
  ASSERT_TRUE(window);
  ASSERT_TRUE(ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue));
  ASSERT_TRUE(WaitForCaptureView(window, kGreen, kBlue, kScreenWait));

  PressHotKey(VK_MENU, VK_F1);
  ASSERT_TRUE(WaitForHistoryAddress(session.folder, std::string(kPrefix) + "g1", kFileWait))
      << History();
  ASSERT_TRUE(CaptureWithButton(window));
  EXPECT_EQ(CopyAddressConfirmed(window), std::string(kPrefix) + "g1g1");
}

TEST_F(EndToEnd, UndoResetAndTheEmptyList) {
  HWND window = StartGlimmerdeck(session, CellsSettings());
  ASSERT_TRUE(window);
  HWND shown = ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kRed, kBlue);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kBlue, kScreenWait));
  EXPECT_EQ(CopyAddressConfirmed(window), kPrefix);
  // The confirmation box may have stood over the cells: a capture waits until they show again,
  // not the box's last pixels a busy fixture has not painted over yet.
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kBlue, kScreenWait));

  ASSERT_TRUE(CaptureWithButton(window));  // lower blue, upper red: "41"
  SetCells(shown, kPurple, kYellow);
  ASSERT_TRUE(WaitForCaptureView(window, kPurple, kYellow, kScreenWait));
  ASSERT_TRUE(CaptureWithButton(window));  // lower yellow, upper purple: "S1"
  ASSERT_TRUE(ClickAndWaitForHistory(window, kCommandUndo, session.folder));
  EXPECT_EQ(CopyAddressConfirmed(window), std::string(kPrefix) + "41");
  ASSERT_TRUE(WaitForCaptureView(window, kPurple, kYellow, kScreenWait));

  // Neither an unknown command nor a foreign hot key id records anything.
  PostMessageW(window, WM_COMMAND, 7, 0);
  PostMessageW(window, WM_HOTKEY, 0x1234, 0);
  ASSERT_TRUE(CaptureWithButton(window));
  // RESET and an undo of the empty list leave the file as it is; the capture posted after them
  // is handled after them.
  ClickButton(window, kCommandReset);
  ClickButton(window, kCommandUndo);  // undo on an empty list changes nothing
  ASSERT_TRUE(CaptureWithButton(window));
  EXPECT_EQ(CopyAddressConfirmed(window), std::string(kPrefix) + "S1");
}

// The texts of both programs in the language setting.ini names; Japanese unless it says "en".
// They read right under any locale, and every caption fits: the client area holds the whole row.
TEST_F(EndToEnd, TextsInTheLanguageTheSettingsName) {
  const struct {
    const char* settings;
    const wchar_t* captions[kCaptureCommandCount];
    const wchar_t* selectorTitle;
    const wchar_t* boxCaption;
    const wchar_t* boxText;
  } cases[] = {
      {"",
       {L"キャプチャ(ALT+F1)", L"1手戻す", L"RESET", L"URL生成", L"領域選択"},
       L"領域選択",
       L"確認",
       L"クリップボードにコピーしました"},
      {"[SETTING]\r\nLANGUAGE=en\r\n",
       {L"Capture (ALT+F1)", L"Undo", L"RESET", L"Copy URL", L"Select region"},
       L"Select region",
       L"OK",
       L"Copied to the clipboard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    HWND window = StartGlimmerdeck(session, CellsSettings(c.settings));
    ASSERT_TRUE(window);
    RECT client;
    GetClientRect(window, &client);
    for (int id = 0; id < kCaptureCommandCount; ++id) {
      HWND button = GetDlgItem(window, id);
      EXPECT_EQ(WindowText(button), c.captions[id]) << id;
      RECT place;
      GetWindowRect(button, &place);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
      EXPECT_LE(place.right, client.right) << id;
    }
    // English words already, in either language.
    EXPECT_EQ(WindowText(window), kCaptureTitle);
    const CopiedAddress copied = CopyAddress(window, session.glimmerdeck.id);
    EXPECT_EQ(copied.box.caption, c.boxCaption);
    EXPECT_EQ(copied.box.text, c.boxText);

    ClickButton(window, kCommandSelectRegion);
    HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, kWindowWait);
    ASSERT_TRUE(selector);
    EXPECT_EQ(WindowText(selector), c.selectorTitle);
    EndPrograms(session);
  }
}

TEST_F(EndToEnd, SelectorSteersTheCaptureAndSavesOnClose) {
  HWND window = StartGlimmerdeck(session, CellsSettings("[COLOR]\r\n; tuned by hand\r\nRED=3\r\n"));
  ASSERT_TRUE(window);
  const int x = 800, y = 400, w = 160, h = 200;
  ASSERT_TRUE(ShowCells(session, x, y, w, h, kRed, kYellow));
  ASSERT_TRUE(ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue));

  ClickButton(window, kCommandSelectRegion);
  HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, kWindowWait);
  ASSERT_TRUE(selector);
  PlaceClientArea(selector, x, y, w, h);
  // Only the selector's rectangle shows these cells: the view shows them once Glimmerdeck has it.
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kYellow, kScreenWait));
  ASSERT_TRUE(CaptureWithButton(window));
  // Lower yellow, upper red: the cells under the selector, not the ones the file named.
  EXPECT_EQ(CopyAddressConfirmed(window), std::string(kPrefix) + "61");

  RECT outer, client;
  POINT origin = {0, 0};
  GetWindowRect(selector, &outer);
  GetClientRect(selector, &client);
  ClientToScreen(selector, &origin);
  DWORD selectorId = 0;
  GetWindowThreadProcessId(selector, &selectorId);
  HANDLE selectorProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, selectorId);

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(session.glimmerdeck, kExitWait), 0);
  // Closed synchronously from Glimmerdeck's destroy: gone, and saved, before Glimmerdeck ended.
  EXPECT_FALSE(IsWindow(selector));
  if (selectorProcess) {
    EXPECT_EQ(WaitForSingleObject(selectorProcess, kExitWait), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(selectorProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(selectorProcess);
  }
  std::wstring ini = SettingsPath(session.folder);
  EXPECT_EQ(IniValue(ini, L"REGION", L"X"), origin.x);
  EXPECT_EQ(IniValue(ini, L"REGION", L"Y"), origin.y);
  EXPECT_EQ(IniValue(ini, L"REGION", L"W"), client.right);
  EXPECT_EQ(IniValue(ini, L"REGION", L"H"), client.bottom);
  EXPECT_EQ(IniValue(ini, L"WINDOW", L"X"), outer.left);
  EXPECT_EQ(IniValue(ini, L"WINDOW", L"Y"), outer.top);
  EXPECT_EQ(IniValue(ini, L"WINDOW", L"W"), outer.right - outer.left);
  EXPECT_EQ(IniValue(ini, L"WINDOW", L"H"), outer.bottom - outer.top);
  // REGION replaced in place, WINDOW added at the end, the hand-written lines as they were.
  EXPECT_EQ(ReadTextFile(ini), RegionSection(origin.x, origin.y, client.right, client.bottom) +
                                   "[COLOR]\r\n; tuned by hand\r\nRED=3\r\n[WINDOW]\r\nX=" +
                                   std::to_string(outer.left) +
                                   "\r\nY=" + std::to_string(outer.top) +
                                   "\r\nW=" + std::to_string(outer.right - outer.left) +
                                   "\r\nH=" + std::to_string(outer.bottom - outer.top) + "\r\n");
  EXPECT_EQ(IniValue(ini, L"COLOR", L"RED"), 3);
}

// A start by bare name would find a file of that name in the working folder when none lies
// beside Glimmerdeck; only the selector in Glimmerdeck's own folder may run.
TEST_F(EndToEnd, SelectorStartsOnlyFromGlimmerdecksOwnFolder) {
  const std::wstring& folder = session.folder;
  const std::wstring app = folder + L"\\app";
  ASSERT_TRUE(CreateDirectoryW(app.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW((ProgramFolder() + kCaptureProgram).c_str(),
                        (app + L"\\" + kCaptureProgram).c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((ProgramFolder() + kSelectorProgram).c_str(),
                        (folder + L"\\" + kSelectorProgram).c_str(), FALSE));
  WriteTextFile(SettingsPath(folder), CellsSettings());
  HWND window = StartCaptureTool(session.glimmerdeck, folder, app + L"\\" + kCaptureProgram);
  ASSERT_TRUE(window);

  // Sent, so the start has been tried when the call returns. Nothing shows that no selector ran,
  // so only a time window can say it: a selector that did start has this long to show.
  ASSERT_TRUE(ClickButtonAndWait(window, kCommandSelectRegion, kStartWait));
  EXPECT_FALSE(WaitForWindow(kSelectorClass.c_str(), nullptr, kAbsenceWait))
      << "the planted selector ran";

  ASSERT_TRUE(CopyFileW((ProgramFolder() + kSelectorProgram).c_str(),
                        (app + L"\\" + kSelectorProgram).c_str(), FALSE));
  ClickButton(window, kCommandSelectRegion);
  HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, kWindowWait);
  ASSERT_TRUE(selector);
  DWORD selectorId = 0;
  GetWindowThreadProcessId(selector, &selectorId);
  std::wstring image = ProcessImagePath(selectorId);
  EXPECT_NE(image.find(L"\\app\\" + kSelectorProgram), std::wstring::npos) << image;
}

struct Received {
  RECT rect;  // x, y, w, h as sent
  int flag;
};

// A message shorter than the region's 9 bytes reads as zeros past its end.
std::vector<Received> DrainSlot(HANDLE slot) {
  std::vector<Received> messages;
  for (std::string m : ReadMailslot(slot)) {
    if (m.size() < 9) m.resize(9, '\0');
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(m[at]); };
    const auto field = [&](size_t at) {
      return static_cast<int>(static_cast<short>(byte(at) | byte(at + 1) << 8));
    };
    messages.push_back({{field(0), field(2), field(6), field(4)}, byte(8)});
  }
  return messages;
}

// A window of the capture tool's class in this process, for the selector to announce to once a
// request names it; gone again at the end, before any test looks for the real one.
struct StandInCaptureWindow {
  StandInCaptureWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kCaptureWindowClass;
    registered = RegisterClassA(&windowClass) != 0;
    if (registered)
      window = CreateWindowExA(0, kCaptureWindowClass, "stand-in", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
  }
  ~StandInCaptureWindow() {
    if (window) DestroyWindow(window);
    if (registered) UnregisterClassA(kCaptureWindowClass, GetModuleHandleA(nullptr));
  }
  bool registered = false;
  HWND window = nullptr;
};

// A window of the capture tool's class that no request named hears nothing. Once its request
// names it, every message is announced to it, and only once it waits in the slot: at each
// announcement the slot has given at least as many messages, from the request's answer on, as
// there were announcements, and at the end exactly as many.
TEST_F(EndToEnd, SelectorAnnouncesEachMessageOnceItIsInTheSlot) {
  HANDLE slot = CreateMailslotW(kRegionSlot.c_str(), 0, 0, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE);
  StandInCaptureWindow standIn;
  ASSERT_TRUE(standIn.window);
  const UINT regionSent = RegisterWindowMessageA(kRegionSentMessageName);
  ASSERT_NE(regionSent, 0u);
  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);

  // Until the size is known, so that the answer is the one message with flag 1 from then on.
  size_t unnamed = 0, sent = 0;
  WaitUntil(
      [&] {
        for (const Received& m : DrainSlot(slot)) sent += m.flag == 0;
        MSG message;
        while (PeekMessageA(&message, standIn.window, regionSent, regionSent, PM_REMOVE)) ++unnamed;
        return sent >= 10;
      },
      kFileWait);
  EXPECT_EQ(0u, unnamed) << "announced to a window no request named";
  const UINT request = RegisterWindowMessageA(kRegionRequestMessageName);
  ASSERT_NE(request, 0u);
  DWORD_PTR ignored = 0;
  ASSERT_TRUE(SendMessageTimeoutW(selector, request, 0, reinterpret_cast<LPARAM>(standIn.window),
                                  SMTO_NORMAL, kReplyWait, &ignored));

  size_t announced = 0, read = 0, early = 0;
  bool answered = false;  // messages before the answer were written before the request
  auto takeAnnouncements = [&] {
    MSG message;
    while (PeekMessageA(&message, standIn.window, regionSent, regionSent, PM_REMOVE)) {
      ++announced;
      for (const Received& m : DrainSlot(slot)) {
        answered = answered || m.flag == 1;
        read += answered;
      }
      if (read < announced) ++early;
    }
  };
  // About a second of the selector's ticks, moved on the way.
  WaitUntil(
      [&] {
        takeAnnouncements();
        return announced >= 10;
      },
      kFileWait);
  MoveWindowTo(selector, 420, 380);
  const size_t beforeMove = announced;
  WaitUntil(
      [&] {
        takeAnnouncements();
        return announced >= beforeMove + 10;
      },
      kFileWait);
  PostMessageW(selector, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(scopewick, kExitWait), 0);
  takeAnnouncements();
  const size_t left = DrainSlot(slot).size();
  CloseHandle(slot);

  EXPECT_TRUE(answered);
  EXPECT_GE(announced, beforeMove + 10);
  EXPECT_EQ(early, 0u) << "announced before its message was in the slot";
  EXPECT_EQ(left, 0u) << "messages that were never announced";
  EXPECT_EQ(read, announced);
}

// Without Glimmerdeck the slot is ours: what Scopewick sends can be read as it is.
TEST_F(EndToEnd, SelectorSendsTheSizeFlagOnceAndTheLastMessageWithIt) {
  HANDLE slot = CreateMailslotW(kRegionSlot.c_str(), 0, 0, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE);
  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);

  // With no settings file the 50 x 100 outer size leaves another client size: flag 1 first.
  std::vector<Received> first;
  WaitUntil([&] { return !(first = DrainSlot(slot)).empty(); }, kFileWait);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front().flag, 1);
  for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i].flag, 0) << i;

  // A second start ends at once with 0 and leaves the first alone.
  Process& second = NewProcess(session);
  second = Launch(kSelectorProgram, L"", session.folder);
  EXPECT_EQ(WaitForExit(second, kExitWait), 0);
  EXPECT_TRUE(IsWindow(selector));

  PlaceClientArea(selector, 300, 350, 200, 150);
  // Until the new size has been sent and a message after it.
  std::vector<Received> resized;
  WaitUntil(
      [&] {
        for (const Received& message : DrainSlot(slot)) resized.push_back(message);
        for (size_t i = 0; i + 1 < resized.size(); ++i)
          if (resized[i].flag == 1 && resized[i].rect.right == 200 && resized[i].rect.bottom == 150)
            return true;
        return false;
      },
      kFileWait);
  int flagged = 0;
  for (const Received& message : resized) {
    if (message.flag != 1) continue;
    ++flagged;
    EXPECT_EQ(message.rect.left, 300);
    EXPECT_EQ(message.rect.top, 350);
    EXPECT_EQ(message.rect.right, 200);
    EXPECT_EQ(message.rect.bottom, 150);
  }
  EXPECT_EQ(flagged, 1);
  ASSERT_FALSE(resized.empty());
  EXPECT_EQ(resized.back().flag, 0);

  // Moving alone sends the new origin with flag 0.
  MoveWindowTo(selector, 500, 420);
  POINT origin = {0, 0};
  ClientToScreen(selector, &origin);
  // Until the new origin has been sent.
  std::vector<Received> moved;
  WaitUntil(
      [&] {
        for (const Received& message : DrainSlot(slot)) moved.push_back(message);
        return !moved.empty() && moved.back().rect.left == origin.x &&
               moved.back().rect.top == origin.y;
      },
      kFileWait);
  ASSERT_FALSE(moved.empty());
  for (const Received& message : moved) EXPECT_EQ(message.flag, 0);

  PostMessageW(selector, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(scopewick, kExitWait), 0);
  std::vector<Received> last = DrainSlot(slot);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back().flag, 1);
  EXPECT_EQ(last.back().rect.right, 200);
  EXPECT_EQ(last.back().rect.bottom, 150);
  CloseHandle(slot);
}

// Long enough for the whole test; a test that fails before it lets go still frees the clipboard.
const DWORD kHoldLimit = 60000;

TEST_F(EndToEnd, ClipboardHeldElsewhereIsReportedAndCaptureGoesOn) {
  HWND window = StartGlimmerdeck(session, CellsSettings());
  ASSERT_TRUE(window);
  HWND shown = ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(WaitForCaptureView(window, kGreen, kBlue, kScreenWait));
  PutClipboardText("former contents");

  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  struct Hold {
    HANDLE release, held;
  } hold = {release, held};
  HANDLE holder = CreateThread(
      nullptr, 0,
      [](void* data) -> DWORD {
        Hold* hold = static_cast<Hold*>(data);
        if (OpenClipboard(nullptr)) {
          SetEvent(hold->held);
          WaitForSingleObject(hold->release, kHoldLimit);
          CloseClipboard();
        }
        return 0;
      },
      &hold, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(held, kReplyWait), WAIT_OBJECT_0);

  ASSERT_TRUE(CaptureWithButton(window));
  const MessageBoxSeen seen =
      ClickAndWaitForBox(window, kCommandCopyAddress, session.glimmerdeck.id);
  EXPECT_EQ(seen.caption, L"エラー");
  EXPECT_EQ(seen.text, L"クリップボードにコピーできませんでした");
  // Still capturing while the box is open: the hot key works inside its modal loop.
  // The box opens over Glimmerdeck's views; moved aside, they show what the ticks capture.
  if (seen.box) MoveWindowTo(seen.box, 800, 700);
  SetCells(shown, kRed, kRed);
  EXPECT_TRUE(WaitForCaptureView(window, kRed, kRed, kScreenWait));
  PressHotKey(VK_MENU, VK_F1);
  EXPECT_TRUE(WaitForHistoryAddress(session.folder, std::string(kPrefix) + "g101", kFileWait))
      << History();
  if (seen.box) AnswerMessageBox(seen.box);
  SetEvent(release);
  WaitForSingleObject(holder, kReplyWait);
  CloseHandle(holder);
  CloseHandle(release);
  CloseHandle(held);
  EXPECT_EQ(ReadClipboardText(), "former contents");

  EXPECT_EQ(CopyAddressConfirmed(window), std::string(kPrefix) + "g101");
}

}  // namespace
