#include "platform/hot_keys.h"

#include <windows.h>

bool HotKeyRegister(NativeWindow window, int32_t id, uint32_t modifiers, uint32_t virtualKey) {
  return RegisterHotKey(reinterpret_cast<HWND>(window), id, modifiers, virtualKey) != 0;
}

void HotKeyUnregister(NativeWindow window, int32_t id) {
  UnregisterHotKey(reinterpret_cast<HWND>(window), id);
}
