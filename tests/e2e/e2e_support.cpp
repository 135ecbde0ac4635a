/*
 * Drives the real capture tool, the selector and a cell fixture from end-to-end tests. It launches
 * them as child processes in a temporary work folder, finds their windows by polling, presses keys
 * and buttons, and reads back what they produced through the screen, the clipboard, history.txt
 * and mailslots. Nearly every wait goes through WaitUntil, which re-checks a condition every 20 ms
 * until a deadline, so callers give timeouts rather than sleeping. A Session owns its work folder,
 * extra folders and the processes started through it. EndSession kills them, clears stray selector
 * and capture windows and then deletes the folders, so it comes last. Leak checks count a
 * process's kernel handles and GDI objects.
 */
#include "e2e_support.h"

#include "capture/capture_paint.h"
#include "fixture_ids.h"

#include <shellapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The shared names are ASCII.
std::wstring Widened(const char* text) {
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

const std::wstring kCaptureClass = Widened(kCaptureWindowClass);
const std::wstring kSelectorClass = Widened(kSelectorWindowClass);
const std::wstring kCaptureTitle = Widened(kCaptureTitleBase);
// The capture tool's program file; the program itself never names it.
const std::wstring kCaptureProgram = L"Glimmerdeck.exe";
const std::wstring kSelectorProgram = Widened(kSelectorProgramFile);
const std::wstring kRegionSlot = Widened(kRegionMailslotName);

// Builds the [REGION] section with CRLF line ends: (1, 2, 3, 4) gives
// "[REGION]\r\nX=1\r\nY=2\r\nW=3\r\nH=4\r\n".
std::string RegionSection(int x, int y, int w, int h) {
  return "[REGION]\r\nX=" + std::to_string(x) + "\r\nY=" + std::to_string(y) +
         "\r\nW=" + std::to_string(w) + "\r\nH=" + std::to_string(h) + "\r\n";
}

std::wstring ProgramFolder() {
  // 32768 wide characters covers the longest path the system accepts.
  std::vector<wchar_t> path(32768);
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::wstring full(path.data(), length);
  // Keeps the trailing separator so a file name can be appended directly. If GetModuleFileNameW
  // fails, the length is 0, find_last_of returns npos, npos + 1 is 0, and the result is empty.
  return full.substr(0, full.find_last_of(L"\\/") + 1);
}

std::wstring MakeTempFolder() {
  static unsigned counter = 0;
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  wchar_t name[64];
  // The process id and a per-process counter keep folder names apart across test processes and
  // across sessions within one process.
  swprintf(name, 64, L"glimmerdeck-e2e-%lu-%u", GetCurrentProcessId(), counter++);
  std::wstring folder = std::wstring(base) + name;
  // A failure here is ignored, so an existing folder of the same name is reused as it is.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void RemoveFolder(const std::wstring& folder) {
  // SHFileOperationW takes a list ended by two nulls: the appended L'\0' is the first, and c_str's
  // terminator is the second.
  std::wstring from = folder + L'\0';
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // FOF_NO_UI turns off confirmations, progress and error dialogs, and the result is not checked,
  // so a folder still in use is simply left behind.
  operation.fFlags = FOF_NO_UI;
  SHFileOperationW(&operation);
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
  // Binary mode writes the bytes exactly, with no newline translation, so CRLF in the text stays
  // CRLF. If the file cannot be opened, nothing is written and nothing is reported.
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return;
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

std::string ReadTextFile(const std::wstring& path) {
  std::string text;
  // Shares everything, as a well-behaved reader does: a test that polls a file must never be
  // what stops the program from replacing it.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing file reads as an empty string, just like an empty file.
  if (file == INVALID_HANDLE_VALUE) return text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  CloseHandle(file);
  return text;
}

Process Launch(const std::wstring& program, const std::wstring& arguments,
               const std::wstring& workFolder) {
  // Programs are looked up in the same folder as the test executable.
  return LaunchPath(ProgramFolder() + program, arguments, workFolder);
}

Process LaunchPath(const std::wstring& path, const std::wstring& arguments,
                   const std::wstring& workFolder) {
  Process process;
  // The path is quoted so that spaces in it survive. CreateProcessW may write into the
  // command-line buffer, so it gets a writable pointer rather than c_str.
  std::wstring commandLine = L"\"" + path + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // If the launch fails, the returned Process keeps its default handle and id, which WaitForExit
  // and Kill treat as nothing to do.
  if (CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                     workFolder.c_str(), &startup, &info)) {
    // Only the process handle is kept; the thread handle is not needed.
    CloseHandle(info.hThread);
    process.handle = info.hProcess;
    process.id = info.dwProcessId;
  }
  return process;
}

std::wstring ProcessImagePath(DWORD processId) {
  std::wstring path;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return path;
  wchar_t buffer[MAX_PATH * 4];
  DWORD size = MAX_PATH * 4;
  // On input, size is the buffer's capacity; on success, it becomes the number of characters
  // written. If the open or the query fails, the path stays empty.
  if (QueryFullProcessImageNameW(process, 0, buffer, &size)) path.assign(buffer, size);
  CloseHandle(process);
  return path;
}

long WaitForExit(Process& process, DWORD milliseconds) {
  // -998 means there is no handle, and -999 means a timeout. On a timeout the handle stays open,
  // so the caller can still Kill the process.
  if (!process.handle) return -998;
  if (WaitForSingleObject(process.handle, milliseconds) != WAIT_OBJECT_0) return -999;
  DWORD code = 0;
  GetExitCodeProcess(process.handle, &code);
  CloseHandle(process.handle);
  process.handle = nullptr;
  return static_cast<long>(code);
}

void Kill(Process& process) {
  if (!process.handle) return;
  TerminateProcess(process.handle, 1);
  // Waits up to kExitWait for the termination to take effect before the handle is closed and
  // cleared.
  WaitForSingleObject(process.handle, kExitWait);
  CloseHandle(process.handle);
  process.handle = nullptr;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds) {
  // The condition is checked before the clock, so even a zero timeout tries once. Unsigned
  // subtraction stays correct when GetTickCount wraps, and the loop gives up only once more than
  // the given time has passed.
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(20);
  }
}

