#pragma once
#include <cstdint>

// Names and numbers the two programs and their tests must agree on.

// Window classes; each program also finds the other's window by its class. The capture
// window's title starts with its class name.
const char* const kCaptureWindowClass = "Glimmerdeck";
const char* const kSelectorWindowClass = "Scopewick";
// The selector's second frame, for the trigger rectangle: a class of its own, so that looking up
// the selector by its class finds only the main window.
const char* const kTriggerFrameWindowClass = "ScopewickTrigger";
const char* const kCaptureTitleBase = "Glimmerdeck";

// The selector's program file, looked for beside the capture tool's own.
const char* const kSelectorProgramFile = "Scopewick.exe";

// How often the selector measures itself and sends what changed: at most one message per period.
const int32_t kSelectorPeriodMilliseconds = 42;

// The slot the selector sends the watched rectangle to; the capture tool alone reads it.
const char* const kRegionMailslotName = "\\\\.\\mailslot\\glimmerdeck";
// The slot the selector's trigger frame sends its rectangle to while it is shown. A slot of its
// own, so that a capture tool that knows no trigger never sees these messages.
const char* const kTriggerMailslotName = "\\\\.\\mailslot\\glimmerdeck-trigger";

// The registered window message the selector posts to the capture tool's window after each
// region message it wrote, so that the capture tool reads its slot only when something waits.
const char* const kRegionSentMessageName = "Glimmerdeck.RegionSent";

// The registered window message the capture tool posts to the selector's main window when it
// knows no size yet (at its start, or when its slot was made again): the selector answers with
// one message of the whole rectangle (flag 1).
const char* const kRegionRequestMessageName = "Scopewick.RegionRequest";

// Held by the running selector, so that a second one, however soon it starts, sees it and goes.
const char* const kSelectorMutexName = "Local\\Scopewick.Running";

// The registered window message the capture tool posts to the selector's main window about the
// trigger frame; wParam is a TriggerFrameRequest.
const char* const kTriggerFrameMessageName = "Scopewick.TriggerFrame";
enum TriggerFrameRequest : int32_t {
  kTriggerFrameHide = 0,
  kTriggerFrameShow = 1,
  // Hidden, and the rectangle saved as none (W=0, H=0).
  kTriggerFrameClear = 2,
};

// What the capture tool can be asked to do. The first kCaptureCommandCount are its buttons, left
// to right, each button's control id its command; the system menu's commands have none.
enum CaptureCommand : int32_t {
  kCommandCapture = 0,
  kCommandUndo = 1,
  kCommandReset = 2,
  kCommandCopyAddress = 3,
  kCommandSelectRegion = 4,
  kCommandSwitchAuto = 5,
  kCommandSetTrigger = 6,
  kCommandClearTrigger = 7,
  kCommandSwitchLearning = 8,
};
const int32_t kCaptureCommandCount = 5;

// The ids the hot keys are registered under: capture, undo, hands-free recording on and off.
const int32_t kCaptureHotKeyId = 0x2424;
const int32_t kUndoHotKeyId = 0x2425;
const int32_t kAutoHotKeyId = 0x2426;

// The capture window's own item in its system menu, switching hands-free recording. The system
// keeps the low four bits of such ids and the range from 0xF000 for its own.
const int32_t kSystemMenuSwitchAuto = 0x0010;
// And its two items for the trigger rectangle: place it with the selector's frame, or clear it.
const int32_t kSystemMenuSetTrigger = 0x0020;
const int32_t kSystemMenuClearTrigger = 0x0030;
// And the one that learns the game's colours, checked while it does.
const int32_t kSystemMenuSwitchLearning = 0x0040;
