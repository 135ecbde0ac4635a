// Glimmerdeck on a desktop shared with other programs: a selector's name another program holds,
// and a close whose last write fails.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "capture/session_link.h"
#include "e2e_support.h"

namespace {

// The selector's single-instance mutex, made by the test as another program could.
class HeldSelectorName {
 public:
  HeldSelectorName() : mutex_(CreateMutexA(nullptr, TRUE, kSelectorMutexName)) {
    // Another's already: a selector left running from before, not ours to hold.
    held_ = mutex_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
  }
  ~HeldSelectorName() { Release(); }
  bool Held() const { return held_; }
  void Release() {
    if (!mutex_) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

using DesktopTest = SessionTest;

// A Scopewick started while its name is held sees it, takes it for a running one and goes: no
// window shows, and after a few seconds the title says so. Once the name is free, the next
// start brings Scopewick up and the title says no more.
TEST_F(DesktopTest, ASelectorWhoseNameIsHeldElsewhereIsNamedInTheTitle) {
  HeldSelectorName name;
  ASSERT_TRUE(name.Held());
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings()));
  ASSERT_TRUE(Command(session.window, kCommandSelectRegion));
  const std::wstring notStarted = kCaptureTitle + L" - selector not started";
  EXPECT_TRUE(WaitUntil([&] { return WindowText(session.window) == notStarted; },
                        static_cast<DWORD>(kSelectorShowWait) + kWindowWait))
      << WindowText(session.window);
  EXPECT_EQ(nullptr, FindWindowW(kSelectorClass.c_str(), nullptr));

  name.Release();
  ASSERT_TRUE(Command(session.window, kCommandSelectRegion));
  EXPECT_TRUE(WaitForWindow(kSelectorClass.c_str(), nullptr, kStartWait));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(session.window) == kCaptureTitle; }, kWindowWait));
}

// A list that never reached history.txt (a folder stands in its place) is tried once more at
// the close, and once the window is gone a box says it was not saved; the program then ends.
TEST_F(DesktopTest, AListThatCannotBeWrittenAtTheCloseIsToldOnceTheWindowIsGone) {
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings()));
  const std::wstring history = HistoryPath(session.folder);
  ASSERT_TRUE(CreateDirectoryW(history.c_str(), nullptr));
  ASSERT_TRUE(Command(session.window, kCommandCapture));

  PostMessageW(session.window, WM_CLOSE, 0, 0);
  const MessageBoxSeen box = WaitForMessageBox(session.glimmerdeck.id, kWindowWait);
  ASSERT_TRUE(box.box);
  EXPECT_EQ(L"確認", box.caption);
  EXPECT_EQ(L"history.txt に保存できませんでした", box.text);
  EXPECT_FALSE(IsWindow(session.window));
  EXPECT_EQ(nullptr, FindProcessWindow(session.glimmerdeck.id, kCaptureClass.c_str()));
  EXPECT_EQ(nullptr, GetWindow(box.box, GW_OWNER));
  AnswerMessageBox(box.box);
  EXPECT_EQ(0, WaitForExit(session.glimmerdeck, kExitWait));
  EXPECT_TRUE(GetFileAttributesW(history.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// A close with everything on disk shows no box and ends.
TEST_F(DesktopTest, ACloseWithNothingLeftToWriteShowsNoBox) {
  ASSERT_TRUE(StartGlimmerdeck(session, CellsSettings()));
  ASSERT_TRUE(Command(session.window, kCommandCapture));
  ASSERT_EQ(1u, HistoryLines(HistoryText(session.folder)).size());
  PostMessageW(session.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, WaitForExit(session.glimmerdeck, kExitWait)) << "held by a box";
}

}  // namespace
