/*
 * Stands in for system hot keys with two process-wide tables, each behind its own mutex: the
 * registered combinations, and the keys a test holds down.
 */
#include "platform/hot_keys.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/portable/portable_hot_keys.h"

namespace {

// The registrations of this process, standing in for the system's table of taken keys.
struct Registration {
  NativeWindow window;
  int32_t id;
  uint32_t modifiers;
  uint32_t virtualKey;
};

std::mutex registrationLock;
std::vector<Registration> registrations;
// The keys a test holds down, standing in for the keyboard.
std::mutex keyboardLock;
std::vector<uint32_t> keysDown;

}  // namespace

bool HotKeyRegister(NativeWindow window, int32_t id, uint32_t modifiers, uint32_t virtualKey) {
  std::lock_guard<std::mutex> hold(registrationLock);
  for (const Registration& r : registrations)
    if (r.modifiers == modifiers && r.virtualKey == virtualKey) return false;
  registrations.push_back({window, id, modifiers, virtualKey});
  return true;
}

void HotKeyUnregister(NativeWindow window, int32_t id) {
  std::lock_guard<std::mutex> hold(registrationLock);
  for (size_t i = 0; i < registrations.size(); ++i) {
    if (registrations[i].window == window && registrations[i].id == id) {
      // Only the first match goes, and an unknown window and id pair changes nothing.
      registrations.erase(registrations.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

bool HotKeyIsDown(uint32_t virtualKey) {
  std::lock_guard<std::mutex> hold(keyboardLock);
  return std::find(keysDown.begin(), keysDown.end(), virtualKey) != keysDown.end();
}

void PortableHotKeySetDown(uint32_t virtualKey, bool down) {
  std::lock_guard<std::mutex> hold(keyboardLock);
  // Removing before adding keeps at most one entry per key, so one let-go undoes any number of
  // presses.
  keysDown.erase(std::remove(keysDown.begin(), keysDown.end(), virtualKey), keysDown.end());
  if (down) keysDown.push_back(virtualKey);
}
