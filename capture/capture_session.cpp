#include "capture/capture_session.h"

#include "capture/capture_paint.h"
#include "capture/pair_recognition.h"
#include "capture/simulator_link.h"
#include "capture/window_title.h"
#include "common/region_link.h"
#include "platform/hot_keys.h"

namespace {

#ifdef GLIMMERDECK_BASELINE
// The reference build for measurements: every tick repaints and every paint copies it all.
const bool kRepaintEveryTick = true;
#else
const bool kRepaintEveryTick = false;
#endif

ClientRect Intersection(const ClientRect& a, const ClientRect& b) {
  ClientRect r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                  a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (IsEmptyRect(r)) return {0, 0, 0, 0};
  return r;
}

bool SameRect(const ClientRect& a, const ClientRect& b) {
  if (IsEmptyRect(a) || IsEmptyRect(b)) return IsEmptyRect(a) && IsEmptyRect(b);
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Only the part the paint draws, under the buttons: invalidating the whole client area would
// repaint all five buttons on every tick and flicker.
ClientRect PictureArea(int32_t clientWidth, int32_t clientHeight) {
  return {0, kBackBufferTop, clientWidth, clientHeight};
}

ViewBuffers ShownViews(const CaptureSession& s) {
  return {&s.captureBuffer, &s.hueView, &s.classView};
}

// The views whose bits are set in which (as ChangedViews gives them), from the leftmost to the
// rightmost, as much of them as the client area shows.
ClientRect ViewsArea(const CaptureSession& s, int32_t clientWidth, int32_t clientHeight,
                     uint32_t which) {
  const int32_t w = s.captureBuffer.width;
  const int32_t top = kBackBufferTop + kViewGap;
  int32_t first = 0, last = 2;
  while (first <= last && !(which & (1u << first))) ++first;
  while (last >= first && !(which & (1u << last))) --last;
  if (first > last) return {0, 0, 0, 0};
  const ClientRect views = {ViewLeft(first, w), top, ViewLeft(last, w) + w,
                            top + s.captureBuffer.height};
  return Intersection(views, PictureArea(clientWidth, clientHeight));
}

// An empty inner rectangle lies in any.
bool Contains(const ClientRect& outer, const ClientRect& inner) {
  if (IsEmptyRect(inner)) return true;
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Whether this paint may copy the views alone: the window shows the last whole paint, nothing
// but the views has changed since, and the update lies within them. A box that changes on
// every tick then costs the capture buffer's pixels per tick, not the whole picture's.
bool ViewsAlone(const CaptureSession& s, int32_t clientWidth, int32_t clientHeight,
                const ClientRect& update) {
  if (kRepaintEveryTick || IsEmptyRect(update)) return false;
  if (!PaintedAroundViews(s.painted, clientWidth, clientHeight, s.list)) return false;
  return Contains(ViewsArea(s, clientWidth, clientHeight, kAllViews), update);
}

void UpdateTitle(CaptureSession& s, SessionEffects& effects) {
  TitleParts parts;
  parts.autoCaptureOn = s.autoCapture.on;
  parts.trigger = IsTriggerSet(s.settings.trigger);
  parts.pairCount = s.list.pairs.size();
  for (const SessionHotKey& k : s.hotKeys) {
    if (k.usedTwice)
      parts.usedTwice.push_back(k.key.text);
    else if (!k.registered)
      parts.unavailable.push_back(k.key.text);
  }
  parts.historyNotSaved = !HistorySaved(s.history);
  parts.historyTooBig = s.history.tooBig;
  const std::string title = CaptureWindowTitle(parts);
  if (title == s.title) return;
  s.title = title;
  effects.setTitle = true;
}

// Every edit of the list reaches history.txt at once; a failed write is tried again at the next.
void KeepHistory(CaptureSession& s) {
  RecordHistory(s.history, s.list, s.settings.host, HistoryStampNow(), kHistoryPath);
}

void CapturePair(CaptureSession& s) {
  AppendPair(s.list, RecognizePair(s.captureBuffer, ReferenceHuesOf(s.settings), s.classes,
                                   &s.hueView, &s.classView));
  KeepHistory(s);
}

// What hands-free recording gives to record, in its order. The views show the capture of the
// tick that recorded, as after a manual capture.
void RecordAutoPairs(CaptureSession& s, const std::vector<ColorPair>& pairs,
                     SessionEffects& effects) {
  if (pairs.empty()) return;
  for (const ColorPair& pair : pairs) AppendPair(s.list, pair);
  RecognizePair(s.captureBuffer, ReferenceHuesOf(s.settings), s.classes, &s.hueView, &s.classView);
  KeepHistory(s);
  UpdateTitle(s, effects);
}

// The keys of the table that the settings ask for, each registered unless an earlier row names
// the same combination. A system-wide key is taken from every other program, so the keys of
// hands-free recording are asked for only by AUTO=1 or by naming them.
void RegisterHotKeys(CaptureSession& s) {
  s.hotKeys.clear();
  for (const HotKeySetting& row : kHotKeySettings) {
    SessionHotKey k = {row.hotKeyId, row.command, {}, false, false, false};
    const std::string& text = s.settings.*row.field;
    if (row.mayBeEmpty) {
      if (!s.settings.autoCapture && !(s.settings.*row.written)) continue;
      if (!ParseOptionalHotKey(text, row.defaultValue, &k.key)) continue;
    } else {
      k.key = ParseHotKey(text);
    }
    for (const SessionHotKey& earlier : s.hotKeys)
      if (earlier.key.modifiers == k.key.modifiers && earlier.key.virtualKey == k.key.virtualKey)
        k.usedTwice = true;
    if (!k.usedTwice)
      k.registered = HotKeyRegister(s.window, k.id, k.key.modifiers, k.key.virtualKey);
    s.hotKeys.push_back(k);
  }
}

// A key that acted is held until a tick sees its key up: the keyboard repeats a held key's
// key-down, and Wine sends each repeat as WM_HOTKEY even when asked not to.
void NoteHotKeyReleased(SessionHotKey& k) {
  if (k.held && !HotKeyIsDown(k.key.virtualKey)) k.held = false;
}

// Asks the window to post request now; until the selector's window has been found, later
// ticks ask again.
void RequestSelector(CaptureSession& s, TriggerFrameRequest request, SessionEffects& effects) {
  s.selectorRequest = {request, true, false, kSelectorRequestWait / s.settings.interval + 1};
  effects.postToSelector = true;
  effects.selectorRequest = request;
}

void MergeEffects(SessionEffects& into, const SessionEffects& from) {
  if (!IsEmptyRect(from.repaint)) into.repaint = from.repaint;
  into.setTitle = into.setTitle || from.setTitle;
  into.startSelector = into.startSelector || from.startSelector;
  into.autoSwitched = into.autoSwitched || from.autoSwitched;
  if (from.message != SessionMessage::None) into.message = from.message;
  if (from.postToSelector) {
    into.postToSelector = true;
    into.selectorRequest = from.selectorRequest;
  }
}

}  // namespace

SessionEffects StartSession(CaptureSession& s, NativeWindow window, NativeWindow desktop) {
  SessionEffects effects;
  s.window = window;
  s.desktop = desktop;
  LoadSettings(s.settings, SettingsReader::CaptureTool);
  CreateImageBuffer(s.backBuffer, kBackBufferWidth, kBackBufferHeight, window);
  CreateImageBuffer(s.captureBuffer, kViewWidth, kViewHeight, desktop);
  CreateImageBuffer(s.hueView, kViewWidth, kViewHeight, desktop);
  CreateImageBuffer(s.classView, kViewWidth, kViewHeight, desktop);
  CreateImageBuffer(s.triggerBuffer, kTriggerBufferWidth, kTriggerBufferHeight, desktop);
  // Often taken already (overlays); the title says so, and the button still captures.
  RegisterHotKeys(s);
  StartAutoCapture(s.autoCapture, s.settings.autoCapture, s.settings.interval, s.settings.settle);
  StartHistory(s.history, s.settings.history, s.settings.interval);
  StartTriggerWatch(s.trigger, s.settings.interval, s.settings.settle);
  s.regionMailslot = CreateRegionMailslot();
  StartSlotWatch(s.regionWatch, s.settings.interval);
  s.triggerMailslot = CreateTriggerMailslot();
  // The window is made with the bare base as its title.
  s.title = kCaptureTitleBase;
  UpdateTitle(s, effects);
  effects.autoSwitched = s.autoCapture.on;
  return effects;
}

SessionEffects SessionTick(CaptureSession& s, int32_t clientWidth, int32_t clientHeight) {
  SessionEffects effects;
  for (SessionHotKey& k : s.hotKeys) NoteHotKeyReleased(k);
  std::vector<ColorPair> autoPairs;
  if (SlotQueryDue(s.regionWatch)) {
    uint32_t taken = 0;
    const bool moved = DrainRegionMessages(s.regionMailslot, s.settings.region, &taken);
    NoteSlotDrained(s.regionWatch, taken);
    if (moved) NoteRegionChange(s.autoCapture, autoPairs);
  }
  Region trigger = s.settings.trigger;
  if (s.followTrigger && DrainTriggerMessages(s.triggerMailslot, trigger))
    MergeEffects(effects, SessionSetTrigger(s, trigger));
  PendingSelectorRequest& pending = s.selectorRequest;
  if (pending.waiting) {
    if (--pending.ticksLeft <= 0) {
      pending.waiting = false;
    } else {
      effects.postToSelector = true;
      effects.selectorRequest = pending.request;
    }
  }
  CaptureRegion(s.captureBuffer, s.settings.region, s.desktop);
  const ReferenceHues hues = ReferenceHuesOf(s.settings);
  bool fired = false;
  // After the box, so that a tick that saw a frame's box saw its field too.
  if (s.autoCapture.on && IsTriggerSet(s.settings.trigger)) {
    CaptureTrigger(s.triggerBuffer, s.settings.trigger, s.desktop);
    fired = StepTriggerWatch(s.trigger, s.triggerBuffer, TriggerCopySize(s.settings.trigger), hues,
                             s.classes);
  }
  StepAutoCapture(s.autoCapture, s.captureBuffer, hues, s.classes, fired, autoPairs);
  RecordAutoPairs(s, autoPairs, effects);
  // A write put off by another program's (or a failed one) is tried again on every tick.
  if (HistoryTick(s.history, kHistoryPath)) UpdateTitle(s, effects);
  // Once the window shows a whole paint, a change of the views alone redraws just those views.
  if (kRepaintEveryTick || !PaintedAroundViews(s.painted, clientWidth, clientHeight, s.list))
    effects.repaint = PictureArea(clientWidth, clientHeight);
  else
    effects.repaint =
        ViewsArea(s, clientWidth, clientHeight, ChangedViews(s.painted, ShownViews(s)));
  return effects;
}

void SessionRegionSent(CaptureSession& s) { NoteSlotAnnounced(s.regionWatch); }

SessionEffects SessionRunCommand(CaptureSession& s, CaptureCommand command) {
  SessionEffects effects;
  switch (command) {
    case kCommandCapture: {
      std::vector<ColorPair> waiting;
      NoteManualCapture(s.autoCapture, waiting);
      RecordAutoPairs(s, waiting, effects);
      CapturePair(s);
      break;
    }
    case kCommandUndo:
      UndoPair(s.list);
      KeepHistory(s);
      break;
    case kCommandReset:
      EndHistoryList(s.history, s.list, s.settings.host, kHistoryPath);
      ResetPairs(s.list);
      NoteListReset(s.autoCapture);
      break;
    case kCommandCopyAddress:
      // A copy that failed says so: a confirmation would leave the player pasting old text.
      effects.message = CopySimulatorAddress(s.window, s.list, s.settings.host)
                            ? SessionMessage::AddressCopied
                            : SessionMessage::AddressNotCopied;
      break;
    case kCommandSelectRegion:
      effects.startSelector = true;
      break;
    case kCommandSwitchAuto: {
      std::vector<ColorPair> found;
      SwitchAutoCapture(s.autoCapture, !s.autoCapture.on, found);
      RecordAutoPairs(s, found, effects);
      DisarmTriggerWatch(s.trigger);
      effects.autoSwitched = true;
      break;
    }
    case kCommandSetTrigger:
      s.followTrigger = true;
      RequestSelector(s, kTriggerFrameShow, effects);
      break;
    case kCommandClearTrigger:
      // Off here at once, whether or not a selector is there to hear it.
      MergeEffects(effects,
                   SessionSetTrigger(s, {s.settings.trigger.x, s.settings.trigger.y, 0, 0}));
      RequestSelector(s, kTriggerFrameClear, effects);
      break;
  }
  UpdateTitle(s, effects);
  return effects;
}

SessionEffects SessionSelectorLookedUp(CaptureSession& s, bool found) {
  SessionEffects effects;
  PendingSelectorRequest& pending = s.selectorRequest;
  if (!pending.waiting) return effects;
  if (found) {
    pending.waiting = false;
    return effects;
  }
  switch (pending.request) {
    case kTriggerFrameShow:
      if (!pending.selectorStarted) effects.startSelector = true;
      pending.selectorStarted = true;
      break;
    case kTriggerFrameClear:
      // The selector would have saved it; with none running the file is ours to change.
      SaveTriggerCleared();
      pending.waiting = false;
      break;
    case kTriggerFrameHide:
      pending.waiting = false;
      break;
  }
  return effects;
}

SessionEffects SessionHotKeyPressed(CaptureSession& s, int32_t id) {
  for (SessionHotKey& k : s.hotKeys) {
    if (k.id != id || !k.registered) continue;
    // Even when its key is up by now, this message came from a key-down while held: a repeat
    // handled late, or a press and release too quick for a tick, which one fewer action spares.
    // Only a tick asks whether the key is up: Wine answers a thread again with the "up" it gave
    // it up to 50 ms before, so of a burst of repeats right after a tick saw the last press
    // released every other one would act.
    if (k.held) return SessionEffects();
    k.held = true;
    return SessionRunCommand(s, k.command);
  }
  return SessionEffects();
}

ClientRect SessionPaint(CaptureSession& s, int32_t clientWidth, int32_t clientHeight,
                        const ClientRect& update) {
  const ClientRect whole = {0, kBackBufferTop, kBackBufferWidth,
                            kBackBufferTop + kBackBufferHeight};
  const ClientRect picture = Intersection(whole, {0, 0, clientWidth, clientHeight});
  // Only what the update region shows: the platform would clip the rest away anyway, but only
  // after paying for it.
  const ClientRect shown = Intersection(picture, update);
  if (ViewsAlone(s, clientWidth, clientHeight, shown)) {
    // The rest of the window still shows the last whole paint, so showing every view that
    // changed makes one too.
    const ClientRect changed =
        ViewsArea(s, clientWidth, clientHeight, ChangedViews(s.painted, ShownViews(s)));
    ComposeViews(s.backBuffer, ShownViews(s));
    if (Contains(shown, changed))
      RememberPainted(s.painted, ShownViews(s), clientWidth, clientHeight, s.list);
    else
      s.painted.valid = false;
    return shown;
  }
  ComposeBackBuffer(s.backBuffer, ShownViews(s), clientWidth, clientHeight, s.list);
  // A partial paint leaves older pixels beside it, so only a whole one may end the repaints.
  if (SameRect(shown, picture))
    RememberPainted(s.painted, ShownViews(s), clientWidth, clientHeight, s.list);
  else
    s.painted.valid = false;
  return kRepaintEveryTick ? whole : shown;
}

SessionEffects SessionClose(CaptureSession&) {
  SessionEffects effects;
  effects.closeSelector = true;
  return effects;
}

void SessionSelectorClosed(CaptureSession& s) { CloseHistory(s.history, kHistoryPath); }

SessionEffects SessionSetTrigger(CaptureSession& s, const Region& trigger) {
  SessionEffects effects;
  const Region next = IsTriggerSet(trigger) ? trigger : Region{0, 0, 0, 0};
  const Region& now = s.settings.trigger;
  if (!SameRegion(next, now)) {
    s.settings.trigger = next;
    StartTriggerWatch(s.trigger, s.settings.interval, s.settings.settle);
    std::vector<ColorPair> waiting;
    NoteTriggerChange(s.autoCapture, waiting);
    RecordAutoPairs(s, waiting, effects);
  }
  UpdateTitle(s, effects);
  return effects;
}

std::string SessionCaptureCaption(const CaptureSession& s, Language language) {
  // The capture key names the button whether it was registered or not.
  for (const SessionHotKey& k : s.hotKeys)
    if (k.command == kCommandCapture) return CaptureButtonCaption(k.key, language);
  return CaptureButtonCaption(HotKey{}, language);
}

void EndSession(CaptureSession& s) {
  for (const SessionHotKey& k : s.hotKeys)
    if (k.registered) HotKeyUnregister(s.window, k.id);
  s.hotKeys.clear();
  MailslotClose(s.regionMailslot);
  s.regionMailslot = nullptr;
  MailslotClose(s.triggerMailslot);
  s.triggerMailslot = nullptr;
}
