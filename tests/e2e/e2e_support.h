#pragma once
// Driving the real programs from outside, as a player would: starting them, finding their
// windows, pressing keys, clicking buttons, answering message boxes and reading the clipboard.
// A session (Session, SessionTest) is what every test starts from: a fresh working folder,
// setting.ini written, Glimmerdeck started and ready, and everything ended again afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/program_ids.h"

// The programs' window classes as the wide calls take them.
extern const std::wstring kCaptureClass;
extern const std::wstring kSelectorClass;
// And the rest of common/program_ids.h that the tests need wide: Glimmerdeck's title with nothing
// to report, the program files beside the test programs, the selector's mailslot.
extern const std::wstring kCaptureTitle;
extern const std::wstring kCaptureProgram;
extern const std::wstring kSelectorProgram;
extern const std::wstring kRegionSlot;

// How long a test waits for each kind of condition before it gives up. A wait ends as soon as its
// condition holds, so these bound only a failing run; they are generous because Wine on a loaded
// two-core machine can stall a program for seconds.
const DWORD kStartWait = 30000;  // a started program ready (Wine's first start in a prefix is slow)
const DWORD kWindowWait = 15000;  // a window a running program opens or closes: a box, the selector
const DWORD kScreenWait = 15000;  // the screen shows a change: a view, a fixture's cells, a move
const DWORD kFileWait = 15000;    // what a program writes: a line of history.txt, a slot message
const DWORD kReplyWait = 10000;   // a sent message handled, a key delivered, the clipboard free
const DWORD kExitWait = 15000;    // a process gone after WM_CLOSE or TerminateProcess
// What must not happen is given this long to happen anyway: only a time window can say it did not.
const DWORD kAbsenceWait = 3000;

// What the tests expect to see: the default address prefix, the five colours as the fixture
// shows them, and where it shows them (away from where new windows appear, so nothing covers it).
const char kPrefix[] = "http://simulator.example/simu/ps.html?_";
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kPurple = RGB(255, 0, 255);
const int kCellsX = 600, kCellsY = 500, kCellsW = 50, kCellsH = 100;

// A REGION section naming that rectangle, as setting.ini holds it.
std::string RegionSection(int x, int y, int w, int h);

std::wstring ProgramFolder();   // the folder of the running test program, with a trailing '\'
std::wstring MakeTempFolder();  // a fresh folder under the system's temporary folder
void RemoveFolder(const std::wstring& folder);
void WriteTextFile(const std::wstring& path, const std::string& text);
std::string ReadTextFile(const std::wstring& path);

struct Process {
  HANDLE handle = nullptr;
  DWORD id = 0;
};
// Starts folder-relative program with arguments in workFolder; nullptr handle on failure.
Process Launch(const std::wstring& program, const std::wstring& arguments,
               const std::wstring& workFolder);
Process LaunchPath(const std::wstring& path, const std::wstring& arguments,
                   const std::wstring& workFolder);
// The full path of the program file a process runs.
std::wstring ProcessImagePath(DWORD processId);
// Waits for the process to end; returns its exit code or -999 when it did not end in time.
long WaitForExit(Process& process, DWORD milliseconds);
void Kill(Process& process);

bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds);
HWND WaitForWindow(const wchar_t* className, const wchar_t* title, DWORD milliseconds);
// A top-level window of the given class that belongs to process id.
HWND FindProcessWindow(DWORD processId, const wchar_t* className);
std::wstring WindowText(HWND window);

// A round trip through the target's window procedure, with no wait before it: returns once its
// thread runs its message loop and has handled what was sent to it before. Messages posted to it
// may still be waiting: a sent message overtakes them.
bool RoundTrip(HWND window);

// Sleeps, then makes a round trip: a wait by time, for a pace between repeated sends and what
// else has no condition to wait for. Anything a next step needs is waited for as a condition.
void Settle(HWND window, DWORD milliseconds);

