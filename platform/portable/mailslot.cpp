#include "platform/mailslot.h"

#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// In-process slots: each name maps to one queue. Writers may run on other threads, so every
// access goes through one lock.
struct MailslotTag {
  std::string key;
  std::deque<std::vector<unsigned char>> messages;
};

namespace {

std::mutex slotLock;
std::map<std::string, MailslotTag*> slotsByName;

const char kMailslotPrefix[] = "\\\\.\\mailslot\\";

// Slot names compare without regard to case, as the platform's do.
bool SlotKey(const char* name, std::string* key) {
  if (name == nullptr) return false;
  std::string folded;
  for (const char* c = name; *c != '\0'; ++c)
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  const size_t prefixLength = sizeof kMailslotPrefix - 1;
  if (folded.size() <= prefixLength || folded.compare(0, prefixLength, kMailslotPrefix) != 0)
    return false;
  *key = folded;
  return true;
}

// A handle counts only while its slot is registered, so closed or made-up handles fail.
bool IsLiveSlot(MailslotHandle slot) {
  if (slot == nullptr) return false;
  for (const auto& entry : slotsByName)
    if (entry.second == slot) return true;
  return false;
}

}  // namespace

MailslotHandle MailslotCreate(const char* name) {
  std::string key;
  if (!SlotKey(name, &key)) return nullptr;
  std::lock_guard<std::mutex> hold(slotLock);
  if (slotsByName.count(key) != 0) return nullptr;
  MailslotTag* slot = new MailslotTag;
  slot->key = key;
  slotsByName[key] = slot;
  return slot;
}

bool MailslotQuery(MailslotHandle slot, uint32_t* nextSize, uint32_t* count) {
  std::lock_guard<std::mutex> hold(slotLock);
  if (!IsLiveSlot(slot)) return false;
  if (slot->messages.empty()) {
    *nextSize = kMailslotNoMessage;
    *count = 0;
  } else {
    *nextSize = static_cast<uint32_t>(slot->messages.front().size());
    // Wine reports 1 however many wait (Windows gives the number), so callers may only rely on
    // the count being zero or not.
    *count = 1;
  }
  return true;
}

// A short read keeps the first part and drops the message, as Wine does. A zero-byte message
// reads as nothing and leaves, as on Windows.
bool MailslotRead(MailslotHandle slot, void* buffer, uint32_t size, uint32_t* read) {
  *read = 0;
  std::lock_guard<std::mutex> hold(slotLock);
  if (!IsLiveSlot(slot) || slot->messages.empty()) return false;
  const std::vector<unsigned char>& message = slot->messages.front();
  const size_t copied = message.size() < size ? message.size() : size;
  if (copied != 0) std::memcpy(buffer, message.data(), copied);
  slot->messages.pop_front();
  *read = static_cast<uint32_t>(copied);
  return true;
}

bool MailslotSend(const char* name, const void* data, uint32_t size) {
  std::string key;
  // Refused as Windows refuses a message past the slot's limit.
  if (!SlotKey(name, &key) || size > kMailslotMessageLimit) return false;
  std::lock_guard<std::mutex> hold(slotLock);
  auto found = slotsByName.find(key);
  if (found == slotsByName.end()) return false;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  found->second->messages.emplace_back(bytes, bytes + size);
  return true;
}

void MailslotClose(MailslotHandle slot) {
  std::lock_guard<std::mutex> hold(slotLock);
  if (!IsLiveSlot(slot)) return;
  slotsByName.erase(slot->key);
  delete slot;
}
