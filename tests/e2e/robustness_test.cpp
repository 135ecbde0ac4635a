// The real programs under bad input, floods, faults and long runs: broken settings files,
// a flooded slot, a taken hot key, a second capture tool, a long list and a long stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

int ColorNumber(COLORREF color) {
  const COLORREF order[] = {kRed, kGreen, kBlue, kYellow, kPurple};
  for (int i = 0; i < 5; ++i)
    if (order[i] == color) return i + 1;
  return 0;
}

// The simulator's code of a pair shown as upper over lower.
std::string Code(COLORREF upper, COLORREF lower) {
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return std::string(1, digits[2 * (ColorNumber(lower) - 1) + 12 * (ColorNumber(upper) - 1)]) + "1";
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now;
}

// Paces by time, where nothing on the screen says when enough has happened (see Settle).
const DWORD kSomeTicks = 1000;   // dozens of capture ticks and paints, and the selector's
const DWORD kSelectorPace = 40;  // about one move per selector tick
const DWORD kResendPace = 50;    // never faster than Glimmerdeck answers
// A window that takes longer than this to answer a message keeps a player waiting.
const DWORD kProbeLimit = 1000;
// A paint that has not returned by then counts as this long.
const DWORD kPaintLimit = 5000;

// How long a sent message takes to be handled; negative when it was not handled in time.
double TimedSend(HWND window, UINT message, WPARAM wParam, DWORD limit) {
  DWORD_PTR ignored;
  LARGE_INTEGER start = Now();
  if (!SendMessageTimeoutW(window, message, wParam, 0, SMTO_NORMAL, limit, &ignored)) return -1;
  return Milliseconds(start, Now());
}

// The capture tool's slot, opened as the selector opens it.
HANDLE OpenSlot() {
  return CreateFileW(kRegionSlot.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool SendToSlot(const void* bytes, DWORD size) {
  HANDLE slot = OpenSlot();
  if (slot == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(slot, bytes, size, &written, nullptr);
  CloseHandle(slot);
  return ok && written == size;
}

bool SendRegion(int x, int y, int w, int h, unsigned char flag) {
  const int fields[4] = {x, y, h, w};
  unsigned char bytes[9];
  for (int i = 0; i < 4; ++i) {
    bytes[2 * i] = static_cast<unsigned char>(fields[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>((fields[i] >> 8) & 0xFF);
  }
  bytes[8] = flag;
  return SendToSlot(bytes, 9);
}

class Robustness : public SessionTest {
 protected:
  // Green over blue where Glimmerdeck watches, red over yellow at (200, 600, 120, 160) for a
  // region message to move to; returns once the capture view shows the first pair.
  HWND WatchFirstOfTwoCellPairs() {
    HWND window = StartGlimmerdeck(session, CellsSettings());
    if (!window) return nullptr;
    if (!ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue) ||
        !ShowCells(session, 200, 600, 120, 160, kRed, kYellow))
      return nullptr;
    return WaitForCaptureView(window, kGreen, kBlue, kScreenWait) ? window : nullptr;
  }
};

// ---- The hot key ------------------------------------------------------------------------

TEST_F(Robustness, TakenHotKeyIsNamedInTheTitleAndTheButtonStillCaptures) {
  // As an overlay would: ALT+F1 is ours before Glimmerdeck starts.
  ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_ALT, VK_F1));
  HWND window = StartGlimmerdeck(session, CellsSettings());
  ASSERT_TRUE(window);
  ASSERT_TRUE(ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue));
  ASSERT_TRUE(WaitForCaptureView(window, kGreen, kBlue, kScreenWait));

  EXPECT_EQ(WindowText(window), kCaptureTitle + L" - ALT+F1 unavailable");
  EXPECT_EQ(WindowText(GetDlgItem(window, kCommandCapture)), L"キャプチャ(ALT+F1)");
  ASSERT_TRUE(Command(window, kCommandCapture));
  // ALT+F1 reaches its holder, not Glimmerdeck.
  PressKeys({VK_MENU, VK_F1});
  MSG hotKey;
  EXPECT_TRUE(WaitUntil(
      [&] { return PeekMessageW(&hotKey, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != 0; },
      kReplyWait));
  // A hot key is posted as the key goes down: had Glimmerdeck got one too, it would be handled
  // before the copy's click, posted later.
  UnregisterHotKey(nullptr, 1);
  EXPECT_EQ(CopyAddressConfirmed(window, session.glimmerdeck.id), kPrefix + Code(kGreen, kBlue));
}

TEST_F(Robustness, ConfiguredHotKeyCapturesAndAltF1NoLonger) {
  HWND window = StartGlimmerdeck(session, CellsSettings("[SETTING]\r\nHOTKEY=ctrl+Alt+F1\r\n"));
  ASSERT_TRUE(window);
  HWND shown = ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kRed, kYellow);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kYellow, kScreenWait));

  EXPECT_EQ(WindowText(window), kCaptureTitle);
  EXPECT_EQ(WindowText(GetDlgItem(window, kCommandCapture)), L"キャプチャ(CTRL+ALT+F1)");
  // Hot keys are posted as the keys go down and handled in order, so a capture by ALT+F1 would
  // show as a third pair in the file before the last key's pair.
  PressKeys({VK_CONTROL, VK_MENU, VK_F1});
  ASSERT_TRUE(WaitForHistoryAddress(session.folder, kPrefix + Code(kRed, kYellow), kFileWait));
  PressKeys({VK_MENU, VK_F1});  // no longer the capture key
  SetCells(shown, kPurple, kBlue);
  ASSERT_TRUE(WaitForCaptureView(window, kPurple, kBlue, kScreenWait));
  PressKeys({VK_MENU, VK_CONTROL, VK_F1});  // the order of pressing does not matter
  ASSERT_TRUE(WaitForHistoryAddress(
      session.folder, kPrefix + Code(kRed, kYellow) + Code(kPurple, kBlue), kFileWait))
      << LastHistoryAddress(session.folder);
  EXPECT_EQ(CopyAddressConfirmed(window, session.glimmerdeck.id),
            kPrefix + Code(kRed, kYellow) + Code(kPurple, kBlue));
}

