/*
 * Emulates the system clipboard inside the process with one state record behind one mutex, so
 * callers on other threads see a consistent slot. Text is stored only between ClipboardOpen and
 * ClipboardClose, and tests read it back or make opening fail through the portable hooks.
 */
#include "platform/clipboard.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/portable/portable_clipboard.h"

namespace {

// One text slot with the bytes of its block, as a reader of CF_TEXT would see them.
struct ClipboardState {
  bool heldElsewhere = false;
  bool open = false;
  bool hasText = false;
  std::vector<unsigned char> block;
};

std::mutex clipboardLock;
ClipboardState clipboard;

}  // namespace

void PortableClipboardHoldElsewhere(bool held) {
  std::lock_guard<std::mutex> hold(clipboardLock);
  clipboard.heldElsewhere = held;
}

bool ClipboardOpen(NativeWindow) {
  std::lock_guard<std::mutex> hold(clipboardLock);
  if (clipboard.heldElsewhere) return false;
  clipboard.open = true;
  return true;
}

void ClipboardEmpty() {
  std::lock_guard<std::mutex> hold(clipboardLock);
  if (!clipboard.open) return;
  clipboard.hasText = false;
  clipboard.block.clear();
}

bool ClipboardSetText(const char* text, size_t blockSize) {
  std::lock_guard<std::mutex> hold(clipboardLock);
  if (!clipboard.open) return false;
  const size_t length = std::strlen(text);
  // The block must keep a zero after the text: "abc" needs a blockSize of at least 4, and 3 is
  // refused.
  if (blockSize <= length) return false;
  clipboard.block.assign(blockSize, 0);
  std::memcpy(clipboard.block.data(), text, length);
  clipboard.hasText = true;
  return true;
}

void ClipboardClose() {
  std::lock_guard<std::mutex> hold(clipboardLock);
  // Closing keeps the text, so readers still get it afterwards.
  clipboard.open = false;
}

bool PortableClipboardBlock(std::vector<unsigned char>* block) {
  std::lock_guard<std::mutex> hold(clipboardLock);
  if (clipboard.heldElsewhere || !clipboard.hasText) return false;
  *block = clipboard.block;
  return true;
}

void SleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
