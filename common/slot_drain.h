#pragma once
#include <cstdint>
#include <functional>

#include "platform/mailslot.h"

// The reading side both links share: how a slot is emptied on each tick, whatever its messages
// mean.

// A selector sends one message per 42 ms, so a drain every tick rarely finds more than two; the
// bound keeps a flood of writes from holding the window's thread for ever.
const uint32_t kMostMessagesPerDrain = 64;

// Hands each waiting message of slot at least messageSize bytes long to apply, oldest first,
// at most kMostMessagesPerDrain of them; the rest wait for the next drain. Shorter messages,
// and ones longer than any link sends, are read and skipped. A slot that has gone deaf (it
// reports a message and yields none, or the state a zero-byte message leaves under Wine) is
// made anew under name, so later messages arrive again.
void DrainMailslot(MailslotHandle& slot, const char* name, uint32_t messageSize,
                   const std::function<void(const uint8_t* bytes)>& apply);