HWND WaitForWindow(const wchar_t* className, const wchar_t* title, DWORD milliseconds) {
  HWND found = nullptr;
  // Returns null if no window of that class and title appears in time.
  WaitUntil([&] { return (found = FindWindowW(className, title)) != nullptr; }, milliseconds);
  return found;
}

namespace {
struct WindowSearch {
  DWORD processId;
  const wchar_t* className;
  HWND found;
};

// EnumWindows stops at the first callback that returns FALSE, so the first visible match among
// top-level windows wins.
BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[256];
  if (owner == search->processId && GetClassNameW(window, name, 256) &&
      wcscmp(name, search->className) == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
  WindowSearch search = {processId, className, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring WindowText(HWND window) {
  wchar_t text[1024] = L"";
  GetWindowTextW(window, text, 1024);
  return text;
}

bool RoundTrip(HWND window) {
  DWORD_PTR ignored;
  // WM_NULL does nothing. A reply only shows that the window's thread is pumping messages. The
  // call fails if kReplyWait passes first or the window is gone.
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, kReplyWait, &ignored) != 0;
}

void Settle(HWND window, DWORD milliseconds) {
  Sleep(milliseconds);
  // A fixed pause, then a round trip so that the window's thread has pumped messages at least once
  // since.
  RoundTrip(window);
}

HWND WaitForCaptureTool(DWORD processId, DWORD milliseconds) {
  HWND window = nullptr;
  // The buttons are made after the window, then the message loop starts: a round trip answered
  // after the last button exists is answered from that loop.
  const bool ready = WaitUntil(
      [&] {
        window = FindProcessWindow(processId, kCaptureClass.c_str());
        if (!window) return false;
        // Every command id from 0 up to kCaptureCommandCount - 1 must exist as a child control
        // before the window counts as ready.
        for (int id = 0; id < kCaptureCommandCount; ++id)
          if (!GetDlgItem(window, id)) return false;
        return true;
      },
      milliseconds);
  // Null when the window or its buttons never appeared, or when its loop never answered.
  return ready && RoundTrip(window) ? window : nullptr;
}

bool BringToFront(HWND window, DWORD milliseconds) {
  return WaitUntil(
      [&] {
        if (GetForegroundWindow() == window) return true;
        // The system may refuse the request, so it is retried until GetForegroundWindow reports
        // the window.
        SetForegroundWindow(window);
        return false;
      },
      milliseconds);
}

void PressHotKey(WORD modifierKey, WORD key) {
  INPUT inputs[4] = {};
  for (INPUT& input : inputs) input.type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = modifierKey;
  inputs[1].ki.wVk = key;
  inputs[2].ki.wVk = key;
  inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
  inputs[3].ki.wVk = modifierKey;
  inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
  // One SendInput call puts all four events in a row, so no other input can come between the
  // modifier and the key.
  SendInput(4, inputs, sizeof(INPUT));
}

// Keys go down in the given order and come up in reverse. For example, {VK_CONTROL, VK_SHIFT, 'A'}
// sends Ctrl, Shift, A down, then A, Shift, Ctrl up.
void PressKeys(const std::initializer_list<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = keys.end(); key != keys.begin();) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *--key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickButton(HWND parent, int id) {
  // Posted: a button whose command opens a modal box would block a sent click until it closes.
  PostMessageW(GetDlgItem(parent, id), BM_CLICK, 0, 0);
}

// Unlike ClickButton, this waits until the button has handled the click. It returns false if that
// takes longer than the given time.
bool ClickButtonAndWait(HWND parent, int id, DWORD milliseconds) {
  DWORD_PTR ignored;
  return SendMessageTimeoutW(GetDlgItem(parent, id), BM_CLICK, 0, 0, SMTO_NORMAL, milliseconds,
                             &ignored) != 0;
}

MessageBoxSeen WaitForMessageBox(DWORD processId, DWORD milliseconds) {
  MessageBoxSeen seen;
  // "#32770" is the dialog class that message boxes use. Only the first visible one owned by the
  // process is returned.
  WaitUntil([&] { return (seen.box = FindProcessWindow(processId, L"#32770")) != nullptr; },
            milliseconds);
  if (seen.box) {
    seen.caption = WindowText(seen.box);
    wchar_t text[1024] = L"";
    GetDlgItemTextW(seen.box, 0xFFFF, text, 1024);
    // Both strings are cut at 1023 characters.
    seen.text = text;
  }
  return seen;
}

void AnswerMessageBox(HWND box) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // Answers with OK, then waits up to kWindowWait for the box to be destroyed.
  WaitUntil([&] { return !IsWindow(box); }, kWindowWait);
}

std::string ReadClipboardText() {
  std::string text;
  // Another program may hold it for a moment, Wine's own clipboard manager among them, which
  // takes the text over from the program that set it and may have none to give while it does.
  WaitUntil(
      [&] {
        // Each failed attempt, whether the clipboard cannot be opened or holds no CF_TEXT, is
        // retried until kReplyWait runs out, and the result is then empty.
        if (!OpenClipboard(nullptr)) return false;
        HANDLE data = GetClipboardData(CF_TEXT);
        const char* locked = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
        if (locked) {
          // The copy is taken while the block is locked; the pointer is not valid after
          // GlobalUnlock.
          text = locked;
          GlobalUnlock(data);
        }
        CloseClipboard();
        return locked != nullptr;
      },
      kReplyWait);
  return text;
}

void PutClipboardText(const std::string& text) {
  // If the clipboard cannot be opened, its contents stay as they were.
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  char* locked = static_cast<char*>(GlobalLock(block));
  memcpy(locked, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // Once SetClipboardData accepts the block, the clipboard owns it, so it is freed here only when
  // the call is refused.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

namespace {
// Declared early so ShowCells can report a fixture that never became ready.
void ReportNotReady(const char* program, const Process& process);
}  // namespace

HWND ShowCells(Process& fixture, int x, int y, int width, int height, COLORREF upper,
               COLORREF lower, const std::wstring& workFolder) {
  wchar_t arguments[128];
  // The fixture reads "x y width height RRGGBB RRGGBB", with hex digits in red, green, blue order.
  // For example, RGB(0, 255, 0) is written as 00FF00.
  swprintf(arguments, 128, L"%d %d %d %d %02X%02X%02X %02X%02X%02X", x, y, width, height,
           GetRValue(upper), GetGValue(upper), GetBValue(upper), GetRValue(lower), GetGValue(lower),
           GetBValue(lower));
  fixture = Launch(Widened(kFixtureProgramFile), arguments, workFolder);
  const std::wstring fixtureClass = Widened(kFixtureWindowClass);
  HWND window = nullptr;
  // The window handle converts to bool, so the wait ends once a visible fixture window exists.
  WaitUntil([&] { return (window = FindProcessWindow(fixture.id, fixtureClass.c_str())); },
            kStartWait);
  if (!window) ReportNotReady("the cell fixture", fixture);
  if (window) {
    // Painted before the fixture's message loop starts, but on the screen only once Wine has
    // flushed the window's surface.
    WaitUntil(
        [&] {
          HDC screen = GetDC(nullptr);
          // Samples the middle column at a quarter and at three quarters of the height: rows 50
          // and 150 of a 200-pixel-high area.
          const bool shown = GetPixel(screen, x + width / 2, y + height / 4) == upper &&
                             GetPixel(screen, x + width / 2, y + 3 * height / 4) == lower;
          ReleaseDC(nullptr, screen);
          return shown;
        },
        kScreenWait);
  }
  return window;
}

void SetCells(HWND fixtureWindow, COLORREF upper, COLORREF lower) {
  DWORD_PTR ignored;
  // SMTO_BLOCK waits up to kReplyWait for the fixture to take the new colours; painting them on
  // screen may come later.
  SendMessageTimeoutW(fixtureWindow, kSetCells, upper, lower, SMTO_BLOCK, kReplyWait, &ignored);
}

bool ClientAreaIs(HWND window, int x, int y, int width, int height) {
  RECT client;
  POINT origin = {0, 0};
  if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return false;
  // The client rectangle always starts at (0, 0), so its right and bottom are the width and
  // height.
  return origin.x == x && origin.y == y && client.right == width && client.bottom == height;
}

bool PlaceClientAreaAndWait(HWND window, int x, int y, int width, int height, DWORD milliseconds) {
  PlaceClientArea(window, x, y, width, height);
  // False when the window has not reached the new place and size within the given time.
  return WaitUntil([&] { return ClientAreaIs(window, x, y, width, height); }, milliseconds);
}

void PlaceClientArea(HWND window, int x, int y, int width, int height) {
  RECT outer;
  RECT client;
  POINT origin = {0, 0};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  ClientToScreen(window, &origin);
  // The frame's offsets and thicknesses are taken from the window's current shape. For example, if
  // the client starts 8 right and 31 below the window corner, and the window is 16 wider and 39
  // taller than the client, then a client at (100, 50) of size 200x100 needs the window at (92,
  // 19) with size 216x139.
  int left = origin.x - outer.left;
  int top = origin.y - outer.top;
  int extraWidth = (outer.right - outer.left) - client.right;
  int extraHeight = (outer.bottom - outer.top) - client.bottom;
  SetWindowPos(window, nullptr, x - left, y - top, width + extraWidth, height + extraHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
typedef NTSTATUS(NTAPI* QuerySystemInformationFn)(ULONG, PVOID, ULONG, PULONG);
typedef NTSTATUS(NTAPI* QueryInformationProcessFn)(HANDLE, ULONG, PVOID, ULONG, PULONG);

const ULONG kSystemHandleInformation = 16;

// The layout the system handle query returns for each entry; only processId is read here.
struct SystemHandleEntry {
  ULONG processId;
  UCHAR objectType;
  UCHAR flags;
  USHORT handle;
  PVOID object;
  ACCESS_MASK access;
};

// One slot of a GDI handle table; a non-zero type marks a live object.
struct GdiHandleEntry {
  ULONG64 object;
  ULONG owner;
  USHORT unique;
  UCHAR type;
  UCHAR flags;
  ULONG64 user;
};
// The number of table slots read from the other process.
const size_t kGdiHandleSlots = 0x10000;
const size_t kPebGdiTableOffset = 0xF8;

// Looked up at run time rather than linked, and null if ntdll does not export the name.
FARPROC NtFunction(const char* name) { return GetProcAddress(GetModuleHandleA("ntdll.dll"), name); }
}  // namespace

std::vector<std::string> ReadMailslot(HANDLE slot) {
  std::vector<std::string> messages;
  DWORD next = 0, count = 0;
  // next gives the size of the waiting message. Messages come out in arrival order until none
  // remain or a read fails.
  while (GetMailslotInfo(slot, nullptr, &next, &count, nullptr) && count &&
         next != MAILSLOT_NO_MESSAGE) {
    std::string bytes(next, '\0');
    DWORD read = 0;
    if (!ReadFile(slot, &bytes[0], next, &read, nullptr)) break;
    bytes.resize(read);
    messages.push_back(bytes);
  }
  return messages;
}

long KernelHandleCount(DWORD processId) {
  QuerySystemInformationFn query = reinterpret_cast<QuerySystemInformationFn>(
      reinterpret_cast<void*>(NtFunction("NtQuerySystemInformation")));
  if (!query) return -1;
  // Starts at 1 MB and doubles whenever the call fails. It gives up with -1 once the buffer
  // reaches 64 MB.
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ULONG needed = 0;
    NTSTATUS status =
        query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == 0) break;
    if (buffer.size() >= (64u << 20)) return -1;
    buffer.resize(buffer.size() * 2);
  }
  // A ULONG_PTR-sized field holds the entry count, and the entries follow it.
  ULONG count = *reinterpret_cast<ULONG*>(buffer.data());
  const SystemHandleEntry* entries =
      reinterpret_cast<const SystemHandleEntry*>(buffer.data() + sizeof(ULONG_PTR));
  long mine = 0;
  // Counts every entry whose owner matches, whatever kind of object it is.
  for (ULONG i = 0; i < count; ++i)
    if (entries[i].processId == processId) ++mine;
  return mine;
}

long GdiObjectCount(HANDLE process) {
  DWORD reported = GetGuiResources(process, GR_GDIOBJECTS);
  // A reported 0 falls through to counting the process's own table, so a process with genuinely no
  // GDI objects is also counted that way.
  if (reported != 0) return static_cast<long>(reported);
  QueryInformationProcessFn query = reinterpret_cast<QueryInformationProcessFn>(
      reinterpret_cast<void*>(NtFunction("NtQueryInformationProcess")));
  if (!query) return -1;
  PROCESS_BASIC_INFORMATION basic = {};
  if (query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return -1;
  ULONG64 table = 0;
  SIZE_T got = 0;
  // The table's address is read from the process's PEB; -1 if the read fails or the address is
  // null.
  if (!ReadProcessMemory(process,
                         reinterpret_cast<char*>(basic.PebBaseAddress) + kPebGdiTableOffset, &table,
                         sizeof table, &got) ||
      table == 0)
    return -1;
  std::vector<GdiHandleEntry> entries(kGdiHandleSlots);
  if (!ReadProcessMemory(process, reinterpret_cast<void*>(table), entries.data(),
                         entries.size() * sizeof(GdiHandleEntry), &got))
    return -1;
  long live = 0;
  // Counts the slots whose type is non-zero, as the comment on GdiHandleEntry describes.
  for (const GdiHandleEntry& entry : entries)
    if (entry.type != 0) ++live;
  return live;
}

namespace {

// Pixel (x, y) of view index (0 capture, 1 hue, 2 class) as the screen shows it.
COLORREF ViewPixel(HWND window, int view, int x, int y) {
  // Views are laid out side by side by ViewLeft and start kViewGap below kBackBufferTop, in client
  // coordinates.
  POINT at = {ViewLeft(view, kViewWidth) + x, kBackBufferTop + kViewGap + y};
  ClientToScreen(window, &at);
  HDC screen = GetDC(nullptr);
  COLORREF color = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return color;
}

}  // namespace

bool ViewShows(HWND captureWindow, int view, COLORREF upper, COLORREF lower) {
  // Samples the middle column a quarter and three quarters of the way down, one point in each
  // cell.
  return ViewPixel(captureWindow, view, kViewWidth / 2, kViewHeight / 4) == upper &&
         ViewPixel(captureWindow, view, kViewWidth / 2, 3 * kViewHeight / 4) == lower;
}

bool CaptureViewShows(HWND captureWindow, COLORREF upper, COLORREF lower) {
  return ViewShows(captureWindow, 0, upper, lower);
}

bool WaitForCaptureView(HWND captureWindow, COLORREF upper, COLORREF lower, DWORD milliseconds) {
  return WaitUntil([&] { return CaptureViewShows(captureWindow, upper, lower); }, milliseconds);
}

std::vector<DWORD> ScreenPixels(int x, int y, int width, int height) {
  // A width-by-height area, returned row by row from the top, with each pixel as 0x00RRGGBB.
  std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so row 0 is the top row of the area.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
  // Makes sure the BitBlt has finished before the bits are read.
  GdiFlush();
  // Without a bitmap the rectangle reads as black.
  for (size_t i = 0; bits && i < pixels.size(); ++i)
    pixels[i] = static_cast<DWORD*>(bits)[i] & 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool CaptureViewShowsOnly(HWND captureWindow, COLORREF upper, COLORREF lower) {
  // View 0 starts kViewGap from the client's left edge.
  POINT at = {kViewGap, kBackBufferTop + kViewGap};
  if (!ClientToScreen(captureWindow, &at)) return false;
  const int w = kViewWidth, h = kViewHeight;
  const std::vector<DWORD> pixels = ScreenPixels(at.x, at.y, w, h);
  // Screen pixels are 0x00RRGGBB, a COLORREF 0x00BBGGRR.
  auto asPixel = [](COLORREF c) -> DWORD {
    return static_cast<DWORD>(GetRValue(c)) << 16 | static_cast<DWORD>(GetGValue(c)) << 8 |
           GetBValue(c);
  };
  const DWORD up = asPixel(upper), down = asPixel(lower);
  // A shrinking copy may merge the two cells in the rows at the seam.
  for (int y = 0; y < h; ++y) {
    // Skips the four rows around the middle. For h = 100, rows 48 to 51 are skipped; the rows
    // above must all match upper and the rows below must all match lower.
    if (y >= h / 2 - 2 && y < h / 2 + 2) continue;
    const DWORD wanted = y < h / 2 ? up : down;
    for (int x = 0; x < w; ++x)
      if (pixels[static_cast<size_t>(y) * w + x] != wanted) return false;
  }
  return true;
}

bool WaitForCaptureViewOnly(HWND captureWindow, COLORREF upper, COLORREF lower,
                            DWORD milliseconds) {
  return WaitUntil([&] { return CaptureViewShowsOnly(captureWindow, upper, lower); }, milliseconds);
}

std::string LastHistoryAddress(const std::wstring& folder) {
  std::string text = HistoryText(folder);
  // Only a line ended by CRLF is whole.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return "";
  text.resize(text.size() - 2);
  const size_t end = text.rfind("\r\n");
  const std::string line = end == std::string::npos ? text : text.substr(end + 2);
  const size_t tab = line.find('\t');
  // Everything after the first tab: "a\tX\r\nb\tY\r\n" gives "Y". A line without a tab gives "".
  return tab == std::string::npos ? "" : line.substr(tab + 1);
}

bool WaitForHistoryAddress(const std::wstring& folder, const std::string& address,
                           DWORD milliseconds) {
  return WaitUntil([&] { return LastHistoryAddress(folder) == address; }, milliseconds);
}

Session OpenSession() {
  Session session;
  // Only the work folder is made here; no program starts until a Start call.
  session.folder = MakeTempFolder();
  return session;
}

Process& NewProcess(Session& session) {
  session.processes.emplace_back();
  // The entry belongs to the session, so EndPrograms kills whatever is launched into it.
  return session.processes.back();
}

std::wstring NewFolder(Session& session) {
  session.folders.push_back(MakeTempFolder());
  return session.folders.back();
}

void EndPrograms(Session& session) {
  Kill(session.glimmerdeck);
  session.window = nullptr;
  for (Process& process : session.processes) Kill(process);
  // Clears windows of these classes left by any process, including earlier runs, after the
  // session's own processes are killed.
  for (const std::wstring* name : {&kSelectorClass, &kCaptureClass}) {
    // Bounded: a window that outlives its process would otherwise hold the loop.
    for (int tries = 0; tries < 10; ++tries) {
      HWND stray = FindWindowW(name->c_str(), nullptr);
      if (!stray) break;
      DWORD id = 0;
      GetWindowThreadProcessId(stray, &id);
      HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
      // A process that cannot be opened ends the search for this class.
      if (!handle) break;
      TerminateProcess(handle, 1);
      WaitForSingleObject(handle, kExitWait);
      CloseHandle(handle);
      WaitUntil([&] { return !IsWindow(stray); }, kWindowWait);
    }
  }
}

void EndSession(Session& session) {
  EndPrograms(session);
  // Folders are removed only after the programs end, because a program still running in one could
  // keep it from being deleted.
  for (const std::wstring& folder : session.folders) RemoveFolder(folder);
  RemoveFolder(session.folder);
}

std::wstring SettingsPath(const std::wstring& folder) { return folder + L"\\setting.ini"; }
std::wstring HistoryPath(const std::wstring& folder) { return folder + L"\\history.txt"; }
std::string HistoryText(const std::wstring& folder) { return ReadTextFile(HistoryPath(folder)); }

std::string CellsSettings(const std::string& more) {
  // The region section places the selection over the cell fixture's position, and any extra
  // sections follow it.
  return RegionSection(kCellsX, kCellsY, kCellsW, kCellsH) + more;
}

namespace {
// The top-level windows of one process, by class, hidden ones marked.
struct WindowList {
  DWORD processId;
  std::string names;
};

BOOL CALLBACK DescribeWindow(HWND window, LPARAM data) {
  WindowList* list = reinterpret_cast<WindowList*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != list->processId) return TRUE;
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  list->names += std::string(" '") + name + (IsWindowVisible(window) ? "'" : "' (hidden)");
  return TRUE;
}

// What became of a program that never got ready, so that a failure says where it stopped: not
// started, ended (and how), or running with which windows.
void ReportNotReady(const char* program, const Process& process) {
  std::string state;
  DWORD code = 0;
  // A zero-timeout wait checks whether the process has ended without blocking.
  if (!process.handle)
    state = "was not started";
  else if (WaitForSingleObject(process.handle, 0) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(process.handle, &code))
    state = "ended with exit code " + std::to_string(code);
  else {
    WindowList list = {process.id, ""};
    EnumWindows(DescribeWindow, reinterpret_cast<LPARAM>(&list));
    state = "still runs; its windows:" + (list.names.empty() ? " none" : list.names);
  }
  std::printf("[ info ] %s (process %lu) not ready: %s\n", program,
              static_cast<unsigned long>(process.id), state.c_str());
  std::fflush(stdout);
}
}  // namespace

HWND StartCaptureTool(Process& process, const std::wstring& workFolder,
                      const std::wstring& programPath) {
  process = LaunchPath(programPath, L"", workFolder);
  HWND window = WaitForCaptureTool(process.id, kStartWait);
  // Moved to a fixed place so that screen reads of its views land in a known spot.
  if (window)
    MoveWindowTo(window, kCaptureToolX, kCaptureToolY);
  else
    ReportNotReady("the capture tool", process);
  return window;
}

HWND StartGlimmerdeck(Session& session) {
  // Any earlier instance is killed first, so the session tracks only one.
  Kill(session.glimmerdeck);
  session.window = StartCaptureTool(session.glimmerdeck, session.folder);
  return session.window;
}

HWND StartGlimmerdeck(Session& session, const std::string& settings) {
  // Written before the start, so the program finds these settings when it starts.
  WriteTextFile(SettingsPath(session.folder), settings);
  return StartGlimmerdeck(session);
}

HWND StartSelector(Process& process, const std::wstring& workFolder) {
  process = Launch(kSelectorProgram, L"", workFolder);
  HWND window = nullptr;
  WaitUntil([&] { return (window = FindProcessWindow(process.id, kSelectorClass.c_str())); },
            kStartWait);
  // A window that is found but does not answer a round trip also counts as not ready, and the
  // function returns null.
  if (window && RoundTrip(window)) return window;
  ReportNotReady(window ? "Scopewick (its window not answering)" : "Scopewick", process);
  return nullptr;
}

HWND ShowCells(Session& session, int x, int y, int width, int height, COLORREF upper,
               COLORREF lower) {
  return ShowCells(NewProcess(session), x, y, width, height, upper, lower, session.folder);
}

void MoveWindowTo(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Command(HWND window, int command) {
  DWORD_PTR ignored;
  // Sends WM_COMMAND synchronously; true when it was handled within kReplyWait.
  return SendMessageTimeoutW(window, WM_COMMAND, command, 0, SMTO_NORMAL, kReplyWait, &ignored) !=
         0;
}

bool ClickAndWaitForHistory(HWND window, int command, const std::wstring& folder) {
  const std::string before = HistoryText(folder);
  ClickButton(window, command);
  return WaitUntil(
      [&] {
        const std::string now = HistoryText(folder);
        // The whole file content is compared, so any change counts, including a rewrite of an
        // earlier line.
        return !now.empty() && now != before;
      },
      kFileWait);
}

MessageBoxSeen ClickAndWaitForBox(HWND window, int command, DWORD processId) {
  ClickButton(window, command);
  return WaitForMessageBox(processId, kWindowWait);
}

CopiedAddress CopyAddress(HWND window, DWORD processId) {
  // Seeds the clipboard first, so a stale address left from earlier cannot pass as freshly copied.
  PutClipboardText("not an address");
  CopiedAddress copied;
  copied.box = ClickAndWaitForBox(window, kCommandCopyAddress, processId);
  copied.address = ReadClipboardText();
  // The box is dismissed after the clipboard is read.
  if (copied.box.box) AnswerMessageBox(copied.box.box);
  return copied;
}

std::string CopyAddressConfirmed(HWND window, DWORD processId) {
  const CopiedAddress copied = CopyAddress(window, processId);
  EXPECT_TRUE(copied.box.box) << "no confirmation box";
  EXPECT_EQ(copied.box.caption, L"確認");
  EXPECT_EQ(copied.box.text, L"クリップボードにコピーしました");
  return copied.address;
}

// Splits on CRLF. "a\r\nb" gives {"a", "b"} and sets *unterminated, "a\r\n" gives {"a"}, and empty
// text gives no lines.
std::vector<std::string> HistoryLines(const std::string& text, bool* unterminated) {
  std::vector<std::string> lines;
  if (unterminated) *unterminated = false;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      if (unterminated) *unterminated = true;
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool IsHistoryStamp(const std::string& text) {
  const char shape[] = "dddd-dd-dd dd:dd:dd";
  // Exactly 19 characters: each 'd' in the shape must be a digit, and every other position must
  // match the shape character exactly.
  if (text.size() != sizeof shape - 1) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (shape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i]) return false;
  return true;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    // Folders are listed too; only "." and ".." are left out.
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Sorted, so comparisons do not depend on the order the system lists entries.
  std::sort(names.begin(), names.end());
  return names;
}
