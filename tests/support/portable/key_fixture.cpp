/*
 * Holds and releases keys by setting their down state in the portable hot-key backend.
 */
#include "support/key_fixture.h"

#include "platform/portable/portable_hot_keys.h"

void HoldKey(uint32_t virtualKey) { PortableHotKeySetDown(virtualKey, true); }

void ReleaseKey(uint32_t virtualKey) { PortableHotKeySetDown(virtualKey, false); }