// Glimmerdeck's window once it is ready for a player: all its buttons made and its message loop
// running (hot keys, the slot and the timer are set up before the window shows). nullptr when
// that did not happen in time.
HWND WaitForCaptureTool(DWORD processId, DWORD milliseconds);

void PressHotKey(WORD modifierKey, WORD key);
// Makes window the foreground window and waits until it is. Wine queues keyboard input for the
// foreground window's thread, and a hot key pressed right after a message box closed was seen
// to go unhandled.
bool BringToFront(HWND window, DWORD milliseconds);
// Presses the keys down in the order given and releases them in reverse, as one input sequence.
void PressKeys(const std::initializer_list<WORD>& keys);
void ClickButton(HWND parent, int id);
// Sent rather than posted: returns once the command has been handled. Never for a command that
// opens a modal box, which would hold the call until the box closes.
bool ClickButtonAndWait(HWND parent, int id, DWORD milliseconds);

struct MessageBoxSeen {
  HWND box = nullptr;
  std::wstring caption;
  std::wstring text;
};
// Waits for a message box of the process and reads its caption and text.
MessageBoxSeen WaitForMessageBox(DWORD processId, DWORD milliseconds);
void AnswerMessageBox(HWND box);

std::string ReadClipboardText();
void PutClipboardText(const std::string& text);

// Fixture windows: a rectangle showing an upper and a lower colour cell. Returns once the screen
// shows them (or, when something covers them, after a while).
HWND ShowCells(Process& fixture, int x, int y, int width, int height, COLORREF upper,
               COLORREF lower, const std::wstring& workFolder);
void SetCells(HWND fixtureWindow, COLORREF upper, COLORREF lower);

// Whether Glimmerdeck's capture view, read off the screen, shows upper over lower: what a capture
// would record now. The window must be in view.
bool CaptureViewShows(HWND captureWindow, COLORREF upper, COLORREF lower);
// The same for any of the three views: 0 capture, 1 hue, 2 class.
bool ViewShows(HWND captureWindow, int view, COLORREF upper, COLORREF lower);
// A width x height rectangle of the screen as the X server shows it now, 0x00RRGGBB each.
std::vector<DWORD> ScreenPixels(int x, int y, int width, int height);
bool WaitForCaptureView(HWND captureWindow, COLORREF upper, COLORREF lower, DWORD milliseconds);
// Stricter: every pixel of the view's upper half is upper and of its lower half lower (the rows at
// the seam aside), so no rectangle but one framing exactly such cells can pass for them.
bool CaptureViewShowsOnly(HWND captureWindow, COLORREF upper, COLORREF lower);
bool WaitForCaptureViewOnly(HWND captureWindow, COLORREF upper, COLORREF lower, DWORD milliseconds);

// The address on the last line of history.txt in folder, "" when there is none. Glimmerdeck
// writes the file before a capture or undo returns, so it says when a posted click or a hot key
// has been handled.
std::string LastHistoryAddress(const std::wstring& folder);
bool WaitForHistoryAddress(const std::wstring& folder, const std::string& address,
                           DWORD milliseconds);

// The lines of history.txt's text, each without its CRLF; a last line not ended by CRLF is kept as
// it is, and unterminated (when given) says whether there was one.
std::vector<std::string> HistoryLines(const std::string& text, bool* unterminated = nullptr);
// Whether text is a line's stamp: "YYYY-MM-DD HH:MM:SS".
bool IsHistoryStamp(const std::string& text);
// The names in a folder, sorted, to see that a save left nothing of its own beside the file.
std::vector<std::wstring> FilesIn(const std::wstring& folder);

// Places a window so that its client area covers exactly (x, y, width, height) on screen.
void PlaceClientArea(HWND window, int x, int y, int width, int height);
bool ClientAreaIs(HWND window, int x, int y, int width, int height);
// Places the client area and waits until the window reports it there.
bool PlaceClientAreaAndWait(HWND window, int x, int y, int width, int height, DWORD milliseconds);

