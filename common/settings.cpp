#include "common/settings.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_store.h"
#include "platform/profile.h"

const char* const kSettingsPath = "./setting.ini";
const char* const kDefaultHost = "simulator.example";
const char* const kDefaultHotKey = "ALT+F1";
const char* const kDefaultAutoKey = "ALT+F3";
const char* const kDefaultUndoKey = "ALT+F2";
const char* const kEnglishLanguageValue = "en";

const HotKeySetting kHotKeySettings[kHotKeySettingCount] = {
    {"HOTKEY", kDefaultHotKey, &Settings::hotKey, nullptr, false, kCaptureHotKeyId,
     kCommandCapture},
    {"UNDOKEY", kDefaultUndoKey, &Settings::undoKey, &Settings::undoKeyWritten, true, kUndoHotKeyId,
     kCommandUndo},
    {"AUTOKEY", kDefaultAutoKey, &Settings::autoKey, &Settings::autoKeyWritten, true, kAutoHotKeyId,
     kCommandSwitchAuto},
};

const RectangleSetting kRectangleSettings[kRectangleSettingCount] = {
    {"REGION", "X", &Settings::region, &Region::x, 0},
    {"REGION", "Y", &Settings::region, &Region::y, 0},
    {"REGION", "W", &Settings::region, &Region::w, 50},
    {"REGION", "H", &Settings::region, &Region::h, 100},
    {"WINDOW", "X", &Settings::window, &Region::x, 0},
    {"WINDOW", "Y", &Settings::window, &Region::y, 0},
    {"WINDOW", "W", &Settings::window, &Region::w, 50},
    {"WINDOW", "H", &Settings::window, &Region::h, 100},
    {"TRIGGER", "X", &Settings::trigger, &Region::x, 0},
    {"TRIGGER", "Y", &Settings::trigger, &Region::y, 0},
    {"TRIGGER", "W", &Settings::trigger, &Region::w, 0},
    {"TRIGGER", "H", &Settings::trigger, &Region::h, 0},
};

const HueSetting kHueSettings[kHueSettingCount] = {
    {"RED", &Settings::hueRed, kDefaultHueRed},
    {"GREEN", &Settings::hueGreen, kDefaultHueGreen},
    {"BLUE", &Settings::hueBlue, kDefaultHueBlue},
    {"YELLOW", &Settings::hueYellow, kDefaultHueYellow},
    {"PURPLE", &Settings::huePurple, kDefaultHuePurple},
};

