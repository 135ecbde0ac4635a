#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "capture/color_model.h"
#include "capture/image_buffer.h"
#include "capture/pair_recognition.h"
#include "capture/trigger_ground.h"
#include "common/settings.h"

// The trigger rectangle: the rows of the field where each new pair enters. Some games show the
// following pair in their box in the very frame the current one enters the field, so two equal
// pairs in a row leave the box unchanged; the entry still shows here. The watch fires each time
// cells (pixels with a hue the field's ground does not show there, trigger_ground.h) come to fill
// kTriggerOccupiedPermille of the rectangle's band (the middle half of its rows) after it showed
// fewer than kTriggerNonePermille for kTriggerLeastNoneCaptures captures. A pair moving or turning
// inside it, or a stack that reaches it and stays, keeps it occupied and fires nothing; grey and
// dull cells have no hue. Hands-free recording pairs the firings with the box's changes.

// Whether firings count yet: until SETTLE after the rectangle was set or moved, they do not.
enum class TriggerSettle : uint8_t {
  Placed,    // no capture since
  Settling,  // since the capture at settlingFrom
  Settled,
};

struct TriggerWatch {
  int32_t settleMs = 0;  // SETTLE
  TriggerSettle settle = TriggerSettle::Placed;
  int64_t settlingFrom = 0;  // when the first capture after it was placed was made
  bool armed = false;        // showed none since it last fired
  int32_t noneCaptures = 0;  // the current run of captures showing none
  // The last copy's rows as the buffer's memory holds them; empty before the first.
  std::vector<uint32_t> previous;
  std::vector<ColorValue> picture;  // the last copy's pixels, read once it changed
  TriggerGround ground;
  int32_t cellPermille = 0;  // of the last copy: cells over the ground
  // When the last copy came, until its rest has been judged (kGroundRestMs).
  std::optional<int64_t> restingSince;
};

// What is copied of the rectangle: the middle half of its rows, its whole width. A screen
// copy costs what it reads, and a cell in either row of the entry rows lies half in that band,
// so a pair entering, moving or turning there shows in it, and one falling through keeps it
// occupied until it has left. Copied one to one up to this size, scaled down beyond it.
const int32_t kTriggerBufferWidth = 512;
const int32_t kTriggerBufferHeight = 128;
// Shares of the band's pixels that are cells, in thousandths. A quarter of one cell in the band of
// a 6 x 2 rectangle of shaded balls is about 1.5 %; sparkles, dust and a grid line stay far below
// half a percent.
const int32_t kTriggerOccupiedPermille = 15;
const int32_t kTriggerNonePermille = 5;
// None for one capture is a blink of a clearing cell, not a new pair coming.
const int32_t kTriggerLeastNoneCaptures = 2;

// The screen rows of the rectangle that are copied: its band (empty when it is not set).
Region TriggerBand(const Region& trigger);

// The part of the trigger buffer the band is copied into, in its top left corner: never
// enlarged, at most the buffer.
struct TriggerCopy {
  int32_t width;
  int32_t height;
};
TriggerCopy TriggerCopySize(const Region& trigger);

// Copies the band of the trigger rectangle into the corner TriggerCopySize gives.
void CaptureTrigger(ImageBuffer& buffer, const Region& trigger, NativeWindow desktop);

// The vivid pixels (as pair recognition counts them) per thousand of the copy's pixels, the
// ground's among them.
int32_t VividPermille(const ImageBuffer& buffer, const TriggerCopy& copy, const ReferenceHues& hues,
                      ClassCache& cache);

// When a rectangle is set or moved (at start too): nothing fires until it has been unchanged
// for SETTLE, and only after it showed none.
void StartTriggerWatch(TriggerWatch& watch, int32_t settleMs);
// When hands-free recording is switched on: whatever the rectangle showed meanwhile is
// unknown, so it must show none before it fires again.
void DisarmTriggerWatch(TriggerWatch& watch);

// One tick, right after CaptureTrigger; true when new cells have entered the rectangle. nowMs:
// when the copy was made, in milliseconds of a steady clock.
bool StepTriggerWatch(TriggerWatch& watch, const ImageBuffer& buffer, const TriggerCopy& copy,
                      int64_t nowMs);
