#pragma once
#include <cstdint>
#include <functional>

#include "common/program_ids.h"

#include "platform/mailslot.h"

// The reading side both links share: how a slot is emptied on each tick, whatever its messages
// mean.

// A selector sends at most one message per kSelectorPeriodMilliseconds, so a drain every tick
// rarely finds more than two; the bound keeps a flood of writes from holding the window's thread
// for ever.
const uint32_t kMostMessagesPerDrain = 64;

// Hands each waiting message of slot at least messageSize bytes long to apply, oldest first,
// at most kMostMessagesPerDrain of them; the rest wait for the next drain. Shorter messages,
// and ones longer than any link sends, are read and skipped. A slot that has gone deaf (it
// reports a message and yields none, or the state a zero-byte message leaves under Wine) is
// made anew under name, so later messages arrive again. Returns how many messages it took from
// the slot, read or lost with a slot made anew; kMostMessagesPerDrain means more may wait.
// remade, unless null, says whether the slot was made anew: what the writer sent before is lost.
uint32_t DrainMailslot(MailslotHandle& slot, const char* name, uint32_t messageSize,
                       const std::function<void(const uint8_t* bytes)>& apply,
                       bool* remade = nullptr);

// When the reader asks its slot whether anything waits. The selector announces every message it
// writes with a window message, so a tick with nothing announced can leave the slot alone: under
// Wine each query is a round trip to the server, the one request a still tick makes beyond the
// screen copy. A writer that does not announce is found by a query after kSlotPollMilliseconds
// without an announcement; once one has shown, the slot is asked on every tick, as without a
// watch.
const int32_t kSlotPollMilliseconds = 500;

struct SlotWatch {
  bool announced = false;       // a message was announced and the slot not emptied since
  bool everyTick = false;       // a message came unannounced
  int32_t pollTicks = 1;        // ticks without an announcement before a poll
  int32_t ticksSinceQuery = 0;  // ticks since the last query or announcement
};

// For a timer of intervalMs; the first tick asks, for whatever waits at the start.
void StartSlotWatch(SlotWatch& watch, int32_t intervalMs);
// The window had a writer's announcement.
void NoteSlotAnnounced(SlotWatch& watch);
// Once per tick: whether this tick drains the slot. If so, NoteSlotDrained follows.
bool SlotQueryDue(SlotWatch& watch);
// What the drain took from the slot (DrainMailslot's count).
void NoteSlotDrained(SlotWatch& watch, uint32_t taken);
