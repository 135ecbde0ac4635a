#include "capture/capture_session.h"

#include <optional>

#include "capture/pair_recognition.h"
#include "capture/simulator_link.h"
#include "capture/window_title.h"
#include "common/region_link.h"

namespace {

void UpdateTitle(CaptureSession& s, SessionEffects& effects) {
  TitleParts parts;
  parts.autoCaptureOn = s.autoCapture.on;
  parts.trigger = IsTriggerSet(s.settings.trigger);
  parts.pairCount = s.list.pairs.size();
  parts.colors = ColorsText(s.colors);
  parts.unavailable = KeyNames(s.hotKeys, HotKeyState::kUnavailable);
  parts.usedTwice = KeyNames(s.hotKeys, HotKeyState::kUsedTwice);
  parts.historyNotSaved = !HistorySaved(s.history);
  parts.historyTooBig = s.history.tooBig;
  parts.noRegionLink = s.link.regionLink == RegionLink::Missing;
  parts.selectorNotStarted = s.link.selectorStartFailed;
  parts.settingsNotSaved = s.link.settingsNotSaved;
  if (SameTitleParts(parts, s.titleParts)) return;
  s.titleParts = parts;
  const std::string title = CaptureWindowTitle(parts);
  if (title == s.title) return;
  s.title = title;
  effects.setTitle = true;
}

// Every edit of the list reaches history.txt at once; a failed write is tried again at the next.
void KeepHistory(CaptureSession& s) {
  RecordHistory(s.history, s.list, s.settings.host, HistoryStampNow(), kHistoryPath);
}

// What the capture buffer shows, with its cells' hues; the views are painted from it.
struct Recognition {
  ColorPair pair;
  PairHues cellHues;
};

// One event recognises the capture buffer at most once, when it first needs to: a recognition
// paints the views, which a tick that records nothing leaves as they were.
const Recognition& Recognized(CaptureSession& s, std::optional<Recognition>& recognition) {
  if (!recognition) {
    Recognition r;
    r.pair = RecognizePair(s.picture.captureBuffer, SessionHues(s), s.classes, &s.picture.hueView,
                           &s.picture.classView, &r.cellHues);
    NoteViewsPainted(s.picture);
    recognition = r;
  }
  return *recognition;
}

// A pair recorded from the capture that shows it: its cells are learned or checked.
void RecordCapturedPair(CaptureSession& s, const Recognition& shown, SessionEffects& effects) {
  AppendPair(s.list, shown.pair);
  TraceListed(s.trace, shown.pair, true, s.list.pairs.size());
  if (NoteRecordedCells(s, KeptPairOf(shown.cellHues, shown.pair))) effects.learningSwitched = true;
  KeepHistory(s);
}

// A pair hands-free recording records without a capture that shows it: one that waited for its
// firing, or the pair dealt again.
void RecordHeldPair(CaptureSession& s, const ColorPair& pair) {
  const bool again = !s.list.pairs.empty() && SamePair(s.list.pairs.back(), pair);
  AppendPair(s.list, pair);
  TraceListed(s.trace, pair, false, s.list.pairs.size());
  NoteHeldPair(s, pair, again);
  KeepHistory(s);
}

// What hands-free recording gives to record, in its order. The newest may be the pair the
// capture shows, recorded as a capture of it with the views painted; the others came earlier.
void RecordAutoPairs(CaptureSession& s, const std::vector<ColorPair>& pairs,
                     std::optional<Recognition>& recognition, SessionEffects& effects) {
  if (pairs.empty()) return;
  const Recognition& shown = Recognized(s, recognition);
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i + 1 == pairs.size() && SamePair(pairs[i], shown.pair))
      RecordCapturedPair(s, shown, effects);
    else
      RecordHeldPair(s, pairs[i]);
  }
}

// A new trigger rectangle; the same one again changes nothing.
void SetTrigger(CaptureSession& s, const Region& trigger, std::optional<Recognition>& recognition,
                SessionEffects& effects) {
  const Region next = IsTriggerSet(trigger) ? trigger : Region{0, 0, 0, 0};
  if (SameRegion(next, s.settings.trigger)) return;
  s.settings.trigger = next;
  TraceRegion(s.trace, "trigger rectangle", next);
  StartTriggerWatch(s.trigger, s.settings.settle);
  std::vector<ColorPair> waiting;
  NoteTriggerChange(s.autoCapture, waiting);
  RecordAutoPairs(s, waiting, recognition, effects);
}

