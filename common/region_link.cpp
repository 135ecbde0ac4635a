/*
 * Turns rectangles into fixed-size little-endian byte messages and carries them over two
 * mailslots. Region messages carry x, y, h, w and a flag byte, and the size is applied only when
 * the flag is 1. Trigger messages carry all four sides every time. Senders cut each side to its
 * low 16 bits and receivers sign-extend them back. Each drain hands its messages, oldest first, to
 * a lambda that applies them in order, so the last one stands.
 */
#include "common/region_link.h"

#include "common/slot_drain.h"

namespace {

void PutInt16(uint8_t* bytes, int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  bytes[0] = static_cast<uint8_t>(bits & 0xFF);
  bytes[1] = static_cast<uint8_t>(bits >> 8);
}

int16_t GetInt16(const uint8_t* bytes) {
  // Sign-extends through the unsigned value: bytes 0xFE, 0xFF give 0xFFFE, which reads back as -2.
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

// The low 16 bits, unclamped: the receiver sign-extends them back.
int16_t Low16(int32_t value) {
  // Example: 70000 is 0x11170, whose low 16 bits are 0x1170, so 4464 is sent.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF));
}

void ApplyRegionMessage(const RegionMessage& message, Region& region) {
  region.x = message.x;
  region.y = message.y;
  // Any other flag moves the rectangle and keeps the width and height it already had.
  if (message.sizeChanged == 1) {
    region.h = message.h;
    region.w = message.w;
  }
}

}  // namespace

bool SameRegion(const Region& a, const Region& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

void EncodeRegionMessage(const RegionMessage& message, uint8_t bytes[kRegionMessageSize]) {
  // Field i goes to bytes 2i and 2i+1 in the table's order, so height comes before width.
  for (int i = 0; i < 4; ++i) PutInt16(bytes + 2 * i, message.*kRegionMessageFields[i].field);
  bytes[8] = message.sizeChanged;
}

RegionMessage DecodeRegionMessage(const uint8_t bytes[kRegionMessageSize]) {
  RegionMessage message;
  for (int i = 0; i < 4; ++i) message.*kRegionMessageFields[i].field = GetInt16(bytes + 2 * i);
  message.sizeChanged = bytes[8];
  return message;
}

MailslotHandle CreateRegionMailslot() { return MailslotCreate(kRegionMailslotName); }

bool DrainRegionMessages(MailslotHandle& slot, Region& region, uint32_t* taken, bool* remade) {
  // The lambda changes region in place, so only this copy can tell whether anything changed.
  const Region before = region;
  const uint32_t count = DrainMailslot(
      slot, kRegionMailslotName, kRegionMessageSize,
      [&region](const uint8_t* bytes) { ApplyRegionMessage(DecodeRegionMessage(bytes), region); },
      remade);
  if (taken) *taken = count;
  return !SameRegion(region, before);
}

bool SendRegionMessage(const Region& region, int32_t flag) {
  RegionMessage message;
  for (const RegionMessageField& f : kRegionMessageFields) message.*f.field = Low16(region.*f.side);
  // Only the low byte survives: a flag of 257 arrives as 1 and counts as a size change.
  message.sizeChanged = static_cast<uint8_t>(static_cast<uint32_t>(flag) & 0xFF);
  uint8_t bytes[kRegionMessageSize];
  EncodeRegionMessage(message, bytes);
  return MailslotSend(kRegionMailslotName, bytes, kRegionMessageSize);
}

void EncodeTriggerMessage(const Region& trigger, uint8_t bytes[kTriggerMessageSize]) {
  PutInt16(bytes + 0, Low16(trigger.x));
  PutInt16(bytes + 2, Low16(trigger.y));
  PutInt16(bytes + 4, Low16(trigger.w));
  PutInt16(bytes + 6, Low16(trigger.h));
}

Region DecodeTriggerMessage(const uint8_t bytes[kTriggerMessageSize]) {
  // The brace order follows Region's members x, y, w, h, which matches the trigger layout.
  return {GetInt16(bytes + 0), GetInt16(bytes + 2), GetInt16(bytes + 4), GetInt16(bytes + 6)};
}

MailslotHandle CreateTriggerMailslot() { return MailslotCreate(kTriggerMailslotName); }

bool DrainTriggerMessages(MailslotHandle& slot, Region& trigger, uint32_t* taken) {
  const Region before = trigger;
  const uint32_t count =
      DrainMailslot(slot, kTriggerMailslotName, kTriggerMessageSize,
                    [&trigger](const uint8_t* bytes) { trigger = DecodeTriggerMessage(bytes); });
  if (taken) *taken = count;
  return !SameRegion(trigger, before);
}

bool SendTriggerMessage(const Region& trigger) {
  uint8_t bytes[kTriggerMessageSize];
  EncodeTriggerMessage(trigger, bytes);
  return MailslotSend(kTriggerMailslotName, bytes, kTriggerMessageSize);
}
