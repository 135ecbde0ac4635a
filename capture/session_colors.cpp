#include "capture/session_colors.h"

#include "capture/capture_session.h"
#include "capture/window_title.h"

namespace {

// One replacement of setting.ini; a failed one is tried again at the next capture.
void SaveColors(CaptureSession& s) {
  s.colors.mode = SaveLearnedColors(s.settings) ? ColorsMode::kReferences : ColorsMode::kNotSaved;
}

// From now on COLOR's rule on the learned hues: the list already shows them.
void FinishLearning(CaptureSession& s) {
  const ReferenceHues& learned = s.colors.matching.hues;
  for (int32_t i = 0; i < kHueSettingCount; ++i)
    s.settings.*kHueSettings[i].field = learned.byColor[i + 1];
  ResetPaletteCheck(s.colors.check);
  SaveColors(s);
}

// The matching after a change of the learned cells: when it moved, every pair recorded while
// learning is decided again by it, and hands-free recording looks again at what it last saw.
void Rematch(CaptureSession& s, const ColorMatching& matching) {
  SessionColors& c = s.colors;
  const bool moved = !SameHues(c.matching.hues, matching.hues);
  c.matching = matching;
  if (!moved) return;
  ReplaceLastPairs(s.list, RedecidedPairs(c.learning.pairs, matching.hues));
  ReclassifyLastCapture(s.autoCapture, s.picture.captureBuffer, matching.hues, s.classes);
}

}  // namespace

KeptPair KeptPairOf(const PairHues& cellHues, const ColorPair& pair) {
  return {KeptCellOf(cellHues.lower, pair.lower), KeptCellOf(cellHues.upper, pair.upper)};
}

void StartLearning(CaptureSession& s) {
  SessionColors& c = s.colors;
  StartColorLearning(c.learning, ReferenceHuesOf(s.settings));
  c.matching = CurrentMatching(c.learning);
  c.mode = ColorsMode::kLearning;
}

bool AskToFinishLearning(CaptureSession& s) {
  if (AfterAskedToFinish(s.colors.matching) != LearningStep::kFinish) return false;
  FinishLearning(s);
  return true;
}

bool NoteRecordedCells(CaptureSession& s, const KeptPair& kept) {
  SessionColors& c = s.colors;
  if (SessionLearning(s)) {
    Rematch(s, LearnPair(c.learning, kept));
    if (AfterLearnedCapture(c.matching) != LearningStep::kFinish) return false;
    FinishLearning(s);
    return true;
  }
  const ReferenceHues hues = ReferenceHuesOf(s.settings);
  CheckRecordedCell(c.check, kept.lower, hues);
  CheckRecordedCell(c.check, kept.upper, hues);
  if (c.mode == ColorsMode::kNotSaved) SaveColors(s);
  return false;
}

void NoteHeldPair(CaptureSession& s, const ColorPair& pair, bool again) {
  if (!SessionLearning(s)) return;
  SessionColors& c = s.colors;
  const KeptPair kept =
      again && !c.learning.pairs.empty() ? c.learning.pairs.back() : KeptPairOf(PairHues{}, pair);
  Rematch(s, LearnPair(c.learning, kept));
}

void UndoLastPair(CaptureSession& s) {
  // The learned pairs are the list's last: the one undone no longer counts.
  const bool learned =
      SessionLearning(s) && !s.list.pairs.empty() && !s.colors.learning.pairs.empty();
  UndoPair(s.list);
  if (!learned) return;
  ForgetLastPair(s.colors.learning);
  Rematch(s, CurrentMatching(s.colors.learning));
}

void NoteColorsReset(SessionColors& c) {
  ForgetPairs(c.learning);
  ResetPaletteCheck(c.check);
}

bool SaveColorsOnceMore(CaptureSession& s) {
  if (s.colors.mode != ColorsMode::kNotSaved) return true;
  SaveColors(s);
  return s.colors.mode != ColorsMode::kNotSaved;
}

std::string ColorsText(const SessionColors& c) {
  switch (c.mode) {
    case ColorsMode::kLearning:
      return LearningProgressText(c.matching);
    case ColorsMode::kNotSaved:
      return kColorsNotSavedText;
    case ColorsMode::kReferences:
      break;
  }
  return PaletteText(c.check);
}
