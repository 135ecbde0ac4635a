#include "platform/profile.h"

#include <windows.h>

#include <climits>
#include <optional>
#include <string>

// The readers are the platform's own, whose rules stored files were written for. The writer is
// shared with the portable backend, over this backend's file store.

int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue,
                       const char* path) {
  // The platform returns the parsed value as unsigned; the settings are signed.
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, path));
}

size_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* out,
                         size_t size, const char* path) {
  if (!out || size == 0) return 0;
  DWORD capacity = size > UINT_MAX ? UINT_MAX : static_cast<DWORD>(size);
  return GetPrivateProfileStringA(section, key, defaultValue, out, capacity, path);
}

namespace {

// The platform's reader copies what fits and says how much it copied, so a value or a list that
// fills the buffer is read again into a larger one.
std::string ReadWhole(const char* section, const char* key, const char* path) {
  for (DWORD capacity = 256;; capacity *= 4) {
    std::string buffer(capacity, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key, "", &buffer[0], capacity, path);
    // A list ends in two terminators, a value in one: either way the last two bytes are free.
    if (length + 2 < capacity || capacity >= (1u << 24)) return buffer.substr(0, length);
  }
}

bool NamesKey(const std::string& list, const char* key) {
  size_t at = 0;
  while (at < list.size()) {
    const std::string name = list.c_str() + at;
    if (lstrcmpiA(name.c_str(), key) == 0) return true;
    at += name.size() + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> ProfileReadValue(const char* section, const char* key,
                                            const char* path) {
  if (!section || !key || !path) return std::nullopt;
  // The section's key names, terminated each: the one answer the platform gives to "is it there".
  if (!NamesKey(ReadWhole(section, nullptr, path), key)) return std::nullopt;
  return ReadWhole(section, key, path);
}
