/*
 * Win32 clipboard helpers for tests: putting text, reading text or the raw CF_TEXT block, and
 * keeping the clipboard open on a second thread so that the code under test finds it taken.
 * HoldClipboardElsewhere starts the holder and waits until it reports whether it opened the
 * clipboard. ReleaseClipboardElsewhere sets releaseWanted and joins the holder. The flags are
 * guarded by holderLock and signalled through holderChanged. Each hold must be released before the
 * next one, since assigning to a joinable std::thread terminates the process.
 */
#include "support/clipboard_fixture.h"

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

HWND ownerWindow = nullptr;

// The holder must be another thread: OpenClipboard succeeds again for the thread that holds it.
std::thread holder;
std::mutex holderLock;
std::condition_variable holderChanged;
bool holding = false;
bool holderOpened = false;
bool releaseWanted = false;

void HoldUntilReleased() {
  // Wine's clipboard manager may hold it for a moment after a change.
  bool opened = false;
  // Tries 50 times, 20 ms apart, about a second in all, before reporting failure through
  // holderOpened.
  for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
    if (attempt != 0) Sleep(20);
    opened = OpenClipboard(nullptr) != FALSE;
  }
  std::unique_lock<std::mutex> lock(holderLock);
  holding = true;
  holderOpened = opened;
  holderChanged.notify_all();
  // The clipboard stays open until ReleaseClipboardElsewhere sets releaseWanted.
  holderChanged.wait(lock, [] { return releaseWanted; });
  if (opened) CloseClipboard();
}

}  // namespace

NativeWindow ClipboardOwnerWindow() {
  if (ownerWindow == nullptr)
    ownerWindow = CreateWindowA("STATIC", "clipboard owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  return reinterpret_cast<NativeWindow>(ownerWindow);
}

bool HoldClipboardElsewhere() {
  {
    std::lock_guard<std::mutex> lock(holderLock);
    // Reset before the thread starts, so a flag left over from an earlier hold cannot end these
    // waits early.
    holding = false;
    releaseWanted = false;
  }
  holder = std::thread(HoldUntilReleased);
  std::unique_lock<std::mutex> lock(holderLock);
  holderChanged.wait(lock, [] { return holding; });
  return holderOpened;
}

void ReleaseClipboardElsewhere() {
  {
    std::lock_guard<std::mutex> lock(holderLock);
    releaseWanted = true;
  }
  holderChanged.notify_all();
  if (holder.joinable()) holder.join();
}

bool PutClipboardText(const std::string& text) {
  HWND owner = reinterpret_cast<HWND>(ClipboardOwnerWindow());
  bool opened = false;
  for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
    if (attempt != 0) Sleep(20);
    opened = OpenClipboard(owner) != FALSE;
  }
  if (!opened) return false;
  EmptyClipboard();
  bool set = false;
  // One extra byte for the terminating zero that CF_TEXT text needs.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block != nullptr) {
    if (void* bytes = GlobalLock(block)) {
      std::memcpy(bytes, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      set = SetClipboardData(CF_TEXT, block) != nullptr;
    }
    // After a successful SetClipboardData the system owns the block, so the block is freed only
    // when the call failed.
    if (!set) GlobalFree(block);
  }
  CloseClipboard();
  return set;
}

std::string ClipboardText() {
  std::string text;
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (attempt != 0) Sleep(20);
    if (!OpenClipboard(nullptr)) continue;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      const SIZE_T size = GlobalSize(data);
      if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
        // strnlen bounds the read by the block's size, since the block can be larger than the text
        // and may lack a terminator.
        text.assign(bytes, strnlen(bytes, size));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    break;
  }
  return text;
}

bool ClipboardReadBlock(std::vector<unsigned char>* block) {
  if (!OpenClipboard(nullptr)) return false;
  bool found = false;
  HANDLE data = GetClipboardData(CF_TEXT);
  if (data != nullptr) {
    const SIZE_T size = GlobalSize(data);
    const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(data));
    if (bytes != nullptr) {
      // Copies the whole allocation, including the terminator and any bytes past it, unlike
      // ClipboardText.
      block->assign(bytes, bytes + size);
      GlobalUnlock(data);
      found = true;
    }
  }
  CloseClipboard();
  return found;
}
