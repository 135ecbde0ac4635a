/*
 * Builds the capture window's title from its parts and tells whether two sets of parts give the
 * same title. CaptureWindowTitle starts from the base name and appends each present part in a
 * fixed order; SameTitleParts compares every field the title reads.
 */
#include "capture/window_title.h"

#include "common/program_ids.h"

namespace {

// Puts ", " between names but not before the first, so an empty list gives an empty string and
// {"F5", "F6"} gives "F5, F6".
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
  return text;
}

}  // namespace

std::string CaptureWindowTitle(const TitleParts& parts) {
  std::string title = kCaptureTitleBase;
  if (parts.autoCaptureOn) {
    title += " - auto - " + std::to_string(parts.pairCount);
    // Read only inside the auto branch, so a watched rectangle adds nothing while recording is
    // off.
    if (parts.trigger) title += " - trigger";
  }
  if (!parts.colors.empty()) title += " - " + parts.colors;
  if (!parts.unavailable.empty()) title += " - " + Joined(parts.unavailable) + " unavailable";
  if (!parts.usedTwice.empty()) title += " - " + Joined(parts.usedTwice) + " used twice";
  // Too big says why nothing is saved, so it stands in for not saved.
  if (parts.historyTooBig)
    title += " - history.txt too big";
  else if (parts.historyNotSaved)
    title += " - history not saved";
  if (parts.noRegionLink) title += " - no region link";
  if (parts.selectorNotStarted) title += " - selector not started";
  if (parts.settingsNotSaved) title += " - settings not saved";
  return title;
}

bool SameTitleParts(const TitleParts& a, const TitleParts& b) {
  // A field that CaptureWindowTitle starts to read must be compared here too. Otherwise a change
  // to that field alone would count as the same title.
  return a.autoCaptureOn == b.autoCaptureOn && a.pairCount == b.pairCount &&
         a.trigger == b.trigger && a.colors == b.colors && a.unavailable == b.unavailable &&
         a.usedTwice == b.usedTwice && a.historyNotSaved == b.historyNotSaved &&
         a.historyTooBig == b.historyTooBig && a.noRegionLink == b.noRegionLink &&
         a.selectorNotStarted == b.selectorNotStarted && a.settingsNotSaved == b.settingsNotSaved;
}
