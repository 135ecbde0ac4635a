#pragma once
#include <cstdint>
#include <string>
#include "common/settings.h"
#include "common/texts.h"

// A hot key as the SETTING keys HOTKEY, UNDOKEY and AUTOKEY name it: modifiers CTRL, ALT, SHIFT,
// WIN in any order and letter case, joined by '+', then one key F1..F24, A..Z or 0..9.
struct HotKey {
  uint32_t modifiers;   // the platform's MOD_ bits: ALT 1, CONTROL 2, SHIFT 4, WIN 8
  uint32_t virtualKey;  // the platform's virtual-key code
  std::string text;     // canonical: CTRL+ALT+SHIFT+WIN in that order, upper case
};

const uint32_t kModAlt = 0x1;
const uint32_t kModControl = 0x2;
const uint32_t kModShift = 0x4;
const uint32_t kModWin = 0x8;

// False for text that names no valid combination; out is then untouched.
bool TryParseHotKey(const std::string& text, HotKey* out);
// The combination the text names, or kDefaultHotKey when it names none.
HotKey ParseHotKey(const std::string& text);
// For a key that may be switched off: false when the text is blank (no key wanted); otherwise
// true with the combination it names, or with fallback's when it names none.
bool ParseOptionalHotKey(const std::string& text, const char* fallback, HotKey* out);
// The capture button's caption, which names the combination in use: "キャプチャ(ALT+F1)".
std::string CaptureButtonCaption(const HotKey& key, Language language);