// ---- Broken settings files ------------------------------------------------------------

std::string Utf16WithBom(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

std::string BinaryJunk() {
  std::string junk;
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) junk += static_cast<char>(random() & 0xFF);
  return junk;
}

// Where the selector stood when it closed: what its save writes.
struct SavedPlace {
  int regionX, regionY, regionW, regionH;
  int windowX, windowY, windowW, windowH;
};

SavedPlace PlaceOf(HWND selector) {
  RECT outer, client;
  POINT origin = {0, 0};
  GetWindowRect(selector, &outer);
  GetClientRect(selector, &client);
  ClientToScreen(selector, &origin);
  return {origin.x,
          origin.y,
          client.right,
          client.bottom,
          outer.left,
          outer.top,
          outer.right - outer.left,
          outer.bottom - outer.top};
}

std::string SavedRegion(const SavedPlace& p) {
  return RegionSection(p.regionX, p.regionY, p.regionW, p.regionH);
}

// The WINDOW section the save adds at the end of a file that has none.
std::string SavedWindow(const SavedPlace& p, const std::string& lineBreak = "\r\n") {
  return "[WINDOW]" + lineBreak + "X=" + std::to_string(p.windowX) + lineBreak +
         "Y=" + std::to_string(p.windowY) + lineBreak + "W=" + std::to_string(p.windowW) +
         lineBreak + "H=" + std::to_string(p.windowH) + lineBreak;
}

// The first byte where two files differ, for a message shorter than a 1 MiB file.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return "first difference at byte " + std::to_string(at) + " of " + std::to_string(a.size()) +
         " and " + std::to_string(b.size());
}

struct BrokenFile {
  const char* name;
  std::string bytes;  // empty: no file is written (see kind)
  enum Kind { Plain, ReadOnly, Folder, Locked } kind;
  int x, y, w, h;  // the REGION the platform's reader gives for it
  // The file after the selector's save, every line it does not own as it was; null where the
  // save cannot write and the file must stay as it is.
  std::string (*saved)(const SavedPlace& place);
};

const std::string kHand = "[COLOR]\r\n; tuned by hand\r\nRED=3\r\n[SETTING]\r\nINTERVAL=30\r\n";

std::string Value(int value) { return std::to_string(value); }

