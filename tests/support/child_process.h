#pragma once
#include <cstdint>
#include <string>

// Whether a slot made by this process can be reached from another process: the portable
// backend's slots live inside one process.
bool SlotsReachOtherProcesses();

// Runs this test program again, only the current test, with variable=value in its environment,
// and returns its exit code (-1 when it could not be started or did not end within a minute).
int RunCurrentTestInChild(const std::string& variable, const std::string& value);

// The id of a process that ran and has ended, as a program killed earlier leaves it.
uint32_t EndedProcessId();
// This test program's own process id: one that runs.
uint32_t OwnProcessId();
// Another process that runs while the test does (0 when none can be found).
uint32_t OtherRunningProcessId();
