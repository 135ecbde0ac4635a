#pragma once
#include <cstdint>

// A local one-way message slot: one reader that creates it, any number of writers that open it by
// name for each message. Every write is one message, delivered whole and in order.
struct MailslotTag;
typedef MailslotTag* MailslotHandle;

// The next-size value of a slot with no message waiting.
const uint32_t kMailslotNoMessage = 0xFFFFFFFFu;

// The longest message a slot takes: one byte past the readers' 1024-byte buffer, so no message
// is read into memory whole however long a writer made it. Windows refuses a longer message;
// Wine takes it and reports it as kMailslotMessageLimit bytes long, which a reader still tells
// from every message that fits its buffer.
const uint32_t kMailslotMessageLimit = 1024 + 1;

// Creates the slot with a message size limit of kMailslotMessageLimit and a read time-out of 0,
// open to the current user's local processes alone. Returns an invalid handle on failure (every
// query then fails).
MailslotHandle MailslotCreate(const char* name);

// Size of the next message, at most kMailslotMessageLimit under Wine, and whether any wait (Wine
// reports a count of 1 however many do); false when the handle is not a slot.
bool MailslotQuery(MailslotHandle slot, uint32_t* nextSize, uint32_t* count);

// Reads the next message into buffer and sets read to the bytes it holds; size must be at least
// the next message's size, or the platforms disagree on what happens to the message. False when
// nothing could be read (read is then 0).
bool MailslotRead(MailslotHandle slot, void* buffer, uint32_t size, uint32_t* read);

// Opens the slot by name, writes one message and closes it again. False when the slot could not
// be opened or the message was not written whole; the system may refuse one longer than the
// slot's limit (Windows does), or take it for the reader to skip.
bool MailslotSend(const char* name, const void* data, uint32_t size);

// Closes the reader's handle (the programs never do; tests and a second start do).
void MailslotClose(MailslotHandle slot);
