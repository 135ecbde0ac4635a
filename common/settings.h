#pragma once
#include <cstdint>
#include <string>

#include "common/program_ids.h"
#include "common/texts.h"

struct Region {
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
};

// A program's configuration, read once at start from ./setting.ini. Each window file keeps its
// program's record and hands it to the logic.
struct Settings {
  Region region;
  Region window;
  // TRIGGER: where new pairs enter the field, watched beside the box while hands-free
  // recording is on; off while W or H is 0 or less (IsTriggerSet).
  Region trigger;
  int32_t hueRed;
  int32_t hueGreen;
  int32_t hueBlue;
  int32_t hueYellow;
  int32_t huePurple;
  // Capture tool only; of SETTING the selector reads LANGUAGE alone and leaves these at their
  // defaults.
  int32_t interval;     // capture period in milliseconds, at least kLeastInterval
  std::string host;     // the simulator's host, checked by IsPlainHostName
  std::string hotKey;   // as written; the capture session parses it, falling back to kDefaultHotKey
  bool history;         // HISTORY: keep every list in history.txt
  bool autoCapture;     // AUTO: hands-free recording on at start
  std::string autoKey;  // AUTOKEY as written, switches hands-free recording; empty for none
  std::string undoKey;  // UNDOKEY as written, does what the undo button does; empty for none
  // Whether the file names a combination (a non-empty value) for UNDOKEY and AUTOKEY: such a key
  // is wanted even without AUTO=1.
  bool undoKeyWritten;
  bool autoKeyWritten;
  int32_t settle;  // SETTLE: milliseconds a new pair must hold still, at least 0
  bool learn;      // LEARN: learn the game's colours from the start
  bool trace;      // TRACE: write what hands-free recording decides to trace.txt
  // LANGUAGE: "en" for the English texts, anything else the Japanese ones. Both programs read it.
  Language language;
};

// Whether a rectangle names any pixels: a TRIGGER with W or H 0 or less is off.
inline bool IsTriggerSet(const Region& r) { return r.w > 0 && r.h > 0; }

enum class SettingsReader { CaptureTool, Selector };

extern const char* const kSettingsPath;    // "./setting.ini"
extern const char* const kDefaultHost;     // "simulator.example"
extern const char* const kDefaultHotKey;   // "ALT+F1"
extern const char* const kDefaultAutoKey;  // "ALT+F3"
extern const char* const kDefaultUndoKey;  // "ALT+F2"
// LANGUAGE's value for the English texts.
extern const char* const kEnglishLanguageValue;  // "en"
const bool kDefaultAutoCapture = false;
const bool kDefaultHistory = true;
const bool kDefaultLearn = false;
const bool kDefaultTrace = false;
// Longer than a still frame of a slide (a game animating at 30 frames a second holds each for
// 33 ms), far shorter than a pair stays on display.
const int32_t kDefaultSettle = 120;
const int32_t kDefaultInterval = 24;
// The reference hues of a file that names none, in degrees.
const int32_t kDefaultHueRed = 0;
const int32_t kDefaultHueGreen = 144;
const int32_t kDefaultHueBlue = 216;
const int32_t kDefaultHueYellow = 72;
const int32_t kDefaultHuePurple = 288;
// A shorter period would copy the screen faster than it is drawn.
const int32_t kLeastInterval = 16;

// The rectangles' keys, one row each, in the order the selector's save writes them: REGION X, Y,
// W, H, then WINDOW and TRIGGER the same way. Read and written by this one table. A value read
// is taken into the range the region link carries (kLeastRectangleValue to
// kGreatestRectangleValue), so that no sum or difference of two sides can overflow.
struct RectangleSetting {
  const char* section;
  const char* key;
  Region Settings::*rectangle;
  int32_t Region::*side;
  int32_t defaultValue;
};
const int32_t kRectangleSettingCount = 12;
const int32_t kLeastRectangleValue = INT16_MIN;
const int32_t kGreatestRectangleValue = INT16_MAX;
extern const RectangleSetting kRectangleSettings[kRectangleSettingCount];

// The reference hues' COLOR keys, row i for the colour numbered i + 1 (red 1, green 2, blue 3,
// yellow 4, purple 5, as the pair codes number them): the one place a colour finds its field.
struct HueSetting {
  const char* key;
  int32_t Settings::*field;
  int32_t defaultValue;
};
const int32_t kHueSettingCount = 5;
extern const HueSetting kHueSettings[kHueSettingCount];

// The hot keys, one row each, in the order they are registered and named in the title: the
// SETTING key that names the combination, its default, whether an empty value asks for no key
// (the capture key always has one), the id it is registered under and the command it gives.
struct HotKeySetting {
  const char* key;
  const char* defaultValue;
  std::string Settings::*field;
  bool Settings::*written;  // null for the capture key, which is always wanted
  bool mayBeEmpty;
  int32_t hotKeyId;
  CaptureCommand command;
};
const int32_t kHotKeySettingCount = 3;
extern const HotKeySetting kHotKeySettings[kHotKeySettingCount];

// Every field from the file, defaults for what is missing (TRIGGER: all 0, off). Both read
// LANGUAGE; the capture tool also reads the rest of SETTING (INTERVAL with its floor, HOST,
// HOTKEY, AUTO, AUTOKEY, UNDOKEY, SETTLE, LEARN), which the selector never looks at.
void LoadSettings(Settings& target, SettingsReader reader);

// TRIGGER X, Y, W, H into trigger, 0 for a missing key; true when the file names any of them.
// The selector writes the section back only then, or once its trigger frame was shown. Read
// under the file's lock, which SaveTriggerCleared takes too.
bool LoadTriggerSection(Region& trigger);

// The selector's save: REGION X, Y, W, H then WINDOW X, Y, W, H of source, and TRIGGER X, Y, W,
// H with withTrigger, in one replacement of the file. False when it could not be written; the
// file is then as it was.
bool SaveSelectorSettings(const Settings& source, bool withTrigger);

// The capture tool's clear while no selector runs to save it: TRIGGER W=0 and H=0, in one
// replacement, when the file names a trigger; a file without one is left alone. False when it
// could not be written.
bool SaveTriggerCleared();

// The end of learning the colours: COLOR's five keys from source's hues and, when the file asks
// for learning from the start (LEARN other than 0), LEARN=0, in one replacement of the file, so
// that the next start classifies by the learned hues without learning again. False when it could
// not be written; the file is then as it was.
bool SaveLearnedColors(const Settings& source);

// A plain host name, optionally with :port: letters, digits, dots and hyphens, at most 253
// characters before the port. Anything else could smuggle a path or query into the address.
bool IsPlainHostName(const std::string& host);
