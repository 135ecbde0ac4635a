// Sturdy under the player's hands and the system's events, against the real programs: quick
// starts, restarts beside a running Scopewick, a Scopewick that does not answer, the end of the
// system's session, a large or read-only setting.ini.
#include <gtest/gtest.h>
#include <windows.h>
// Needs windows.h before it.
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

// ---- Scopewick -----------------------------------------------------------------------------

// The quadratic parse took 26 s for the close of a 1 MB file. Now the close takes about 3 s
// under Wine, 2 of them Wine's own between WM_CLOSE and WM_DESTROY, whatever the file's size.
// The bound only has to tell the two apart on a loaded machine.
const DWORD kLargeFileCloseWait = 8000;

// Scopewick processes running now, whoever started them.
int SelectorProcessCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, kSelectorProgram.c_str()) == 0) ++count;
  CloseHandle(snapshot);
  return count;
}

// A process of the session for a program someone else started, by one of its windows.
Process& AdoptProcessOf(Session& session, HWND window) {
  Process& process = NewProcess(session);
  GetWindowThreadProcessId(window, &process.id);
  process.handle =
      OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, process.id);
  return process;
}

bool SendAndWait(HWND window, UINT message, WPARAM wParam) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, message, wParam, 0, SMTO_NORMAL, kReplyWait, &ignored) != 0;
}

bool Runs(const Process& process) { return WaitForSingleObject(process.handle, 0) == WAIT_TIMEOUT; }

using SturdySelector = SessionTest;

TEST_F(SturdySelector, TwoQuickStartsGiveOneAndAThirdBringsItsFrameToTheFront) {
  Process& first = NewProcess(session);
  Process& second = NewProcess(session);
  first = Launch(kSelectorProgram, L"", session.folder);
  second = Launch(kSelectorProgram, L"", session.folder);
  ASSERT_TRUE(first.handle && second.handle);

  // One of them ends at once with 0, before either may have a window to find.
  HANDLE both[] = {first.handle, second.handle};
  const DWORD ended = WaitForMultipleObjects(2, both, FALSE, kStartWait);
  ASSERT_TRUE(ended == WAIT_OBJECT_0 || ended == WAIT_OBJECT_0 + 1) << "both run";
  Process& gone = ended == WAIT_OBJECT_0 ? first : second;
  Process& running = ended == WAIT_OBJECT_0 ? second : first;
  EXPECT_EQ(0, WaitForExit(gone, kExitWait));
  HWND selector = nullptr;
  WaitUntil([&] { return (selector = FindProcessWindow(running.id, kSelectorClass.c_str())); },
            kStartWait);
  ASSERT_TRUE(selector && RoundTrip(selector));
  EXPECT_TRUE(Runs(running));

  // Minimised and behind: a third start restores it, puts it in front and ends.
  ShowWindow(selector, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(selector) != 0; }, kWindowWait));
  Process& third = NewProcess(session);
  third = Launch(kSelectorProgram, L"", session.folder);
  EXPECT_EQ(0, WaitForExit(third, kExitWait));
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(selector) && GetForegroundWindow() == selector; },
                        kWindowWait))
      << "iconic " << IsIconic(selector) << ", foreground " << GetForegroundWindow();
  EXPECT_TRUE(Runs(running));
  EXPECT_EQ(1, SelectorProcessCount());
}

// A player's double click on the button: both clicks start Scopewick, one of them stays.
TEST_F(SturdySelector, TwoClicksOnSelectRegionGiveOne) {
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings()));
  ASSERT_TRUE(Command(session.window, kCommandSelectRegion));
  ASSERT_TRUE(Command(session.window, kCommandSelectRegion));
  // Both processes exist once the commands are handled; only one may go on.
  EXPECT_TRUE(WaitUntil(
      [] { return SelectorProcessCount() == 1 && FindWindowW(kSelectorClass.c_str(), nullptr); },
      kStartWait))
      << SelectorProcessCount() << " running";
  HWND selector = FindWindowW(kSelectorClass.c_str(), nullptr);
  ASSERT_TRUE(selector);
  AdoptProcessOf(session, selector);
  EXPECT_EQ(1, SelectorProcessCount());
}

// A region message of the placed client area (300, 350, 200 x 150) with this flag.
bool IsPlacedRegion(const std::string& m, int flag) {
  auto field = [&](size_t at) {
    return static_cast<short>(static_cast<unsigned char>(m[at]) |
                              static_cast<unsigned char>(m[at + 1]) << 8);
  };
  return m.size() == 9 && field(0) == 300 && field(2) == 350 && field(4) == 150 &&
         field(6) == 200 && m[8] == flag;
}

