// The real Glimmerdeck keeps every list in history.txt: through captures, undo, RESET, a kill and
// a restart, with the file turned off, and with a file it cannot write.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

const char kGreenOverBlue[] = "g1";  // upper green, lower blue
const char kRedOverYellow[] = "61";  // upper red, lower yellow

// A line is a stamp, a tab and the address.
void ExpectLine(const std::string& line, const std::string& address) {
  const size_t tab = line.find('\t');
  ASSERT_NE(std::string::npos, tab) << line;
  EXPECT_TRUE(IsHistoryStamp(line.substr(0, tab))) << line;
  EXPECT_EQ(address, line.substr(tab + 1));
}

class HistoryFile : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    cellsWindow = ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue);
    ASSERT_TRUE(cellsWindow);
  }

  std::wstring HistoryPath() const { return ::HistoryPath(session.folder); }
  std::string History() const { return HistoryText(session.folder); }

  HWND Start(const std::string& extraSettings = "") {
    return StartGlimmerdeck(session, CellsSettings(extraSettings));
  }

  // A capture of what the cells show, once Glimmerdeck's view shows it; sent, so the file shows
  // the change when it returns.
  static bool Capture(HWND window, COLORREF upper, COLORREF lower) {
    return WaitForCaptureView(window, upper, lower, kScreenWait) &&
           Command(window, kCommandCapture);
  }

  HWND cellsWindow = nullptr;
};

TEST_F(HistoryFile, EveryListSurvivesResetUndoKillAndRestart) {
  HWND window = Start();
  ASSERT_TRUE(window);
  ASSERT_TRUE(Capture(window, kGreen, kBlue));
  ASSERT_TRUE(Capture(window, kGreen, kBlue));
  const std::vector<std::string> one = HistoryLines(History());
  ASSERT_EQ(1u, one.size()) << History();
  ExpectLine(one[0], std::string(kPrefix) + kGreenOverBlue + kGreenOverBlue);
  EXPECT_EQ(one[0] + "\r\n", History());

  // RESET keeps the line; the next capture starts another, undo shortens and then removes it.
  ASSERT_TRUE(Command(window, kCommandReset));
  EXPECT_EQ(one[0] + "\r\n", History());
  SetCells(cellsWindow, kRed, kYellow);
  ASSERT_TRUE(Capture(window, kRed, kYellow));
  ASSERT_TRUE(Capture(window, kRed, kYellow));
  std::vector<std::string> two = HistoryLines(History());
  ASSERT_EQ(2u, two.size()) << History();
  EXPECT_EQ(one[0], two[0]);
  ExpectLine(two[1], std::string(kPrefix) + kRedOverYellow + kRedOverYellow);
  ASSERT_TRUE(Command(window, kCommandUndo));
  two = HistoryLines(History());
  ASSERT_EQ(2u, two.size());
  ExpectLine(two[1], std::string(kPrefix) + kRedOverYellow);
  ASSERT_TRUE(Command(window, kCommandUndo));
  EXPECT_EQ(one[0] + "\r\n", History()) << "a list undo empties leaves no line";

  // Killed right after a capture: the line is whole.
  ASSERT_TRUE(Capture(window, kRed, kYellow));
  const std::string beforeKill = History();
  Kill(session.glimmerdeck);
  ASSERT_EQ(beforeKill, History());
  std::vector<std::string> killed = HistoryLines(beforeKill);
  ASSERT_EQ(2u, killed.size());
  ExpectLine(killed[1], std::string(kPrefix) + kRedOverYellow);

  // A new run starts a new list after them.
  window = Start();
  ASSERT_TRUE(window);
  ASSERT_TRUE(Capture(window, kRed, kYellow));
  std::vector<std::string> three = HistoryLines(History());
  ASSERT_EQ(3u, three.size()) << History();
  EXPECT_EQ(killed[0], three[0]);
  EXPECT_EQ(killed[1], three[1]);
  ExpectLine(three[2], std::string(kPrefix) + kRedOverYellow);
}

TEST_F(HistoryFile, TurnedOffLeavesNoFile) {
  HWND window = Start("[SETTING]\r\nHISTORY=0\r\n");
  ASSERT_TRUE(window);
  ASSERT_TRUE(Capture(window, kGreen, kBlue));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(HistoryPath().c_str()));
  EXPECT_EQ(kCaptureTitle, WindowText(window));
}

TEST_F(HistoryFile, FileThatCannotBeWrittenIsNamedInTheTitleAndRecordingGoesOn) {
  ASSERT_TRUE(CreateDirectoryW(HistoryPath().c_str(), nullptr));
  HWND window = Start();
  ASSERT_TRUE(window);
  ASSERT_TRUE(Capture(window, kGreen, kBlue));
  // Said from the first retry, at the next tick.
  EXPECT_TRUE(WaitUntil(
      [&] { return WindowText(window) == kCaptureTitle + L" - history not saved"; }, kWindowWait))
      << WindowText(window);
  ASSERT_TRUE(RemoveDirectoryW(HistoryPath().c_str()));
  // The capture keeps the list in memory; the first tick once the failed write's wait is over
  // (a few seconds at most) writes the whole list.
  ASSERT_TRUE(Capture(window, kGreen, kBlue));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(window) == kCaptureTitle; }, kWindowWait))
      << WindowText(window);
  const std::vector<std::string> lines = HistoryLines(History());
  ASSERT_EQ(1u, lines.size()) << History();
  ExpectLine(lines[0], std::string(kPrefix) + kGreenOverBlue + kGreenOverBlue);
}

}  // namespace
