#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// The region selector as the capture tool reaches it: its main window, found by its class, the
// registered messages posted to it, its process started and its window closed.

// Whether the selector's main window is there.
bool SelectorWindowFound();
// Posts the registered message of that name, with wParam and the window from (lParam; null for
// none), to the selector's main window; false when there is none or the post failed.
bool SelectorPost(const char* messageName, int32_t wParam, NativeWindow from = nullptr);
// Closes the selector's main window, if there is one, and waits until it has, at most waitMs
// and not at all for a window that has stopped answering.
void SelectorClose(int32_t waitMs);
// Starts the program at path, its whole path and never a name looked up, with its window
// shown; false when no process was started.
bool SelectorStart(const std::string& path);

// This process's own program file, its whole path; empty when it cannot be told.
std::string OwnProgramPath();
