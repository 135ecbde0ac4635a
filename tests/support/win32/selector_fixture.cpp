/*
 * Runs a selector window inside the test process and records what is sent to it.
 * ShowSelectorWindow creates or destroys a hidden 1x1 popup of class kSelectorWindowClass. Its
 * window procedure adds trigger-frame requests, region requests and close requests to one shared
 * SelectorMail. TakeSelectorMail dispatches the posts waiting on the calling thread, then hands
 * over that mail and empties it, so it must run on the thread that showed the window. The other
 * helpers write a batch script that appends a line to selector-starts.txt on each run, and count
 * those lines.
 */
#include "support/selector_fixture.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "common/program_ids.h"

namespace {

HWND selectorWindow = nullptr;
SelectorMail mail;
std::function<void()> onClose;

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // RegisterWindowMessageA returns the same id for the same name anywhere in the session, so this
  // matches whatever the sender registered.
  if (message == RegisterWindowMessageA(kTriggerFrameMessageName))
    mail.triggerFrames.push_back(static_cast<int32_t>(wParam));
  if (message == RegisterWindowMessageA(kRegionRequestMessageName)) {
    ++mail.regionRequests;
    mail.requestWindows.push_back(reinterpret_cast<NativeWindow>(lParam));
  }
  // The window destroys itself through ShowSelectorWindow so that selectorWindow is cleared with
  // it; returning 0 keeps DefWindowProcA from destroying it a second time.
  if (message == WM_CLOSE) {
    ++mail.closes;
    if (onClose) onClose();
    ShowSelectorWindow(false);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterStandIn() {
  // A failed RegisterClassA leaves this false, so the next show tries again.
  static bool registered = false;
  if (registered) return;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = StandInProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kSelectorWindowClass;
  registered = RegisterClassA(&windowClass) != 0;
}

// Posts wait in this thread's queue until the test looks.
void DeliverPosts() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

std::filesystem::path StartsFile(const std::filesystem::path& folder) {
  return folder / "selector-starts.txt";
}

int32_t LinesIn(const std::filesystem::path& file) {
  std::ifstream in(file);
  int32_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

}  // namespace

void ShowSelectorWindow(bool shown) {
  // Showing twice keeps the one window.
  if (shown && !selectorWindow) {
    RegisterStandIn();
    // Without WS_VISIBLE the popup never appears on screen; it exists only to receive messages.
    selectorWindow = CreateWindowA(kSelectorWindowClass, "selector", WS_POPUP, 0, 0, 1, 1, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  if (!shown && selectorWindow) {
    DestroyWindow(selectorWindow);
    selectorWindow = nullptr;
  }
}

void WhenSelectorCloses(const std::function<void()>& closing) { onClose = closing; }

SelectorMail TakeSelectorMail() {
  DeliverPosts();
  // Copy, then reset, so each call returns only what arrived since the last one.
  SelectorMail taken = mail;
  mail = SelectorMail();
  return taken;
}

std::string StartableSelector(const std::filesystem::path& folder) {
  // A script rather than a program: its start is what counts, and it leaves a line for each.
  const std::filesystem::path script = folder / "selector.bat";
  // The append (>>) makes each run add one line, so the line count equals the number of starts.
  std::ofstream(script) << "@echo started>>\"" << StartsFile(folder).string() << "\"\r\n";
  return script.string();
}

std::string MissingSelector(const std::filesystem::path& folder) {
  return (folder / "no-selector.exe").string();
}

void ForgetSelectorStarts(const std::filesystem::path& folder) {
  std::error_code ignored;
  // Passing error_code means a file that is already absent raises no error.
  std::filesystem::remove(StartsFile(folder), ignored);
}

int32_t SelectorStartsMade(const std::filesystem::path& folder, int32_t least) {
  // Polls for at most about 5 s (500 x 10 ms). It returns the count even if it is still below
  // least, and a missing file counts as 0 lines.
  for (int i = 0; i < 500 && LinesIn(StartsFile(folder)) < least; ++i) Sleep(10);
  return LinesIn(StartsFile(folder));
}
