#include "platform/selector_process.h"

#include <windows.h>

#include "common/program_ids.h"

namespace {

HWND SelectorWindow() { return FindWindowA(kSelectorWindowClass, nullptr); }

}  // namespace

bool SelectorWindowFound() { return SelectorWindow() != nullptr; }

bool SelectorPost(const char* messageName, int32_t wParam, NativeWindow from) {
  // The selector registers the same name; registering again gives the same number.
  const UINT message = RegisterWindowMessageA(messageName);
  HWND selector = SelectorWindow();
  return selector && message &&
         PostMessageA(selector, message, static_cast<WPARAM>(wParam),
                      reinterpret_cast<LPARAM>(from));
}

void SelectorClose(int32_t waitMs) {
  // Waited for, so the selector has sent its last rectangle and saved before the caller goes
  // on; but only so long, and not at all for a window that has stopped answering.
  HWND selector = SelectorWindow();
  DWORD_PTR ignored = 0;
  if (selector)
    SendMessageTimeoutA(selector, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(waitMs),
                        &ignored);
}

bool SelectorStart(const std::string& path) {
  std::string commandLine = "\"" + path + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::string OwnProgramPath() {
  std::vector<char> own(32768);
  const DWORD length = GetModuleFileNameA(nullptr, own.data(), static_cast<DWORD>(own.size()));
  if (length == 0 || length >= own.size()) return std::string();
  return std::string(own.data(), length);
}
