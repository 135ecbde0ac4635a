#pragma once
#include <cstdint>

// Names and numbers the two programs and their tests must agree on.

// Window classes; each program also finds the other's window by its class. The capture
// window's title starts with its class name.
const char* const kCaptureWindowClass = "Glimmerdeck";
const char* const kSelectorWindowClass = "Scopewick";
const char* const kCaptureTitleBase = "Glimmerdeck";

// The programs' files. The selector's is looked for beside the capture tool's own.
const char* const kCaptureProgramFile = "Glimmerdeck.exe";
const char* const kSelectorProgramFile = "Scopewick.exe";

// The slot the selector sends the watched rectangle to; the capture tool alone reads it.
const char* const kRegionMailslotName = "\\\\.\\mailslot\\glimmerdeck";

// What the capture tool can be asked to do. The first kCaptureCommandCount are its buttons, left
// to right, each button's control id its command; switching hands-free recording has no button.
enum CaptureCommand : int32_t {
  kCommandCapture = 0,
  kCommandUndo = 1,
  kCommandReset = 2,
  kCommandCopyAddress = 3,
  kCommandSelectRegion = 4,
  kCommandSwitchAuto = 5,
};
const int32_t kCaptureCommandCount = 5;

// The ids the hot keys are registered under: capture, undo, hands-free recording on and off.
const int32_t kCaptureHotKeyId = 0x2424;
const int32_t kUndoHotKeyId = 0x2425;
const int32_t kAutoHotKeyId = 0x2426;

// The capture window's own item in its system menu, switching hands-free recording. The system
// keeps the low four bits of such ids and the range from 0xF000 for its own.
const int32_t kSystemMenuSwitchAuto = 0x0010;
