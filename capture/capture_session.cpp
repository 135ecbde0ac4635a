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
  switch (s.colors.mode) {
    case ColorsMode::kLearning:
      parts.colors = LearningProgressText(s.colors.matching);
      break;
    case ColorsMode::kNotSaved:
      parts.colors = "colours not saved";
      break;
    case ColorsMode::kReferences:
      parts.colors = PaletteText(s.colors.check);
      break;
  }
  for (const SessionHotKey& k : s.hotKeys) {
    if (k.usedTwice)
      parts.usedTwice.push_back(k.key.text);
    else if (!k.registered)
      parts.unavailable.push_back(k.key.text);
  }
  parts.historyNotSaved = !HistorySaved(s.history);
  parts.historyTooBig = s.history.tooBig;
  parts.noRegionLink = s.regionLink == RegionLink::Missing;
  parts.selectorNotStarted = s.selectorStartFailed;
  parts.settingsNotSaved = s.settingsNotSaved;
  const std::string title = CaptureWindowTitle(parts);
  if (title == s.title) return;
  s.title = title;
  effects.setTitle = true;
}

// Every edit of the list reaches history.txt at once; a failed write is tried again at the next.
void KeepHistory(CaptureSession& s) {
  RecordHistory(s.history, s.list, s.settings.host, HistoryStampNow(), kHistoryPath);
}

void StartLearning(CaptureSession& s) {
  SessionColors& c = s.colors;
  StartColorLearning(c.learning, ReferenceHuesOf(s.settings));
  c.matching = CurrentMatching(c.learning);
  c.mode = ColorsMode::kLearning;
}

// One replacement of setting.ini; a failed one is tried again at the next capture.
void SaveColors(CaptureSession& s) {
  s.colors.mode = SaveLearnedColors(s.settings) ? ColorsMode::kReferences : ColorsMode::kNotSaved;
}

// From now on COLOR's rule on the learned hues: the list already shows them.
void FinishLearning(CaptureSession& s, SessionEffects& effects) {
  const ReferenceHues& learned = s.colors.matching.hues;
  for (int32_t i = 0; i < kHueSettingCount; ++i)
    s.settings.*kHueSettings[i].field = learned.byColor[i + 1];
  ResetPaletteCheck(s.colors.check);
  SaveColors(s);
  effects.learningSwitched = true;
}

// The matching after a change of the learned cells: when it moved, every pair recorded while
// learning is decided again by it, and hands-free recording looks again at what it last saw.
void Rematch(CaptureSession& s, const ColorMatching& matching) {
  SessionColors& c = s.colors;
  const bool moved = !SameHues(c.matching.hues, matching.hues);
  c.matching = matching;
  if (!moved) return;
  ReplaceLastPairs(s.list, RedecidedPairs(c.learning.pairs, matching.hues));
  ReclassifyLastCapture(s.autoCapture, s.captureBuffer, matching.hues, s.classes);
}

// A recorded pair's cells: evidence while learning, watched for a wrong palette otherwise.
void NoteRecordedCells(CaptureSession& s, const KeptPair& kept, SessionEffects& effects) {
  SessionColors& c = s.colors;
  if (SessionLearning(s)) {
    Rematch(s, LearnPair(c.learning, kept));
    if (AfterLearnedCapture(c.matching) == LearningStep::kFinish) FinishLearning(s, effects);
    return;
  }
  const ReferenceHues hues = ReferenceHuesOf(s.settings);
  CheckRecordedCell(c.check, kept.lower, hues);
  CheckRecordedCell(c.check, kept.upper, hues);
  if (c.mode == ColorsMode::kNotSaved) SaveColors(s);
}

// A pair recorded from the capture that shows it: its cells are learned or checked.
void RecordCapturedPair(CaptureSession& s, const ColorPair& pair, const PairHues& cellHues,
                        SessionEffects& effects) {
  AppendPair(s.list, pair);
  NoteRecordedCells(
      s, {KeptCellOf(cellHues.lower, pair.lower), KeptCellOf(cellHues.upper, pair.upper)}, effects);
  KeepHistory(s);
}

void CapturePair(CaptureSession& s, SessionEffects& effects) {
  PairHues cellHues;
  const ColorPair pair = RecognizePair(s.captureBuffer, SessionHues(s), s.classes, &s.hueView,
                                       &s.classView, &cellHues);
  RecordCapturedPair(s, pair, cellHues, effects);
}

