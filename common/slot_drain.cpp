#include "common/slot_drain.h"

#include <vector>

namespace {

// A message of kMailslotMessageLimit bytes is one too long to read whole.
const uint32_t kReadBufferSize = kMailslotMessageLimit - 1;

// Under Wine a zero-byte message breaks a slot for good: from then on it reports a next size of
// 0 with nothing waiting, which no working slot of either platform reports, and nothing
// written later arrives.
bool IsDeafSlotState(uint32_t nextSize, uint32_t count) { return nextSize == 0 && count == 0; }

// What waited in the old slot is lost either way; the selector sends again on its next tick.
void RemakeSlot(MailslotHandle& slot, const char* name) {
  MailslotClose(slot);
  slot = MailslotCreate(name);
}

}  // namespace

uint32_t DrainMailslot(MailslotHandle& slot, const char* name, uint32_t messageSize,
                       const std::function<void(const uint8_t* bytes)>& apply, bool* remade) {
  if (remade) *remade = false;
  uint32_t nextSize = 0;
  uint32_t count = 0;
  if (!MailslotQuery(slot, &nextSize, &count)) return 0;
  uint32_t drained = 0;
  for (; drained < kMostMessagesPerDrain; ++drained) {
    // The zero-byte message that left this state is gone with the slot.
    if (IsDeafSlotState(nextSize, count)) {
      RemakeSlot(slot, name);
      if (remade) *remade = true;
      return drained + 1;
    }
    if (count == 0 || nextSize == kMailslotNoMessage) return drained;
    uint32_t read = 0;
    bool ok;
    if (nextSize > kReadBufferSize) {
      // Never a message of ours: read it whole so it leaves the slot on both platforms (a short
      // read fails and keeps it on Windows), then skip it.
      std::vector<uint8_t> whole(nextSize);
      ok = MailslotRead(slot, whole.data(), nextSize, &read);
    } else {
      // Zeroed, and judged by what was read: a short message is skipped rather than completed
      // from an earlier message's bytes.
      uint8_t buffer[kReadBufferSize] = {};
      ok = MailslotRead(slot, buffer, nextSize, &read);
      if (ok && read >= messageSize && read <= kReadBufferSize) apply(buffer);
    }
    // A message that was announced but could not be read would stand in front of every later
    // one for ever.
    if (!ok || read != nextSize) {
      RemakeSlot(slot, name);
      if (remade) *remade = true;
      return drained + 1;
    }
    if (!MailslotQuery(slot, &nextSize, &count)) return drained + 1;
  }
  return drained;
}

void StartSlotWatch(SlotWatch& watch, int32_t intervalMs) {
  watch = SlotWatch{};
  watch.announced = true;
  watch.pollTicks = intervalMs > 0 ? kSlotPollMilliseconds / intervalMs : 1;
  if (watch.pollTicks < 1) watch.pollTicks = 1;
}

void NoteSlotAnnounced(SlotWatch& watch) {
  watch.announced = true;
  // A writer that announces is there: no poll while it keeps doing so.
  watch.ticksSinceQuery = 0;
}

bool SlotQueryDue(SlotWatch& watch) {
  if (watch.announced || watch.everyTick) return true;
  return ++watch.ticksSinceQuery >= watch.pollTicks;
}

void NoteSlotDrained(SlotWatch& watch, uint32_t taken) {
  // A drain neither announced nor asked for on every tick was the poll.
  if (!watch.announced && !watch.everyTick && taken > 0) watch.everyTick = true;
  // A drain cut short at its bound leaves the rest for the next tick.
  watch.announced = taken >= kMostMessagesPerDrain;
  watch.ticksSinceQuery = 0;
}
