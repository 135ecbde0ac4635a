#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture/auto_capture.h"
#include "capture/color_learning.h"
#include "capture/history.h"
#include "capture/hot_key.h"
#include "capture/image_buffer.h"
#include "capture/pair_list.h"
#include "capture/repaint_check.h"
#include "capture/trigger_watch.h"
#include "common/program_ids.h"
#include "common/settings.h"
#include "common/slot_drain.h"
#include "platform/mailslot.h"
#include "platform/types.h"

// What Glimmerdeck is while it runs, and what happens to it. The window turns its messages into
// the events below and performs the effects they return; everything the program decides happens
// here, on the portable layer, so that a test drives the same events the window does.

// A rectangle in client pixels; right and bottom are excluded.
struct ClientRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
inline bool IsEmptyRect(const ClientRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// A hot key the settings ask for: registered, or named in the title as unavailable or used twice.
struct SessionHotKey {
  int32_t id;
  CaptureCommand command;
  HotKey key;
  bool registered;
  bool usedTwice;  // an earlier setting names the same combination; never registered
  // Acted on a press whose key has not been seen up since: its WM_HOTKEY are the keyboard's
  // repeats of that press.
  bool held;
};

// A request for the selector's trigger frame that waits until the selector's window is there.
struct PendingSelectorRequest {
  TriggerFrameRequest request = kTriggerFrameHide;
  bool waiting = false;
  bool selectorStarted = false;  // started by us for this request: never twice
  int32_t ticksLeft = 0;         // then the request is given up
};

// Where the hues every decision uses come from: COLOR, or while learning the matching so far.
// kNotSaved: learning has ended and its hues are in use, but setting.ini does not hold them yet.
enum class ColorsMode : uint8_t { kReferences, kLearning, kNotSaved };
struct SessionColors {
  ColorsMode mode = ColorsMode::kReferences;
  // While learning: the recorded pairs' cells, the list's last pairs, and what they give.
  ColorLearning learning;
  ColorMatching matching = {};
  PaletteCheck check = {};  // while not learning, until RESET
};

// Whether this Glimmerdeck reads the region's slot. Only one program can: a second Glimmerdeck
// finds it taken, and tries again on the slot's polls until the first has gone.
enum class RegionLink { Owned, Missing };

struct CaptureSession {
  Settings settings;
  NativeWindow window = nullptr;
  NativeWindow desktop = nullptr;
  ImageBuffer backBuffer = {};
  ImageBuffer captureBuffer = {};
  ImageBuffer hueView = {};
  ImageBuffer classView = {};
  ImageBuffer triggerBuffer = {};  // the trigger rectangle's copy, in its top left corner
  MailslotHandle regionMailslot = nullptr;
  MailslotHandle triggerMailslot = nullptr;
  RegionLink regionLink = RegionLink::Missing;
  SlotWatch regionWatch;   // when the region's slot is read
  SlotWatch triggerWatch;  // and the trigger's, by the same announcements and polls
  PendingSelectorRequest selectorRequest;
  bool selectorStartFailed = false;  // the last start of the selector failed
  bool settingsNotSaved = false;     // the last write of our own to setting.ini failed
  PairList list;
  AutoCapture autoCapture;
  TriggerWatch trigger;  // watches settings.trigger while hands-free recording is on
  HistoryState history;
  SessionColors colors;
  ClassCache classes = {};  // every recognition's, the capture's and the trigger's
  std::vector<SessionHotKey> hotKeys;
  PaintedState painted = {};
  std::string title;  // as the window shows it
};

// The message box a command asks for.
enum class SessionMessage { None, AddressCopied, AddressNotCopied };

struct SessionEffects {
  ClientRect repaint = {0, 0, 0, 0};  // to draw again, without erasing; empty for none
  bool setTitle = false;              // the title changed to session.title
  bool startSelector = false;
  bool autoSwitched = false;      // hands-free recording is now session.autoCapture.on
  bool learningSwitched = false;  // learning the colours is now SessionLearning(session)
  SessionMessage message = SessionMessage::None;
  // Post this request to the selector's window if there is one, then tell the session with
  // SessionSelectorLookedUp whether there was.
  bool postToSelector = false;
  TriggerFrameRequest selectorRequest = kTriggerFrameHide;
  // Close the selector's window, if there is one, and wait until it has, at most
  // kSelectorCloseWait: it sends its last rectangle and saves the settings as it closes. Then
  // tell the session with SessionSelectorClosed.
  bool closeSelector = false;
  // Post kRegionRequestMessageName to the selector's window if there is one: the slot is new
  // and holds none of what it sent before, so the selector sends its whole rectangle again.
  bool requestRegion = false;
};

// The selector starts in its own time; a request waits for its window this long.
const int32_t kSelectorRequestWait = 20000;
// How long the close waits for the selector's: its save of even a large file takes well under
// a second, and a selector that does not answer must not keep the capture tool open.
const int32_t kSelectorCloseWait = 3000;

// At window creation: loads the settings, makes the buffers (the back buffer compatible with
// window, the others with desktop), registers the hot keys the settings ask for, creates the
// region and trigger slots (asking the selector for its whole rectangle when the region's slot is
// ours) and starts hands-free recording as set. The window then starts its timer with
// settings.interval.
SessionEffects StartSession(CaptureSession& session, NativeWindow window, NativeWindow desktop);

// One timer tick: the region and trigger messages, a selector request still waiting, the screen
// copy (and the trigger rectangle's, while hands-free recording is on and one is set), hands-free
// recording, and whether the picture in a client area of this size must be painted again. nowMs:
// the time of the tick, in milliseconds of a steady clock.
SessionEffects SessionTick(CaptureSession& session, int64_t nowMs, int32_t clientWidth,
                           int32_t clientHeight);

// The selector's announcement of a region message: the next tick reads the slot, and the trigger's
// slot, which the selector writes on the same ticks.
void SessionRegionSent(CaptureSession& session);

// A button, the system menu or a hot key.
SessionEffects SessionRunCommand(CaptureSession& session, CaptureCommand command);

// Whether the window found the selector's window for effects.postToSelector (and posted it).
// Not found, a request to show the trigger frame starts the selector and waits for its window
// on the next ticks; one to clear writes the cleared trigger itself, since no selector will.
SessionEffects SessionSelectorLookedUp(CaptureSession& session, bool found);

// Whether the window could start the selector for effects.startSelector. A failed start says so in
// the title, and a request waiting for the selector's window is given up.
SessionEffects SessionSelectorStarted(CaptureSession& session, bool started);

// WM_HOTKEY: the command of the key registered under id, once per press; an id not registered
// does nothing. A key that acted does nothing more until a tick sees its key up.
SessionEffects SessionHotKeyPressed(CaptureSession& session, int32_t id);

// WM_PAINT of a client area of this size whose update region is bounded by update: composes the
// back buffer and returns the part of the client area to copy from it (client y = back buffer
// y + kBackBufferTop); empty for nothing.
ClientRect SessionPaint(CaptureSession& session, int32_t clientWidth, int32_t clientHeight,
                        const ClientRect& update);

// WM_DESTROY: the selector closes with the capture tool, unless the region's slot is another
// Glimmerdeck's, whose selector it then is.
SessionEffects SessionClose(CaptureSession& session);

// Once the selector has closed: one last try to write what is not on disk yet.
void SessionSelectorClosed(CaptureSession& session);

// WM_ENDSESSION: when the system's session ends (ending), every list not on disk yet is written,
// since the process may be ended without a WM_DESTROY. Otherwise nothing.
void SessionEnding(CaptureSession& session, bool ending);

// A new trigger rectangle (W or H 0 or less: none): firings count once it has been unchanged for
// SETTLE and has shown none; the title says whether one is watched. The same rectangle again
// changes nothing.
SessionEffects SessionSetTrigger(CaptureSession& session, const Region& trigger);

// The hues the capture, hands-free recording and the trigger classify by: while learning the
// matching so far, otherwise COLOR (learned or not).
ReferenceHues SessionHues(const CaptureSession& session);
// Whether the colours are being learned: the menu item is checked.
bool SessionLearning(const CaptureSession& session);

// The capture button's caption in language, naming the key in use.
std::string SessionCaptureCaption(const CaptureSession& session, Language language);

// Gives the hot keys and the slot back. The program leaves them to the end of its process; a
// test that starts sessions one after another needs them free again.
void EndSession(CaptureSession& session);
