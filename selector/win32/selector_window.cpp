// Scopewick's program entry and window procedures: a see-through frame whose client area marks
// the rectangle the capture tool watches, and a second one, shown on the capture tool's request,
// that marks the trigger rectangle. Wiring between the platform's messages and the session.
#include <windows.h>

#include <vector>

#include "common/program_ids.h"
#include "common/texts.h"
#include "selector/selector_session.h"

namespace {

// The program's one record: the session the handlers below hand their events to, and what the
// window code keeps of the system's objects around it.
struct SelectorProgram {
  SelectorSession session;
  HWND triggerWindow = nullptr;
  // The registered messages; 0 for one that could not be registered.
  UINT triggerFrameMessage = 0;
  UINT regionSentMessage = 0;
  UINT regionRequestMessage = 0;
  // How the message loop ended, for what comes once no window is left.
  SelectorEnd ending = SelectorEnd::RunOn;
  // Held while the selector runs (kSelectorMutexName).
  HANDLE runningMutex = nullptr;
};
SelectorProgram program;

const COLORREF kKeyColor = RGB(255, 0, 0);
// Not the key colour, and unlike the region frame's plain edge.
const COLORREF kTriggerBorderColor = RGB(0, 200, 255);
const UINT_PTR kTimerId = 0;
const UINT kTimerPeriod = kSelectorPeriodMilliseconds;

NativeWindow AsNative(HWND window) { return reinterpret_cast<NativeWindow>(window); }

WindowMeasurement Measure(HWND window) {
  RECT client = {};
  RECT outer = {};
  POINT origin = {0, 0};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  ClientToScreen(window, &origin);
  // Minimised is what leaves a rectangle off every screen. Visibility says nothing here: the
  // window is already hidden when it measures itself for the last time, in WM_DESTROY.
  const WindowShow show = IsIconic(window) ? WindowShow::NotShown : WindowShow::Shown;
  return {client.right, client.bottom, origin.x,     origin.y, outer.left,
          outer.top,    outer.right,   outer.bottom, show};
}

BOOL CALLBACK CollectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) {
    const RECT& r = info.rcWork;
    reinterpret_cast<std::vector<Region>*>(areas)->push_back(
        {r.left, r.top, r.right - r.left, r.bottom - r.top});
  }
  return TRUE;
}

