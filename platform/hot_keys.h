#pragma once
#include <cstdint>
#include "platform/types.h"

// System-wide hot keys. A combination belongs to one registration at a time, whoever made it:
// a second registration of a combination already taken fails, as it does while another program
// holds the key. A key pressed reaches window as WM_HOTKEY with id.

// modifiers are the platform's MOD_ bits (ALT 1, CONTROL 2, SHIFT 4, WIN 8), virtualKey its
// virtual-key code. False when the combination is taken. The system is asked not to repeat the
// key while it is held, which not every system heeds: see HotKeyIsDown.
bool HotKeyRegister(NativeWindow window, int32_t id, uint32_t modifiers, uint32_t virtualKey);
// Gives the key of window and id back; the programs leave theirs to the end of the process.
void HotKeyUnregister(NativeWindow window, int32_t id);

// Whether the key of virtualKey is down now, whichever program has the keyboard. A held key's
// repeats arrive as more WM_HOTKEY; only a key seen up tells the next press from a repeat.
bool HotKeyIsDown(uint32_t virtualKey);
