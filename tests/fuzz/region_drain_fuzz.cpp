// A sequence of messages of any size, empty ones included, sent into a fresh region slot and
// drained, drain by drain, against a small model of which apply. This backend's slot, like
// Windows', delivers an empty message as nothing to apply; the slot the drain leaves must still
// be the working one.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/region_link.h"
#include "common/settings.h"
#include "fuzz_support.h"
#include "platform/mailslot.h"

namespace {

const uint32_t kLargestMessage = 70000;
// More than one drain takes, so the messages left for the next drain are checked too.
const size_t kMostMessages = 2 * kMostMessagesPerDrain + 8;
const uint32_t kDrainBufferSize = 1024;
const Region kStartRegion = {111, -222, 333, -444};

int32_t Int16At(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8));
}

// A message that fits the reader's buffer and holds a whole region applies its first 9 bytes;
// any other, an empty one too, is skipped.
void ApplyToModel(Region& region, const std::vector<uint8_t>& message) {
  if (message.size() < kRegionMessageSize || message.size() > kDrainBufferSize) return;
  region.x = Int16At(message, 0);
  region.y = Int16At(message, 2);
  if (message[8] == 1) {
    region.h = Int16At(message, 4);
    region.w = Int16At(message, 6);
  }
}

// Each message is a 3-byte little-endian length (size length mod 70000) and its bytes; the
// last one takes what is left and, if the input ends first, is padded with its own last byte
// (so long messages need no long inputs).
std::vector<std::vector<uint8_t>> SplitMessages(FuzzInput& input) {
  std::vector<std::vector<uint8_t>> messages;
  while (RemainingBytes(input) > 0 && messages.size() < kMostMessages) {
    uint32_t length = TakeByte(input);
    length |= static_cast<uint32_t>(TakeByte(input)) << 8;
    length |= static_cast<uint32_t>(TakeByte(input)) << 16;
    uint32_t size = length % kLargestMessage;
    std::vector<uint8_t> message;
    message.reserve(size);
    while (message.size() < size && RemainingBytes(input) > 0) message.push_back(TakeByte(input));
    uint8_t fill = message.empty() ? 0 : message.back();
    message.resize(size, fill);
    messages.push_back(message);
  }
  return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input = MakeFuzzInput(data, size);
  std::vector<std::vector<uint8_t>> messages = SplitMessages(input);

  MailslotHandle regionMailslot = CreateRegionMailslot();
  FUZZ_CHECK(regionMailslot != nullptr, "the region slot could not be made");
  Region region = kStartRegion;
  // A message past the slot's limit may be refused; it is then no message at all.
  std::vector<std::vector<uint8_t>> sent;
  for (const std::vector<uint8_t>& message : messages) {
    const bool taken =
        MailslotSend(kRegionMailslotName, message.data(), static_cast<uint32_t>(message.size()));
    FUZZ_CHECK(taken || message.size() > kMailslotMessageLimit, "send of %zu bytes failed",
               message.size());
    if (taken) sent.push_back(message);
  }
  messages.swap(sent);

  // Each drain takes the oldest messages, up to its bound, and leaves the rest waiting.
  Region model = kStartRegion;
  size_t applied = 0;
  do {
    const size_t end = std::min<size_t>(messages.size(), applied + kMostMessagesPerDrain);
    for (; applied < end; ++applied) ApplyToModel(model, messages[applied]);
    DrainRegionMessages(regionMailslot, region);
    FUZZ_CHECK(SameRegion(region, model),
               "after %zu of %zu messages: region %d %d %d %d, expected %d %d %d %d", applied,
               messages.size(), region.x, region.y, region.w, region.h, model.x, model.y, model.w,
               model.h);
    uint32_t nextSize = 0, count = 0;
    FUZZ_CHECK(MailslotQuery(regionMailslot, &nextSize, &count), "query after a drain failed");
    const bool left = applied < messages.size();
    FUZZ_CHECK((count != 0) == left, "%zu of %zu messages drained, but the slot reports %u waiting",
               applied, messages.size(), count);
    if (left) {
      FUZZ_CHECK(nextSize == messages[applied].size(), "next message %u bytes, expected %zu",
                 nextSize, messages[applied].size());
    } else {
      FUZZ_CHECK(nextSize == kMailslotNoMessage, "empty slot reports a next size of %u", nextSize);
    }
  } while (applied < messages.size());

  MailslotClose(regionMailslot);
  return 0;
}