std::vector<BrokenFile> BrokenFiles() {
  const std::string region = RegionSection(kCellsX, kCellsY, kCellsW, kCellsH);
  return {
      {"binary bytes", region + BinaryJunk() + "\r\n" + kHand, BrokenFile::Plain, kCellsX, kCellsY,
       kCellsW, kCellsH,
       [](const SavedPlace& p) {
         return SavedRegion(p) + BinaryJunk() + "\r\n" + kHand + SavedWindow(p);
       }},
      {"1 MiB line",
       "[REGION]\r\nX=600\r\nNOTE=" + std::string(1 << 20, 'x') + "\r\nY=500\r\nW=50\r\nH=100\r\n" +
           kHand,
       BrokenFile::Plain, kCellsX, kCellsY, kCellsW, kCellsH,
       [](const SavedPlace& p) {
         return "[REGION]\r\nX=" + Value(p.regionX) + "\r\nNOTE=" + std::string(1 << 20, 'x') +
                "\r\nY=" + Value(p.regionY) + "\r\nW=" + Value(p.regionW) +
                "\r\nH=" + Value(p.regionH) + "\r\n" + kHand + SavedWindow(p);
       }},
      {"duplicated sections and keys",
       "[REGION]\r\nX=620\r\nX=10\r\nY=520\r\n[COLOR]\r\nRED=3\r\n[region]\r\nX=30\r\nW=40\r\n"
       "[REGION]\r\nW=70\r\nH=90\r\n",
       // Only the first section of a name counts: its missing W and H take the defaults.
       BrokenFile::Plain, 620, 520, 50, 100,
       [](const SavedPlace& p) {
         // The first of each key is written, and what is missing goes to the first section.
         return "[REGION]\r\nX=" + Value(p.regionX) + "\r\nX=10\r\nY=" + Value(p.regionY) +
                "\r\nW=" + Value(p.regionW) + "\r\nH=" + Value(p.regionH) +
                "\r\n[COLOR]\r\nRED=3\r\n[region]\r\nX=30\r\nW=40\r\n[REGION]\r\nW=70\r\nH=90\r\n" +
                SavedWindow(p);
       }},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + RegionSection(640, 530, 50, 100) + kHand,
       BrokenFile::Plain, 640, 530, 50, 100,
       [](const SavedPlace& p) {
         return "\xEF\xBB\xBF" + SavedRegion(p) + kHand + SavedWindow(p);
       }},
      {"UTF-16 byte-order mark", Utf16WithBom(RegionSection(660, 540, 50, 100) + kHand),
       BrokenFile::Plain, 660, 540, 50, 100,
       [](const SavedPlace& p) { return Utf16WithBom(SavedRegion(p) + kHand + SavedWindow(p)); }},
      {"mixed line endings", "[REGION]\rX=610\nY=510\r\nW=50\n\rH=100\r\r\n" + kHand,
       BrokenFile::Plain, 610, 510, 50, 100,
       [](const SavedPlace& p) {
         // Added lines end like the file's first line.
         return "[REGION]\rX=" + Value(p.regionX) + "\nY=" + Value(p.regionY) +
                "\r\nW=" + Value(p.regionW) + "\n\rH=" + Value(p.regionH) + "\r\r\n" + kHand +
                SavedWindow(p, "\r");
       }},
      {"numbers out of range",
       "[REGION]\r\nX=4294967896\r\nY=-4294966796\r\nW=50px\r\nH=  100  \r\n"
       "[SETTING]\r\nINTERVAL=4294967312\r\n",
       BrokenFile::Plain, 600, 500, 50, 100,
       [](const SavedPlace& p) {
         return SavedRegion(p) + "[SETTING]\r\nINTERVAL=4294967312\r\n" + SavedWindow(p);
       }},
      {"read-only file", region + kHand, BrokenFile::ReadOnly, kCellsX, kCellsY, kCellsW, kCellsH,
       nullptr},
      {"file locked by another program", region + kHand, BrokenFile::Locked, kCellsX, kCellsY,
       kCellsW, kCellsH, nullptr},
      {"folder named setting.ini", "", BrokenFile::Folder, 0, 0, 50, 100, nullptr},
  };
}

