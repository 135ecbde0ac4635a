#include "support/profile_support.h"

#include <windows.h>

bool HoldFileElsewhere(SaveObstacle& obstacle, const std::filesystem::path& file,
                       FileSharing sharing) {
  // Sharing modes hold between handles, so a handle of this process stands for another program.
  HANDLE held =
      CreateFileW(file.c_str(), GENERIC_READ, sharing == FileSharing::Reading ? FILE_SHARE_READ : 0,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return false;
  obstacle.undo = [held] { CloseHandle(held); };
  return true;
}

bool FailLargeWrites(SaveObstacle&, size_t) { return false; }
