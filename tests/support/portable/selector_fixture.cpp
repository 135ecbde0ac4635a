/*
 * Portable selector fixture: starts, window posts and closes are taken from the portable selector
 * backend. The starts are kept here so that counting can be repeated.
 */
#include "support/selector_fixture.h"

#include "common/program_ids.h"
#include "platform/portable/portable_selector_process.h"

namespace {

// Every start asked for, in the order asked; SelectorStartsMade counts those of its program.
std::vector<std::string> starts;

}  // namespace

void ShowSelectorWindow(bool shown) { PortableSelectorShowWindow(shown); }

void WhenSelectorCloses(const std::function<void()>& closing) { PortableSelectorOnClose(closing); }

SelectorMail TakeSelectorMail() {
  SelectorMail mail;
  for (const PortableSelectorPost& post : PortableSelectorTakePosts()) {
    // Trigger-frame posts record their wParam; only region requests are counted, together with the
    // window that sent them.
    if (post.messageName == kTriggerFrameMessageName) mail.triggerFrames.push_back(post.wParam);
    if (post.messageName != kRegionRequestMessageName) continue;
    ++mail.regionRequests;
    mail.requestWindows.push_back(post.from);
  }
  mail.closes = PortableSelectorTakeCloses();
  return mail;
}

std::string StartableSelector(const std::filesystem::path& folder) {
  // Starts succeed from here on, until MissingSelector turns them off.
  PortableSelectorStartsSucceed(true);
  return (folder / "startable").string();
}

std::string MissingSelector(const std::filesystem::path& folder) {
  PortableSelectorStartsSucceed(false);
  return (folder / "missing").string();
}

void ForgetSelectorStarts(const std::filesystem::path&) {
  // Drains the starts the backend still holds before clearing, so old ones cannot reappear in a
  // later count.
  PortableSelectorTakeStarts();
  starts.clear();
}

int32_t SelectorStartsMade(const std::filesystem::path& folder, int32_t) {
  // New starts are added to the kept list, so repeated calls count all starts since the last
  // ForgetSelectorStarts; the second argument is not used.
  for (const std::string& path : PortableSelectorTakeStarts()) starts.push_back(path);
  int32_t made = 0;
  // Only paths equal to folder/startable count, so starts of the missing selector are never
  // counted.
  for (const std::string& path : starts) made += path == (folder / "startable").string();
  return made;
}
