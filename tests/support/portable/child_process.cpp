/*
 * Portable process helpers: no child test runs, and process ids come from fork, getpid and
 * getppid.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

bool SlotsReachOtherProcesses() { return false; }

int RunCurrentTestInChild(const std::string&, const std::string&) { return -1; }

uint32_t EndedProcessId() {
  // The child exits at once and is reaped, so its id no longer names a running process; 0 when
  // fork fails.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  if (child < 0) return 0;
  waitpid(child, nullptr, 0);
  return static_cast<uint32_t>(child);
}

uint32_t OwnProcessId() { return static_cast<uint32_t>(getpid()); }

uint32_t OtherRunningProcessId() { return static_cast<uint32_t>(getppid()); }
