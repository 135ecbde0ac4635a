#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/hot_key.h"
#include "common/program_ids.h"
#include "common/settings.h"
#include "platform/types.h"

// The hot keys the settings ask for, and the presses that reach them.

// What became of a key the settings ask for: registered, or named in the title as unavailable
// (another program holds it) or used twice (an earlier setting names the same combination; never
// registered).
enum class HotKeyState : uint8_t { kRegistered, kUnavailable, kUsedTwice };

struct SessionHotKey {
  int32_t id;
  CaptureCommand command;
  HotKey key;
  HotKeyState state;
  // Acted on a press whose key has not been seen up since: its WM_HOTKEY are the keyboard's
  // repeats of that press.
  bool held;
};

// The keys of the table that the settings ask for, each registered for window unless an earlier
// row names the same combination. A system-wide key is taken from every other program, so the
// keys of hands-free recording are asked for only by AUTO=1 or by naming them.
std::vector<SessionHotKey> RegisterSessionKeys(const Settings& settings, NativeWindow window);
// Gives every registered key back and forgets them all.
void UnregisterSessionKeys(std::vector<SessionHotKey>& keys, NativeWindow window);

// Once per tick: a key that acted is let go once its key is seen up.
void NoteKeysReleased(std::vector<SessionHotKey>& keys);
// WM_HOTKEY of id: the command to run, once per press; none for an id not registered or a key
// still held.
std::optional<CaptureCommand> KeyPressed(std::vector<SessionHotKey>& keys, int32_t id);

// The combination named by the capture key, whether registered or not; none without one.
HotKey CaptureKey(const std::vector<SessionHotKey>& keys);
// The names of the keys in state, in the table's order.
std::vector<std::string> KeyNames(const std::vector<SessionHotKey>& keys, HotKeyState state);
