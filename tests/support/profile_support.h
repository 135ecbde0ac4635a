#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>

#include "platform/profile.h"

// One key=value written into section, as the platform's single write does; false when the file
// could not be written. Deleting keys or sections (null key or value) is not something the
// programs do.
inline bool ProfileWriteString(const char* section, const char* key, const char* value,
                               const char* path) {
  if (!section || !key || !value) return false;
  return ProfileWriteStrings({{section, key, value}}, path);
}

// Faults a save of the settings file can meet, each undone when its obstacle goes out of scope.
struct SaveObstacle {
  SaveObstacle() = default;
  SaveObstacle(const SaveObstacle&) = delete;
  SaveObstacle& operator=(const SaveObstacle&) = delete;
  ~SaveObstacle() {
    if (undo) undo();
  }
  std::function<void()> undo;
};

enum class FileSharing { None, Reading };

// Keeps the file open for reading as an editor or a backup tool may, sharing nothing or only
// reading with others. False where the backend has no sharing modes (the portable one).
bool HoldFileElsewhere(SaveObstacle& obstacle, const std::filesystem::path& file,
                       FileSharing sharing);

// Makes every write that takes a file past bytes fail, as on a full disk. False where the
// backend cannot arrange it (Win32 has no per-process limit to set).
bool FailLargeWrites(SaveObstacle& obstacle, size_t bytes);
