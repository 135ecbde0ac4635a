#include "capture/window_title.h"

std::string CaptureWindowTitle(bool autoCaptureOn, size_t pairCount, const std::string& captureKey,
                               const std::vector<std::string>& otherKeys, bool historyNotSaved,
                               bool historyTooBig) {
  std::string title = "Glimmerdeck";
  if (autoCaptureOn) title += " - auto - " + std::to_string(pairCount);
  std::vector<std::string> named;
  if (!captureKey.empty()) named.push_back(captureKey);
  if (autoCaptureOn) named.insert(named.end(), otherKeys.begin(), otherKeys.end());
  if (!named.empty()) {
    title += " - ";
    for (size_t i = 0; i < named.size(); ++i) {
      if (i > 0) title += ", ";
      title += named[i];
    }
    title += " unavailable";
  }
  if (historyTooBig)
    title += " - history.txt too big";
  else if (historyNotSaved)
    title += " - history not saved";
  return title;
}
