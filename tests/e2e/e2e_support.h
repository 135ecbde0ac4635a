#pragma once
// Driving the real programs from outside, as a player would: starting them, finding their
// windows, pressing keys, clicking buttons, answering message boxes and reading the clipboard.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/program_ids.h"

// The programs' window classes as the wide calls take them.
extern const std::wstring kCaptureClass;
extern const std::wstring kSelectorClass;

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

// Places a window so that its client area covers exactly (x, y, width, height) on screen.
void PlaceClientArea(HWND window, int x, int y, int width, int height);
bool ClientAreaIs(HWND window, int x, int y, int width, int height);
// Places the client area and waits until the window reports it there.
bool PlaceClientAreaAndWait(HWND window, int x, int y, int width, int height, DWORD milliseconds);

// Object counts of another process, for leak checks. Wine's GetGuiResources and
// GetProcessHandleCount always say 0, so these read what Wine does keep: the system's handle
// list and the process's own GDI handle table. -1 when the count cannot be read.
long KernelHandleCount(DWORD processId);
long GdiObjectCount(HANDLE process);  // needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ
