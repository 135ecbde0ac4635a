#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture/auto_capture.h"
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
  SlotWatch regionWatch;  // when the region's slot is read
  PendingSelectorRequest selectorRequest;
  // The trigger frame was asked for this run: only then can the selector stream it, so only
  // then is its slot read, and a tick of everyone else asks the system one thing less.
  bool followTrigger = false;
  PairList list;
  AutoCapture autoCapture;
  TriggerWatch trigger;  // watches settings.trigger while hands-free recording is on
  HistoryState history;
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
  bool autoSwitched = false;  // hands-free recording is now session.autoCapture.on
  SessionMessage message = SessionMessage::None;
  // Post this request to the selector's window if there is one, then tell the session with
  // SessionSelectorLookedUp whether there was.
  bool postToSelector = false;
  TriggerFrameRequest selectorRequest = kTriggerFrameHide;
  // Close the selector's window, if there is one, and wait until it has: it sends its last
  // rectangle and saves the settings as it closes. Then tell the session with
  // SessionSelectorClosed.
  bool closeSelector = false;
};

// The selector starts in its own time; a request waits for its window this long.
const int32_t kSelectorRequestWait = 20000;

// At window creation: loads the settings, makes the buffers (the back buffer compatible with
// window, the others with desktop), registers the hot keys the settings ask for, creates the
// region and trigger slots and starts hands-free recording as set. The window then starts its timer
// with settings.interval.
SessionEffects StartSession(CaptureSession& session, NativeWindow window, NativeWindow desktop);

// One timer tick: the region and trigger messages, a selector request still waiting, the screen
// copy (and the trigger rectangle's, while hands-free recording is on and one is set), hands-free
// recording, and whether the picture in a client area of this size must be painted again.
SessionEffects SessionTick(CaptureSession& session, int32_t clientWidth, int32_t clientHeight);

// The selector's announcement of a region message: the next tick reads the slot.
void SessionRegionSent(CaptureSession& session);

// A button, the system menu or a hot key.
SessionEffects SessionRunCommand(CaptureSession& session, CaptureCommand command);

// Whether the window found the selector's window for effects.postToSelector (and posted it).
// Not found, a request to show the trigger frame starts the selector and waits for its window
// on the next ticks; one to clear writes the cleared trigger itself, since no selector will.
SessionEffects SessionSelectorLookedUp(CaptureSession& session, bool found);

// WM_HOTKEY: the command of the key registered under id, once per press; an id not registered
// does nothing. A key that acted does nothing more until a tick sees its key up.
SessionEffects SessionHotKeyPressed(CaptureSession& session, int32_t id);

// WM_PAINT of a client area of this size whose update region is bounded by update: composes the
// back buffer and returns the part of the client area to copy from it (client y = back buffer
// y + kBackBufferTop); empty for nothing.
ClientRect SessionPaint(CaptureSession& session, int32_t clientWidth, int32_t clientHeight,
                        const ClientRect& update);

// WM_DESTROY: the selector closes with the capture tool.
SessionEffects SessionClose(CaptureSession& session);

// Once the selector has closed: one last try to write what is not on disk yet.
void SessionSelectorClosed(CaptureSession& session);

// A new trigger rectangle (W or H 0 or less: none): firings count once it has been unchanged for
// SETTLE and has shown none; the title says whether one is watched. The same rectangle again
// changes nothing.
SessionEffects SessionSetTrigger(CaptureSession& session, const Region& trigger);

// The capture button's caption in language, naming the key in use.
std::string SessionCaptureCaption(const CaptureSession& session, Language language);

// Gives the hot keys and the slot back. The program leaves them to the end of its process; a
// test that starts sessions one after another needs them free again.
void EndSession(CaptureSession& session);
