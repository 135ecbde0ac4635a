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

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { folder = MakeTempFolder(); }

  void TearDown() override {
    for (Process* process : {&glimmerdeck, &scopewick, &cells, &otherCells}) Kill(*process);
    // A selector started by the capture tool is not ours to hold a handle to.
    if (HWND selector = FindWindowW(kSelectorClass.c_str(), nullptr)) {
      DWORD id = 0;
      GetWindowThreadProcessId(selector, &id);
      HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
      if (handle) {
        TerminateProcess(handle, 1);
        WaitForSingleObject(handle, 5000);
        CloseHandle(handle);
      }
    }
    RemoveFolder(folder);
  }

  std::wstring SettingsPath() const { return folder + L"\\setting.ini"; }

  // Starts Glimmerdeck watching the fixture cells and waits until it is ready for a player.
  HWND StartGlimmerdeck(const std::string& extraSettings = "") {
    WriteTextFile(SettingsPath(),
                  RegionSection(kCellsX, kCellsY, kCellsW, kCellsH) + extraSettings);
    glimmerdeck = Launch(L"Glimmerdeck.exe", L"", folder);
    return WaitForCaptureTool(glimmerdeck.id, 30000);
  }

  std::string History() const { return ReadTextFile(folder + L"\\history.txt"); }

  std::string CopyAddress(HWND window, MessageBoxSeen* seen) {
    ClickButton(window, kCommandCopyAddress);
    *seen = WaitForMessageBox(glimmerdeck.id, 10000);
    std::string address = ReadClipboardText();
    // Wine stops the owner's timers for about two seconds after the box closes: a next step that
    // needs a tick waits for what the tick shows.
    if (seen->box) AnswerMessageBox(seen->box);
    return address;
  }

  std::string CopyAddressConfirmed(HWND window) {
    MessageBoxSeen seen;
    std::string address = CopyAddress(window, &seen);
    EXPECT_EQ(seen.caption, L"確認");
    EXPECT_EQ(seen.text, L"クリップボードにコピーしました");
    return address;
  }

  // A posted click, as a player's is queued; history.txt changes before the capture returns.
  bool CaptureWithButton(HWND window) { return ClickAndWaitForHistory(window, kCommandCapture); }

  bool ClickAndWaitForHistory(HWND window, int command) {
    const std::string before = History();
    ClickButton(window, command);
    return WaitUntil(
        [&] {
          const std::string now = History();
          return !now.empty() && now != before;
        },
        15000);
  }

  std::wstring folder;
  Process glimmerdeck, scopewick, cells, otherCells;
};

TEST_F(EndToEnd, HotKeyAndButtonRecordTheSamePair) {
  HWND window = StartGlimmerdeck();
  ASSERT_TRUE(window);
  ASSERT_TRUE(ShowCells(cells, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue, folder));
  ASSERT_TRUE(WaitForCaptureView(window, kGreen, kBlue, 15000));

  PressHotKey(VK_MENU, VK_F1);
  ASSERT_TRUE(WaitForHistoryAddress(folder, std::string(kPrefix) + "g1", 15000)) << History();
  ASSERT_TRUE(CaptureWithButton(window));
  EXPECT_EQ(CopyAddressConfirmed(window), std::string(kPrefix) + "g1g1");
}

TEST_F(EndToEnd, UndoResetAndTheEmptyList) {
  HWND window = StartGlimmerdeck();
  ASSERT_TRUE(window);
  HWND shown = ShowCells(cells, kCellsX, kCellsY, kCellsW, kCellsH, kRed, kBlue, folder);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kBlue, 15000));
  EXPECT_EQ(CopyAddressConfirmed(window), kPrefix);

  ASSERT_TRUE(CaptureWithButton(window));  // lower blue, upper red: "41"
  SetCells(shown, kPurple, kYellow);
  ASSERT_TRUE(WaitForCaptureView(window, kPurple, kYellow, 15000));
  ASSERT_TRUE(CaptureWithButton(window));  // lower yellow, upper purple: "S1"
  ASSERT_TRUE(ClickAndWaitForHistory(window, kCommandUndo));
  EXPECT_EQ(CopyAddressConfirmed(window), std::string(kPrefix) + "41");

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

