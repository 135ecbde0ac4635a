/*
 * Win32 process helpers for tests. One reruns the current gtest case in a child process with one
 * extra environment variable. Another gets the id of a process that has already ended, and two
 * more give this process's id or some other live process's id. Each child is this same executable
 * started through CreateProcessA, waited for up to 60 seconds, killed if it is still running, and
 * has both of its handles closed.
 */
#include "support/child_process.h"

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

bool SlotsReachOtherProcesses() { return true; }

int RunCurrentTestInChild(const std::string& variable, const std::string& value) {
  char program[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so it counts as a failure, as 0 does.
  if (length == 0 || length >= MAX_PATH) return -1;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string commandLine = std::string("\"") + program +
                            "\" --gtest_filter=" + test->test_suite_name() + "." + test->name();
  // The child inherits the environment as it is at the start.
  SetEnvironmentVariableA(variable.c_str(), value.c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  // The variable is removed right after the start, so later tests in this process do not see it.
  SetEnvironmentVariableA(variable.c_str(), nullptr);
  if (!started) return -1;
  int exitCode = -1;
  // The exit code stays -1 when the wait times out or the code cannot be read, so a killed child
  // reports -1, not 1.
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) exitCode = static_cast<int>(code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

uint32_t EndedProcessId() {
  char program[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 0;
  // This program again, running no test at all.
  std::string commandLine = std::string("\"") + program + "\" --gtest_filter=-*";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return 0;
  const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The id is returned only after the child has ended, so it names a process that is no longer
  // running.
  return ended ? process.dwProcessId : 0;
}

uint32_t OwnProcessId() { return GetCurrentProcessId(); }

uint32_t OtherRunningProcessId() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  uint32_t found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry))
    if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId())
      found = entry.th32ProcessID;
  CloseHandle(snapshot);
  return found;
}
