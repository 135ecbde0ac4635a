/*
 * Portable clipboard fixture: text goes through the ordinary open, empty, set and close calls, and
 * blocks are read straight from the portable backend.
 */
#include "support/clipboard_fixture.h"

#include <vector>

#include "platform/clipboard.h"
#include "platform/portable/portable_clipboard.h"

namespace {
// The portable clipboard only keeps the owner; any record of this process will do.
int ownerRecord;
}  // namespace

// The address of a static int serves as the owner handle.
NativeWindow ClipboardOwnerWindow() { return reinterpret_cast<NativeWindow>(&ownerRecord); }

bool HoldClipboardElsewhere() {
  PortableClipboardHoldElsewhere(true);
  return true;
}

void ReleaseClipboardElsewhere() { PortableClipboardHoldElsewhere(false); }

bool PutClipboardText(const std::string& text) {
  if (!ClipboardOpen(ClipboardOwnerWindow())) return false;
  ClipboardEmpty();
  // The size counts the terminator, so the stored block ends in a zero.
  const bool set = ClipboardSetText(text.c_str(), text.size() + 1);
  ClipboardClose();
  return set;
}

bool ClipboardReadBlock(std::vector<unsigned char>* block) { return PortableClipboardBlock(block); }

// Stops at the first zero byte, so the block's zero fill never reaches the text.
std::string ClipboardText() {
  std::vector<unsigned char> block;
  if (!ClipboardReadBlock(&block)) return std::string();
  std::string text;
  for (unsigned char byte : block) {
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}