// A pair hands-free recording records without a capture that shows it: one that waited for its
// firing, or the pair dealt again. While learning it keeps the cells of the pair last recorded
// when it is that pair again, and its vote otherwise.
void RecordHeldPair(CaptureSession& s, const ColorPair& pair) {
  const bool again = !s.list.pairs.empty() && SamePair(s.list.pairs.back(), pair);
  AppendPair(s.list, pair);
  SessionColors& c = s.colors;
  if (SessionLearning(s)) {
    const KeptCell lower = {CellSource::kVote, pair.lower, 0.0};
    const KeptCell upper = {CellSource::kVote, pair.upper, 0.0};
    const KeptPair kept =
        again && !c.learning.pairs.empty() ? c.learning.pairs.back() : KeptPair{lower, upper};
    Rematch(s, LearnPair(c.learning, kept));
  }
  KeepHistory(s);
}

// What hands-free recording gives to record, in its order. The newest may be the pair the tick's
// capture shows, recorded as a capture of it with the views painted; the others came earlier.
void RecordAutoPairs(CaptureSession& s, const std::vector<ColorPair>& pairs,
                     SessionEffects& effects) {
  if (pairs.empty()) return;
  PairHues cellHues;
  const ColorPair shown = RecognizePair(s.captureBuffer, SessionHues(s), s.classes, &s.hueView,
                                        &s.classView, &cellHues);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const bool captured = i + 1 == pairs.size() && SamePair(pairs[i], shown);
    if (captured)
      RecordCapturedPair(s, shown, cellHues, effects);
    else
      RecordHeldPair(s, pairs[i]);
  }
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

// The region's slot was made (again): whether it is ours now, and if so the selector is asked
// for its whole rectangle, since the size it sent before is not in the new slot and it sends the
// size again only when it changes.
void RegionSlotMade(CaptureSession& s, SessionEffects& effects) {
  uint32_t nextSize = 0, count = 0;
  const bool owned = MailslotQuery(s.regionMailslot, &nextSize, &count);
  s.regionLink = owned ? RegionLink::Owned : RegionLink::Missing;
  effects.requestRegion = effects.requestRegion || owned;
  UpdateTitle(s, effects);
}

// Both slots for a Glimmerdeck that has neither yet.
void MakeLinkSlots(CaptureSession& s, SessionEffects& effects) {
  MailslotClose(s.regionMailslot);
  s.regionMailslot = CreateRegionMailslot();
  MailslotClose(s.triggerMailslot);
  s.triggerMailslot = CreateTriggerMailslot();
  RegionSlotMade(s, effects);
}

void MergeEffects(SessionEffects& into, const SessionEffects& from) {
  if (!IsEmptyRect(from.repaint)) into.repaint = from.repaint;
  into.setTitle = into.setTitle || from.setTitle;
  into.startSelector = into.startSelector || from.startSelector;
  into.autoSwitched = into.autoSwitched || from.autoSwitched;
  into.learningSwitched = into.learningSwitched || from.learningSwitched;
  if (from.message != SessionMessage::None) into.message = from.message;
  if (from.postToSelector) {
    into.postToSelector = true;
    into.selectorRequest = from.selectorRequest;
  }
}

// The trigger's slot, by the region's announcements and polls: a selector streams its frame
// whether or not this run asked for it (a frame shown for an earlier Glimmerdeck), so the slot
// is emptied, and the rectangle followed, either way.
void DrainTriggerSlot(CaptureSession& s, SessionEffects& effects) {
  if (!SlotQueryDue(s.triggerWatch)) return;
  uint32_t taken = 0;
  Region trigger = s.settings.trigger;
  const bool changed = DrainTriggerMessages(s.triggerMailslot, trigger, &taken);
  NoteSlotDrained(s.triggerWatch, taken);
  if (changed) MergeEffects(effects, SessionSetTrigger(s, trigger));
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
  ResetPaletteCheck(s.colors.check);
  if (s.settings.learn) StartLearning(s);
  effects.learningSwitched = s.settings.learn;
  StartAutoCapture(s.autoCapture, s.settings.autoCapture, s.settings.interval, s.settings.settle);
  StartHistory(s.history, s.settings.history, s.settings.interval);
  StartTriggerWatch(s.trigger, s.settings.settle);
  StartSlotWatch(s.regionWatch, s.settings.interval);
  StartSlotWatch(s.triggerWatch, s.settings.interval);
  // The window is made with the bare base as its title.
  s.title = kCaptureTitleBase;
  MakeLinkSlots(s, effects);
  effects.autoSwitched = s.autoCapture.on;
  return effects;
}

