#include "capture/session_link.h"

#include "capture/selector_launch.h"
#include "common/region_link.h"
#include "platform/selector_process.h"

namespace {

// The selector is asked for its whole rectangle, and told the window to announce to.
void TellSelector(const SessionLink& link) {
  SelectorPost(kRegionRequestMessageName, 0, link.window);
}

// The region's slot was made (again): whether it is ours now, and if so the selector is asked
// for its whole rectangle, since the size it sent before is not in the new slot and it sends the
// size again only when it changes.
void RegionSlotMade(SessionLink& link) {
  uint32_t nextSize = 0, count = 0;
  const bool owned = MailslotQuery(link.regionMailslot, &nextSize, &count);
  link.regionLink = owned ? RegionLink::Owned : RegionLink::Missing;
  if (owned) TellSelector(link);
}

// Both slots for a Glimmerdeck that has neither yet.
void MakeLinkSlots(SessionLink& link) {
  CloseLinkSlots(link);
  link.regionMailslot = CreateRegionMailslot();
  link.triggerMailslot = CreateTriggerMailslot();
  RegionSlotMade(link);
}

bool ReadRegionSlot(SessionLink& link, Region& region) {
  if (link.regionLink == RegionLink::Missing) {
    // On the poll: the Glimmerdeck that had the slots may have gone.
    MakeLinkSlots(link);
    NoteSlotDrained(link.regionWatch, 0);
    return false;
  }
  const bool announced = link.regionWatch.announced;
  uint32_t taken = 0;
  bool remade = false;
  const bool moved = DrainRegionMessages(link.regionMailslot, region, &taken, &remade);
  NoteSlotDrained(link.regionWatch, taken);
  // A selector slow to show (a loaded machine) was started after all.
  if (taken > 0) link.selectorStartFailed = false;
  if (remade)
    RegionSlotMade(link);
  else if (taken > 0 && !announced)
    TellSelector(link);
  return moved;
}

// The trigger's slot, by the region's announcements and polls: a selector streams its frame
// whether or not this run asked for it (a frame shown for an earlier Glimmerdeck), so the slot
// is emptied, and the rectangle followed, either way.
std::optional<Region> ReadTriggerSlot(SessionLink& link, const Region& now) {
  if (!SlotQueryDue(link.triggerWatch)) return std::nullopt;
  uint32_t taken = 0;
  Region trigger = now;
  const bool changed = DrainTriggerMessages(link.triggerMailslot, trigger, &taken);
  NoteSlotDrained(link.triggerWatch, taken);
  if (!changed) return std::nullopt;
  return trigger;
}

// The selector's window was not there for the request.
void SelectorNotFound(SessionLink& link, PendingSelectorRequest& pending) {
  switch (pending.request) {
    case kTriggerFrameShow:
      if (pending.selectorStarted) return;
      pending.selectorStarted = true;
      StartSelectorProgram(link);
      return;
    case kTriggerFrameClear:
      // The selector would have saved it; with none running the file is ours to change.
      link.settingsNotSaved = !SaveTriggerCleared();
      link.selectorRequest.reset();
      return;
    case kTriggerFrameHide:
      link.selectorRequest.reset();
      return;
  }
}

void AskSelector(SessionLink& link) {
  PendingSelectorRequest& pending = *link.selectorRequest;
  if (SelectorPost(kTriggerFrameMessageName, pending.request))
    link.selectorRequest.reset();
  else
    SelectorNotFound(link, pending);
}

}  // namespace

void OpenLink(SessionLink& link, int32_t intervalMs, NativeWindow window) {
  link.window = window;
  StartSlotWatch(link.regionWatch, intervalMs);
  StartSlotWatch(link.triggerWatch, intervalMs);
  // Started by bare name, a file of that name in the working folder could run instead.
  const std::string own = OwnProgramPath();
  link.selectorProgram = own.empty() ? std::string() : SelectorProgramPath(own);
  MakeLinkSlots(link);
}

void CloseLinkSlots(SessionLink& link) {
  MailslotClose(link.regionMailslot);
  link.regionMailslot = nullptr;
  MailslotClose(link.triggerMailslot);
  link.triggerMailslot = nullptr;
}

LinkNews ReadLinkSlots(SessionLink& link, Region& region, const Region& trigger) {
  LinkNews news;
  if (SlotQueryDue(link.regionWatch)) news.regionMoved = ReadRegionSlot(link, region);
  news.trigger = ReadTriggerSlot(link, trigger);
  return news;
}

void NoteLinkAnnounced(SessionLink& link) {
  if (link.regionLink == RegionLink::Missing) return;
  NoteSlotAnnounced(link.regionWatch);
  NoteSlotAnnounced(link.triggerWatch);
}

void RequestSelector(SessionLink& link, TriggerFrameRequest request, int32_t intervalMs) {
  link.selectorRequest =
      PendingSelectorRequest{request, false, kSelectorRequestWait / intervalMs + 1};
  AskSelector(link);
}

void StepSelectorRequest(SessionLink& link) {
  if (!link.selectorRequest) return;
  if (--link.selectorRequest->ticksLeft <= 0)
    link.selectorRequest.reset();
  else
    AskSelector(link);
}

void StartSelectorProgram(SessionLink& link) {
  const bool started = !link.selectorProgram.empty() && SelectorStart(link.selectorProgram);
  link.selectorStartFailed = !started;
  if (started) {
    link.selectorAwaited = SelectorAwaited{};
    return;
  }
  link.selectorAwaited.reset();
  // No selector is coming to take it.
  link.selectorRequest.reset();
}

void WatchSelectorStart(SessionLink& link, int64_t nowMs) {
  if (!link.selectorAwaited) return;
  if (SelectorWindowFound()) {
    link.selectorAwaited.reset();
    if (link.regionLink == RegionLink::Owned) TellSelector(link);
    return;
  }
  std::optional<int64_t>& since = link.selectorAwaited->sinceMs;
  if (!since) since = nowMs;
  if (nowMs - *since < kSelectorShowWait) return;
  link.selectorAwaited.reset();
  link.selectorStartFailed = true;
}

void CloseSelectorWithUs(const SessionLink& link) {
  // A selector we hear nothing from belongs to the Glimmerdeck that reads its slot.
  if (link.regionLink == RegionLink::Owned) SelectorClose(kSelectorCloseWait);
}
