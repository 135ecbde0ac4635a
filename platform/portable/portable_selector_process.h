#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// Test controls of the in-process selector. No window is there and every start succeeds until
// a test says otherwise; what the selector service did is kept until taken.
void PortableSelectorShowWindow(bool shown);
void PortableSelectorStartsSucceed(bool succeed);

struct PortableSelectorPost {
  std::string messageName;
  int32_t wParam;
  NativeWindow from;  // the window the post named
};
// Posts that reached the window, oldest first, since the last call.
std::vector<PortableSelectorPost> PortableSelectorTakePosts();
// The paths of the starts asked for (whether or not they succeeded) since the last call.
std::vector<std::string> PortableSelectorTakeStarts();
// How many closes found the window since the last call; a close takes the window away.
int32_t PortableSelectorTakeCloses();
// Called as a close finds the window, before it goes: a test sees what the selector would.
void PortableSelectorOnClose(const std::function<void()>& closing);
