#include "platform/clipboard.h"

#include <windows.h>

#include <cstring>

// GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE: the zero fill is what leaves every byte after
// the terminator zero.
const UINT kClipboardBlockFlags = 0x2042;

bool ClipboardOpen(NativeWindow owner) {
  return OpenClipboard(reinterpret_cast<HWND>(owner)) != FALSE;
}

void ClipboardEmpty() { EmptyClipboard(); }

bool ClipboardSetText(const char* text, size_t blockSize) {
  const size_t length = std::strlen(text);
  if (blockSize <= length) return false;
  HGLOBAL block = GlobalAlloc(kClipboardBlockFlags, blockSize);
  if (block == nullptr) return false;
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(bytes, text, length + 1);
  GlobalUnlock(block);
  // Once the clipboard takes the block it owns it; only a refused block is ours to free.
  if (SetClipboardData(CF_TEXT, block) == nullptr) {
    GlobalFree(block);
    return false;
  }
  return true;
}

void ClipboardClose() { CloseClipboard(); }

void SleepMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
