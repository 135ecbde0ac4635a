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
// Applies every waiting message to region of the program-wide settings, oldest first.
void DrainRegionMessages();
// Sends region of the program-wide settings with the low byte of flag.
void SendRegionMessage(int32_t flag);
