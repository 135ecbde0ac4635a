// Glimmerdeck's program entry and window procedure: wiring between the platform's messages and
// the portable modules.
#include <windows.h>

#include <string>
#include <vector>

#include "capture/auto_capture.h"
#include "capture/capture_paint.h"
#include "capture/history.h"
#include "capture/hot_key.h"
#include "capture/image_buffer.h"
#include "capture/pair_list.h"
#include "capture/pair_recognition.h"
#include "capture/repaint_check.h"
#include "capture/selector_launch.h"
#include "capture/simulator_link.h"
#include "capture/window_title.h"
#include "common/program_ids.h"
#include "common/region_link.h"
#include "common/settings.h"

namespace {

const UINT_PTR kCaptureTimerId = 0;

// The program's records, handed to the logic by the handlers below.
Settings settings;
ImageBuffer backBuffer;
ImageBuffer captureBuffer;
ImageBuffer hueView;
ImageBuffer classView;
// No slot until WM_CREATE: every query on a null handle fails on both platforms.
MailslotHandle regionMailslot = nullptr;

HWND buttons[kCaptureCommandCount];
HotKey captureHotKey;  // parsed from the settings when the window is created
AutoCapture autoCapture;
HistoryState history;
// Hot keys another program holds, for the title: the capture key, the undo and auto keys.
std::string unavailableCaptureKey;
std::vector<std::string> unavailableKeys;
std::string shownTitle = "Glimmerdeck";

struct ButtonSpec {
  const char* caption;
  int x;
  int width;
};
// No fixed caption for the capture button: it names the hot key in use, known only at start.
const ButtonSpec kButtons[kCaptureCommandCount] = {
    {nullptr, 0, 100},    {"1手戻す", 100, 60},  {"RESET", 160, 60},
    {"URL生成", 220, 60}, {"領域選択", 280, 60},
};

NativeWindow AsNative(HWND window) { return reinterpret_cast<NativeWindow>(window); }

const ViewBuffers kShownViews = {&captureBuffer, &hueView, &classView};

// Every edit of the list reaches history.txt at once; a failed write is tried again at the next.
void KeepHistory(const PairList& list) {
  RecordHistory(history, list, settings.host, HistoryStampNow(), kHistoryPath);
}

void CapturePair(PairList& list) {
  AppendPair(list, RecognizePair(captureBuffer, ReferenceHuesOf(settings), &hueView, &classView));
  KeepHistory(list);
}

void UndoLastPair(PairList& list) {
  UndoPair(list);
  KeepHistory(list);
}

void ResetList(PairList& list) {
  EndHistoryList(history, list, settings.host, kHistoryPath);
  ResetPairs(list);
}

bool RegisterKey(HWND window, int32_t id, const HotKey& key) {
  return RegisterHotKey(window, id, key.modifiers, key.virtualKey) != 0;
}

void UpdateTitle(HWND window, const PairList& list) {
  const std::string title = CaptureWindowTitle(
      autoCapture.on, list.pairs.size(), unavailableCaptureKey, unavailableKeys, !history.saved);
  if (title != shownTitle) SetWindowTextA(window, title.c_str());
  shownTitle = title;
}

void StartSelector() {
  std::vector<char> own(32768);
  DWORD length = GetModuleFileNameA(nullptr, own.data(), static_cast<DWORD>(own.size()));
  if (length == 0 || length >= own.size()) return;
  std::string path = SelectorProgramPath(std::string(own.data(), length));
  std::string commandLine = "\"" + path + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// Only the part the paint draws, under the buttons: the window lacks WS_CLIPCHILDREN, so
// invalidating the whole client area would repaint all five buttons on every tick and flicker.
void InvalidatePicture(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  client.top = kBackBufferTop;
  InvalidateRect(window, &client, FALSE);
}

#ifdef GLIMMERDECK_BASELINE
// The reference build for measurements: every tick repaints and every paint copies it all.
const bool kRepaintEveryTick = true;
#else
const bool kRepaintEveryTick = false;
#endif

// The inputs of the last paint: a tick that leaves them all as they were has nothing to show.
PaintedState painted = {};

bool PictureNeedsPaint(HWND window, const PairList& list) {
  if (kRepaintEveryTick) return true;
  RECT client;
  GetClientRect(window, &client);
  return PictureChanged(painted, kShownViews, client.right, client.bottom, list);
}

void Paint(HWND window, const PairList& list) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  ComposeBackBuffer(backBuffer, kShownViews, client.right, client.bottom, list);
  HDC back = static_cast<HDC>(SurfaceNativeContext(backBuffer.dc));
  // Only what the update region shows: the platform would clip the rest away anyway, but
  // only after paying for it.
  const RECT whole = {0, kBackBufferTop, kBackBufferWidth, kBackBufferTop + kBackBufferHeight};
  RECT picture, shown;
  IntersectRect(&picture, &whole, &client);
  IntersectRect(&shown, &picture, &paint.rcPaint);
  // A partial paint leaves older pixels beside it, so only a whole one may end the repaints.
  if (EqualRect(&shown, &picture))
    RememberPainted(painted, kShownViews, client.right, client.bottom, list);
  else
    painted.valid = false;
  if (kRepaintEveryTick) shown = whole;
  if (!IsRectEmpty(&shown))
    BitBlt(target, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, back,
           shown.left, shown.top - kBackBufferTop, SRCCOPY);
  EndPaint(window, &paint);
}

LRESULT CALLBACK CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static PairList pairs;
  static NativeWindow desktop = AsNative(GetDesktopWindow());