// Every message waiting in a mailslot of ours, oldest first, each as read whole.
std::vector<std::string> ReadMailslot(HANDLE slot);

// Object counts of another process, for leak checks. Wine's GetGuiResources and
// GetProcessHandleCount always say 0, so these read what Wine does keep: the system's handle
// list and the process's own GDI handle table. -1 when the count cannot be read.
long KernelHandleCount(DWORD processId);
long GdiObjectCount(HANDLE process);  // needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ

// ---- Sessions ------------------------------------------------------------------------------

// Where a session puts Glimmerdeck's window: clear of the cells and of where new windows appear.
const int kCaptureToolX = 900, kCaptureToolY = 40;

// One test's programs and folders. EndSession ends and removes all of them, so a failed check
// leaves nothing running that would take the slot or the hot key from the next test.
struct Session {
  std::wstring folder;  // the working folder: setting.ini, history.txt
  Process glimmerdeck;
  HWND window = nullptr;              // Glimmerdeck's, once ready
  std::deque<Process> processes;      // fixtures, selectors, more capture tools (stable references)
  std::vector<std::wstring> folders;  // more working folders
};

Session OpenSession();  // a fresh working folder; nothing started yet
Process& NewProcess(Session& session);
std::wstring NewFolder(Session& session);  // another fresh working folder, removed with the session
// Ends every program of the session, and any capture tool or selector still showing a window
// (one that Glimmerdeck started is no process of ours); the folders stay.
void EndPrograms(Session& session);
void EndSession(Session& session);  // EndPrograms, then the folders removed

std::wstring SettingsPath(const std::wstring& folder);
std::wstring HistoryPath(const std::wstring& folder);
std::string HistoryText(const std::wstring& folder);
// A setting.ini that watches the fixture cells (kCellsX...), with more sections after it.
std::string CellsSettings(const std::string& more = "");

// Starts a capture tool in workFolder (its setting.ini already there), waits until it is ready
// (WaitForCaptureTool) and moves it to kCaptureToolX, kCaptureToolY. nullptr when not ready.
HWND StartCaptureTool(Process& process, const std::wstring& workFolder,
                      const std::wstring& programPath = ProgramFolder() + kCaptureProgram);
// The session's Glimmerdeck, started that way in the working folder, on setting.ini as it is or
// with settings written first. One the session still runs is ended first.
HWND StartGlimmerdeck(Session& session);
HWND StartGlimmerdeck(Session& session, const std::string& settings);
// Scopewick, once its window shows and its message loop runs; nullptr when not in time.
HWND StartSelector(Process& process, const std::wstring& workFolder);
// A fixture of the session (ShowCells).
HWND ShowCells(Session& session, int x, int y, int width, int height, COLORREF upper,
               COLORREF lower);

void MoveWindowTo(HWND window, int x, int y);

// A command of the capture tool, sent: true once it has been handled. Never for a command that
// opens a modal box.
bool Command(HWND window, int command);
// A posted click, as a player's is queued: true once history.txt in folder has changed, which
// Glimmerdeck does before a capture or undo returns.
bool ClickAndWaitForHistory(HWND window, int command, const std::wstring& folder);
// A posted click of a command that opens a message box, and the box it opened, still open.
MessageBoxSeen ClickAndWaitForBox(HWND window, int command, DWORD processId);

struct CopiedAddress {
  std::string address;  // the clipboard's text once the box showed
  MessageBoxSeen box;   // already answered
};
// Copies the address and answers the box. A sentinel goes on the clipboard first, so that an
// address left from before cannot pass for the copy. Wine stops the owner's timers for about two
// seconds after the box closes: a next step that needs a tick waits for what the tick shows.
CopiedAddress CopyAddress(HWND window, DWORD processId);
// The same, expecting the confirmation box; returns the address.
std::string CopyAddressConfirmed(HWND window, DWORD processId);

// The base of the end-to-end fixtures: a session opened before each test, ended after it.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { session = OpenSession(); }
  void TearDown() override { EndSession(session); }

  Session session;
};
