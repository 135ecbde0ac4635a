// Scopewick's program entry and window procedures: a see-through frame whose client area marks
// the rectangle the capture tool watches, and a second one, shown on the capture tool's request,
// that marks the trigger rectangle.
#include <windows.h>

#include "common/program_ids.h"
#include "common/region_link.h"
#include "common/settings.h"
#include "selector/selector_region.h"
#include "selector/trigger_frame.h"

namespace {

// The program's record: the rectangles it measures, sends and saves, and its trigger frame.
Settings settings;
TriggerFrame trigger;
HWND triggerWindow = nullptr;
UINT triggerFrameMessage = 0;
UINT regionSentMessage = 0;
// The capture tool's window, kept between messages: looking it up on every tick would cost more
// than the message itself. Looked up again when a post fails (it closed, or another started).
HWND captureWindow = nullptr;

const COLORREF kKeyColor = RGB(255, 0, 0);
// Not the key colour, and unlike the region frame's plain edge.
const COLORREF kTriggerBorderColor = RGB(0, 200, 255);
const UINT_PTR kTimerId = 0;
const UINT kTimerPeriod = 42;

WindowMeasurement Measure(HWND window) {
  RECT client = {};
  RECT outer = {};
  POINT origin = {0, 0};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  ClientToScreen(window, &origin);
  return {client.right, client.bottom, origin.x,    origin.y,
          outer.left,   outer.top,     outer.right, outer.bottom};
}

// Returns whether the client size changed since the last measurement.
bool UpdateRegionFromWindow(HWND window) {
  return ApplyWindowMeasurement(settings, Measure(window));
}

// Tells the capture tool that its slot holds a message, after the message is there.
void SendAndAnnounceRegion(int32_t flag) {
  if (!SendRegionMessage(settings.region, flag) || !regionSentMessage) return;
  if (captureWindow && PostMessageA(captureWindow, regionSentMessage, 0, 0)) return;
  captureWindow = FindWindowA(kCaptureWindowClass, nullptr);
  if (captureWindow) PostMessageA(captureWindow, regionSentMessage, 0, 0);
}

void PlaceTriggerWindow() {
  const Region outer = TriggerFrameOuter(TriggerFramePlacement(settings), Measure(triggerWindow));
  SetWindowPos(triggerWindow, HWND_TOPMOST, outer.x, outer.y, outer.w, outer.h, SWP_NOACTIVATE);
}

// The trigger frame's inner area into the record while it shows. Its window goes before the
// main window's WM_DESTROY, so the last measurement of a destroyed frame stands.
void MeasureTrigger() {
  if (trigger.shown && triggerWindow) settings.trigger = TriggerInnerArea(Measure(triggerWindow));
}

void RunTriggerRequest(int32_t request) {
  // As the player left it, before a hide keeps it or a clear drops it.
  MeasureTrigger();
  const TriggerFrameSteps steps = HandleTriggerRequest(trigger, settings.trigger, request);
  if (steps.place) PlaceTriggerWindow();
  if (steps.show) ShowWindow(triggerWindow, SW_SHOW);
  if (steps.hide) ShowWindow(triggerWindow, SW_HIDE);
  if (steps.sendCleared) SendTriggerMessage(settings.trigger);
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
    case WM_DESTROY:
      MeasureTrigger();
      triggerWindow = nullptr;
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK SelectorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == triggerFrameMessage && triggerFrameMessage != 0) {
    if (triggerWindow) RunTriggerRequest(static_cast<int32_t>(wParam));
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
      const bool sizeChanged = UpdateRegionFromWindow(window);
      SendAndAnnounceRegion(sizeChanged ? 1 : 0);
      if (trigger.shown) {
        MeasureTrigger();
        SendTriggerMessage(settings.trigger);
      }
      return 0;
    }
    case WM_DESTROY:
      UpdateRegionFromWindow(window);
      // Always the full rectangle last, so the capture tool ends with the final size.
      SendAndAnnounceRegion(1);
      if (trigger.shown) {
        MeasureTrigger();
        SendTriggerMessage(settings.trigger);
      }
      SaveSelectorSettings(settings, trigger.save);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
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

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  if (FindWindowA(kSelectorWindowClass, nullptr)) return 0;
  LoadSettings(settings, SettingsReader::Selector);
  trigger.save = LoadTriggerSection(settings.trigger);
  // Before the window exists, so no request posted to it can pass unrecognised.
  triggerFrameMessage = RegisterWindowMessageA(kTriggerFrameMessageName);
  regionSentMessage = RegisterWindowMessageA(kRegionSentMessageName);

  if (!RegisterFrameClass(instance, kSelectorWindowClass, SelectorWindowProc)) return 0;
  if (!RegisterFrameClass(instance, kTriggerFrameWindowClass, TriggerFrameProc)) return 0;

  HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                kSelectorWindowClass, "領域選択", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                settings.window.x, settings.window.y, settings.window.w,
                                settings.window.h, nullptr, nullptr, instance, nullptr);
  if (!window) return 0;
  // Owned by the main window: above it, and gone with it. Placed when first shown.
  triggerWindow =
      CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kTriggerFrameWindowClass,
                      "トリガー範囲", WS_OVERLAPPEDWINDOW, settings.window.x, settings.window.y,
                      settings.window.w, settings.window.h, window, nullptr, instance, nullptr);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
