#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The capture window's title: "Glimmerdeck"; while auto-capture is on, the word "auto" and the
// number of pairs in the list; then the hot keys that could not be registered, by name:
// "Glimmerdeck - auto - 37 - ALT+F1, ALT+F3 unavailable".
std::string CaptureWindowTitle(bool autoCaptureOn, size_t pairCount,
                               const std::vector<std::string>& unavailableKeys);
