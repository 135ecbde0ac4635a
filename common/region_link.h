#pragma once
#include <cstdint>
#include "platform/mailslot.h"

extern const char* const kRegionMailslotName;   // "\\\\.\\mailslot\\glimmerdeck"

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

extern MailslotHandle regionMailslot;

void CreateRegionMailslot();
// Applies the waiting messages to region of the program-wide settings, oldest first, at most
// kMostMessagesPerDrain of them; the rest wait for the next drain.
void DrainRegionMessages();
// A selector sends one message per 42 ms, so a drain every tick rarely finds more than two; the
// bound keeps a flood of writes from holding the window's thread for ever.
const uint32_t kMostMessagesPerDrain = 64;
// Sends region of the program-wide settings with the low byte of flag.
void SendRegionMessage(int32_t flag);