TEST_F(EndToEnd, JapaneseTextsReadRightUnderAnyLocale) {
  HWND window = StartGlimmerdeck();
  ASSERT_TRUE(window);
  const wchar_t* captions[] = {L"キャプチャ(ALT+F1)", L"1手戻す", L"RESET", L"URL生成",
                               L"領域選択"};
  for (int id = 0; id < kCaptureCommandCount; ++id)
    EXPECT_EQ(WindowText(GetDlgItem(window, id)), captions[id]) << id;
  EXPECT_EQ(WindowText(window), L"Glimmerdeck");

  ClickButton(window, kCommandSelectRegion);
  HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, 15000);
  ASSERT_TRUE(selector);
  EXPECT_EQ(WindowText(selector), L"領域選択");
}

TEST_F(EndToEnd, SelectorSteersTheCaptureAndSavesOnClose) {
  HWND window = StartGlimmerdeck("[COLOR]\r\n; tuned by hand\r\nRED=3\r\n");
  ASSERT_TRUE(window);
  const int x = 800, y = 400, w = 160, h = 200;
  ASSERT_TRUE(ShowCells(cells, x, y, w, h, kRed, kYellow, folder));
  ASSERT_TRUE(ShowCells(otherCells, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue, folder));

  ClickButton(window, kCommandSelectRegion);
  HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, 15000);
  ASSERT_TRUE(selector);
  PlaceClientArea(selector, x, y, w, h);
  // Only the selector's rectangle shows these cells: the view shows them once Glimmerdeck has it.
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kYellow, 15000));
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
  EXPECT_EQ(WaitForExit(glimmerdeck, 15000), 0);
  // Closed synchronously from Glimmerdeck's destroy: gone, and saved, before Glimmerdeck ended.
  EXPECT_FALSE(IsWindow(selector));
  if (selectorProcess) {
    EXPECT_EQ(WaitForSingleObject(selectorProcess, 5000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(selectorProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(selectorProcess);
  }
  std::wstring ini = SettingsPath();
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
  std::wstring app = folder + L"\\app";
  ASSERT_TRUE(CreateDirectoryW(app.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW((ProgramFolder() + L"Glimmerdeck.exe").c_str(),
                        (app + L"\\Glimmerdeck.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((ProgramFolder() + L"Scopewick.exe").c_str(),
                        (folder + L"\\Scopewick.exe").c_str(), FALSE));
  WriteTextFile(SettingsPath(), RegionSection(kCellsX, kCellsY, kCellsW, kCellsH));
  glimmerdeck = LaunchPath(app + L"\\Glimmerdeck.exe", L"", folder);
  HWND window = WaitForCaptureTool(glimmerdeck.id, 30000);
  ASSERT_TRUE(window);

  // Sent, so the start has been tried when the call returns. Nothing shows that no selector ran,
  // so only a time window can say it: a selector that did start has this long to show.
  ASSERT_TRUE(ClickButtonAndWait(window, kCommandSelectRegion, 15000));
  EXPECT_FALSE(WaitForWindow(kSelectorClass.c_str(), nullptr, 3000)) << "the planted selector ran";

  ASSERT_TRUE(CopyFileW((ProgramFolder() + L"Scopewick.exe").c_str(),
                        (app + L"\\Scopewick.exe").c_str(), FALSE));
  ClickButton(window, kCommandSelectRegion);
  HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, 15000);
  ASSERT_TRUE(selector);
  DWORD selectorId = 0;
  GetWindowThreadProcessId(selector, &selectorId);
  std::wstring image = ProcessImagePath(selectorId);
  EXPECT_NE(image.find(L"\\app\\Scopewick.exe"), std::wstring::npos) << image;
}

struct Received {
  RECT rect;  // x, y, w, h as sent
  int flag;
};

std::vector<Received> DrainSlot(HANDLE slot) {
  std::vector<Received> messages;
  DWORD next = 0, count = 0;
  while (GetMailslotInfo(slot, nullptr, &next, &count, nullptr) && count &&
         next != MAILSLOT_NO_MESSAGE) {
    unsigned char bytes[64] = {};
    DWORD read = 0;
    ReadFile(slot, bytes, next, &read, nullptr);
    auto field = [&](int at) {
      return static_cast<int>(static_cast<short>(bytes[at] | bytes[at + 1] << 8));
    };
    messages.push_back({{field(0), field(2), field(6), field(4)}, bytes[8]});
  }
  return messages;
}

// Without Glimmerdeck the slot is ours: what Scopewick sends can be read as it is.
TEST_F(EndToEnd, SelectorSendsTheSizeFlagOnceAndTheLastMessageWithIt) {
  HANDLE slot = CreateMailslotW(L"\\\\.\\mailslot\\glimmerdeck", 0, 0, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE);
  scopewick = Launch(L"Scopewick.exe", L"", folder);
  HWND selector = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] { return (selector = FindProcessWindow(scopewick.id, kSelectorClass.c_str())); }, 15000));

  // With no settings file the 50 x 100 outer size leaves another client size: flag 1 first.
  std::vector<Received> first;
  WaitUntil([&] { return !(first = DrainSlot(slot)).empty(); }, 15000);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front().flag, 1);
  for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i].flag, 0) << i;

  // A second start ends at once with 0 and leaves the first alone.
  Process second = Launch(L"Scopewick.exe", L"", folder);
  EXPECT_EQ(WaitForExit(second, 10000), 0);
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
      15000);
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
  SetWindowPos(selector, nullptr, 500, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
      15000);
  ASSERT_FALSE(moved.empty());
  for (const Received& message : moved) EXPECT_EQ(message.flag, 0);

  PostMessageW(selector, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(scopewick, 10000), 0);
  std::vector<Received> last = DrainSlot(slot);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back().flag, 1);
  EXPECT_EQ(last.back().rect.right, 200);
  EXPECT_EQ(last.back().rect.bottom, 150);
  CloseHandle(slot);
}

