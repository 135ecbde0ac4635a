/*
 * Keeps the selector as an in-memory record instead of a real process and window. The
 * PortableSelector functions set whether the window is shown, whether starts succeed and what runs
 * on a close, and take back what the Selector calls recorded. One mutex guards the whole record,
 * so calls from several threads see it whole.
 */
#include "platform/selector_process.h"

#include <mutex>

#include "platform/portable/portable_selector_process.h"

namespace {

struct SelectorState {
  bool windowShown = false;
  bool startsSucceed = true;
  std::vector<PortableSelectorPost> posts;
  std::vector<std::string> starts;
  int32_t closes = 0;
  std::function<void()> closing;
};

std::mutex selectorLock;
SelectorState selector;

}  // namespace

void PortableSelectorShowWindow(bool shown) {
  std::lock_guard<std::mutex> hold(selectorLock);
  selector.windowShown = shown;
}

void PortableSelectorStartsSucceed(bool succeed) {
  std::lock_guard<std::mutex> hold(selectorLock);
  selector.startsSucceed = succeed;
}

// The swap leaves the record empty, so each take returns only what came after the previous take.
std::vector<PortableSelectorPost> PortableSelectorTakePosts() {
  std::lock_guard<std::mutex> hold(selectorLock);
  std::vector<PortableSelectorPost> posts;
  posts.swap(selector.posts);
  return posts;
}

std::vector<std::string> PortableSelectorTakeStarts() {
  std::lock_guard<std::mutex> hold(selectorLock);
  std::vector<std::string> starts;
  starts.swap(selector.starts);
  return starts;
}

int32_t PortableSelectorTakeCloses() {
  std::lock_guard<std::mutex> hold(selectorLock);
  const int32_t closes = selector.closes;
  selector.closes = 0;
  return closes;
}

void PortableSelectorOnClose(const std::function<void()>& closing) {
  std::lock_guard<std::mutex> hold(selectorLock);
  selector.closing = closing;
}

bool SelectorWindowFound() {
  std::lock_guard<std::mutex> hold(selectorLock);
  return selector.windowShown;
}

bool SelectorPost(const char* messageName, int32_t wParam, NativeWindow from) {
  std::lock_guard<std::mutex> hold(selectorLock);
  // With no window shown nothing is recorded, as a post to a missing window fails.
  if (!selector.windowShown) return false;
  selector.posts.push_back({messageName, wParam, from});
  return true;
}

// The wait is not simulated. A close with no window shown is neither counted nor passed to the
// callback.
void SelectorClose(int32_t) {
  std::function<void()> closing;
  {
    std::lock_guard<std::mutex> hold(selectorLock);
    if (!selector.windowShown) return;
    selector.windowShown = false;
    ++selector.closes;
    closing = selector.closing;
  }
  // The callback runs after the lock is released, so it can call back into these functions without
  // deadlocking on the non-recursive mutex.
  if (closing) closing();
}

bool SelectorStart(const std::string& path) {
  std::lock_guard<std::mutex> hold(selectorLock);
  // The start is recorded even when it reports failure, and it never shows the window.
  selector.starts.push_back(path);
  return selector.startsSucceed;
}

std::string OwnProgramPath() { return "/portable/Glimmerdeck"; }
