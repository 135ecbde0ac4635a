#include "common/region_link.h"

#include <vector>

namespace {

const uint32_t kReadBufferSize = 1024;

void PutInt16(uint8_t* bytes, int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  bytes[0] = static_cast<uint8_t>(bits & 0xFF);
  bytes[1] = static_cast<uint8_t>(bits >> 8);
}

int16_t GetInt16(const uint8_t* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

// The low 16 bits, unclamped: the receiver sign-extends them back.
int16_t Low16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF));
}

void ApplyRegionMessage(const RegionMessage& message, Region& region) {
  region.x = message.x;
  region.y = message.y;
  if (message.sizeChanged == 1) {
    region.h = message.h;
    region.w = message.w;
  }
}

// Under Wine a zero-byte message breaks a slot for good: from then on it reports a next size of
// 0 with nothing waiting, which no working slot of either platform reports, and nothing
// written later arrives.
bool IsDeafSlotState(uint32_t nextSize, uint32_t count) { return nextSize == 0 && count == 0; }

// What waited in the old slot is lost either way; the selector sends again on its next tick.
void RemakeSlot(MailslotHandle& slot) {
  MailslotClose(slot);
  slot = MailslotCreate(kRegionMailslotName);
}

}  // namespace

void EncodeRegionMessage(const RegionMessage& message, uint8_t bytes[kRegionMessageSize]) {
  PutInt16(bytes + 0, message.x);
  PutInt16(bytes + 2, message.y);
  PutInt16(bytes + 4, message.h);
  PutInt16(bytes + 6, message.w);
  bytes[8] = message.sizeChanged;
}

RegionMessage DecodeRegionMessage(const uint8_t bytes[kRegionMessageSize]) {
  RegionMessage message;
  message.x = GetInt16(bytes + 0);
  message.y = GetInt16(bytes + 2);
  message.h = GetInt16(bytes + 4);
  message.w = GetInt16(bytes + 6);
  message.sizeChanged = bytes[8];
  return message;
}

MailslotHandle CreateRegionMailslot() { return MailslotCreate(kRegionMailslotName); }

namespace {

void DrainInto(MailslotHandle& slot, Region& region) {
  uint32_t nextSize = 0;
  uint32_t count = 0;
  if (!MailslotQuery(slot, &nextSize, &count)) return;
  for (uint32_t drained = 0; drained < kMostMessagesPerDrain; ++drained) {
    if (IsDeafSlotState(nextSize, count)) {
      RemakeSlot(slot);
      return;
    }
    if (count == 0 || nextSize == kMailslotNoMessage) return;
    uint32_t read = 0;
    bool ok;
    if (nextSize > kReadBufferSize) {
      // Never a region: read it whole so it leaves the slot on both platforms (a short read
      // fails and keeps it on Windows), then skip it.
      std::vector<uint8_t> whole(nextSize);
      ok = MailslotRead(slot, whole.data(), nextSize, &read);
    } else {
      // Zeroed, and judged by what was read: a short message is skipped rather than completed
      // from an earlier message's bytes.
      uint8_t buffer[kReadBufferSize] = {};
      ok = MailslotRead(slot, buffer, nextSize, &read);
      if (ok && read >= kRegionMessageSize && read <= kReadBufferSize)
        ApplyRegionMessage(DecodeRegionMessage(buffer), region);
    }
    // A message that was announced but could not be read would stand in front of every later
    // one for ever.
    if (!ok || read != nextSize) {
      RemakeSlot(slot);
      return;
    }
    if (!MailslotQuery(slot, &nextSize, &count)) return;
  }
}

}  // namespace

bool DrainRegionMessages(MailslotHandle& slot, Region& region) {
  const Region before = region;
  DrainInto(slot, region);
  return region.x != before.x || region.y != before.y || region.w != before.w ||
         region.h != before.h;
}

void SendRegionMessage(const Region& region, int32_t flag) {
  RegionMessage message;
  message.x = Low16(region.x);
  message.y = Low16(region.y);
  message.h = Low16(region.h);
  message.w = Low16(region.w);
  message.sizeChanged = static_cast<uint8_t>(static_cast<uint32_t>(flag) & 0xFF);
  uint8_t bytes[kRegionMessageSize];
  EncodeRegionMessage(message, bytes);
  MailslotSend(kRegionMailslotName, bytes, kRegionMessageSize);
}
