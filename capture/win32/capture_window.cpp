// Glimmerdeck's program entry and window procedure: wiring between the platform's messages and
// the portable modules.
#include <windows.h>

#include "capture/button_layout.h"
#include "capture/capture_paint.h"
#include "capture/capture_session.h"
#include "common/program_ids.h"
#include "common/texts.h"
#include "platform/caption_font.h"

namespace {

const UINT_PTR kCaptureTimerId = 0;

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

// What the window keeps: the session it hands every message to, and the number of the
// selector's announcement, registered once at creation (the selector registers the same name).
struct CaptureWindowState {
  CaptureSession session;
  UINT regionSentMessage = 0;
  // What the close could not write, told once the window is gone.
  std::vector<SessionMessage> lostAtClose;
};

NativeWindow AsNative(HWND window) { return reinterpret_cast<NativeWindow>(window); }

CaptureWindowState* StateOf(HWND window) {
  return reinterpret_cast<CaptureWindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Always there, so hands-free recording can be switched without taking a key from anyone, and
// the trigger rectangle placed without writing screen coordinates by hand.
void AddSystemMenuItems(HWND window, Language language) {
  HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (const SystemMenuItem& item : kSystemMenuItems)
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(item.id), Text(item.caption, language));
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
void ShowPicture(HWND window, CaptureSession& session, HDC target, const ClientRect& update) {
  RECT client;
  GetClientRect(window, &client);
  const ClientRect shown = SessionPaint(session, client.right, client.bottom, update);
  if (!IsEmptyRect(shown))
    BitBlt(target, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top,
           static_cast<HDC>(SurfaceNativeContext(session.picture.backBuffer.dc)), shown.left,
           shown.top - kBackBufferTop, SRCCOPY);
}

// Drawn at once, as the session asks; a window whose context cannot be had now is painted
// through WM_PAINT instead.
void DrawNow(HWND window, CaptureSession& session, const ClientRect& area) {
  HDC target = GetDC(window);
  if (!target) {
    const RECT rect = {area.left, area.top, area.right, area.bottom};
    InvalidateRect(window, &rect, FALSE);
    return;
  }
  ShowPicture(window, session, target, area);
  ReleaseDC(window, target);
}

void CheckMenuItemAs(HWND window, int32_t id, bool checked) {
  CheckMenuItem(GetSystemMenu(window, FALSE), static_cast<UINT>(id),
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void ShowMessage(HWND window, SessionMessage message, Language language) {
  if (message == SessionMessage::AddressCopied)
    MessageBoxA(window, Text(TextId::AddressCopiedMessage, language),
                Text(TextId::AddressCopiedCaption, language), MB_OK);
  if (message == SessionMessage::AddressNotCopied)
    MessageBoxA(window, Text(TextId::AddressNotCopiedMessage, language),
                Text(TextId::AddressNotCopiedCaption, language), MB_OK | MB_ICONWARNING);
}

// Owned by no window, now that there is none: the one box for each thing the close lost.
void TellLostAtClose(const std::vector<SessionMessage>& lost, Language language) {
  for (SessionMessage message : lost) {
    const bool history = message == SessionMessage::HistoryNotSaved;
    MessageBoxA(
        nullptr,
        Text(history ? TextId::HistoryNotSavedMessage : TextId::ColorsNotSavedMessage, language),
        Text(history ? TextId::HistoryNotSavedCaption : TextId::ColorsNotSavedCaption, language),
        MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  }
}

void Perform(HWND window, CaptureSession& session, const SessionEffects& effects) {
  if (effects.setTitle) SetWindowTextA(window, session.title.c_str());
  if (effects.autoSwitched) CheckMenuItemAs(window, kSystemMenuSwitchAuto, session.autoCapture.on);
  if (effects.learningSwitched)
    CheckMenuItemAs(window, kSystemMenuSwitchLearning, SessionLearning(session));
  if (!IsEmptyRect(effects.repaint)) DrawNow(window, session, effects.repaint);
  ShowMessage(window, effects.message, session.settings.language);
}

void Paint(HWND window, CaptureSession& session) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(window, &paint);
  ShowPicture(window, session, target,
              {paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom});
  EndPaint(window, &paint);
}

void Create(HWND window, CaptureWindowState& state) {
  CaptureSession& session = state.session;
  state.regionSentMessage = RegisterWindowMessageA(kRegionSentMessageName);
  const SessionEffects started =
      StartSession(session, AsNative(window), AsNative(GetDesktopWindow()));
  // After the start, whose settings say the language of its items, and before its effects,
  // which check the items the settings switch on.
  AddSystemMenuItems(window, session.settings.language);
  Perform(window, session, started);
  SetTimer(window, kCaptureTimerId, static_cast<UINT>(session.settings.interval), nullptr);
}

void Tick(HWND window, CaptureSession& session) {
  RECT client;
  GetClientRect(window, &client);
  const int64_t now = static_cast<int64_t>(GetTickCount64());
  Perform(window, session, SessionTick(session, now, client.right, client.bottom));
}

// The command of a system menu item of ours; none for the system's own.
const SystemMenuItem* SystemMenuItemOf(WPARAM wParam) {
  for (const SystemMenuItem& item : kSystemMenuItems)
    if ((wParam & 0xFFF0) == static_cast<WPARAM>(item.id)) return &item;
  return nullptr;
}

// The messages that reach the session.
bool HandleSessionMessage(HWND window, CaptureWindowState& state, UINT message, WPARAM wParam) {
  CaptureSession& session = state.session;
  const SystemMenuItem* item = message == WM_SYSCOMMAND ? SystemMenuItemOf(wParam) : nullptr;
  switch (message) {
    case WM_TIMER:
      Tick(window, session);
      return true;
    case WM_HOTKEY:
      Perform(window, session, SessionHotKeyPressed(session, static_cast<int32_t>(wParam)));
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) < kCaptureCommandCount)
        Perform(window, session,
                SessionRunCommand(session, static_cast<CaptureCommand>(LOWORD(wParam))));
      return true;
    case WM_SYSCOMMAND:
      if (item) Perform(window, session, SessionRunCommand(session, item->command));
      return item != nullptr;
    case WM_PAINT:
      Paint(window, session);
      return true;
    case WM_ENDSESSION:
      SessionEnding(session, wParam != FALSE);
      return true;
  }
  return false;
}

LRESULT CALLBACK CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Asked before the window is made as well, for the size it is made with.
  if (message == WM_GETMINMAXINFO) {
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = {kBackBufferWidth, kBackBufferHeight};
    return 0;
  }
  CaptureWindowState* state = StateOf(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  // Anyone may post it; all it does is have the next tick read the slot.
  if (message == state->regionSentMessage && state->regionSentMessage != 0) {
    SessionRegionSent(state->session);
    return 0;
  }
  if (HandleSessionMessage(window, *state, message, wParam)) return 0;
  switch (message) {
    case WM_CREATE:
      Create(window, *state);
      return 0;
    case WM_DISPLAYCHANGE:
      // The screens' size is kept between ticks; a display change makes it out of date.
      SurfaceDisplaysChanged();
      return 0;
    case WM_DESTROY:
      state->lostAtClose = SessionClose(state->session);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The row of buttons. The captions name the key the session took, so the buttons follow the
// window's creation. The font stays in use while they are there.
CaptionFont AddButtons(HWND window, HINSTANCE instance, const CaptureSession& session) {
  const Language language = session.settings.language;
  const ButtonCaptions captions =
      CaptureWindowCaptions(SessionCaptureCaption(session, language), language);
  const CaptionFont font = ChooseCaptionFont({captions.begin(), captions.end()});
  const ButtonLayout layout = LayOutButtons(MeasureCaptions(font, captions));
  for (int id = 0; id < kCaptureCommandCount; ++id) {
    HWND button =
        CreateWindowExA(0, "BUTTON", captions[id].c_str(), WS_CHILD | WS_VISIBLE, layout[id].left,
                        kButtonTop, layout[id].width, kButtonHeight, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(CaptionFontNativeHandle(font)), 0);
  }
  WidenForButtons(window, layout);
  return font;
}

bool RegisterCaptureClass(HINSTANCE instance) {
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
  return RegisterClassA(&windowClass) != 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Before anything can load a library: never from the program's or the working folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!RegisterCaptureClass(instance)) return -1;

  // Lives until the process ends, past the window's destruction.
  CaptureWindowState* state = new CaptureWindowState;
  HWND window =
      CreateWindowExA(WS_EX_TOPMOST, kCaptureWindowClass, kCaptureTitleBase,
                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                      kCaptureWindowWidth, kCaptureWindowHeight, nullptr, nullptr, instance, state);
  if (!window) return -1;
  const CaptionFont font = AddButtons(window, instance, state->session);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The buttons went with the window: nothing draws in the font any more.
  ReleaseCaptionFont(font);
  TellLostAtClose(state->lostAtClose, state->session.settings.language);
  return static_cast<int>(message.wParam);
}
