#pragma once
#include <cstdint>

// Names and numbers the two programs and their tests must agree on.

// Window classes; each program also finds the other's window by its class.
const char* const kCaptureWindowClass = "Glimmerdeck";
const char* const kSelectorWindowClass = "Scopewick";

// The capture window's buttons, left to right; each button's control id is its command.
enum CaptureCommand : int32_t {
  kCommandCapture = 0,
  kCommandUndo = 1,
  kCommandReset = 2,
  kCommandCopyAddress = 3,
  kCommandSelectRegion = 4,
};
const int32_t kCaptureCommandCount = 5;

// The ids the hot keys are registered under: capture, undo, auto-capture on and off.
const int32_t kCaptureHotKeyId = 0x2424;
const int32_t kUndoHotKeyId = 0x2425;
const int32_t kAutoHotKeyId = 0x2426;
