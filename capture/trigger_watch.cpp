#include "capture/trigger_watch.h"

#include <climits>
#include <cstring>

#include "capture/pair_recognition.h"
#include "platform/surface.h"

namespace {

// Row y of the copy as the buffer's memory holds it. Rows lie bottom-up (CreateSurface), so the
// copy in the top left corner starts each of the last rows.
const uint32_t* CopyRow(const ImageBuffer& buffer, int32_t y) {
  return static_cast<const uint32_t*>(buffer.bits) +
         static_cast<size_t>(buffer.height - 1 - y) * static_cast<size_t>(buffer.width);
}

// Whether the copy differs from kept, which then holds it: a still field costs a compare of its
// rows as they are, a fraction of converting each pixel on every tick.
bool KeepChangedCopy(const ImageBuffer& buffer, const TriggerCopy& copy,
                     std::vector<uint32_t>& kept) {
  const size_t width = static_cast<size_t>(copy.width);
  const size_t rowBytes = width * sizeof(uint32_t);
  bool same = kept.size() == width * static_cast<size_t>(copy.height);
  for (int32_t y = 0; same && y < copy.height; ++y)
    same = std::memcmp(CopyRow(buffer, y), &kept[static_cast<size_t>(y) * width], rowBytes) == 0;
  if (same) return false;
  kept.resize(width * static_cast<size_t>(copy.height));
  for (int32_t y = 0; y < copy.height; ++y)
    std::memcpy(&kept[static_cast<size_t>(y) * width], CopyRow(buffer, y), rowBytes);
  return true;
}

// Whether the copy shows cells entering: occupied after it showed none long enough.
bool Entered(TriggerWatch& w) {
  if (w.cellPermille < kTriggerNonePermille) {
    w.noneCaptures = w.noneCaptures < INT_MAX ? w.noneCaptures + 1 : w.noneCaptures;
    if (w.noneCaptures >= kTriggerLeastNoneCaptures) w.armed = true;
    return false;
  }
  w.noneCaptures = 0;
  if (w.cellPermille < kTriggerOccupiedPermille || !w.armed) return false;
  w.armed = false;
  return true;
}

// Whether SETTLE has passed since the first capture after the rectangle was placed.
bool Settle(TriggerWatch& w, int64_t nowMs) {
  if (w.settle == TriggerSettle::Placed) {
    w.settle = TriggerSettle::Settling;
    w.settlingFrom = nowMs;
  }
  if (w.settle == TriggerSettle::Settling && nowMs - w.settlingFrom >= w.settleMs)
    w.settle = TriggerSettle::Settled;
  return w.settle == TriggerSettle::Settled;
}

}  // namespace

Region TriggerBand(const Region& trigger) {
  if (!IsTriggerSet(trigger)) return {trigger.x, trigger.y, 0, 0};
  const int32_t margin = trigger.h / 4;
  return {trigger.x, trigger.y + margin, trigger.w, trigger.h - 2 * margin};
}

TriggerCopy TriggerCopySize(const Region& trigger) {
  const Region band = TriggerBand(trigger);
  TriggerCopy copy = {0, 0};
  if (!IsTriggerSet(band)) return copy;
  copy.width = band.w < kTriggerBufferWidth ? band.w : kTriggerBufferWidth;
  copy.height = band.h < kTriggerBufferHeight ? band.h : kTriggerBufferHeight;
  return copy;
}

void CaptureTrigger(ImageBuffer& buffer, const Region& trigger, NativeWindow desktop) {
  const TriggerCopy copy = TriggerCopySize(trigger);
  if (copy.width <= 0 || copy.height <= 0) return;
  const Region band = TriggerBand(trigger);
  SurfaceCopyFromScreen(buffer.dc, copy.width, copy.height, desktop, band.x, band.y, band.w,
                        band.h);
}

int32_t VividPermille(const ImageBuffer& buffer, const TriggerCopy& copy, const ReferenceHues& hues,
                      ClassCache& cache) {
  if (copy.width <= 0 || copy.height <= 0) return 0;
  const AreaVote vote = CountArea(buffer, 0, 0, copy.width, copy.height, hues, cache, nullptr);
  int64_t vivid = 0;
  for (int32_t id = 1; id <= 5; ++id) vivid += vote.vividByClass[id];
  return vote.pixels > 0 ? static_cast<int32_t>(vivid * 1000 / vote.pixels) : 0;
}

void StartTriggerWatch(TriggerWatch& watch, int32_t settleMs) {
  watch = TriggerWatch();
  watch.settleMs = settleMs;
}

void DisarmTriggerWatch(TriggerWatch& watch) {
  watch.armed = false;
  watch.noneCaptures = 0;
}

bool StepTriggerWatch(TriggerWatch& w, const ImageBuffer& buffer, const TriggerCopy& copy,
                      int64_t nowMs) {
  if (!buffer.bits || copy.width <= 0 || copy.height <= 0 || copy.width > buffer.width ||
      copy.height > buffer.height)
    return false;
  // Only a changed copy is read and counted again; the first always is, since nothing is kept yet.
  SurfaceFinishDrawing(buffer.dc);
  if (KeepChangedCopy(buffer, copy, w.previous)) {
    w.picture.resize(static_cast<size_t>(copy.width) * static_cast<size_t>(copy.height));
    SurfaceReadPixels(buffer.dc, 0, 0, copy.width, copy.height, w.picture.data());
    w.cellPermille = CellPermille(w.ground, w.picture, kTriggerNonePermille);
    w.restingSince = nowMs;
  } else if (w.restingSince && nowMs - *w.restingSince >= kGroundRestMs) {
    if (TakeRestingPicture(w.ground, w.picture)) w.cellPermille = 0;
    w.restingSince.reset();
  }
  const bool fired = Entered(w);
  // Cells that came while the rectangle was being placed are no entry; it must show none first.
  return Settle(w, nowMs) && fired;
}