  switch (message) {
    case WM_CREATE:
      LoadSettings(settings, SettingsReader::CaptureTool);
      CreateImageBuffer(backBuffer, kBackBufferWidth, kBackBufferHeight, AsNative(window));
      CreateImageBuffer(captureBuffer, kViewWidth, kViewHeight, desktop);
      CreateImageBuffer(hueView, kViewWidth, kViewHeight, desktop);
      CreateImageBuffer(classView, kViewWidth, kViewHeight, desktop);
      captureHotKey = ParseHotKey(settings.hotKey);
      // Often taken already (overlays); the title says so, and the button still captures.
      if (!RegisterKey(window, kCaptureHotKeyId, captureHotKey))
        unavailableCaptureKey = captureHotKey.text;
      {
        HotKey key;
        if (ParseOptionalHotKey(settings.undoKey, kDefaultUndoKey, &key) &&
            !RegisterKey(window, kUndoHotKeyId, key))
          unavailableKeys.push_back(key.text);
        if (ParseOptionalHotKey(settings.autoKey, kDefaultAutoKey, &key) &&
            !RegisterKey(window, kAutoHotKeyId, key))
          unavailableKeys.push_back(key.text);
      }
      StartAutoCapture(autoCapture, settings.autoCapture, settings.interval, settings.settle);
      history.enabled = settings.history;
      UpdateTitle(window, pairs);
      regionMailslot = CreateRegionMailslot();
      SetTimer(window, kCaptureTimerId, static_cast<UINT>(settings.interval), nullptr);
      return 0;
    case WM_TIMER:
      DrainRegionMessages(regionMailslot, settings.region);
      CaptureRegion(captureBuffer, settings.region, desktop);
      if (StepAutoCapture(autoCapture, captureBuffer, ReferenceHuesOf(settings))) {
        CapturePair(pairs);
        UpdateTitle(window, pairs);
      }
      if (PictureNeedsPaint(window, pairs)) InvalidatePicture(window);
      return 0;
    case WM_HOTKEY:
      if (wParam == kCaptureHotKeyId) {
        CapturePair(pairs);
        NoteManualCapture(autoCapture);
      }
      if (wParam == kUndoHotKeyId) {
        UndoLastPair(pairs);
        NoteUndo(autoCapture);
      }
      if (wParam == kAutoHotKeyId) SwitchAutoCapture(autoCapture, !autoCapture.on);
      UpdateTitle(window, pairs);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCommandCapture:
          CapturePair(pairs);
          NoteManualCapture(autoCapture);
          break;
        case kCommandUndo:
          UndoLastPair(pairs);
          NoteUndo(autoCapture);
          break;
        case kCommandReset:
          ResetList(pairs);
          break;
        case kCommandCopyAddress:
          // A copy that failed says so: a confirmation would leave the player pasting old text.
          if (CopySimulatorAddress(AsNative(window), pairs, settings.host))
            MessageBoxA(window, "クリップボードにコピーしました", "確認", MB_OK);
          else
            MessageBoxA(window, "クリップボードにコピーできませんでした", "エラー",
                        MB_OK | MB_ICONWARNING);
          break;
        case kCommandSelectRegion:
          StartSelector();
          break;
      }
      UpdateTitle(window, pairs);
      return 0;
    case WM_PAINT:
      Paint(window, pairs);
      return 0;
    case WM_DISPLAYCHANGE:
      SurfaceDisplaysChanged();
      return 0;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = {kBackBufferWidth, kBackBufferHeight};
      return 0;
    case WM_DESTROY: {
      // Synchronous, so the selector has sent its last rectangle and saved before we quit.
      HWND selector = FindWindowA(kSelectorWindowClass, nullptr);
      if (selector) SendMessageA(selector, WM_CLOSE, 0, 0);
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Before anything can load a library: never from the program's or the working folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = CaptureWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kCaptureWindowClass;
  if (!RegisterClassA(&windowClass)) return -1;

  HWND window = CreateWindowExA(WS_EX_TOPMOST, kCaptureWindowClass, "Glimmerdeck",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 360,
                                220, nullptr, nullptr, instance, nullptr);
  if (!window) return -1;

  for (int id = 0; id < kCaptureCommandCount; ++id) {
    const std::string caption = id == kCommandCapture ? CaptureButtonCaption(captureHotKey)
                                                      : std::string(kButtons[id].caption);
    buttons[id] = CreateWindowExA(
        0, "BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE, kButtons[id].x, 0, kButtons[id].width,
        20, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  }
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  for (HWND button : buttons) SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
