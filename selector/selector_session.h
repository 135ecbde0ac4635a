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
  // The window of the capture tool that reads the region's slot, as its region request named
  // it; null until one does, and again once a post to it fails (it closed). Another capture
  // tool, without the slot, is never announced to: it would read nothing.
  NativeWindow captureWindow = nullptr;
};

// What this start found of the mutex the running selector holds (kSelectorMutexName), taken
// before any window exists, so that two starts within a moment cannot both miss each other.
enum class SelectorMutex {
  Taken,          // this start holds it: no other selector runs
  HeldByAnother,  // another selector runs, or is starting
  Unavailable,    // it could not be made: only a lookup of the selector's window can tell
};

// Whether this start runs: the selector runs once, however often it is started.
enum class SelectorStart {
  Run,
  // Bring the running selector's main window to the front (restored if minimised), then end
  // with exit code 0.
  AnotherRuns,
  // Look for the selector's main window by its class, then tell the session with
  // SelectorLookedForAnother whether there is one.
  LookForAnother,
};

// How the capture tool hears that its slot holds a region message.
enum class Announcement {
  None,
  // Post to announceTo, then tell the session with SelectorAnnounced whether that worked.
  ToKnownWindow,
};

// Whether the program goes on after the event.
enum class SelectorEnd {
  RunOn,
  Quit,  // the message loop ends; the program exits with 0
  // The same, and once the loop has ended and no window of the program is left, the box that
  // says setting.ini could not be saved: the capture tool, waiting for the close, is not held.
  QuitThenTellNotSaved,
};

// What the window does, in this order.
struct SelectorEffects {
  Announcement announce = Announcement::None;
  NativeWindow announceTo = nullptr;
  // Move the trigger frame so that its inner area covers triggerInner.
  bool placeTrigger = false;
  Region triggerInner = {0, 0, 0, 0};
  FrameVisibility triggerVisibility = FrameVisibility::kAsItIs;
  SelectorEnd end = SelectorEnd::RunOn;
};

// Before any window exists: when another selector runs, nothing is read and the program ends;
// otherwise the settings and the trigger section are loaded, and the main window goes where
// settings.window says.
SelectorStart StartSelectorSession(SelectorSession& session, SelectorMutex mutex);

// What the lookup of SelectorStart::LookForAnother found; never LookForAnother again.
SelectorStart SelectorLookedForAnother(SelectorSession& session, bool anotherWindowShows);

// Whether the trigger frame shows: the events below take its measurement only then, and the
// window measures it only then.
bool SelectorShowsTrigger(const SelectorSession& session);

// One timer tick of the main window, measured now: the region message (with the size flag) and
// its announcement, and, while the trigger frame shows, its rectangle. triggerFrame is null when
// the frame is not measured; the last measurement then stands. While the window is not shown
// (minimised) nothing is sent; the close and a request send and save the last rectangle shown.
SelectorEffects SelectorTick(SelectorSession& session, const WindowMeasurement& window,
                             const WindowMeasurement* triggerFrame);

// The capture tool that reads the region's slot asks for the whole rectangle (it knows no size
// yet, or hears nothing from us): measured now, sent once with flag 1 and announced to from, its
// window, from now on. Later ticks flag what changes from this rectangle on.
SelectorEffects SelectorRegionRequested(SelectorSession& session, const WindowMeasurement& window,
                                        NativeWindow from);

// Whether the post of an Announcement::ToKnownWindow reached the window; one that did not is
// forgotten until the next request names a window.
void SelectorAnnounced(SelectorSession& session, bool posted);

// A TriggerFrameRequest from the capture tool, or kTriggerFrameHide for Escape and the frame's
// close button, with the frame as the player left it.
SelectorEffects SelectorTriggerRequest(SelectorSession& session, int32_t request,
                                       const WindowMeasurement* triggerFrame);

// The trigger frame's window goes, before the main window's: its last measurement stands.
void SelectorTriggerFrameGone(SelectorSession& session, const WindowMeasurement* triggerFrame);

// The main window is destroyed, measured one last time: the full rectangle (flag 1, whatever the
// size did), the trigger once more while it shows, then the save, then the end; a save that
// could not be written is told once the windows are gone.
SelectorEffects SelectorClose(SelectorSession& session, const WindowMeasurement& window,
                              const WindowMeasurement* triggerFrame);

// The system's session ends (ending true) or an ending was called off (false). Ending, the
// selector does what its close does, short of the end: the program may be stopped at any moment
// after this, and a box then would hold up the logoff, so a failed save is not told.
SelectorEffects SelectorSessionEnds(SelectorSession& session, bool ending,
                                    const WindowMeasurement& window,
                                    const WindowMeasurement* triggerFrame);
