#include "capture/session_keys.h"

#include "platform/hot_keys.h"

namespace {

// The key the row asks for; none when the settings do not want one.
std::optional<HotKey> WantedKey(const HotKeySetting& row, const Settings& settings) {
  const std::string& text = settings.*row.field;
  if (!row.mayBeEmpty) return ParseHotKey(text);
  if (!settings.autoCapture && !(settings.*row.written)) return std::nullopt;
  HotKey key;
  if (!ParseOptionalHotKey(text, row.defaultValue, &key)) return std::nullopt;
  return key;
}

bool NamedEarlier(const std::vector<SessionHotKey>& earlier, const HotKey& key) {
  for (const SessionHotKey& k : earlier)
    if (k.key.modifiers == key.modifiers && k.key.virtualKey == key.virtualKey) return true;
  return false;
}

}  // namespace

std::vector<SessionHotKey> RegisterSessionKeys(const Settings& settings, NativeWindow window) {
  std::vector<SessionHotKey> keys;
  for (const HotKeySetting& row : kHotKeySettings) {
    const std::optional<HotKey> key = WantedKey(row, settings);
    if (!key) continue;
    SessionHotKey k = {row.hotKeyId, row.command, *key, HotKeyState::kUsedTwice, false};
    if (!NamedEarlier(keys, k.key))
      k.state = HotKeyRegister(window, k.id, k.key.modifiers, k.key.virtualKey)
                    ? HotKeyState::kRegistered
                    : HotKeyState::kUnavailable;
    keys.push_back(k);
  }
  return keys;
}

void UnregisterSessionKeys(std::vector<SessionHotKey>& keys, NativeWindow window) {
  for (const SessionHotKey& k : keys)
    if (k.state == HotKeyState::kRegistered) HotKeyUnregister(window, k.id);
  keys.clear();
}

void NoteKeysReleased(std::vector<SessionHotKey>& keys) {
  // The keyboard repeats a held key's key-down, and Wine sends each repeat as WM_HOTKEY even
  // when asked not to.
  for (SessionHotKey& k : keys)
    if (k.held && !HotKeyIsDown(k.key.virtualKey)) k.held = false;
}

std::optional<CaptureCommand> KeyPressed(std::vector<SessionHotKey>& keys, int32_t id) {
  for (SessionHotKey& k : keys) {
    if (k.id != id || k.state != HotKeyState::kRegistered) continue;
    // Even when its key is up by now, this message came from a key-down while held: a repeat
    // handled late, or a press and release too quick for a tick, which one fewer action spares.
    // Only a tick asks whether the key is up: Wine answers a thread again with the "up" it gave
    // it up to 50 ms before, so of a burst of repeats right after a tick saw the last press
    // released every other one would act.
    if (k.held) return std::nullopt;
    k.held = true;
    return k.command;
  }
  return std::nullopt;
}

HotKey CaptureKey(const std::vector<SessionHotKey>& keys) {
  for (const SessionHotKey& k : keys)
    if (k.command == kCommandCapture) return k.key;
  return HotKey{};
}

std::vector<std::string> KeyNames(const std::vector<SessionHotKey>& keys, HotKeyState state) {
  std::vector<std::string> names;
  for (const SessionHotKey& k : keys)
    if (k.state == state) names.push_back(k.key.text);
  return names;
}
