#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "common/program_ids.h"
#include "common/settings.h"
#include "common/slot_drain.h"
#include "platform/mailslot.h"

// Glimmerdeck's side of its link with the selector: the region's and the trigger's slots it
// reads, and the selector it asks for the trigger frame, starts and closes.

// Whether this Glimmerdeck reads the region's slot. Only one program can: a second Glimmerdeck
// finds it taken, and tries again on the slot's polls until the first has gone.
enum class RegionLink { Owned, Missing };

// A request for the selector's trigger frame that waits until the selector's window is there.
struct PendingSelectorRequest {
  TriggerFrameRequest request = kTriggerFrameHide;
  bool selectorStarted = false;  // started by us for this request: never twice
  int32_t ticksLeft = 0;         // then the request is given up
};

struct SessionLink {
  MailslotHandle regionMailslot = nullptr;
  MailslotHandle triggerMailslot = nullptr;
  RegionLink regionLink = RegionLink::Missing;
  SlotWatch regionWatch;   // when the region's slot is read
  SlotWatch triggerWatch;  // and the trigger's, by the same announcements and polls
  std::optional<PendingSelectorRequest> selectorRequest;
  // The selector's program, beside our own; empty when our own cannot be told.
  std::string selectorProgram;
  bool selectorStartFailed = false;  // the last start of the selector failed
  bool settingsNotSaved = false;     // the last write of our own to setting.ini failed
};

// The selector starts in its own time; a request waits for its window this long.
const int32_t kSelectorRequestWait = 20000;
// How long the close waits for the selector's: its save of even a large file takes well under
// a second, and a selector that does not answer must not keep the capture tool open.
const int32_t kSelectorCloseWait = 3000;

// At the start, for a timer of intervalMs: both slots, and the selector asked for its whole
// rectangle when the region's slot is ours.
void OpenLink(SessionLink& link, int32_t intervalMs);
// Gives both slots back.
void CloseLinkSlots(SessionLink& link);

// What a tick read from the slots.
struct LinkNews {
  bool regionMoved = false;       // settings.region is another rectangle now
  std::optional<Region> trigger;  // the trigger rectangle the selector sent last, if it moved
};
// Once per tick, when the watches say so: the region's messages into region, the trigger's
// given back; a Glimmerdeck without the slots tries to make them on the poll.
LinkNews ReadLinkSlots(SessionLink& link, Region& region, const Region& trigger);

// Asks the selector for the trigger frame now and, until its window has been found, on the
// ticks of the next kSelectorRequestWait. Not found, a request to show the frame starts the
// selector once; one to clear writes the cleared trigger itself, since no selector will.
void RequestSelector(SessionLink& link, TriggerFrameRequest request, int32_t intervalMs);
// Once per tick: a request still waiting asks again, or is given up.
void StepSelectorRequest(SessionLink& link);

// Starts the selector; a failed start gives up a request waiting for its window.
void StartSelectorProgram(SessionLink& link);

// At the close: the selector closes with the capture tool, and is waited for, unless the
// region's slot is another Glimmerdeck's, whose selector it then is.
void CloseSelectorWithUs(const SessionLink& link);
