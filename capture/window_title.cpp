#include "capture/window_title.h"

std::string CaptureWindowTitle(bool autoCaptureOn, size_t pairCount,
                               const std::vector<std::string>& unavailableKeys) {
  std::string title = "Glimmerdeck";
  if (autoCaptureOn) title += " - auto - " + std::to_string(pairCount);
  if (unavailableKeys.empty()) return title;
  title += " - ";
  for (size_t i = 0; i < unavailableKeys.size(); ++i) {
    if (i > 0) title += ", ";
    title += unavailableKeys[i];
  }
  return title + " unavailable";
}
