/*
 * Portable file obstacles: holding a file open elsewhere is not possible here, and large writes
 * are made to fail through the file-size limit.
 */
#include "support/profile_support.h"

#include <csignal>

#include <sys/resource.h>

bool HoldFileElsewhere(SaveObstacle&, const std::filesystem::path&, FileSharing) { return false; }

bool FailLargeWrites(SaveObstacle& obstacle, size_t bytes) {
  rlimit previous;
  if (getrlimit(RLIMIT_FSIZE, &previous) != 0) return false;
  rlimit limited = previous;
  // Only the soft limit is lowered; the hard limit stays, so undo can raise it back.
  limited.rlim_cur = bytes;
  // Past the limit a write fails with EFBIG instead of ending the process.
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
    std::signal(SIGXFSZ, previousHandler);
    return false;
  }
  // Undo puts back both the old limit and the old SIGXFSZ handler.
  obstacle.undo = [previous, previousHandler] {
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
  };
  return true;
}