TEST_F(EndToEnd, ClipboardHeldElsewhereIsReportedAndCaptureGoesOn) {
  HWND window = StartGlimmerdeck();
  ASSERT_TRUE(window);
  HWND shown = ShowCells(cells, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue, folder);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(WaitForCaptureView(window, kGreen, kBlue, 15000));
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
          WaitForSingleObject(hold->release, 60000);
          CloseClipboard();
        }
        return 0;
      },
      &hold, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(held, 5000), WAIT_OBJECT_0);

  ASSERT_TRUE(CaptureWithButton(window));
  MessageBoxSeen seen;
  ClickButton(window, kCommandCopyAddress);
  seen = WaitForMessageBox(glimmerdeck.id, 10000);
  EXPECT_EQ(seen.caption, L"エラー");
  EXPECT_EQ(seen.text, L"クリップボードにコピーできませんでした");
  // Still capturing while the box is open: the hot key works inside its modal loop.
  // The box opens over Glimmerdeck's views; moved aside, they show what the ticks capture.
  if (seen.box)
    SetWindowPos(seen.box, nullptr, 800, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetCells(shown, kRed, kRed);
  EXPECT_TRUE(WaitForCaptureView(window, kRed, kRed, 15000));
  PressHotKey(VK_MENU, VK_F1);
  EXPECT_TRUE(WaitForHistoryAddress(folder, std::string(kPrefix) + "g101", 15000)) << History();
  if (seen.box) AnswerMessageBox(seen.box);
  SetEvent(release);
  WaitForSingleObject(holder, 5000);
  CloseHandle(holder);
  CloseHandle(release);
  CloseHandle(held);
  EXPECT_EQ(ReadClipboardText(), "former contents");

  EXPECT_EQ(CopyAddressConfirmed(window), std::string(kPrefix) + "g101");
}

}  // namespace