TEST_F(Robustness, BrokenSettingsFilesStillStartBothPrograms) {
  const std::wstring ini = SettingsPath(session.folder);
  for (const BrokenFile& c : BrokenFiles()) {
    SCOPED_TRACE(c.name);
    // A row that failed half-way may have left its programs running.
    EndPrograms(session);
    SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(ini.c_str());
    if (c.kind == BrokenFile::Folder) {
      const bool made = CreateDirectoryW(ini.c_str(), nullptr) != 0;
      EXPECT_TRUE(made);
      if (!made) continue;
    } else {
      WriteTextFile(ini, c.bytes);
    }
    if (c.kind == BrokenFile::ReadOnly) SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY);

    const int read[4] = {
        static_cast<int>(GetPrivateProfileIntW(L"REGION", L"X", 0, ini.c_str())),
        static_cast<int>(GetPrivateProfileIntW(L"REGION", L"Y", 0, ini.c_str())),
        static_cast<int>(GetPrivateProfileIntW(L"REGION", L"W", 50, ini.c_str())),
        static_cast<int>(GetPrivateProfileIntW(L"REGION", L"H", 100, ini.c_str()))};
    EXPECT_EQ(c.x, read[0]);
    EXPECT_EQ(c.y, read[1]);
    EXPECT_EQ(c.w, read[2]);
    EXPECT_EQ(c.h, read[3]);

    // Glimmerdeck watches where the reader says: cells shown there are what it records.
    HWND window = StartGlimmerdeck(session);
    EXPECT_TRUE(window) << "Glimmerdeck was not ready";
    if (!window) continue;
    Process& cells = NewProcess(session);
    const bool seen = ShowCells(cells, c.x, c.y, c.w, c.h, kPurple, kYellow, session.folder) &&
                      WaitForCaptureView(window, kPurple, kYellow, kScreenWait);
    EXPECT_TRUE(seen) << "the capture view never showed the cells";
    if (!seen) continue;
    EXPECT_TRUE(Command(window, kCommandCapture));
    EXPECT_EQ(CopyAddressConfirmed(window, session.glimmerdeck.id),
              kPrefix + Code(kPurple, kYellow));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(session.glimmerdeck, kExitWait), 0);
    Kill(cells);

    const std::string before = ReadTextFile(ini);
    Process& scopewick = NewProcess(session);
    HWND selector = StartSelector(scopewick, session.folder);
    EXPECT_TRUE(selector) << "Scopewick was not ready";
    if (!selector) continue;
    PlaceClientAreaAndWait(selector, 300, 320, 180, 140, kScreenWait);
    const SavedPlace place = PlaceOf(selector);
    EXPECT_EQ(place.regionX, 300);
    EXPECT_EQ(place.regionW, 180);

    // Locked the way an editor or a backup tool may hold it: no sharing at all.
    HANDLE lock = INVALID_HANDLE_VALUE;
    if (c.kind == BrokenFile::Locked) {
      lock = CreateFileW(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      EXPECT_NE(lock, INVALID_HANDLE_VALUE);
      if (lock == INVALID_HANDLE_VALUE) continue;
    }

    PostMessageW(selector, WM_CLOSE, 0, 0);
    if (!c.saved) {
      // Told once the window is gone; the program ends when the player has seen it.
      const MessageBoxSeen box = WaitForMessageBox(scopewick.id, kWindowWait);
      EXPECT_TRUE(box.box) << "a save that could not be written, and no word of it";
      EXPECT_EQ(box.text, L"setting.ini に保存できませんでした");
      if (box.box) AnswerMessageBox(box.box);
    }
    EXPECT_EQ(WaitForExit(scopewick, kExitWait), 0);
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);

    if (c.kind == BrokenFile::Folder) {
      DWORD attributes = GetFileAttributesW(ini.c_str());
      EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
      EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
      EXPECT_TRUE(RemoveDirectoryW(ini.c_str())) << "the folder is no longer empty";
      continue;
    }
    const std::string after = ReadTextFile(ini);
    // A read-only file is refused even where the system would let this user write it (root
    // under Wine): the replacement never goes over a read-only file.
    const std::string expected = c.saved ? c.saved(place) : before;
    EXPECT_TRUE(after == expected)
        << (c.saved ? "the save changed a line it does not own: "
                    : "a save that could not be written changed the file: ")
        << FirstDifference(after, expected);
    // Nothing of the replacement is left beside the file; the capture kept its list.
    EXPECT_EQ(FilesIn(session.folder), (std::vector<std::wstring>{L"history.txt", L"setting.ini"}));
    if (c.saved) {
      EXPECT_EQ(GetPrivateProfileIntW(L"REGION", L"X", -1, ini.c_str()), place.regionX);
      EXPECT_EQ(GetPrivateProfileIntW(L"WINDOW", L"H", -1, ini.c_str()), place.windowH);
    }
  }
}

// A file as an editor on a Japanese system may leave it: a comment and a section in Shift-JIS,
// UTF-8 text, a line of binary bytes, spacing around '=', blank lines, unknown sections and keys.
// The selector's save on close writes REGION and WINDOW and keeps every other byte.
TEST_F(Robustness, SelectorSaveKeepsEveryByteItDoesNotOwn) {
  const std::wstring ini = SettingsPath(session.folder);
  std::string binary;
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '\r' && byte != '\n') binary += static_cast<char>(byte);
  binary += '\0';
  const std::string shiftJis = "; \x95\x5C\x8E\xA6\x90\xDD\x92\xE8 \x83\x5D\x95\x5B";
  const std::string utf8 = "NOTE = \xE9\xA0\x98\xE5\x9F\x9F\xE3\x81\xAE\xE8\xA8\xAD\xE5\xAE\x9A";
  const std::string head = shiftJis + "\r\n" + utf8 + "\r\n\r\n[REGION]\r\n";
  const std::string middle = "\r\n" + binary +
                             "\r\n\r\n[COLOR]\r\nRED = 3\r\n; tuned by hand\r\n"
                             "[\x95\x5C\x8E\xA6]\r\nKEY=\x83\x5D\r\n[WINDOW]\r\n";
  const std::string tail = "\r\n[UNKNOWN]\r\n  SOME KEY\t= some value  \r\nLONE LINE\r\n";
  WriteTextFile(ini,
                head + "X = 600\r\nY=500\r\nw=50\r\nH=100" + middle + "X=10\r\nY=20\r\n" + tail);

  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);
  PlaceClientAreaAndWait(selector, 320, 340, 170, 150, kScreenWait);
  const SavedPlace p = PlaceOf(selector);
  PostMessageW(selector, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForExit(scopewick, kExitWait), 0);

  // Written lines take the file's own names; WINDOW's missing W and H go after its last key.
  const std::string expected =
      head + "X=" + Value(p.regionX) + "\r\nY=" + Value(p.regionY) + "\r\nw=" + Value(p.regionW) +
      "\r\nH=" + Value(p.regionH) + middle + "X=" + Value(p.windowX) + "\r\nY=" + Value(p.windowY) +
      "\r\nW=" + Value(p.windowW) + "\r\nH=" + Value(p.windowH) + "\r\n" + tail;
  const std::string after = ReadTextFile(ini);
  EXPECT_TRUE(after == expected) << FirstDifference(after, expected);
  EXPECT_EQ(FilesIn(session.folder), std::vector<std::wstring>{L"setting.ini"});

  const struct {
    const wchar_t* section;
    const wchar_t* key;
    int value;
  } values[] = {
      {L"REGION", L"X", p.regionX}, {L"REGION", L"Y", p.regionY}, {L"REGION", L"W", p.regionW},
      {L"REGION", L"H", p.regionH}, {L"WINDOW", L"X", p.windowX}, {L"WINDOW", L"Y", p.windowY},
      {L"WINDOW", L"W", p.windowW}, {L"WINDOW", L"H", p.windowH}, {L"COLOR", L"RED", 3}};
  for (const auto& v : values)
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(v.section, v.key, -12345, ini.c_str())),
              v.value)
        << v.section << L" " << v.key;
}

