// Saves that are whole or not at all, against the real programs: two Glimmerdecks writing one
// history.txt at the same time, and both programs killed at random moments of their writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace {

const char kGreenOverBlue[] = "g1";
// Up to 40 captures, each flushed to the file, while the machine is busy with the rest.
const DWORD kListWait = 30000;

// A stamp, a tab and the address of some green-over-blue pairs: the only lines these tests make.
bool IsWholeLine(const std::string& line, size_t* pairs) {
  const size_t tab = line.find('\t');
  if (tab == std::string::npos || !IsHistoryStamp(line.substr(0, tab))) return false;
  std::string codes = line.substr(tab + 1);
  const std::string prefix = kPrefix;
  if (codes.compare(0, prefix.size(), prefix) != 0) return false;
  codes.erase(0, prefix.size());
  if (codes.empty() || codes.size() % 2) return false;
  for (size_t i = 0; i < codes.size(); i += 2)
    if (codes.compare(i, 2, kGreenOverBlue) != 0) return false;
  if (pairs) *pairs = codes.size() / 2;
  return true;
}

// The file's lines that hold a list; false when any line is neither whole nor blank.
bool ListLines(const std::string& text, std::vector<std::string>& lists, std::string& why) {
  bool unterminated = false;
  lists.clear();
  for (const std::string& line : HistoryLines(text, &unterminated)) {
    if (line.empty()) continue;  // what a kill between a write and its cut leaves
    if (!IsWholeLine(line, nullptr)) {
      why = "not a whole line: " + line;
      return false;
    }
    lists.push_back(line);
  }
  if (unterminated) why = "the last line has no line break";
  return !unterminated;
}

bool TemporaryFileIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\.setting.ini.*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

class WholeSave : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    folder = session.folder;
    WriteTextFile(SettingsPath(folder), CellsSettings());
    ASSERT_TRUE(ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue));
  }
  void TearDown() override {
    for (Process& p : programs) Kill(p);
    SessionTest::TearDown();
  }

  std::string History() const { return HistoryText(folder); }

  // A Glimmerdeck in the folder, ready and showing the cells, its window at (kCaptureToolX, top).
  HWND StartGlimmerdeck(Process& process, int top) {
    HWND window = StartCaptureTool(process, folder);
    if (!window) return nullptr;
    MoveWindowTo(window, kCaptureToolX, top);
    return WaitForCaptureView(window, kGreen, kBlue, kScreenWait) ? window : nullptr;
  }

  std::wstring folder;
  Process programs[2];
};

// Two programs capturing as fast as they can, each from a thread of its own: every change of
// either reaches the file, and each list ends as one whole line.
TEST_F(WholeSave, TwoGlimmerdecksInOneFolderKeepBothListsWhole) {
  HWND windows[2] = {StartGlimmerdeck(programs[0], 40), StartGlimmerdeck(programs[1], 300)};
  ASSERT_TRUE(windows[0]);
  ASSERT_TRUE(windows[1]);
  // Told apart by length: 24 captures, and 35 with every fifth undone.
  const int captures[2] = {24, 35};
  const std::vector<size_t> expected = {24, 28};
  std::atomic<bool> ok[2] = {{true}, {true}};
  std::thread drivers[2];
  for (int p = 0; p < 2; ++p) {
    drivers[p] = std::thread([&, p] {
      for (int i = 1; i <= captures[p] && ok[p]; ++i) {
        ok[p] = Command(windows[p], kCommandCapture);
        if (p == 1 && i % 5 == 0 && ok[p]) ok[p] = Command(windows[p], kCommandUndo);
      }
    });
  }
  for (std::thread& t : drivers) t.join();
  ASSERT_TRUE(ok[0] && ok[1]);
  // A write put off while the other held the file is made at a later tick.
  std::vector<std::string> lists;
  std::string why;
  const bool done = WaitUntil(
      [&] {
        if (!ListLines(History(), lists, why) || lists.size() != 2) return false;
        std::vector<size_t> counts(2);
        for (size_t i = 0; i < 2; ++i) IsWholeLine(lists[i], &counts[i]);
        std::sort(counts.begin(), counts.end());
        return counts == expected;
      },
      20000);
  EXPECT_TRUE(done) << why << "\n" << History();
  for (HWND window : windows)
    EXPECT_TRUE(WaitUntil([&] { return WindowText(window).find(L"history") == std::wstring::npos; },
                          kWindowWait))
        << "every list is on disk";
  EXPECT_EQ((std::vector<std::wstring>{L"history.txt", L"setting.ini"}), FilesIn(folder));
}

