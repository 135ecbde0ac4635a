#include "common/settings.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile.h"

const char* const kSettingsPath = "./setting.ini";
const char* const kDefaultHost = "simulator.example";
const char* const kDefaultHotKey = "ALT+F1";
const char* const kDefaultAutoKey = "ALT+F3";
const char* const kDefaultUndoKey = "ALT+F2";
const char* const kEnglishLanguageValue = "en";

const HotKeySetting kHotKeySettings[kHotKeySettingCount] = {
    {"HOTKEY", kDefaultHotKey, &Settings::hotKey, &Settings::hotKeyWritten, false, kCaptureHotKeyId,
     kCommandCapture},
    {"UNDOKEY", kDefaultUndoKey, &Settings::undoKey, &Settings::undoKeyWritten, true, kUndoHotKeyId,
     kCommandUndo},
    {"AUTOKEY", kDefaultAutoKey, &Settings::autoKey, &Settings::autoKeyWritten, true, kAutoHotKeyId,
     kCommandSwitchAuto},
};

namespace {

int32_t ReadSetting(const char* section, const char* key, int32_t defaultValue) {
  return ProfileReadInt(section, key, defaultValue, kSettingsPath);
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHostChar(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '-';
}

}  // namespace

void LoadSettings(Settings& target, SettingsReader reader) {
  target.region.x = ReadSetting("REGION", "X", 0);
  target.region.y = ReadSetting("REGION", "Y", 0);
  target.region.w = ReadSetting("REGION", "W", 50);
  target.region.h = ReadSetting("REGION", "H", 100);
  target.window.x = ReadSetting("WINDOW", "X", 0);
  target.window.y = ReadSetting("WINDOW", "Y", 0);
  target.window.w = ReadSetting("WINDOW", "W", 50);
  target.window.h = ReadSetting("WINDOW", "H", 100);
  target.trigger.x = ReadSetting("TRIGGER", "X", 0);
  target.trigger.y = ReadSetting("TRIGGER", "Y", 0);
  target.trigger.w = ReadSetting("TRIGGER", "W", 0);
  target.trigger.h = ReadSetting("TRIGGER", "H", 0);
  target.hueRed = ReadSetting("COLOR", "RED", kDefaultHueRed);
  target.hueGreen = ReadSetting("COLOR", "GREEN", kDefaultHueGreen);
  target.hueBlue = ReadSetting("COLOR", "BLUE", kDefaultHueBlue);
  target.hueYellow = ReadSetting("COLOR", "YELLOW", kDefaultHueYellow);
  target.huePurple = ReadSetting("COLOR", "PURPLE", kDefaultHuePurple);
  target.interval = kDefaultInterval;
  target.host = kDefaultHost;
  target.history = kDefaultHistory;
  target.autoCapture = kDefaultAutoCapture;
  target.settle = kDefaultSettle;
  for (const HotKeySetting& k : kHotKeySettings) {
    target.*k.field = k.defaultValue;
    target.*k.written = false;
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
  // The key combinations are kept as written, even empty: the capture session parses them, and an
  // empty AUTOKEY or UNDOKEY asks for no key at all. A value that fills the buffer may be cut
  // off; it keeps the default rather than pass for a shorter combination. An empty value is
  // told from a missing one by a default no value can be.
  for (const HotKeySetting& k : kHotKeySettings) {
    char text[256];
    const size_t length = ProfileReadString("SETTING", k.key, "", text, sizeof text, kSettingsPath);
    if (length >= sizeof text - 1) continue;
    if (length > 0) {
      target.*k.field = text;
      target.*k.written = true;
      continue;
    }
    ProfileReadString("SETTING", k.key, "\x01", text, sizeof text, kSettingsPath);
    if (text[0] != '\x01') target.*k.field = "";
  }
}

bool LoadTriggerSection(Region& trigger) {
  const char* const keys[] = {"X", "Y", "W", "H"};
  int32_t* const fields[] = {&trigger.x, &trigger.y, &trigger.w, &trigger.h};
  bool named = false;
  for (int i = 0; i < 4; ++i) {
    // A default no value can be tells a missing key from one written empty.
    char text[2];
    ProfileReadString("TRIGGER", keys[i], "\x01", text, sizeof text, kSettingsPath);
    if (text[0] != '\x01') named = true;
    *fields[i] = ReadSetting("TRIGGER", keys[i], 0);
  }
  return named;
}

bool SaveSelectorSettings(const Settings& source, bool withTrigger) {
  const struct {
    const char* section;
    const char* key;
    int32_t value;
  } values[] = {
      {"REGION", "X", source.region.x}, {"REGION", "Y", source.region.y},
      {"REGION", "W", source.region.w}, {"REGION", "H", source.region.h},
      {"WINDOW", "X", source.window.x}, {"WINDOW", "Y", source.window.y},
      {"WINDOW", "W", source.window.w}, {"WINDOW", "H", source.window.h},
  };
  std::vector<ProfileEdit> edits;
  for (const auto& v : values) edits.push_back({v.section, v.key, std::to_string(v.value)});
  if (withTrigger) {
    const Region& t = source.trigger;
    for (const auto& v : {std::make_pair("X", t.x), std::make_pair("Y", t.y),
                          std::make_pair("W", t.w), std::make_pair("H", t.h)})
      edits.push_back({"TRIGGER", v.first, std::to_string(v.second)});
  }
  // One replacement for all of them: a save that fails or is cut short leaves the file as it
  // was, never a new place beside an old size. The next start reads what is there.
  return ProfileWriteStrings(edits, kSettingsPath);
}

bool SaveTriggerCleared() {
  Region ignored;
  if (!LoadTriggerSection(ignored)) return true;
  return ProfileWriteStrings({{"TRIGGER", "W", "0"}, {"TRIGGER", "H", "0"}}, kSettingsPath);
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
