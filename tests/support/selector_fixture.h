#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// The selector as the capture tool reaches it, under a test's control. On Windows a window of
// the selector's class in this process stands for its main window, and a start runs a small
// script that leaves a line in a file; the portable backend keeps both in the process.

// A selector's main window is there, or not; it starts away. A close takes it away.
void ShowSelectorWindow(bool shown);

// Called as a close reaches the window, before it goes; empty for nothing.
void WhenSelectorCloses(const std::function<void()>& closing);

// What reached the window since the last call, oldest first.
struct SelectorMail {
  std::vector<int32_t> triggerFrames;  // the requests of the trigger frame messages
  int32_t regionRequests = 0;
  std::vector<NativeWindow> requestWindows;  // the window each region request named
  int32_t closes = 0;
};
SelectorMail TakeSelectorMail();

// The program a start of the selector runs, in folder: one that starts, whose starts
// SelectorStartsMade counts, or one that cannot.
std::string StartableSelector(const std::filesystem::path& folder);
std::string MissingSelector(const std::filesystem::path& folder);
// The starts of StartableSelector(folder) made so far, once at least least of them have shown
// (or waiting a few seconds for them).
int32_t SelectorStartsMade(const std::filesystem::path& folder, int32_t least);
// From now on SelectorStartsMade counts from none again.
void ForgetSelectorStarts(const std::filesystem::path& folder);