// Rounds of capturing and undoing as fast as the program goes, killed at a moment of the
// stream: after each, every line is whole, and the lists of earlier rounds are as they were.
TEST_F(WholeSave, GlimmerdeckKilledAtAnyMomentLeavesEveryLineWhole) {
  std::mt19937 random(20261216);
  std::vector<std::string> earlier;
  const int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Process& program = programs[0];
    HWND window = StartGlimmerdeck(program, 40);
    ASSERT_TRUE(window);
    // Posted, not sent: the program works through them while it is killed.
    for (int i = 0; i < 300; ++i)
      PostMessageW(window, WM_COMMAND, i % 4 == 3 ? kCommandUndo : kCommandCapture, 0);
    // Killed once its list has reached a length picked for the round.
    const size_t target = std::uniform_int_distribution<size_t>(1, 40)(random);
    std::vector<std::string> lists;
    std::string why;
    ASSERT_TRUE(WaitUntil(
        [&] {
          if (!ListLines(History(), lists, why) || lists.size() <= earlier.size()) return false;
          size_t pairs = 0;
          return IsWholeLine(lists.back(), &pairs) && pairs >= target;
        },
        kListWait))
        << why << "\n"
        << History();
    Kill(program);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder + L"\\history.txt.lock").c_str()))
        << "a killed program must not leave the file locked";
    ASSERT_TRUE(ListLines(History(), lists, why)) << why << "\n" << History();
    ASSERT_EQ(earlier.size() + 1, lists.size()) << History();
    for (size_t i = 0; i < earlier.size(); ++i) EXPECT_EQ(earlier[i], lists[i]) << "list " << i;
    earlier = lists;
  }
}

// Scopewick closed and killed at a moment of its save, round after round: setting.ini is always
// the file of the last save that completed, byte for byte, or the one of this save with all its
// values; a temporary file a kill left goes at the next save.
TEST_F(WholeSave, ScopewickKilledDuringItsSaveLeavesTheOldFileOrTheNew) {
  const std::wstring ini = SettingsPath(folder);
  // Long notes of the player's own make each replacement take a while, so that a kill can land
  // inside the save, and between its steps.
  std::string handWritten = "; kept\r\n[COLOR]\r\nRED=10\r\n";
  for (int i = 0; i < 4000; ++i) handWritten += "; a note the player keeps with the settings\r\n";
  WriteTextFile(ini, handWritten + RegionSection(100, 100, 60, 110));
  std::mt19937 random(20261217);
  bool sawOld = false, sawNew = false;
  const int kRounds = 12;
  for (int round = 0; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string before = ReadTextFile(ini);
    Process& program = programs[0];
    HWND window = StartSelector(program, folder);
    ASSERT_TRUE(window);
    // Every value differs from the last round's, so a file with only some of them shows.
    const int x = 120 + 10 * round, y = 130 + 7 * round, w = 160 + round, h = 120 + 2 * round;
    ASSERT_TRUE(PlaceClientAreaAndWait(window, x, y, w, h, kWindowWait));
    RECT outer;
    ASSERT_TRUE(GetWindowRect(window, &outer));
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (round < kRounds) {
      // Every other round the moment the save's first temporary file shows, which a save in
      // several replacements would outlive; the others at a moment within the close picked at
      // random.
      if (round % 2 == 0) {
        const DWORD start = GetTickCount();
        while (!TemporaryFileIn(folder) && WaitForSingleObject(program.handle, 0) == WAIT_TIMEOUT &&
               GetTickCount() - start < kFileWait) {
        }
      } else {
        // Not a wait for anything: the kill's moment, picked at random within the save.
        Sleep(std::uniform_int_distribution<DWORD>(0, 30)(random));
      }
      Kill(program);
    } else {
      // The last round closes as a player would.
      EXPECT_NE(-999, WaitForExit(program, kExitWait));
    }
    const std::string after = ReadTextFile(ini);
    if (after == before) {
      sawOld = true;
      EXPECT_NE(round, kRounds) << "the save that was not killed must complete";
      continue;
    }
    sawNew = true;
    EXPECT_EQ(0u, after.compare(0, handWritten.size(), handWritten)) << after;
    const struct {
      const wchar_t* section;
      const wchar_t* key;
      long value;
    } values[] = {
        {L"REGION", L"X", x},
        {L"REGION", L"Y", y},
        {L"REGION", L"W", w},
        {L"REGION", L"H", h},
        {L"WINDOW", L"X", outer.left},
        {L"WINDOW", L"Y", outer.top},
        {L"WINDOW", L"W", outer.right - outer.left},
        {L"WINDOW", L"H", outer.bottom - outer.top},
    };
    for (const auto& v : values)
      EXPECT_EQ(v.value,
                static_cast<long>(GetPrivateProfileIntW(v.section, v.key, -1, ini.c_str())))
          << v.section << " " << v.key << "\n"
          << after;
  }
  EXPECT_TRUE(sawNew);
  std::printf("[ info ] kills that left the old file: %s\n", sawOld ? "some" : "none");
  // The last save completed, so no temporary file of an earlier kill is left.
  EXPECT_EQ(std::vector<std::wstring>{L"setting.ini"}, FilesIn(folder));
}

}  // namespace