// ---- A flooded slot -----------------------------------------------------------------------

struct FloodResult {
  int sent = 0;
  int failed = 0;
  long long bytes = 0;
};

// Random sizes from 1 byte to 8 KiB, every 97th message 64 KiB, random contents; never empty
// (a zero-byte message breaks a Wine slot for good).
void Flood(int messages, FloodResult* result) {
  std::mt19937 random(2024);
  std::vector<unsigned char> buffer(64 * 1024);
  for (unsigned char& byte : buffer) byte = static_cast<unsigned char>(random() & 0xFF);
  HANDLE slot = OpenSlot();
  if (slot == INVALID_HANDLE_VALUE) {
    result->failed = messages;
    return;
  }
  for (int i = 0; i < messages; ++i) {
    DWORD size = (i % 97 == 96) ? 64 * 1024 : 1 + random() % (8 * 1024);
    size_t offset = random() % (buffer.size() - size + 1);
    DWORD written = 0;
    if (WriteFile(slot, buffer.data() + offset, size, &written, nullptr) && written == size) {
      ++result->sent;
      result->bytes += size;
    } else {
      ++result->failed;
    }
  }
  CloseHandle(slot);
}

TEST_F(Robustness, FloodedSlotKeepsTheWindowResponsiveAndTheNextMessageApplies) {
  HWND window = WatchFirstOfTwoCellPairs();
  ASSERT_TRUE(window);
  ASSERT_TRUE(Command(window, kCommandCapture));

  // The flood and the probes beside it take as long as the drain needs: a measurement over time.
  FloodResult flood;
  LARGE_INTEGER start = Now();
  struct Job {
    FloodResult* result;
  } job = {&flood};
  HANDLE sender = CreateThread(
      nullptr, 0,
      [](void* data) -> DWORD {
        Flood(20000, static_cast<Job*>(data)->result);
        return 0;
      },
      &job, 0, nullptr);
  ASSERT_TRUE(sender);
  int probes = 0, late = 0;
  double slowest = 0;
  while (WaitForSingleObject(sender, 50) == WAIT_TIMEOUT) {
    // An unknown command: no change.
    double took = TimedSend(window, WM_COMMAND, 1000, kProbeLimit);
    ++probes;
    if (took < 0)
      ++late;
    else if (took > slowest)
      slowest = took;
  }
  CloseHandle(sender);
  double floodMs = Milliseconds(start, Now());
  std::printf(
      "[ info ] flood: %d sent (%lld bytes), %d failed, %.0f ms; %d probes, %d over 1 s, "
      "slowest %.1f ms\n",
      flood.sent, flood.bytes, flood.failed, floodMs, probes, late, slowest);
  EXPECT_EQ(flood.failed, 0);
  EXPECT_EQ(late, 0);
  EXPECT_GT(probes, 0);

  // The slot still works: a real message moves the watch. Once the view shows its cells, the
  // drain has read every message of the flood before it.
  const bool sent = SendRegion(200, 600, 120, 160, 1);
  const bool followed = sent && WaitForCaptureView(window, kRed, kYellow, kScreenWait);
  DWORD exitCode = 0;
  ASSERT_TRUE(GetExitCodeProcess(session.glimmerdeck.handle, &exitCode));
  ASSERT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE));
  ASSERT_TRUE(sent);
  ASSERT_TRUE(followed) << "the capture never followed the message sent after the flood";
  ASSERT_TRUE(Command(window, kCommandCapture));
  EXPECT_EQ(CopyAddressConfirmed(window, session.glimmerdeck.id),
            kPrefix + Code(kGreen, kBlue) + Code(kRed, kYellow));
}

