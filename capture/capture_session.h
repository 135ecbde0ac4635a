#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture/auto_capture.h"
#include "capture/history.h"
#include "capture/image_buffer.h"
#include "capture/pair_list.h"
#include "capture/session_colors.h"
#include "capture/session_keys.h"
#include "capture/session_link.h"
#include "capture/session_picture.h"
#include "capture/window_title.h"
#include "capture/session_trace.h"
#include "capture/trigger_watch.h"
#include "common/program_ids.h"
#include "common/settings.h"
#include "platform/types.h"

// What Glimmerdeck is while it runs, and what happens to it. The window turns its messages into
// the events below and performs the effects they return; everything the program decides happens
// here, on the portable layer, so that a test drives the same events the window does.

struct CaptureSession {
  Settings settings;
  NativeWindow window = nullptr;
  NativeWindow desktop = nullptr;
  SessionPicture picture;
  ImageBuffer triggerBuffer = {};  // the trigger rectangle's copy, in its top left corner
  SessionLink link;
  PairList list;
  AutoCapture autoCapture;
  TriggerWatch trigger;  // watches settings.trigger while hands-free recording is on
  HistoryState history;
  SessionColors colors;
  ClassCache classes = {};  // every recognition's, the capture's and the trigger's
  std::vector<SessionHotKey> hotKeys;
  SessionTrace trace;
  TitleParts titleParts;  // what the title says
  std::string title;      // as the window shows it
};

// The message box a command asks for, or the close (see SessionClose).
enum class SessionMessage {
  None,
  AddressCopied,
  AddressNotCopied,
  HistoryNotSaved,  // a list never reached history.txt
  ColorsNotSaved,   // the learned colours never reached setting.ini
};

// What the window does after an event; the selector is the session's to reach.
struct SessionEffects {
  // To draw again at once, without erasing; empty for none. Drawn rather than invalidated: under
  // Wine the round of invalidating, WM_PAINT, BeginPaint and EndPaint costs seven server
  // requests, more than the tick's screen copy, and a box that changes on every tick pays it on
  // every tick. What covers the window is still clipped away, and painted once it shows.
  ClientRect repaint = {0, 0, 0, 0};
  bool setTitle = false;          // the title changed to session.title
  bool autoSwitched = false;      // hands-free recording is now session.autoCapture.on
  bool learningSwitched = false;  // learning the colours is now SessionLearning(session)
  SessionMessage message = SessionMessage::None;
};

// At window creation: loads the settings, makes the buffers (the back buffer compatible with
// window, the others with desktop), registers the hot keys the settings ask for, creates the
// region and trigger slots (asking the selector for its whole rectangle when the region's slot is
// ours) and starts hands-free recording as set. The window then starts its timer with
// settings.interval.
SessionEffects StartSession(CaptureSession& session, NativeWindow window, NativeWindow desktop);

// One timer tick: the region and trigger messages, a selector request still waiting (asked
// again, or given up), the screen copy (and the trigger rectangle's, while hands-free recording
// is on and one is set), hands-free recording, and whether the picture in a client area of this
// size must be painted again. nowMs: the time of the tick, in milliseconds of a steady clock.
SessionEffects SessionTick(CaptureSession& session, int64_t nowMs, int32_t clientWidth,
                           int32_t clientHeight);

// The selector's announcement of a region message: the next tick reads the slot, and the trigger's
// slot, which the selector writes on the same ticks. Without the region's slot, nothing.
void SessionRegionSent(CaptureSession& session);

// A button, the system menu or a hot key. Choosing the region starts the selector; setting or
// clearing the trigger asks the selector's window (see RequestSelector). A failed start is named
// in the title.
SessionEffects SessionRunCommand(CaptureSession& session, CaptureCommand command);

// WM_HOTKEY: the command of the key registered under id, once per press; an id not registered
// does nothing. A key that acted does nothing more until a tick sees its key up.
SessionEffects SessionHotKeyPressed(CaptureSession& session, int32_t id);

// WM_PAINT of a client area of this size whose update region is bounded by update: composes the
// back buffer and returns the part of the client area to copy from it (client y = back buffer
// y + kBackBufferTop); empty for nothing.
ClientRect SessionPaint(CaptureSession& session, int32_t clientWidth, int32_t clientHeight,
                        const ClientRect& update);

// WM_DESTROY: the selector closes with the capture tool, and is waited for, unless the region's
// slot is another Glimmerdeck's, whose selector it then is; then one last try to write what is
// not on disk yet (the lists and learned colours). Returns the boxes to show for what still
// could not be written, in order, once no window of the program is left.
std::vector<SessionMessage> SessionClose(CaptureSession& session);

// WM_ENDSESSION: when the system's session ends (ending), every list and the learned colours not
// on disk yet are written, since the process may be ended without a WM_DESTROY. What still fails
// is not told: a box would hold up the logoff. Otherwise nothing.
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

// Gives the hot keys, the slots and the image buffers back. The program leaves them to the end of
// its process; a test that starts sessions one after another needs them free again.
void EndSession(CaptureSession& session);
