#include "support/profile_support.h"

#include <windows.h>

bool ReadOnlyFilesRefuseWrites(const std::filesystem::path& readOnlyFile) {
  HANDLE h = CreateFileW(readOnlyFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;
  CloseHandle(h);
  return false;
}
