#pragma once
#include <cstdint>
#include "common/program_ids.h"
#include "common/settings.h"
#include "platform/mailslot.h"

// The 9-byte message: x, y, h, w as little-endian signed 16-bit values, then the size flag.
struct RegionMessage {
  int16_t x;
  int16_t y;
  int16_t h;
  int16_t w;
  uint8_t sizeChanged;
};
const uint32_t kRegionMessageSize = 9;

void EncodeRegionMessage(const RegionMessage& message, uint8_t bytes[kRegionMessageSize]);
RegionMessage DecodeRegionMessage(const uint8_t bytes[kRegionMessageSize]);

// The capture tool's end of the link; an invalid handle when the slot could not be made.
MailslotHandle CreateRegionMailslot();
// Applies the waiting messages of slot to region, oldest first, at most kMostMessagesPerDrain of
// them; the rest wait for the next drain. A slot that has gone deaf (it reports a message and
// yields none, or the state a zero-byte message leaves under Wine) is made anew in slot, so
// later messages arrive again. True when region differs afterwards (a rectangle sent again
// unchanged is no change).
bool DrainRegionMessages(MailslotHandle& slot, Region& region);
// A selector sends one message per 42 ms, so a drain every tick rarely finds more than two; the
// bound keeps a flood of writes from holding the window's thread for ever.
const uint32_t kMostMessagesPerDrain = 64;
// Sends region, each field cut to its low 16 bits, with the low byte of flag.
void SendRegionMessage(const Region& region, int32_t flag);
