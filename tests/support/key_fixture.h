#pragma once
#include <cstdint>

// A key of the keyboard held down until released, as HotKeyIsDown sees it. On Windows it is
// real input to whatever window has the focus: hold a key with no modifier, which no hot key of
// the tests takes, so that nothing but the state changes.
void HoldKey(uint32_t virtualKey);
void ReleaseKey(uint32_t virtualKey);