SessionEffects SessionTick(CaptureSession& s, int64_t nowMs, int32_t clientWidth,
                           int32_t clientHeight) {
  SessionEffects effects;
  for (SessionHotKey& k : s.hotKeys) NoteHotKeyReleased(k);
  std::vector<ColorPair> autoPairs;
  if (SlotQueryDue(s.regionWatch)) {
    if (s.regionLink == RegionLink::Missing) {
      // On the poll: the Glimmerdeck that had the slots may have gone.
      MakeLinkSlots(s, effects);
      NoteSlotDrained(s.regionWatch, 0);
    } else {
      uint32_t taken = 0;
      bool remade = false;
      const bool moved = DrainRegionMessages(s.regionMailslot, s.settings.region, &taken, &remade);
      NoteSlotDrained(s.regionWatch, taken);
      if (moved) NoteRegionChange(s.autoCapture, autoPairs);
      if (remade) RegionSlotMade(s, effects);
    }
  }
  DrainTriggerSlot(s, effects);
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
  const ReferenceHues hues = SessionHues(s);
  bool fired = false;
  // After the box, so that a tick that saw a frame's box saw its field too.
  if (s.autoCapture.on && IsTriggerSet(s.settings.trigger)) {
    CaptureTrigger(s.triggerBuffer, s.settings.trigger, s.desktop);
    fired =
        StepTriggerWatch(s.trigger, s.triggerBuffer, TriggerCopySize(s.settings.trigger), nowMs);
  }
  StepAutoCapture(s.autoCapture, s.captureBuffer, hues, s.classes, nowMs, fired, autoPairs);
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

void SessionRegionSent(CaptureSession& s) {
  NoteSlotAnnounced(s.regionWatch);
  NoteSlotAnnounced(s.triggerWatch);
}

namespace {

void UndoLastPair(CaptureSession& s) {
  // The learned pairs are the list's last: the one undone no longer counts.
  const bool learned =
      SessionLearning(s) && !s.list.pairs.empty() && !s.colors.learning.pairs.empty();
  UndoPair(s.list);
  if (learned) {
    ForgetLastPair(s.colors.learning);
    Rematch(s, CurrentMatching(s.colors.learning));
  }
  KeepHistory(s);
}

}  // namespace

SessionEffects SessionRunCommand(CaptureSession& s, CaptureCommand command) {
  SessionEffects effects;
  switch (command) {
    case kCommandCapture: {
      std::vector<ColorPair> waiting;
      NoteManualCapture(s.autoCapture, waiting);
      RecordAutoPairs(s, waiting, effects);
      CapturePair(s, effects);
      break;
    }
    case kCommandUndo:
      UndoLastPair(s);
      break;
    case kCommandReset:
      EndHistoryList(s.history, s.list, s.settings.host, kHistoryPath);
      ResetPairs(s.list);
      NoteListReset(s.autoCapture);
      ForgetPairs(s.colors.learning);
      ResetPaletteCheck(s.colors.check);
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
      RequestSelector(s, kTriggerFrameShow, effects);
      break;
    case kCommandSwitchLearning:
      // Asked to end with fewer than two colours known, learning goes on.
      if (!SessionLearning(s))
        StartLearning(s);
      else if (AfterAskedToFinish(s.colors.matching) == LearningStep::kFinish)
        FinishLearning(s, effects);
      effects.learningSwitched = true;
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
      s.settingsNotSaved = !SaveTriggerCleared();
      pending.waiting = false;
      UpdateTitle(s, effects);
      break;
    case kTriggerFrameHide:
      pending.waiting = false;
      break;
  }
  return effects;
}

SessionEffects SessionSelectorStarted(CaptureSession& s, bool started) {
  SessionEffects effects;
  s.selectorStartFailed = !started;
  // No selector is coming to take it.
  if (!started) s.selectorRequest.waiting = false;
  UpdateTitle(s, effects);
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

SessionEffects SessionClose(CaptureSession& s) {
  SessionEffects effects;
  // A selector we hear nothing from belongs to the Glimmerdeck that reads its slot.
  effects.closeSelector = s.regionLink == RegionLink::Owned;
  return effects;
}

void SessionSelectorClosed(CaptureSession& s) { CloseHistory(s.history, kHistoryPath); }

void SessionEnding(CaptureSession& s, bool ending) {
  if (ending) CloseHistory(s.history, kHistoryPath);
}

SessionEffects SessionSetTrigger(CaptureSession& s, const Region& trigger) {
  SessionEffects effects;
  const Region next = IsTriggerSet(trigger) ? trigger : Region{0, 0, 0, 0};
  const Region& now = s.settings.trigger;
  if (!SameRegion(next, now)) {
    s.settings.trigger = next;
    StartTriggerWatch(s.trigger, s.settings.settle);
    std::vector<ColorPair> waiting;
    NoteTriggerChange(s.autoCapture, waiting);
    RecordAutoPairs(s, waiting, effects);
  }
  UpdateTitle(s, effects);
  return effects;
}

ReferenceHues SessionHues(const CaptureSession& s) {
  return SessionLearning(s) ? s.colors.matching.hues : ReferenceHuesOf(s.settings);
}

bool SessionLearning(const CaptureSession& s) { return s.colors.mode == ColorsMode::kLearning; }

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
