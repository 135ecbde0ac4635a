// Sturdy under the player's hands and the system's events, against the real programs: restarts
// beside a running Scopewick, a Scopewick that does not answer, the end of the system's session.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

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

bool SendAndWaitFor(HWND window, UINT message, WPARAM wParam) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, message, wParam, 0, SMTO_NORMAL, kReplyWait, &ignored) != 0;
}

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

// The system's session ends: a list that had not reached history.txt is written then, since the
// process may be ended without a close. No timer tick comes in between to write it first.
TEST_F(SturdyCaptureTool, TheSystemSessionEndingWritesWhatIsNotOnDisk) {
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings("[SETTING]\r\nINTERVAL=600000\r\n")));
  const std::wstring history = HistoryPath(session.folder);
  // A folder of that name: the capture's write fails and the list stays in memory.
  ASSERT_TRUE(CreateDirectoryW(history.c_str(), nullptr));
  ASSERT_TRUE(Command(session.window, kCommandCapture));
  ASSERT_TRUE(RemoveDirectoryW(history.c_str()));

  ASSERT_TRUE(SendAndWaitFor(session.window, WM_ENDSESSION, FALSE));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(history.c_str()))
      << "written for an ending called off";
  ASSERT_TRUE(SendAndWaitFor(session.window, WM_ENDSESSION, TRUE));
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