// The work areas of the monitors there are now.
std::vector<Region> MonitorWorkAreas() {
  std::vector<Region> areas;
  EnumDisplayMonitors(nullptr, nullptr, CollectWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

// The trigger frame as an event takes it: measured only while the session shows it and its
// window is there.
const WindowMeasurement* MeasureTriggerFrame(WindowMeasurement& into) {
  if (!program.triggerWindow || !SelectorShowsTrigger(program.session)) return nullptr;
  into = Measure(program.triggerWindow);
  return &into;
}

void Perform(const SelectorEffects& effects) {
  if (effects.placeTrigger && program.triggerWindow) {
    const Region outer = TriggerFrameOuter(effects.triggerInner, Measure(program.triggerWindow));
    SetWindowPos(program.triggerWindow, HWND_TOPMOST, outer.x, outer.y, outer.w, outer.h,
                 SWP_NOACTIVATE);
  }
  if (program.triggerWindow && effects.triggerVisibility != FrameVisibility::kAsItIs)
    ShowWindow(program.triggerWindow,
               effects.triggerVisibility == FrameVisibility::kShow ? SW_SHOW : SW_HIDE);
  // Without the registered message there is nothing to announce with.
  if (program.regionSentMessage && effects.announce == Announcement::ToKnownWindow) {
    HWND to = reinterpret_cast<HWND>(effects.announceTo);
    SelectorAnnounced(program.session, PostMessageA(to, program.regionSentMessage, 0, 0) != 0);
  }
  if (effects.end != SelectorEnd::RunOn) {
    program.ending = effects.end;
    PostQuitMessage(0);
  }
}

void RunTriggerRequest(int32_t request) {
  WindowMeasurement frame;
  Perform(SelectorTriggerRequest(program.session, request, MeasureTriggerFrame(frame)));
}

void PaintFrame(HWND window, bool bordered) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  if (bordered) {
    HBRUSH border = CreateSolidBrush(kTriggerBorderColor);
    FillRect(dc, &client, border);
    DeleteObject(border);
    const Region inner = TriggerInnerArea({client.right, client.bottom, 0, 0, 0, 0, 0, 0});
    client = {inner.x, inner.y, inner.x + inner.w, inner.y + inner.h};
  }
  HBRUSH brush = CreateSolidBrush(kKeyColor);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(window, &paint);
}

LRESULT CALLBACK TriggerFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetLayeredWindowAttributes(window, kKeyColor, 0, LWA_COLORKEY);
      return 0;
    case WM_PAINT:
      PaintFrame(window, true);
      return 0;
    case WM_KEYDOWN:
      if (wParam != VK_ESCAPE) break;
      RunTriggerRequest(kTriggerFrameHide);
      return 0;
    case WM_CLOSE:
      // Hidden only: the selector and its region frame go on.
      RunTriggerRequest(kTriggerFrameHide);
      return 0;
    case WM_DESTROY: {
      WindowMeasurement frame;
      SelectorTriggerFrameGone(program.session, MeasureTriggerFrame(frame));
      program.triggerWindow = nullptr;
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK SelectorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == program.triggerFrameMessage && program.triggerFrameMessage != 0) {
    // Without a frame the session still clears the trigger; the effects on the frame are skipped.
    RunTriggerRequest(static_cast<int32_t>(wParam));
    return 0;
  }
  if (message == program.regionRequestMessage && program.regionRequestMessage != 0) {
    // The capture tool that asks names its window in lParam.
    Perform(SelectorRegionRequested(program.session, Measure(window),
                                    AsNative(reinterpret_cast<HWND>(lParam))));
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      SetLayeredWindowAttributes(window, kKeyColor, 0, LWA_COLORKEY);
      SetTimer(window, kTimerId, kTimerPeriod, nullptr);
      return 0;
    case WM_PAINT:
      PaintFrame(window, false);
      return 0;
    case WM_TIMER: {
      WindowMeasurement frame;
      Perform(SelectorTick(program.session, Measure(window), MeasureTriggerFrame(frame)));
      return 0;
    }
    case WM_ENDSESSION: {
      WindowMeasurement frame;
      Perform(SelectorSessionEnds(program.session, wParam != FALSE, Measure(window),
                                  MeasureTriggerFrame(frame)));
      return 0;
    }
    case WM_DESTROY: {
      WindowMeasurement frame;
      Perform(SelectorClose(program.session, Measure(window), MeasureTriggerFrame(frame)));
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

SelectorMutex TakeSelectorMutex() {
  program.runningMutex = CreateMutexA(nullptr, FALSE, kSelectorMutexName);
  if (!program.runningMutex) return SelectorMutex::Unavailable;
  return GetLastError() == ERROR_ALREADY_EXISTS ? SelectorMutex::HeldByAnother
                                                : SelectorMutex::Taken;
}

HWND FindRunningSelector() { return FindWindowA(kSelectorWindowClass, nullptr); }

// A selector still starting may have no window yet; it comes up in front of its own accord.
void BringToFront(HWND running) {
  if (!running) return;
  if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
  SetForegroundWindow(running);
}

bool RegisterFrameClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = name;
  return RegisterClassA(&windowClass) != 0;
}

// Both frames, where the saved window goes; false when the main one could not be made.
bool CreateFrames(HINSTANCE instance) {
  if (!RegisterFrameClass(instance, kSelectorWindowClass, SelectorWindowProc)) return false;
  if (!RegisterFrameClass(instance, kTriggerFrameWindowClass, TriggerFrameProc)) return false;
  // A monitor that held the saved window may be gone.
  BringOntoMonitors(program.session.settings, MonitorWorkAreas());
  const Region& placed = program.session.settings.window;
  const Language language = program.session.settings.language;
  HWND window =
      CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kSelectorWindowClass,
                      Text(TextId::SelectorTitle, language), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      placed.x, placed.y, placed.w, placed.h, nullptr, nullptr, instance, nullptr);
  if (!window) return false;
  // Owned by the main window: above it, and gone with it. Placed when first shown.
  program.triggerWindow =
      CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kTriggerFrameWindowClass,
                      Text(TextId::TriggerFrameTitle, language), WS_OVERLAPPEDWINDOW, placed.x,
                      placed.y, placed.w, placed.h, window, nullptr, instance, nullptr);
  return true;
}

// The message loop, then what comes once no window is left; the exit code.
int RunUntilQuit() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // A start while the box shows is a new selector, not this one going.
  if (program.runningMutex) CloseHandle(program.runningMutex);
  // Owned by no window, now that there is none: the capture tool, waiting for the close, has
  // had its answer.
  const Language language = program.session.settings.language;
  if (program.ending == SelectorEnd::QuitThenTellNotSaved)
    MessageBoxA(nullptr, Text(TextId::SettingsNotSavedMessage, language),
                Text(TextId::SettingsNotSavedCaption, language),
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  SelectorStart start = StartSelectorSession(program.session, TakeSelectorMutex());
  if (start == SelectorStart::LookForAnother)
    start = SelectorLookedForAnother(program.session, FindRunningSelector() != nullptr);
  if (start == SelectorStart::AnotherRuns) {
    BringToFront(FindRunningSelector());
    return 0;
  }
  // Before the window exists, so no request posted to it can pass unrecognised.
  program.triggerFrameMessage = RegisterWindowMessageA(kTriggerFrameMessageName);
  program.regionSentMessage = RegisterWindowMessageA(kRegionSentMessageName);
  program.regionRequestMessage = RegisterWindowMessageA(kRegionRequestMessageName);
  if (!CreateFrames(instance)) return 0;
  return RunUntilQuit();
}
