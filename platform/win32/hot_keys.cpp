#include "platform/hot_keys.h"

#include <windows.h>

bool HotKeyRegister(NativeWindow window, int32_t id, uint32_t modifiers, uint32_t virtualKey) {
  const UINT oncePerPress = modifiers | MOD_NOREPEAT;
  return RegisterHotKey(reinterpret_cast<HWND>(window), id, oncePerPress, virtualKey) != 0;
}

void HotKeyUnregister(NativeWindow window, int32_t id) {
  UnregisterHotKey(reinterpret_cast<HWND>(window), id);
}

bool HotKeyIsDown(uint32_t virtualKey) {
  // The high bit is the state now; the low bit ("pressed since the last call") is shared with
  // every caller and not to be relied on.
  return (GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0;
}