// The slots' news, before the screen copy: what hands-free recording gives for a moved region
// waits in autoPairs for the tick's own.
void FollowLink(CaptureSession& s, std::vector<ColorPair>& autoPairs, SessionEffects& effects) {
  const LinkNews news = ReadLinkSlots(s.link, s.settings.region, s.settings.trigger);
  if (news.regionMoved) {
    TraceRegion(s.trace, "region", s.settings.region);
    NoteRegionChange(s.autoCapture, autoPairs);
  }
  if (news.trigger) {
    // Recognised from what the last tick copied, as hands-free recording last saw it.
    std::optional<Recognition> last;
    SetTrigger(s, *news.trigger, last, effects);
  }
  StepSelectorRequest(s.link);
}

// The screen copy and what hands-free recording makes of it. After the box, so that a tick that
// saw a frame's box saw its field too.
void WatchScreen(CaptureSession& s, int64_t nowMs, std::vector<ColorPair>& autoPairs,
                 SessionEffects& effects) {
  CaptureRegion(s.picture.captureBuffer, s.settings.region, s.desktop);
  const bool changed = NoteCaptured(s.picture);
  const ReferenceHues hues = SessionHues(s);
  bool fired = false;
  if (s.autoCapture.on && IsTriggerSet(s.settings.trigger)) {
    CaptureTrigger(s.triggerBuffer, s.settings.trigger, s.desktop);
    fired =
        StepTriggerWatch(s.trigger, s.triggerBuffer, TriggerCopySize(s.settings.trigger), nowMs);
    if (fired) TraceFiring(s.trace, s.trigger.cellPermille);
  }
  StepAutoCapture(s.autoCapture, s.picture.captureBuffer, changed, hues, s.classes, nowMs, fired,
                  autoPairs);
  std::optional<Recognition> recognition;
  RecordAutoPairs(s, autoPairs, recognition, effects);
}

}  // namespace

SessionEffects StartSession(CaptureSession& s, NativeWindow window, NativeWindow desktop) {
  SessionEffects effects;
  s.window = window;
  s.desktop = desktop;
  LoadSettings(s.settings, SettingsReader::CaptureTool);
  CreatePicture(s.picture, window, desktop);
  CreateImageBuffer(s.triggerBuffer, kTriggerBufferWidth, kTriggerBufferHeight, desktop);
  // Often taken already (overlays); the title says so, and the button still captures.
  s.hotKeys = RegisterSessionKeys(s.settings, window);
  ResetPaletteCheck(s.colors.check);
  if (s.settings.learn) StartLearning(s);
  effects.learningSwitched = s.settings.learn;
  StartAutoCapture(s.autoCapture, s.settings.autoCapture, s.settings.interval, s.settings.settle);
  StartSessionTrace(s.trace, s.settings.trace, s.autoCapture.rhythm);
  StartHistory(s.history, s.settings.history, s.settings.interval);
  StartTriggerWatch(s.trigger, s.settings.settle);
  OpenLink(s.link, s.settings.interval, window);
  // The window is made with the bare base as its title, what parts with nothing to say make.
  s.titleParts = TitleParts();
  s.title = kCaptureTitleBase;
  UpdateTitle(s, effects);
  effects.autoSwitched = s.autoCapture.on;
  return effects;
}

SessionEffects SessionTick(CaptureSession& s, int64_t nowMs, int32_t clientWidth,
                           int32_t clientHeight) {
  SessionEffects effects;
  TraceTick(s.trace.trace, nowMs);
  NoteKeysReleased(s.hotKeys);
  std::vector<ColorPair> autoPairs;
  FollowLink(s, autoPairs, effects);
  WatchScreen(s, nowMs, autoPairs, effects);
  // A write put off by another program's (or a failed one) is tried again on every tick.
  HistoryTick(s.history, kHistoryPath);
  WatchSelectorStart(s.link, nowMs);
  UpdateTitle(s, effects);
  effects.repaint = PictureRepaint(s.picture, s.list, clientWidth, clientHeight);
  FlushSessionTrace(s.trace);
  return effects;
}

void SessionRegionSent(CaptureSession& s) { NoteLinkAnnounced(s.link); }

