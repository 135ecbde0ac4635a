#include "capture/session_link.h"

#include "capture/selector_launch.h"
#include "common/region_link.h"
#include "platform/selector_process.h"

namespace {

// The region's slot was made (again): whether it is ours now, and if so the selector is asked
// for its whole rectangle, since the size it sent before is not in the new slot and it sends the
// size again only when it changes.
void RegionSlotMade(SessionLink& link) {
  uint32_t nextSize = 0, count = 0;
  const bool owned = MailslotQuery(link.regionMailslot, &nextSize, &count);
  link.regionLink = owned ? RegionLink::Owned : RegionLink::Missing;
  if (owned) SelectorPost(kRegionRequestMessageName, 0);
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
  uint32_t taken = 0;
  bool remade = false;
  const bool moved = DrainRegionMessages(link.regionMailslot, region, &taken, &remade);
  NoteSlotDrained(link.regionWatch, taken);
  if (remade) RegionSlotMade(link);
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

void OpenLink(SessionLink& link, int32_t intervalMs) {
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
  // No selector is coming to take it.
  if (!started) link.selectorRequest.reset();
}

void CloseSelectorWithUs(const SessionLink& link) {
  // A selector we hear nothing from belongs to the Glimmerdeck that reads its slot.
  if (link.regionLink == RegionLink::Owned) SelectorClose(kSelectorCloseWait);
}
