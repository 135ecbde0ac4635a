#include "selector/selector_session.h"

#include "common/region_link.h"

namespace {

// The trigger frame's inner area into the record while it shows.
void MeasureTrigger(SelectorSession& s, const WindowMeasurement* triggerFrame) {
  if (s.trigger.shown && triggerFrame) s.settings.trigger = TriggerInnerArea(*triggerFrame);
}

void StreamTrigger(SelectorSession& s, const WindowMeasurement* triggerFrame) {
  if (!s.trigger.shown) return;
  MeasureTrigger(s, triggerFrame);
  SendTriggerMessage(s.settings.trigger);
}

// The capture tool hears of a message only once it is in the slot; one announcement stands for
// both slots, which it reads on the same tick. Without a window told, its poll finds it.
void Announce(const SelectorSession& s, SelectorEffects& effects) {
  effects.announce = s.captureWindow ? Announcement::ToKnownWindow : Announcement::None;
  effects.announceTo = s.captureWindow;
}

SelectorEffects SendAndAnnounceRegion(SelectorSession& s, int32_t flag) {
  SelectorEffects effects;
  if (SendRegionMessage(s.settings.region, flag)) Announce(s, effects);
  return effects;
}

// Flag 1 whatever the size did, so the capture tool then holds the rectangle in full.
SelectorEffects SendWholeRectangle(SelectorSession& s, const WindowMeasurement& window) {
  ApplyWindowMeasurement(s.settings, window);
  return SendAndAnnounceRegion(s, 1);
}

SelectorStart LoadAndRun(SelectorSession& s) {
  LoadSettings(s.settings, SettingsReader::Selector);
  s.trigger.named = LoadTriggerSection(s.settings.trigger);
  return SelectorStart::Run;
}

// The close's one path, also taken when the session ends: the last rectangle, the trigger once
// more, the save, and the end a close takes after it.
SelectorEffects SendLastAndSave(SelectorSession& s, const WindowMeasurement& window,
                                const WindowMeasurement* triggerFrame) {
  SelectorEffects effects = SendWholeRectangle(s, window);
  StreamTrigger(s, triggerFrame);
  const bool saved = SaveSelectorSettings(s.settings, s.trigger.save);
  effects.end = saved ? SelectorEnd::Quit : SelectorEnd::QuitThenTellNotSaved;
  return effects;
}

}  // namespace

SelectorStart StartSelectorSession(SelectorSession& s, SelectorMutex mutex) {
  switch (mutex) {
    case SelectorMutex::Taken:
      return LoadAndRun(s);
    case SelectorMutex::HeldByAnother:
      return SelectorStart::AnotherRuns;
    case SelectorMutex::Unavailable:
      break;
  }
  return SelectorStart::LookForAnother;
}

SelectorStart SelectorLookedForAnother(SelectorSession& s, bool anotherWindowShows) {
  return anotherWindowShows ? SelectorStart::AnotherRuns : LoadAndRun(s);
}

bool SelectorShowsTrigger(const SelectorSession& s) { return s.trigger.shown; }

SelectorEffects SelectorTick(SelectorSession& s, const WindowMeasurement& window,
                             const WindowMeasurement* triggerFrame) {
  // Minimised, the window marks nothing: the capture tool keeps the last rectangle shown.
  if (window.show != WindowShow::Shown) return SelectorEffects();
  const bool sizeChanged = ApplyWindowMeasurement(s.settings, window);
  const SelectorEffects effects = SendAndAnnounceRegion(s, sizeChanged ? 1 : 0);
  StreamTrigger(s, triggerFrame);
  return effects;
}

void SelectorAnnounced(SelectorSession& s, bool posted) {
  if (!posted) s.captureWindow = nullptr;
}

SelectorEffects SelectorRegionRequested(SelectorSession& s, const WindowMeasurement& window,
                                        NativeWindow from) {
  if (from) s.captureWindow = from;
  return SendWholeRectangle(s, window);
}

SelectorEffects SelectorTriggerRequest(SelectorSession& s, int32_t request,
                                       const WindowMeasurement* triggerFrame) {
  // As the player left it, before a hide keeps it or a clear drops it.
  MeasureTrigger(s, triggerFrame);
  const TriggerFrameSteps steps = HandleTriggerRequest(s.trigger, s.settings.trigger, request);
  SelectorEffects effects;
  effects.placeTrigger = steps.place;
  if (steps.place) effects.triggerInner = TriggerFramePlacement(s.settings);
  effects.triggerVisibility = steps.visibility;
  // Announced like the stream, so that the capture tool need not read the slot on every tick.
  if (steps.sendCleared && SendTriggerMessage(s.settings.trigger)) Announce(s, effects);
  return effects;
}

void SelectorTriggerFrameGone(SelectorSession& s, const WindowMeasurement* triggerFrame) {
  MeasureTrigger(s, triggerFrame);
}

SelectorEffects SelectorClose(SelectorSession& s, const WindowMeasurement& window,
                              const WindowMeasurement* triggerFrame) {
  return SendLastAndSave(s, window, triggerFrame);
}

SelectorEffects SelectorSessionEnds(SelectorSession& s, bool ending,
                                    const WindowMeasurement& window,
                                    const WindowMeasurement* triggerFrame) {
  if (!ending) return SelectorEffects();
  SelectorEffects effects = SendLastAndSave(s, window, triggerFrame);
  // The system ends the program, and tells no one of a failed save.
  effects.end = SelectorEnd::RunOn;
  return effects;
}
