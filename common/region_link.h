#pragma once
#include <cstdint>
#include "common/program_ids.h"
#include "common/settings.h"
#include "common/slot_drain.h"
#include "platform/mailslot.h"

// The 9-byte message: the four fields of kRegionMessageFields as little-endian signed 16-bit
// values, in that order, then the size flag.
struct RegionMessage {
  int16_t x;
  int16_t y;
  int16_t h;
  int16_t w;
  uint8_t sizeChanged;
};
const uint32_t kRegionMessageSize = 9;

// The one statement of the fields' order on the link, each with the side of the region it
// carries: height before width.
struct RegionMessageField {
  int16_t RegionMessage::*field;
  int32_t Region::*side;
};
const RegionMessageField kRegionMessageFields[4] = {
    {&RegionMessage::x, &Region::x},
    {&RegionMessage::y, &Region::y},
    {&RegionMessage::h, &Region::h},
    {&RegionMessage::w, &Region::w},
};

bool SameRegion(const Region& a, const Region& b);

void EncodeRegionMessage(const RegionMessage& message, uint8_t bytes[kRegionMessageSize]);
RegionMessage DecodeRegionMessage(const uint8_t bytes[kRegionMessageSize]);

// The capture tool's end of the link; an invalid handle when the slot could not be made.
MailslotHandle CreateRegionMailslot();
// Applies the waiting messages of slot to region, oldest first, at most kMostMessagesPerDrain of
// them; the rest wait for the next drain. A slot that has gone deaf (it reports a message and
// yields none, or the state a zero-byte message leaves under Wine) is made anew in slot, so
// later messages arrive again. True when region differs afterwards (a rectangle sent again
// unchanged is no change). taken, unless null, gets how many messages left the slot, and
// remade, unless null, whether the slot was made anew.
bool DrainRegionMessages(MailslotHandle& slot, Region& region, uint32_t* taken = nullptr,
                         bool* remade = nullptr);
// Sends region, each field cut to its low 16 bits, with the low byte of flag; false when no
// capture tool's slot took it. A sender then announces it with kRegionSentMessageName.
bool SendRegionMessage(const Region& region, int32_t flag);

// The trigger channel, on a slot of its own: the trigger frame's inner rectangle as x, y, w, h,
// little-endian signed 16-bit values, 8 bytes, every field in every message. A zero width or
// height says the rectangle is cleared.
const uint32_t kTriggerMessageSize = 8;

void EncodeTriggerMessage(const Region& trigger, uint8_t bytes[kTriggerMessageSize]);
Region DecodeTriggerMessage(const uint8_t bytes[kTriggerMessageSize]);

// The capture tool's end, drained by the same rules as the region's slot: at most
// kMostMessagesPerDrain per drain, short and oversized messages skipped, a deaf slot made anew.
// The last message decides. True when trigger differs afterwards; taken, unless null, gets how
// many messages left the slot.
MailslotHandle CreateTriggerMailslot();
bool DrainTriggerMessages(MailslotHandle& slot, Region& trigger, uint32_t* taken = nullptr);
// Sends trigger, each field cut to its low 16 bits; false when it did not reach the slot.
bool SendTriggerMessage(const Region& trigger);