// A well-formed message can name any 16-bit extent; a 32000 x 32000 copy from the screen ended
// Glimmerdeck under Wine (an X error) where 20000 x 20000 did not.
TEST_F(Robustness, HugeRegionDoesNotEndTheCaptureTool) {
  HWND window = StartGlimmerdeck(session, CellsSettings());
  ASSERT_TRUE(window);
  ASSERT_TRUE(ShowCells(session, 200, 600, 120, 160, kRed, kYellow));
  ASSERT_TRUE(SendRegion(0, 0, 32000, 32000, 1));
  // Ticks with the huge region must run before the next message replaces it, and no picture
  // shows them (the copy is skipped and the view stays): only time can give them. A slow machine
  // gives fewer, never a false failure.
  Settle(window, kSomeTicks);
  ASSERT_TRUE(IsWindow(window));
  ASSERT_TRUE(SendRegion(200, 600, 120, 160, 1));
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kYellow, kScreenWait));
  ASSERT_TRUE(Command(window, kCommandCapture));
  EXPECT_EQ(CopyAddressConfirmed(window, session.glimmerdeck.id), kPrefix + Code(kRed, kYellow));
}

TEST_F(Robustness, EmptyMessageLeavesTheSlotListening) {
  // Any program of the user may write an empty message; under Wine it breaks the slot it lands
  // in, and a capture tool that kept that slot would never follow the selector again.
  HWND window = WatchFirstOfTwoCellPairs();
  ASSERT_TRUE(window) << "the capture view never showed the first cells";

  ASSERT_TRUE(SendToSlot("", 0));
  // As the selector does: the same rectangle again and again until it shows.
  const bool moved = WaitUntil(
      [&] {
        SendRegion(200, 600, 120, 160, 1);
        Settle(window, kResendPace);  // paced like the selector's ticks
        return CaptureViewShows(window, kRed, kYellow);
      },
      kScreenWait);
  ASSERT_TRUE(moved) << "the capture never followed a message sent after the empty one";
  ASSERT_TRUE(Command(window, kCommandCapture));
  EXPECT_EQ(CopyAddressConfirmed(window, session.glimmerdeck.id), kPrefix + Code(kRed, kYellow));
}

// ---- A long stream from the selector -------------------------------------------------------

struct Counts {
  long handles;
  long gdi;
};

Counts CountsOf(const Process& process) {
  return {KernelHandleCount(process.id), GdiObjectCount(process.handle)};
}

// 40 s: about 950 selector messages and 1650 capture ticks, so a leak of one object per
// message, tick or repaint would show as hundreds, while every end-to-end test together
// stays well under ten minutes.
const DWORD kStreamMilliseconds = 40000;