// What a capture tool that knows no size asks for (without one, the slot is ours): one message
// of the whole rectangle with flag 1, though the size has not changed, and flag 0 after it.
TEST_F(SturdySelector, ARequestIsAnsweredWithOneWholeRectangle) {
  HANDLE slot = CreateMailslotW(kRegionSlot.c_str(), 0, 0, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE);
  HWND selector = StartSelector(NewProcess(session), session.folder);
  ASSERT_TRUE(selector);
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, 300, 350, 200, 150, kScreenWait));
  // Until a tick has sent the placed size as known: the flag is 1 again only for a change.
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const std::string& m : ReadMailslot(slot))
          if (IsPlacedRegion(m, 0)) return true;
        return false;
      },
      kFileWait));

  const UINT request = RegisterWindowMessageA(kRegionRequestMessageName);
  ASSERT_NE(0u, request);
  PostMessageW(selector, request, 0, 0);
  // The answer, and three ticks after it.
  std::vector<std::string> after;
  WaitUntil(
      [&] {
        for (const std::string& m : ReadMailslot(slot)) after.push_back(m);
        for (size_t i = 0; i + 3 < after.size(); ++i)
          if (after[i].size() == 9 && after[i][8] == 1) return true;
        return false;
      },
      kFileWait);
  int answers = 0;
  for (const std::string& m : after) {
    const int flag = m.size() == 9 ? m[8] : -1;
    EXPECT_TRUE(IsPlacedRegion(m, flag)) << "flag " << flag;
    if (flag == 1) ++answers;
  }
  EXPECT_EQ(1, answers) << after.size() << " messages";
  CloseHandle(slot);
}

// Logging off: the rectangle moved this run is saved as at a close; an ending called off saves
// nothing.
TEST_F(SturdySelector, TheSessionsEndSavesTheMovedRectangle) {
  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, 300, 350, 200, 150, kScreenWait));

  ASSERT_TRUE(SendAndWait(selector, WM_ENDSESSION, FALSE));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(SettingsPath(session.folder).c_str()))
      << ReadTextFile(SettingsPath(session.folder));

  ASSERT_TRUE(SendAndWait(selector, WM_ENDSESSION, TRUE));
  const std::string saved = ReadTextFile(SettingsPath(session.folder));
  EXPECT_EQ(0u, saved.find(RegionSection(300, 350, 200, 150))) << saved;
  EXPECT_NE(std::string::npos, saved.find("[WINDOW]\r\n")) << saved;
  EXPECT_TRUE(Runs(scopewick)) << "the system ends it, not the message";
}

// A WINDOW section of the rectangle, as setting.ini holds it.
std::string WindowSection(const RECT& r) {
  return "[WINDOW]\r\nX=" + std::to_string(r.left) + "\r\nY=" + std::to_string(r.top) +
         "\r\nW=" + std::to_string(r.right - r.left) + "\r\nH=" + std::to_string(r.bottom - r.top) +
         "\r\n";
}

// Minimised when Glimmerdeck closes it: setting.ini keeps the rectangle it had while shown, not
// the one the system reports of a minimised window, and the view kept what it watched.
TEST_F(SturdySelector, MinimisedAtTheCloseItSavesTheLastShownRectangle) {
  ASSERT_TRUE(ShowCells(session, 300, 350, 200, 150, kGreen, kBlue));
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings()));
  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, 300, 350, 200, 150, kScreenWait));
  // Glimmerdeck watches the new place once Scopewick has measured it on a tick.
  ASSERT_TRUE(WaitForCaptureViewOnly(session.window, kGreen, kBlue, kScreenWait));
  RECT shown = {};
  ASSERT_TRUE(GetWindowRect(selector, &shown));

  PostMessageW(selector, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(selector) != FALSE; }, kWindowWait));
  ASSERT_TRUE(RoundTrip(selector));
  EXPECT_TRUE(CaptureViewShowsOnly(session.window, kGreen, kBlue)) << "streamed while minimised";

  PostMessageW(session.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, WaitForExit(session.glimmerdeck, kExitWait));
  EXPECT_EQ(0, WaitForExit(scopewick, kExitWait));
  const std::string saved = ReadTextFile(SettingsPath(session.folder));
  EXPECT_NE(std::string::npos, saved.find(RegionSection(300, 350, 200, 150))) << saved;
  EXPECT_NE(std::string::npos, saved.find(WindowSection(shown))) << saved;
}