namespace {

int32_t ReadSetting(const char* section, const char* key, int32_t defaultValue) {
  return ProfileReadInt(section, key, defaultValue, kSettingsPath);
}

// A file's value beyond the range is taken at its nearest end: the link could not carry it, and
// the arithmetic on it (a frame around it, a band inside it) would overflow.
int32_t ReadRectangleSetting(const RectangleSetting& k) {
  const int32_t value = ReadSetting(k.section, k.key, k.defaultValue);
  if (value < kLeastRectangleValue) return kLeastRectangleValue;
  if (value > kGreatestRectangleValue) return kGreatestRectangleValue;
  return value;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHostChar(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '-';
}

// Longer than any save of the other program takes, short enough for a start to go on.
const int32_t kTriggerReadLockWait = 1000;

// The key combinations are kept as written, even empty: the capture session parses them, and an
// empty AUTOKEY or UNDOKEY asks for no key at all. A value this long is no combination; it keeps
// the default rather than pass for a shorter one.
const size_t kHotKeyTextLimit = 255;

void ReadHotKeySetting(const HotKeySetting& k, Settings& target) {
  const std::optional<std::string> text = ProfileReadValue("SETTING", k.key, kSettingsPath);
  if (!text || text->size() >= kHotKeyTextLimit) return;
  target.*k.field = *text;
  if (k.written && !text->empty()) target.*k.written = true;
}

}  // namespace

void LoadSettings(Settings& target, SettingsReader reader) {
  for (const RectangleSetting& k : kRectangleSettings)
    target.*k.rectangle.*k.side = ReadRectangleSetting(k);
  for (const HueSetting& k : kHueSettings)
    target.*k.field = ReadSetting("COLOR", k.key, k.defaultValue);
  target.interval = kDefaultInterval;
  target.host = kDefaultHost;
  target.history = kDefaultHistory;
  target.autoCapture = kDefaultAutoCapture;
  target.settle = kDefaultSettle;
  target.learn = kDefaultLearn;
  target.trace = kDefaultTrace;
  for (const HotKeySetting& k : kHotKeySettings) {
    target.*k.field = k.defaultValue;
    if (k.written) target.*k.written = false;
  }
  // Both programs show texts in it, so the selector reads this one key of SETTING too. A value
  // cut off by the buffer is longer than "en" and so never taken for it.
  char language[8];
  ProfileReadString("SETTING", "LANGUAGE", "", language, sizeof language, kSettingsPath);
  target.language =
      std::string(language) == kEnglishLanguageValue ? Language::English : Language::Japanese;
  if (reader != SettingsReader::CaptureTool) return;

  target.interval = ReadSetting("SETTING", "INTERVAL", kDefaultInterval);
  if (target.interval < kLeastInterval) target.interval = kLeastInterval;
  // Longer than any valid host with its port, so a cut-off value can never pass the check.
  char host[512];
  ProfileReadString("SETTING", "HOST", kDefaultHost, host, sizeof host, kSettingsPath);
  if (IsPlainHostName(host)) target.host = host;
  target.history = ReadSetting("SETTING", "HISTORY", kDefaultHistory ? 1 : 0) != 0;
  target.autoCapture = ReadSetting("SETTING", "AUTO", kDefaultAutoCapture ? 1 : 0) != 0;
  target.settle = ReadSetting("SETTING", "SETTLE", kDefaultSettle);
  if (target.settle < 0) target.settle = 0;
  target.learn = ReadSetting("SETTING", "LEARN", kDefaultLearn ? 1 : 0) != 0;
  target.trace = ReadSetting("SETTING", "TRACE", kDefaultTrace ? 1 : 0) != 0;
  for (const HotKeySetting& k : kHotKeySettings) ReadHotKeySetting(k, target);
}

bool LoadTriggerSection(Region& trigger) {
  // Under the lock the capture tool's clear takes, so that a clear at any moment is read whole
  // or not at all, never one side before it and another after. A lock that cannot be had in
  // time does not stop the start: the file is read as it is.
  FileLock lock;
  FileLockTake(kSettingsPath, kTriggerReadLockWait, lock);
  bool named = false;
  for (const RectangleSetting& k : kRectangleSettings) {
    if (k.rectangle != &Settings::trigger) continue;
    // A key written empty names the trigger too.
    if (ProfileReadValue(k.section, k.key, kSettingsPath)) named = true;
    trigger.*k.side = ReadRectangleSetting(k);
  }
  FileLockRelease(lock);
  return named;
}

bool SaveSelectorSettings(const Settings& source, bool withTrigger) {
  std::vector<ProfileEdit> edits;
  for (const RectangleSetting& k : kRectangleSettings) {
    if (k.rectangle == &Settings::trigger && !withTrigger) continue;
    edits.push_back({k.section, k.key, std::to_string(source.*k.rectangle.*k.side)});
  }
  // One replacement for all of them: a save that fails or is cut short leaves the file as it
  // was, never a new place beside an old size. The next start reads what is there.
  return ProfileWriteStrings(edits, kSettingsPath);
}

bool SaveTriggerCleared() {
  // Decided on the file as read under the write's lock: a trigger the selector saved a moment
  // before is cleared, not left standing.
  std::vector<std::string> keys;
  for (const RectangleSetting& k : kRectangleSettings)
    if (k.rectangle == &Settings::trigger) keys.push_back(k.key);
  return ProfileWriteStringsIfNamed({{"TRIGGER", "W", "0"}, {"TRIGGER", "H", "0"}}, "TRIGGER", keys,
                                    kSettingsPath);
}

bool SaveLearnedColors(const Settings& source) {
  std::vector<ProfileEdit> edits;
  for (const HueSetting& k : kHueSettings)
    edits.push_back({"COLOR", k.key, std::to_string(source.*k.field)});
  // Only a file that asks for learning is told to stop: one that never named LEARN stays so.
  if (ReadSetting("SETTING", "LEARN", 0) != 0) edits.push_back({"SETTING", "LEARN", "0"});
  return ProfileWriteStrings(edits, kSettingsPath);
}

bool IsPlainHostName(const std::string& host) {
  size_t colon = host.find(':');
  std::string name = host.substr(0, colon);
  if (name.empty() || name.size() > 253) return false;
  for (char c : name)
    if (!IsHostChar(c)) return false;
  if (colon == std::string::npos) return true;

  std::string port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  long number = 0;
  for (char c : port) {
    if (!IsAsciiDigit(c)) return false;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 65535;
}
