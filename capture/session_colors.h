#pragma once
#include <cstdint>
#include <string>

#include "capture/color_learning.h"
#include "capture/pair_recognition.h"
#include "capture/palette_check.h"

struct CaptureSession;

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

// The recorded pair's cells as learning keeps them: their mean hues where cellHues has them,
// otherwise their votes (a pair recorded without a capture that shows it has none).
KeptPair KeptPairOf(const PairHues& cellHues, const ColorPair& pair);

void StartLearning(CaptureSession& session);
// Asked to end with fewer than two colours known, learning goes on. True when it ended.
bool AskToFinishLearning(CaptureSession& session);
// A recorded pair's cells: evidence while learning, watched for a wrong palette otherwise.
// True when learning ended with them.
bool NoteRecordedCells(CaptureSession& session, const KeptPair& kept);
// A pair recorded without a capture that shows it, while learning: the cells of the pair last
// recorded when it is that pair again (again), its vote otherwise.
void NoteHeldPair(CaptureSession& session, const ColorPair& pair, bool again);
// Undoes the list's last pair; when it was learned, it no longer counts.
void UndoLastPair(CaptureSession& session);
// RESET: learning forgets its pairs and the palette check starts again.
void NoteColorsReset(SessionColors& colors);

// Learned colours setting.ini does not hold yet are tried once more, as the program closes or
// the system's session ends. False when they still could not be written.
bool SaveColorsOnceMore(CaptureSession& session);

// What the title says of the colours; empty for nothing.
std::string ColorsText(const SessionColors& colors);
