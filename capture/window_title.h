#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The capture window's title: "Glimmerdeck"; while auto-capture is on, the word "auto" and the
// number of pairs in the list; then the hot keys that could not be registered, by name:
// "Glimmerdeck - auto - 37 - ALT+F1, ALT+F3 unavailable". With auto-capture off the title is
// what it was before hands-free recording existed: it names the capture key alone.
// captureKey is empty when the capture key was registered; otherKeys are the undo and
// auto-capture keys that were not. Last, while a list is not on disk after a retry:
// "Glimmerdeck - history not saved"; or, when the history file is above its size limit and no
// longer written, "Glimmerdeck - history.txt too big" instead.
std::string CaptureWindowTitle(bool autoCaptureOn, size_t pairCount, const std::string& captureKey,
                               const std::vector<std::string>& otherKeys, bool historyNotSaved,
                               bool historyTooBig = false);