// A WINDOW saved on a monitor that is gone (far outside the screen) opens whole on the screen, at
// its saved size; the rectangle it then marks is what the close saves.
TEST_F(SturdySelector, ASavedWindowOffEveryMonitorOpensOnTheScreen) {
  WriteTextFile(
      SettingsPath(session.folder),
      RegionSection(5008, 5030, 284, 162) + "[WINDOW]\r\nX=5000\r\nY=5000\r\nW=300\r\nH=200\r\n");
  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);
  RECT outer = {}, screen = {};
  ASSERT_TRUE(GetWindowRect(selector, &outer));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0));
  EXPECT_EQ(300, outer.right - outer.left);
  EXPECT_EQ(200, outer.bottom - outer.top);
  EXPECT_GE(outer.left, screen.left);
  EXPECT_GE(outer.top, screen.top);
  EXPECT_LE(outer.right, screen.right);
  EXPECT_LE(outer.bottom, screen.bottom);

  RECT client = {};
  POINT origin = {0, 0};
  ASSERT_TRUE(GetClientRect(selector, &client));
  ASSERT_TRUE(ClientToScreen(selector, &origin));
  PostMessageW(selector, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, WaitForExit(scopewick, kExitWait));
  const std::string saved = ReadTextFile(SettingsPath(session.folder));
  EXPECT_EQ(0u, saved.find(RegionSection(origin.x, origin.y, client.right, client.bottom)))
      << saved;
  EXPECT_NE(std::string::npos, saved.find(WindowSection(outer))) << saved;
}

// 1 MB of comment lines, every tenth a '[' without ']', before the sections Scopewick saves.
TEST_F(SturdySelector, ALargeSettingFileClosesQuickly) {
  std::string comments;
  for (int line = 0; comments.size() < 1024 * 1024; ++line)
    comments +=
        (line % 10 == 9 ? "[ not a section " : "; a comment line ") + std::string(44, 'x') + "\r\n";
  WriteTextFile(SettingsPath(session.folder), comments + RegionSection(10, 20, 200, 100));
  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, 300, 350, 200, 150, kScreenWait));

  const ULONGLONG closing = GetTickCount64();
  PostMessageW(selector, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, WaitForExit(scopewick, kLargeFileCloseWait))
      << "still closing after " << GetTickCount64() - closing << " ms";
  const std::string saved = ReadTextFile(SettingsPath(session.folder));
  EXPECT_EQ(0u, saved.find(comments)) << "the comment lines are kept as they were";
  EXPECT_NE(std::string::npos, saved.find(RegionSection(300, 350, 200, 150), comments.size()))
      << saved.substr(comments.size());
}

// Glimmerdeck closes, and so Scopewick, over a read-only setting.ini: Glimmerdeck ends, and only
// then, with no window of Scopewick left, does the box say the save failed.
TEST_F(SturdySelector, AReadOnlySettingFileIsToldOnceTheWindowIsGone) {
  const std::string file = CellsSettings("[WINDOW]\r\nX=40\r\nY=60\r\nW=250\r\nH=180\r\n");
  ASSERT_TRUE(StartGlimmerdeck(session, file));
  ASSERT_TRUE(Command(session.window, kCommandSelectRegion));
  HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, kStartWait);
  ASSERT_TRUE(selector && RoundTrip(selector));
  Process& scopewick = AdoptProcessOf(session, selector);
  ASSERT_TRUE(scopewick.handle);
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, 300, 350, 200, 150, kScreenWait));
  const std::wstring path = SettingsPath(session.folder);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

  PostMessageW(session.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, WaitForExit(session.glimmerdeck, kExitWait)) << "held by Scopewick's box";
  const MessageBoxSeen box = WaitForMessageBox(scopewick.id, kWindowWait);
  ASSERT_TRUE(box.box);
  EXPECT_EQ(L"確認", box.caption);
  EXPECT_EQ(L"setting.ini に保存できませんでした", box.text);
  EXPECT_FALSE(IsWindow(selector));
  EXPECT_EQ(nullptr, FindProcessWindow(scopewick.id, kSelectorClass.c_str()));
  EXPECT_EQ(nullptr, GetWindow(box.box, GW_OWNER));
  AnswerMessageBox(box.box);
  EXPECT_EQ(0, WaitForExit(scopewick, kExitWait));

  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(file, ReadTextFile(path));
}

// ---- Glimmerdeck ---------------------------------------------------------------------------

