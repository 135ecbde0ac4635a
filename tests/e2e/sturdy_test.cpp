// Sturdy under the player's hands and the system's events, against the real programs: quick
// starts, the end of the session, a large or read-only setting.ini.
#include <gtest/gtest.h>
#include <windows.h>
// Needs windows.h before it.
#include <tlhelp32.h>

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
  EXPECT_NE(std::string::npos, saved.find(RegionSection(300, 350, 200, 150), comments.size()));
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

}  // namespace
