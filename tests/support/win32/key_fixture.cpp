/*
 * Presses and releases one key through SendInput, as a virtual-key keyboard event with no scan
 * code; a release adds the key-up flag.
 */
#include "support/key_fixture.h"

#include <windows.h>

namespace {

void SendKey(uint32_t virtualKey, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(virtualKey);
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof(INPUT));
}

}  // namespace

void HoldKey(uint32_t virtualKey) { SendKey(virtualKey, 0); }

void ReleaseKey(uint32_t virtualKey) { SendKey(virtualKey, KEYEVENTF_KEYUP); }
