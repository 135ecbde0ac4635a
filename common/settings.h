#pragma once
#include <cstdint>
#include <string>

struct Region {
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
};

// The program-wide configuration, read once at start from ./setting.ini.
struct Settings {
  Region region;
  Region window;
  int32_t hueRed;
  int32_t hueGreen;
  int32_t hueBlue;
  int32_t hueYellow;
  int32_t huePurple;
  // Capture tool only; the selector never reads SETTING and leaves these at their defaults.
  int32_t interval;
  std::string host;
  std::string hotKey;  // as written; the capture window parses it and falls back to ALT+F1
};

enum class SettingsReader { CaptureTool, Selector };

extern Settings settings;

extern const char* const kSettingsPath;   // "./setting.ini"
extern const char* const kDefaultHost;

// Every field from the file, defaults for what is missing. The capture tool also reads SETTING
// (interval with its floor of 16, the simulator host); the selector never looks at that section.
void LoadSettings(Settings& target, SettingsReader reader);

// The selector's save: REGION X, Y, W, H then WINDOW X, Y, W, H of the program-wide settings.
void SaveSelectorSettings();

// A plain host name, optionally with :port: letters, digits, dots and hyphens, at most 253
// characters before the port. Anything else could smuggle a path or query into the address.
bool IsPlainHostName(const std::string& host);