namespace {

void Capture(CaptureSession& s, SessionEffects& effects) {
  std::optional<Recognition> recognition;
  std::vector<ColorPair> waiting;
  NoteManualCapture(s.autoCapture, waiting);
  RecordAutoPairs(s, waiting, recognition, effects);
  RecordCapturedPair(s, Recognized(s, recognition), effects);
}

void Reset(CaptureSession& s) {
  EndHistoryList(s.history, s.list, s.settings.host, kHistoryPath);
  ResetPairs(s.list);
  NoteListReset(s.autoCapture);
  NoteColorsReset(s.colors);
}

void SwitchAuto(CaptureSession& s, SessionEffects& effects) {
  std::vector<ColorPair> found;
  SwitchAutoCapture(s.autoCapture, !s.autoCapture.on, found);
  std::optional<Recognition> recognition;
  RecordAutoPairs(s, found, recognition, effects);
  DisarmTriggerWatch(s.trigger);
  effects.autoSwitched = true;
}

void SwitchLearning(CaptureSession& s, SessionEffects& effects) {
  if (!SessionLearning(s))
    StartLearning(s);
  else
    AskToFinishLearning(s);
  effects.learningSwitched = true;
}

void ClearTrigger(CaptureSession& s, SessionEffects& effects) {
  // Off here at once, whether or not a selector is there to hear it.
  std::optional<Recognition> recognition;
  SetTrigger(s, {s.settings.trigger.x, s.settings.trigger.y, 0, 0}, recognition, effects);
  RequestSelector(s.link, kTriggerFrameClear, s.settings.interval);
}

// A copy that failed says so: a confirmation would leave the player pasting old text.
SessionMessage CopyAddress(const CaptureSession& s) {
  return CopySimulatorAddress(s.window, s.list, s.settings.host) ? SessionMessage::AddressCopied
                                                                 : SessionMessage::AddressNotCopied;
}

void Undo(CaptureSession& s) {
  UndoLastPair(s);
  KeepHistory(s);
}

void Run(CaptureSession& s, CaptureCommand command, SessionEffects& effects) {
  switch (command) {
    case kCommandCapture:
      return Capture(s, effects);
    case kCommandUndo:
      return Undo(s);
    case kCommandReset:
      return Reset(s);
    case kCommandCopyAddress:
      effects.message = CopyAddress(s);
      return;
    case kCommandSelectRegion:
      return StartSelectorProgram(s.link);
    case kCommandSwitchAuto:
      return SwitchAuto(s, effects);
    case kCommandSetTrigger:
      return RequestSelector(s.link, kTriggerFrameShow, s.settings.interval);
    case kCommandSwitchLearning:
      return SwitchLearning(s, effects);
    case kCommandClearTrigger:
      return ClearTrigger(s, effects);
  }
}

}  // namespace

SessionEffects SessionRunCommand(CaptureSession& s, CaptureCommand command) {
  SessionEffects effects;
  TraceCommand(s.trace, command);
  Run(s, command, effects);
  UpdateTitle(s, effects);
  return effects;
}

SessionEffects SessionHotKeyPressed(CaptureSession& s, int32_t id) {
  const std::optional<CaptureCommand> command = KeyPressed(s.hotKeys, id);
  if (!command) return SessionEffects();
  return SessionRunCommand(s, *command);
}

ClientRect SessionPaint(CaptureSession& s, int32_t clientWidth, int32_t clientHeight,
                        const ClientRect& update) {
  return PaintPicture(s.picture, s.list, clientWidth, clientHeight, update);
}

namespace {

// The last try of what is not on disk yet; what still is not is lost with the process.
std::vector<SessionMessage> WriteWhatIsLeft(CaptureSession& s) {
  std::vector<SessionMessage> lost;
  if (!CloseHistory(s.history, kHistoryPath)) lost.push_back(SessionMessage::HistoryNotSaved);
  if (!SaveColorsOnceMore(s)) lost.push_back(SessionMessage::ColorsNotSaved);
  FlushSessionTrace(s.trace);
  return lost;
}

}  // namespace

std::vector<SessionMessage> SessionClose(CaptureSession& s) {
  // The selector sends its last rectangle and saves as it closes, before the last write.
  CloseSelectorWithUs(s.link);
  return WriteWhatIsLeft(s);
}

void SessionEnding(CaptureSession& s, bool ending) {
  if (ending) WriteWhatIsLeft(s);
}

SessionEffects SessionSetTrigger(CaptureSession& s, const Region& trigger) {
  SessionEffects effects;
  std::optional<Recognition> recognition;
  SetTrigger(s, trigger, recognition, effects);
  UpdateTitle(s, effects);
  return effects;
}

ReferenceHues SessionHues(const CaptureSession& s) {
  return SessionLearning(s) ? s.colors.matching.hues : ReferenceHuesOf(s.settings);
}

bool SessionLearning(const CaptureSession& s) { return s.colors.mode == ColorsMode::kLearning; }

std::string SessionCaptureCaption(const CaptureSession& s, Language language) {
  // The capture key names the button whether it was registered or not.
  return CaptureButtonCaption(CaptureKey(s.hotKeys), language);
}

void EndSession(CaptureSession& s) {
  UnregisterSessionKeys(s.hotKeys, s.window);
  CloseLinkSlots(s.link);
  FreePicture(s.picture);
  FreeImageBuffer(s.triggerBuffer);
}