TEST_F(Robustness, StreamingSelectorLosesNothingAndLeaksNothing) {
  HWND window = StartGlimmerdeck(session, CellsSettings());
  ASSERT_TRUE(window);
  struct Spot {
    int x, y, w, h;
    COLORREF upper, lower;
  };
  const Spot spots[] = {{150, 550, 120, 160, kRed, kBlue},
                        {450, 650, 160, 200, kYellow, kGreen},
                        {750, 450, 130, 170, kPurple, kRed}};
  for (const Spot& spot : spots) {
    ASSERT_TRUE(ShowCells(session, spot.x, spot.y, spot.w, spot.h, spot.upper, spot.lower));
  }
  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);
  ASSERT_TRUE(
      Command(window, kCommandCapture));  // a pair in the list, so the strip is drawn on every tick
  // A warm-up by time: what either program makes once, on its first ticks and paints, belongs in
  // the counts before; nothing on the screen says when that is over. A slow machine is covered
  // by the slack below.
  Settle(window, kSomeTicks);

  // Counts after start-up, once both programs have painted and ticked for a while.
  const Counts glimmerdeckBefore = CountsOf(session.glimmerdeck);
  const Counts scopewickBefore = CountsOf(scopewick);
  ASSERT_GT(glimmerdeckBefore.handles, 0);
  ASSERT_GT(glimmerdeckBefore.gdi, 0);
  ASSERT_GT(scopewickBefore.handles, 0);
  ASSERT_GT(scopewickBefore.gdi, 0);

  // After the first pair, which shows whatever lay under the selector at its start.
  std::string expected;
  int step = 0, parks = 0;
  LARGE_INTEGER start = Now();
  while (Milliseconds(start, Now()) < kStreamMilliseconds) {
    // Drift and resize (flag 1 on every size change) for about two seconds, then park.
    for (int i = 0; i < 50; ++i, ++step) {
      int x = 100 + (step * 37) % 700, y = 120 + (step * 23) % 600;
      int w = 80 + (step * 11) % 200, h = 90 + (step * 7) % 180;
      PlaceClientArea(selector, x, y, w, h);
      Sleep(kSelectorPace);  // the stream's pace
    }
    const int park = parks++;
    const Spot& spot = spots[park % 3];
    PlaceClientArea(selector, spot.x, spot.y, spot.w, spot.h);
    // The whole view, not two pixels: no rectangle of the drift frames exactly these cells, so
    // the view shows them only once Glimmerdeck watches the parked rectangle. A park it missed
    // is reported, and the stream goes on with the next.
    const bool parked = WaitForCaptureViewOnly(window, spot.upper, spot.lower, kScreenWait);
    EXPECT_TRUE(parked) << "park " << park;
    if (!parked) continue;
    EXPECT_TRUE(Command(window, kCommandCapture)) << "park " << park;
    expected += Code(spot.upper, spot.lower);
  }
  const Counts glimmerdeckAfter = CountsOf(session.glimmerdeck);
  const Counts scopewickAfter = CountsOf(scopewick);
  std::printf(
      "[ info ] %d moves, %d parks in %.0f ms; Glimmerdeck handles %ld -> %ld, GDI %ld -> %ld; "
      "Scopewick handles %ld -> %ld, GDI %ld -> %ld\n",
      step, parks, Milliseconds(start, Now()), glimmerdeckBefore.handles, glimmerdeckAfter.handles,
      glimmerdeckBefore.gdi, glimmerdeckAfter.gdi, scopewickBefore.handles, scopewickAfter.handles,
      scopewickBefore.gdi, scopewickAfter.gdi);
  // A little slack for what the platform itself caches; a leak per tick would be hundreds.
  EXPECT_LE(glimmerdeckAfter.handles, glimmerdeckBefore.handles + 5);
  EXPECT_LE(glimmerdeckAfter.gdi, glimmerdeckBefore.gdi + 5);
  EXPECT_LE(scopewickAfter.handles, scopewickBefore.handles + 5);
  EXPECT_LE(scopewickAfter.gdi, scopewickBefore.gdi + 5);

  std::string address = CopyAddressConfirmed(window, session.glimmerdeck.id);
  const size_t prefix = std::string(kPrefix).size();
  ASSERT_EQ(address.size(), prefix + 2 + expected.size());
  // Every park recorded the cells the selector framed: none of its rectangles went missing.
  EXPECT_EQ(address.substr(0, prefix), kPrefix);
  EXPECT_EQ(address.substr(prefix + 2), expected);
}

// ---- A long list -------------------------------------------------------------------------

// Up to 100,000 pairs, or as many as fit in this time at the measured capture rate, but never
// fewer than the least that makes a long list: a slow machine takes longer, it does not fail.
const double kFillBudgetMilliseconds = 150000;
const int kWantedPairs = 100000;
const int kLeastPairs = 20000;

double AveragePaint(HWND window, int times, double* slowest) {
  double total = 0;
  *slowest = 0;
  for (int i = 0; i < times; ++i) {
    double took = TimedSend(window, WM_PAINT, 0, kPaintLimit);
    if (took < 0) took = kPaintLimit;
    total += took;
    if (took > *slowest) *slowest = took;
  }
  return total / times;
}

TEST_F(Robustness, LongListKeepsCapturingUndoingCopyingAndPainting) {
  // The list's own limits are what is measured here. With the history file on, every capture
  // waits for the disk, and the fill would measure the disk; its cost per capture is measured
  // by the benchmarks, with long histories.
  HWND window = StartGlimmerdeck(session, CellsSettings("[SETTING]\r\nHISTORY=0\r\n"));
  ASSERT_TRUE(window);
  HWND shown = ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(WaitForCaptureView(window, kGreen, kBlue, kScreenWait));

  double slowestEmpty = 0;
  const double paintEmpty = AveragePaint(window, 20, &slowestEmpty);

  // Sent, not posted: a sent message overtakes posted ones, so a round trip after a posted
  // batch would return while the batch still waits, and timers starve behind it.
  const int kBatch = 2000;
  int pairs = 0;
  int unanswered = 0;
  LARGE_INTEGER start = Now();
  auto fill = [&](int count) {
    for (int i = 0; i < count; ++i, ++pairs)
      if (!Command(window, kCommandCapture)) ++unanswered;
  };
  fill(kBatch);
  const double perPair = Milliseconds(start, Now()) / kBatch;
  int target = kWantedPairs;
  if (perPair * kWantedPairs > kFillBudgetMilliseconds)
    target = std::max(kLeastPairs,
                      static_cast<int>(kFillBudgetMilliseconds / perPair) / kBatch * kBatch);
  while (pairs < target - 1) fill(std::min(kBatch, target - 1 - pairs));
  SetCells(shown, kRed, kYellow);
  ASSERT_TRUE(WaitForCaptureView(window, kRed, kYellow, kScreenWait));
  ASSERT_TRUE(Command(window, kCommandCapture));
  ++pairs;
  const double fillMs = Milliseconds(start, Now());

  double slowestFull = 0;
  const double paintFull = AveragePaint(window, 20, &slowestFull);
  std::printf(
      "[ info ] %d pairs in %.0f ms (%.3f ms each); paint %.2f ms (slowest %.2f) empty, "
      "%.2f ms (slowest %.2f) full\n",
      pairs, fillMs, perPair, paintEmpty, slowestEmpty, paintFull, slowestFull);
  EXPECT_GE(pairs, kLeastPairs) << "too slow to test a long list";
  EXPECT_EQ(unanswered, 0);
  // Only the visible part of the strip is drawn: a long list paints as fast as a short one.
  EXPECT_LT(paintFull, paintEmpty * 3 + 5);
  EXPECT_LT(slowestFull, 250);

  const std::string older = Code(kGreen, kBlue);
  std::string address = CopyAddressConfirmed(window, session.glimmerdeck.id);
  ASSERT_EQ(address.size(), std::string(kPrefix).size() + 2 * static_cast<size_t>(pairs));
  EXPECT_EQ(address.substr(address.size() - 4), older + Code(kRed, kYellow));
  size_t wrong = 0;
  for (size_t at = std::string(kPrefix).size(); at + 2 < address.size(); at += 2)
    if (address.compare(at, 2, older) != 0) ++wrong;
  EXPECT_EQ(wrong, 0u);

  ASSERT_TRUE(Command(window, kCommandUndo));  // undo the last
  SetCells(shown, kPurple, kBlue);
  ASSERT_TRUE(WaitForCaptureView(window, kPurple, kBlue, kScreenWait));
  ASSERT_TRUE(Command(window, kCommandCapture));
  address = CopyAddressConfirmed(window, session.glimmerdeck.id);
  ASSERT_EQ(address.size(), std::string(kPrefix).size() + 2 * static_cast<size_t>(pairs));
  EXPECT_EQ(address.substr(address.size() - 4), older + Code(kPurple, kBlue));
}