// A window of Scopewick's class that never answers: its thread made it and then stopped looking
// at its messages, as a hung Scopewick's does. Its thread ends with the test's body, before the
// session's end, which would take any window of that class for a stray Scopewick.
class HungSelector {
 public:
  HungSelector() {
    ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    if (thread) WaitForSingleObject(ready, kWindowWait);
  }
  ~HungSelector() {
    SetEvent(release);
    if (thread) WaitForSingleObject(thread, kExitWait);
    for (HANDLE h : {thread, ready, release})
      if (h) CloseHandle(h);
  }
  HWND window = nullptr;

 private:
  static DWORD WINAPI Run(void* parameter) {
    HungSelector* self = static_cast<HungSelector*>(parameter);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kSelectorClass.c_str();
    RegisterClassW(&windowClass);
    self->window = CreateWindowExW(0, kSelectorClass.c_str(), L"hung", WS_OVERLAPPED, 0, 0, 200,
                                   150, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetEvent(self->ready);
    WaitForSingleObject(self->release, INFINITE);
    if (self->window) DestroyWindow(self->window);
    UnregisterClassW(kSelectorClass.c_str(), windowClass.hInstance);
    return 0;
  }
  HANDLE ready = nullptr;
  HANDLE release = nullptr;
  HANDLE thread = nullptr;
};

using SturdyCaptureTool = SessionTest;

// Killed while Scopewick runs, and Scopewick resized before it starts again: setting.ini still
// holds the old size, and Scopewick sends its size only when it changes, so the new Glimmerdeck
// knows the whole rectangle only by asking for it.
TEST_F(SturdyCaptureTool, StartedAgainBesideAResizedSelectorItWatchesTheWholeRectangle) {
  ASSERT_TRUE(ShowCells(session, 300, 330, 160, 120, kGreen, kBlue));
  ASSERT_TRUE(ShowCells(session, 250, 500, 200, 160, kRed, kYellow));
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings()));
  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, 300, 330, 160, 120, kScreenWait));
  ASSERT_TRUE(WaitForCaptureViewOnly(session.window, kGreen, kBlue, kScreenWait));

  Kill(session.glimmerdeck);
  ASSERT_TRUE(PlaceClientAreaAndWait(selector, 250, 500, 200, 160, kScreenWait));
  // Scopewick sees the new size on a tick of its own; a round trip alone would not say so.
  Settle(selector, 200);
  HWND again = StartGlimmerdeck(session);
  ASSERT_TRUE(again);
  // With the old 50 x 100 at the new place the view would show red in its lower half too.
  EXPECT_TRUE(WaitForCaptureViewOnly(again, kRed, kYellow, kScreenWait))
      << "not the whole new rectangle";
}

// Closing Glimmerdeck closes Scopewick and waits for its save, but not for ever.
TEST_F(SturdyCaptureTool, AHungSelectorDoesNotKeepItOpen) {
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings()));
  HungSelector hung;
  ASSERT_TRUE(hung.window);
  ASSERT_EQ(hung.window, FindWindowW(kSelectorClass.c_str(), nullptr));
  const ULONGLONG closing = GetTickCount64();
  PostMessageW(session.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, WaitForExit(session.glimmerdeck, kExitWait)) << "held by the hung window";
  printf("Glimmerdeck ended %llu ms after its close\n", GetTickCount64() - closing);
}

