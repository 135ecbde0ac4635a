#include "platform/profile.h"

#include <windows.h>

#include <climits>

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
