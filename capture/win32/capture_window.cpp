// Glimmerdeck's program entry and window procedure: wiring between the platform's messages and
// the portable modules.
#include <windows.h>

#include <string>
#include <vector>

#include "capture/button_layout.h"
#include "capture/capture_paint.h"
#include "capture/capture_session.h"
#include "capture/selector_launch.h"
#include "common/program_ids.h"
#include "common/texts.h"
#include "platform/caption_font.h"

namespace {

const UINT_PTR kCaptureTimerId = 0;

// The program's one record; the handlers below hand it to the session.
CaptureSession session;
HWND buttons[kCaptureCommandCount];

// The system menu's own items, after a separator.
struct SystemMenuItem {
  int32_t id;
  CaptureCommand command;
  TextId caption;
};
const SystemMenuItem kSystemMenuItems[] = {
    {kSystemMenuSwitchAuto, kCommandSwitchAuto, TextId::SwitchAutoMenuItem},
    {kSystemMenuSwitchLearning, kCommandSwitchLearning, TextId::SwitchLearningMenuItem},
    {kSystemMenuSetTrigger, kCommandSetTrigger, TextId::SetTriggerMenuItem},
    {kSystemMenuClearTrigger, kCommandClearTrigger, TextId::ClearTriggerMenuItem},
};

// Registered once at start; the selector registers the same names.
UINT triggerFrameMessage = 0;
UINT regionSentMessage = 0;
UINT regionRequestMessage = 0;

NativeWindow AsNative(HWND window) { return reinterpret_cast<NativeWindow>(window); }

// The language of every text the window shows, as the settings name it.
Language ShownLanguage() { return session.settings.language; }

// Whether the selector's process was started.
bool StartSelector() {
  std::vector<char> own(32768);
  DWORD length = GetModuleFileNameA(nullptr, own.data(), static_cast<DWORD>(own.size()));
  if (length == 0 || length >= own.size()) return false;
  std::string path = SelectorProgramPath(std::string(own.data(), length));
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

// Always there, so hands-free recording can be switched without taking a key from anyone, and
// the trigger rectangle placed without writing screen coordinates by hand.
void AddSystemMenuItems(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (const SystemMenuItem& item : kSystemMenuItems)
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(item.id),
                Text(item.caption, ShownLanguage()));
}

// The client area as wide as the whole row of buttons; the strip wraps at the width the next
// tick reads.
void WidenForButtons(HWND window, const ButtonLayout& layout) {
  RECT outer;
  RECT client;
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client)) return;
  const int32_t outerWidth = outer.right - outer.left;
  const int32_t width = CaptureWindowWidth(layout, outerWidth - client.right);
  if (width > outerWidth)
    SetWindowPos(window, nullptr, 0, 0, width, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Composes what update shows and copies it to target.
void ShowPicture(HWND window, HDC target, const ClientRect& update) {
  RECT client;
  GetClientRect(window, &client);
  const ClientRect shown = SessionPaint(session, client.right, client.bottom, update);
  if (!IsEmptyRect(shown))
    BitBlt(target, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top,
           static_cast<HDC>(SurfaceNativeContext(session.backBuffer.dc)), shown.left,
           shown.top - kBackBufferTop, SRCCOPY);
}

void Perform(HWND window, const SessionEffects& effects) {
  if (effects.setTitle) SetWindowTextA(window, session.title.c_str());
  if (effects.autoSwitched)
    CheckMenuItem(GetSystemMenu(window, FALSE), kSystemMenuSwitchAuto,
                  MF_BYCOMMAND | (session.autoCapture.on ? MF_CHECKED : MF_UNCHECKED));
  if (effects.learningSwitched)
    CheckMenuItem(GetSystemMenu(window, FALSE), kSystemMenuSwitchLearning,
                  MF_BYCOMMAND | (SessionLearning(session) ? MF_CHECKED : MF_UNCHECKED));
  // Drawn at once rather than invalidated: under Wine the round of invalidating, WM_PAINT,
  // BeginPaint and EndPaint costs seven server requests, more than the tick's screen copy, and
  // a box that changes on every tick pays it on every tick. What covers the window is still
  // clipped away, and is painted through WM_PAINT once it shows.
  if (!IsEmptyRect(effects.repaint)) {
    HDC target = GetDC(window);
    if (target) {
      ShowPicture(window, target, effects.repaint);
      ReleaseDC(window, target);
    } else {
      const RECT area = {effects.repaint.left, effects.repaint.top, effects.repaint.right,
                         effects.repaint.bottom};
      InvalidateRect(window, &area, FALSE);
    }
  }
  if (effects.postToSelector) {
    HWND selector = FindWindowA(kSelectorWindowClass, nullptr);
    const bool posted = selector && triggerFrameMessage &&
                        PostMessageA(selector, triggerFrameMessage,
                                     static_cast<WPARAM>(effects.selectorRequest), 0);
    // What it says to do never posts again, so this ends here.
    Perform(window, SessionSelectorLookedUp(session, posted));
  }
  if (effects.requestRegion) {
    HWND selector = FindWindowA(kSelectorWindowClass, nullptr);
    if (selector && regionRequestMessage) PostMessageA(selector, regionRequestMessage, 0, 0);
  }
  if (effects.startSelector) Perform(window, SessionSelectorStarted(session, StartSelector()));
  if (effects.closeSelector) {
    // Waited for, so the selector has sent its last rectangle and saved before we go on; but
    // only so long, and not at all for a window that has stopped answering.
    HWND selector = FindWindowA(kSelectorWindowClass, nullptr);
    DWORD_PTR ignored = 0;
    if (selector)
      SendMessageTimeoutA(selector, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG,
                          static_cast<UINT>(kSelectorCloseWait), &ignored);
  }
  if (effects.message == SessionMessage::AddressCopied)
    MessageBoxA(window, Text(TextId::AddressCopiedMessage, ShownLanguage()),
                Text(TextId::AddressCopiedCaption, ShownLanguage()), MB_OK);
  if (effects.message == SessionMessage::AddressNotCopied)
    MessageBoxA(window, Text(TextId::AddressNotCopiedMessage, ShownLanguage()),
                Text(TextId::AddressNotCopiedCaption, ShownLanguage()), MB_OK | MB_ICONWARNING);
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(window, &paint);
  ShowPicture(window, target,
              {paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom});
  EndPaint(window, &paint);
}

LRESULT CALLBACK CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Anyone may post it; all it does is have the next tick read the slot.
  if (message == regionSentMessage && regionSentMessage != 0) {
    SessionRegionSent(session);
    return 0;
  }
  switch (message) {
    case WM_CREATE: {
      triggerFrameMessage = RegisterWindowMessageA(kTriggerFrameMessageName);
      regionSentMessage = RegisterWindowMessageA(kRegionSentMessageName);
      regionRequestMessage = RegisterWindowMessageA(kRegionRequestMessageName);
      const SessionEffects started =
          StartSession(session, AsNative(window), AsNative(GetDesktopWindow()));
      // After the start, whose settings say the language of its items, and before its effects,
      // which check the items the settings switch on.
      AddSystemMenuItems(window);
      Perform(window, started);
      SetTimer(window, kCaptureTimerId, static_cast<UINT>(session.settings.interval), nullptr);
      return 0;
    }
    case WM_TIMER: {
      RECT client;
      GetClientRect(window, &client);
      const int64_t now = static_cast<int64_t>(GetTickCount64());
      Perform(window, SessionTick(session, now, client.right, client.bottom));
      return 0;
    }
    case WM_HOTKEY:
      Perform(window, SessionHotKeyPressed(session, static_cast<int32_t>(wParam)));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) < kCaptureCommandCount)
        Perform(window, SessionRunCommand(session, static_cast<CaptureCommand>(LOWORD(wParam))));
      return 0;
    case WM_SYSCOMMAND:
      for (const SystemMenuItem& item : kSystemMenuItems) {
        if ((wParam & 0xFFF0) != static_cast<WPARAM>(item.id)) continue;
        Perform(window, SessionRunCommand(session, item.command));
        return 0;
      }
      break;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_DISPLAYCHANGE:
      // The screens' size is kept between ticks; a display change makes it out of date.
      SurfaceDisplaysChanged();
      return 0;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = {kBackBufferWidth, kBackBufferHeight};
      return 0;
    case WM_ENDSESSION:
      SessionEnding(session, wParam != FALSE);
      return 0;
    case WM_DESTROY:
      Perform(window, SessionClose(session));
      SessionSelectorClosed(session);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Before anything can load a library: never from the program's or the working folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  WNDCLASSA windowClass = {};
  // A context of its own, so the drawing of every changed tick gets it as it was left: a shared
  // one is reset at every ReleaseDC, and under Wine each reset reads the X resource files again.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = CaptureWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kCaptureWindowClass;
  if (!RegisterClassA(&windowClass)) return -1;

  HWND window = CreateWindowExA(WS_EX_TOPMOST, kCaptureWindowClass, kCaptureTitleBase,
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                kCaptureWindowWidth, kCaptureWindowHeight, nullptr, nullptr,
                                instance, nullptr);
  if (!window) return -1;

  // The captions name the key the session took, so the buttons follow the window's creation.
  const Language language = ShownLanguage();
  const ButtonCaptions captions =
      CaptureWindowCaptions(SessionCaptureCaption(session, language), language);
  const CaptionFont font = ChooseCaptionFont({captions.begin(), captions.end()});
  const ButtonLayout layout = LayOutButtons(MeasureCaptions(font, captions));
  for (int id = 0; id < kCaptureCommandCount; ++id) {
    buttons[id] =
        CreateWindowExA(0, "BUTTON", captions[id].c_str(), WS_CHILD | WS_VISIBLE, layout[id].left,
                        kButtonTop, layout[id].width, kButtonHeight, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageA(buttons[id], WM_SETFONT, reinterpret_cast<WPARAM>(CaptionFontNativeHandle(font)),
                 0);
  }
  WidenForButtons(window, layout);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The buttons went with the window: nothing draws in the font any more.
  ReleaseCaptionFont(font);
  return static_cast<int>(message.wParam);
}
