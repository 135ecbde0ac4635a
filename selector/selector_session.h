#pragma once
#include <cstdint>

#include "common/settings.h"
#include "platform/types.h"
#include "selector/selector_region.h"
#include "selector/trigger_frame.h"

// What Scopewick is while it runs, and what happens to it. The window measures itself, turns its
// messages into the events below and performs the effects they return; everything the program
// decides happens here, on the portable layer, so that a test drives the same events.

struct SelectorSession {
  // region and window as last measured, trigger as the trigger frame last showed it.
  Settings settings = {};
  TriggerFrame trigger;
  // The capture tool's window, kept between ticks: looking it up on every tick would cost more
  // than the message itself. Looked up again when a post fails (it closed, or another started).
  NativeWindow captureWindow = nullptr;
};

// Whether this start runs: the selector runs once, however often it is started.
enum class SelectorStart { Run, AnotherRuns };

// How the capture tool hears that its slot holds a region message.
enum class Announcement {
  None,
  // Post to announceTo, then tell the session with SelectorAnnounced whether that worked.
  ToKnownWindow,
  // Look up the capture tool's window by its class and post to it if there is one, then tell the
  // session with SelectorCaptureLookedUp what was found.
  LookUpWindow,
};

// What the window does, in this order.
struct SelectorEffects {
  Announcement announce = Announcement::None;
  NativeWindow announceTo = nullptr;
  // Move the trigger frame so that its inner area covers triggerInner.
  bool placeTrigger = false;
  Region triggerInner = {0, 0, 0, 0};
  bool showTrigger = false;
  bool hideTrigger = false;
  bool quit = false;  // the program ends with exit code 0
};

// Before any window exists: with another selector's window there, nothing is read and the
// program ends; otherwise the settings and the trigger section are loaded, and the main window
// goes where settings.window says.
SelectorStart StartSelectorSession(SelectorSession& session, bool anotherSelectorRuns);

// Whether the trigger frame shows: the events below take its measurement only then, and the
// window measures it only then.
bool SelectorShowsTrigger(const SelectorSession& session);

// One timer tick of the main window, measured now: the region message (with the size flag) and
// its announcement, and, while the trigger frame shows, its rectangle. triggerFrame is null when
// the frame is not measured; the last measurement then stands.
SelectorEffects SelectorTick(SelectorSession& session, const WindowMeasurement& window,
                             const WindowMeasurement* triggerFrame);

// Whether the post of an Announcement::ToKnownWindow reached the window.
SelectorEffects SelectorAnnounced(SelectorSession& session, bool posted);

// What the lookup of an Announcement::LookUpWindow found; null for nothing.
void SelectorCaptureLookedUp(SelectorSession& session, NativeWindow found);

// A TriggerFrameRequest from the capture tool, or kTriggerFrameHide for Escape and the frame's
// close button, with the frame as the player left it.
SelectorEffects SelectorTriggerRequest(SelectorSession& session, int32_t request,
                                       const WindowMeasurement* triggerFrame);

// The trigger frame's window goes, before the main window's: its last measurement stands.
void SelectorTriggerFrameGone(SelectorSession& session, const WindowMeasurement* triggerFrame);

// The main window is destroyed, measured one last time: the full rectangle (flag 1, whatever the
// size did), the trigger once more while it shows, then the save, then the end.
SelectorEffects SelectorClose(SelectorSession& session, const WindowMeasurement& window,
                              const WindowMeasurement* triggerFrame);
