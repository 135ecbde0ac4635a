#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What the capture window's title says, in this order:
// "Glimmerdeck[ - auto - N[ - trigger]][ - colours ...][ - K, L unavailable][ - K used twice]
// [ - history not saved | - history.txt too big][ - no region link][ - selector not started]
// [ - settings not saved]".
struct TitleParts {
  bool autoCaptureOn = false;  // hands-free recording on: "auto" and the number of pairs
  size_t pairCount = 0;
  bool trigger = false;  // a trigger rectangle is watched (only while on)
  // What the colours say, whether or not recording is on: "colours K/5" while they are learned,
  // "colours not saved" or "colours uncertain"; empty for nothing.
  std::string colors;
  std::vector<std::string> unavailable;  // hot keys another program holds, by name
  std::vector<std::string> usedTwice;    // hot keys a setting refused: an earlier one names them
  bool historyNotSaved = false;          // a list has not reached history.txt
  bool historyTooBig = false;            // history.txt is too big to be written any more
  bool noRegionLink = false;  // the region's slot could not be made: another Glimmerdeck has it
  bool selectorNotStarted = false;  // the last start of the selector failed
  bool settingsNotSaved = false;    // the last write of our own to setting.ini failed
};

std::string CaptureWindowTitle(const TitleParts& parts);
// Whether both say the same title: a tick compares its parts, not the title they make.
bool SameTitleParts(const TitleParts& a, const TitleParts& b);

// TitleParts::colors once learning has ended and setting.ini does not hold its hues yet.
const char* const kColorsNotSavedText = "colours not saved";