// A Scopewick that cannot be started (none beside Glimmerdeck) is named in the title, and the
// title says no more once one could be.
TEST_F(SturdyCaptureTool, ASelectorThatCouldNotStartIsNamedInTheTitle) {
  const std::wstring app = session.folder + L"\\app";
  ASSERT_TRUE(CreateDirectoryW(app.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW((ProgramFolder() + kCaptureProgram).c_str(),
                        (app + L"\\" + kCaptureProgram).c_str(), FALSE));
  WriteTextFile(SettingsPath(session.folder), CellsSettings());
  HWND window =
      StartCaptureTool(session.glimmerdeck, session.folder, app + L"\\" + kCaptureProgram);
  ASSERT_TRUE(window);
  ASSERT_TRUE(Command(window, kCommandSelectRegion));
  EXPECT_EQ(kCaptureTitle + L" - selector not started", WindowText(window));

  ASSERT_TRUE(CopyFileW((ProgramFolder() + kSelectorProgram).c_str(),
                        (app + L"\\" + kSelectorProgram).c_str(), FALSE));
  ASSERT_TRUE(Command(window, kCommandSelectRegion));
  EXPECT_EQ(kCaptureTitle, WindowText(window));
  ASSERT_TRUE(WaitForWindow(kSelectorClass.c_str(), nullptr, kWindowWait));
}

// The button row as the window shows it: each button's left edge and width in the client area,
// control id by control id.
struct ShownButton {
  int left;
  int width;
};
std::vector<ShownButton> ShownButtons(HWND window) {
  std::vector<ShownButton> buttons;
  for (int command = 0; command < kCaptureCommandCount; ++command) {
    RECT r = {};
    HWND button = GetDlgItem(window, command);
    if (!button || !GetWindowRect(button, &r)) return buttons;
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    buttons.push_back({r.left, r.right - r.left});
  }
  return buttons;
}

// The window opens at 360 x 220 with its buttons at x 0, 100, 160, 220 and 280 when the captions
// fit them, which the default ones do; only a caption that cannot fit widens its button, moves
// the rest along and, where the row needs it, widens the window.
TEST_F(SturdyCaptureTool, TheWindowHasItsDesignedSizeUnlessACaptionCannotFit) {
  const int usual[] = {100, 60, 60, 60, 60};
  const struct {
    const char* name;
    const char* settings;
    bool designed;  // exactly the designed window and row
  } cases[] = {
      {"default key and language", "", true},
      {"the longest key", "[SETTING]\r\nHOTKEY=CTRL+ALT+SHIFT+WIN+F24\r\n", false},
      {"English captions", "[SETTING]\r\nLANGUAGE=en\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND window = StartGlimmerdeck(session, c.settings);
    ASSERT_TRUE(window);
    RECT outer = {}, client = {};
    ASSERT_TRUE(GetWindowRect(window, &outer));
    ASSERT_TRUE(GetClientRect(window, &client));
    const std::vector<ShownButton> buttons = ShownButtons(window);
    ASSERT_EQ(static_cast<size_t>(kCaptureCommandCount), buttons.size());
    int left = 0;
    for (int command = 0; command < kCaptureCommandCount; ++command) {
      EXPECT_EQ(left, buttons[command].left) << "button " << command;
      if (c.designed) {
        EXPECT_EQ(usual[command], buttons[command].width) << "button " << command;
      }
      EXPECT_GE(buttons[command].width, usual[command]) << "button " << command;
      left += buttons[command].width;
    }
    const int frame = (outer.right - outer.left) - client.right;
    EXPECT_EQ(220, outer.bottom - outer.top);
    if (c.designed) {
      EXPECT_EQ(360, outer.right - outer.left);
    } else {
      EXPECT_GT(left, 340) << "no caption widened its button";
      EXPECT_EQ(std::max(360, left + frame), outer.right - outer.left);
    }
    printf("%s: window %ld x %ld, row %d px\n", c.name, outer.right - outer.left,
           outer.bottom - outer.top, left);
  }
}

// The system's session ends: a list that had not reached history.txt is written then, since the
// process may be ended without a close. No timer tick comes in between to write it first.
TEST_F(SturdyCaptureTool, TheSystemSessionEndingWritesWhatIsNotOnDisk) {
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings("[SETTING]\r\nINTERVAL=600000\r\n")));
  const std::wstring history = HistoryPath(session.folder);
  // A folder of that name: the capture's write fails and the list stays in memory.
  ASSERT_TRUE(CreateDirectoryW(history.c_str(), nullptr));
  ASSERT_TRUE(Command(session.window, kCommandCapture));
  ASSERT_TRUE(RemoveDirectoryW(history.c_str()));

  ASSERT_TRUE(SendAndWait(session.window, WM_ENDSESSION, FALSE));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(history.c_str()))
      << "written for an ending called off";
  ASSERT_TRUE(SendAndWait(session.window, WM_ENDSESSION, TRUE));
  const std::vector<std::string> lines = HistoryLines(HistoryText(session.folder));
  ASSERT_EQ(1u, lines.size()) << HistoryText(session.folder);
  const size_t tab = lines[0].find('\t');
  ASSERT_NE(std::string::npos, tab) << lines[0];
  EXPECT_TRUE(IsHistoryStamp(lines[0].substr(0, tab))) << lines[0];
  // One pair, whatever the never-copied view made of it.
  const std::string address = lines[0].substr(tab + 1);
  EXPECT_EQ(0u, address.find(kPrefix)) << address;
  EXPECT_EQ(sizeof kPrefix - 1 + 2, address.size()) << address;
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(session.glimmerdeck.handle, 0))
      << "the system ends it, not the message";
}

}  // namespace