// ---- Two capture tools ----------------------------------------------------------------------

TEST_F(Robustness, SecondCaptureToolRunsOnItsFileWhileTheFirstKeepsTheSlot) {
  const std::wstring second = NewFolder(session);
  HWND firstWindow = StartGlimmerdeck(session, CellsSettings());
  ASSERT_TRUE(firstWindow);
  WriteTextFile(SettingsPath(second), RegionSection(200, 300, 100, 120));
  Process& other = NewProcess(session);
  HWND otherWindow = StartCaptureTool(other, second);
  ASSERT_TRUE(otherWindow);
  MoveWindowTo(otherWindow, 900, 300);
  // The first holds ALT+F1 too, and the slot.
  EXPECT_EQ(WindowText(otherWindow), kCaptureTitle + L" - ALT+F1 unavailable - no region link");

  ASSERT_TRUE(ShowCells(session, kCellsX, kCellsY, kCellsW, kCellsH, kGreen, kBlue));
  ASSERT_TRUE(ShowCells(session, 200, 300, 100, 120, kRed, kYellow));
  ASSERT_TRUE(ShowCells(session, 450, 700, 140, 180, kPurple, kRed));

  ASSERT_TRUE(ShowCells(session, 750, 150, 150, 180, kYellow, kGreen));

  Process& scopewick = NewProcess(session);
  HWND selector = StartSelector(scopewick, session.folder);
  ASSERT_TRUE(selector);
  PlaceClientArea(selector, 450, 700, 140, 180);
  // The first follows the selector; only then does the second's view say it did not.
  ASSERT_TRUE(WaitForCaptureView(firstWindow, kPurple, kRed, kScreenWait));
  ASSERT_TRUE(WaitForCaptureView(otherWindow, kRed, kYellow, kScreenWait));
  ASSERT_TRUE(Command(firstWindow, kCommandCapture));
  ASSERT_TRUE(Command(otherWindow, kCommandCapture));
  EXPECT_EQ(CopyAddressConfirmed(otherWindow, other.id), kPrefix + Code(kRed, kYellow));

  // The selector keeps steering the first while the second runs on.
  PlaceClientArea(selector, 750, 150, 150, 180);
  ASSERT_TRUE(WaitForCaptureView(firstWindow, kYellow, kGreen, kScreenWait));
  ASSERT_TRUE(Command(firstWindow, kCommandCapture));
  EXPECT_EQ(CopyAddressConfirmed(firstWindow, session.glimmerdeck.id),
            kPrefix + Code(kPurple, kRed) + Code(kYellow, kGreen));
  // Only the one the selector steers closes it when it ends. The close is waited for, so a
  // selector the second had closed would have no window once the second has gone.
  PostMessageW(otherWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(other, kExitWait), 0);
  EXPECT_TRUE(IsWindow(selector)) << "the second closed the first one's selector";
  PostMessageW(firstWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(session.glimmerdeck, kExitWait), 0);
  EXPECT_EQ(WaitForExit(scopewick, kExitWait), 0);
}

}  // namespace
