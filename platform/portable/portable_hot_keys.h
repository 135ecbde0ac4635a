#pragma once
#include <cstdint>

// Test controls of the in-process keyboard: the key of virtualKey held down or let go, as
// HotKeyIsDown then reports it. Every key starts up.
void PortableHotKeySetDown(uint32_t virtualKey, bool down);
