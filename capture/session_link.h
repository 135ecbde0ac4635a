#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "common/program_ids.h"
#include "common/settings.h"
#include "common/slot_drain.h"
#include "platform/mailslot.h"
#include "platform/types.h"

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

// A selector this Glimmerdeck started, until its window shows. One that finds another's name
// taken goes at once; the wait runs from the first tick after the start, by the ticks' times.
struct SelectorAwaited {
  std::optional<int64_t> sinceMs;
};

struct SessionLink {
  NativeWindow window = nullptr;  // ours: the selector announces to the window its request names
  MailslotHandle regionMailslot = nullptr;
  MailslotHandle triggerMailslot = nullptr;
  RegionLink regionLink = RegionLink::Missing;
  SlotWatch regionWatch;   // when the region's slot is read
  SlotWatch triggerWatch;  // and the trigger's, by the same announcements and polls
  std::optional<PendingSelectorRequest> selectorRequest;
  // The selector's program, beside our own; empty when our own cannot be told.
  std::string selectorProgram;
  std::optional<SelectorAwaited> selectorAwaited;
  // The last start of the selector failed, or never showed, and nothing came from one since.
  bool selectorStartFailed = false;
  bool settingsNotSaved = false;  // the last write of our own to setting.ini failed
};

// The selector starts in its own time; a request waits for its window this long.
const int32_t kSelectorRequestWait = 20000;
// How long the close waits for the selector's: its save of even a large file takes well under
// a second, and a selector that does not answer must not keep the capture tool open.
const int32_t kSelectorCloseWait = 3000;
// A selector started shows its window within this long, or it is taken for not started.
const int64_t kSelectorShowWait = 5000;

// At the start, for the timer of intervalMs of window: both slots, and the selector asked for
// its whole rectangle when the region's slot is ours.
void OpenLink(SessionLink& link, int32_t intervalMs, NativeWindow window);
// Gives both slots back.
void CloseLinkSlots(SessionLink& link);

// What a tick read from the slots.
struct LinkNews {
  bool regionMoved = false;       // settings.region is another rectangle now
  std::optional<Region> trigger;  // the trigger rectangle the selector sent last, if it moved
};
// Once per tick, when the watches say so: the region's messages into region, the trigger's
// given back; a Glimmerdeck without the slots tries to make them on the poll. Messages in our
// slot that came unannounced are from a selector that does not know our window: it is told.
LinkNews ReadLinkSlots(SessionLink& link, Region& region, const Region& trigger);

// The selector's announcement: the next tick reads both slots. A Glimmerdeck without the slots
// has nothing to read, and leaves making them to its poll.
void NoteLinkAnnounced(SessionLink& link);

// Asks the selector for the trigger frame now and, until its window has been found, on the
// ticks of the next kSelectorRequestWait. Not found, a request to show the frame starts the
// selector once; one to clear writes the cleared trigger itself, since no selector will.
void RequestSelector(SessionLink& link, TriggerFrameRequest request, int32_t intervalMs);
// Once per tick: a request still waiting asks again, or is given up.
void StepSelectorRequest(SessionLink& link);

// Starts the selector and waits for its window; a failed start gives up a request waiting for
// its window.
void StartSelectorProgram(SessionLink& link);
// Once per tick, at nowMs, while a selector started is awaited: its window found, the wait ends
// and the selector is told our window when the region's slot is ours; none by
// kSelectorShowWait, the start failed.
void WatchSelectorStart(SessionLink& link, int64_t nowMs);

// At the close: the selector closes with the capture tool, and is waited for, unless the
// region's slot is another Glimmerdeck's, whose selector it then is.
void CloseSelectorWithUs(const SessionLink& link);
