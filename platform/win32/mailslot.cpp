/*
 * Creates a mailslot that only the current user may open, sends one message to a slot by name, and
 * reports and reads the messages waiting in one. MailslotCreate builds a security descriptor from
 * the user SID in the process token and frees it once the slot is made. A reader can call
 * MailslotQuery for the next message's size and the count waiting before MailslotRead. Handles
 * pass as the opaque MailslotHandle, and a failed create returns INVALID_HANDLE_VALUE.
 */
#include "platform/mailslot.h"

#include <windows.h>
#include <sddl.h>

#include <string>

namespace {

HANDLE ToHandle(MailslotHandle slot) { return reinterpret_cast<HANDLE>(slot); }
MailslotHandle FromHandle(HANDLE handle) { return reinterpret_cast<MailslotHandle>(handle); }

// "D:P(D;;GA;;;NU)(A;;GA;;;<user>)": the current user alone, network logons denied, nothing
// inherited. The caller frees the result with LocalFree.
PSECURITY_DESCRIPTOR CurrentUserOnlyDescriptor() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD needed = 0;
  // This call is made with no buffer, so it fails and only reports the size the user record needs.
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::string userBuffer(needed, '\0');
  char* userSid = nullptr;
  if (needed != 0 && GetTokenInformation(token, TokenUser, &userBuffer[0], needed, &needed)) {
    const TOKEN_USER* user = reinterpret_cast<const TOKEN_USER*>(userBuffer.data());
    ConvertSidToStringSidA(user->User.Sid, &userSid);
  }
  CloseHandle(token);
  // A failure at any earlier step, whether opening the token, reading the user or converting its
  // SID, gives no descriptor.
  if (userSid == nullptr) return nullptr;
  const std::string sddl = std::string("D:P(D;;GA;;;NU)(A;;GA;;;") + userSid + ")";
  LocalFree(userSid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return nullptr;
  return descriptor;
}

}  // namespace

MailslotHandle MailslotCreate(const char* name) {
  PSECURITY_DESCRIPTOR descriptor = CurrentUserOnlyDescriptor();
  // Without the descriptor no slot is made at all, rather than one with default access.
  if (descriptor == nullptr) return FromHandle(INVALID_HANDLE_VALUE);
  SECURITY_ATTRIBUTES attributes = {};
  attributes.nLength = sizeof attributes;
  attributes.lpSecurityDescriptor = descriptor;
  attributes.bInheritHandle = FALSE;
  HANDLE slot = CreateMailslotA(name, kMailslotMessageLimit, 0, &attributes);
  // The descriptor is only read during the create, so it is freed whether or not the slot was
  // made.
  LocalFree(descriptor);
  return FromHandle(slot);
}

bool MailslotQuery(MailslotHandle slot, uint32_t* nextSize, uint32_t* count) {
  DWORD next = 0;
  DWORD waiting = 0;
  if (!GetMailslotInfo(ToHandle(slot), nullptr, &next, &waiting, nullptr)) return false;
  *nextSize = next;
  *count = waiting;
  return true;
}

bool MailslotRead(MailslotHandle slot, void* buffer, uint32_t size, uint32_t* read) {
  DWORD got = 0;
  const bool ok = ReadFile(ToHandle(slot), buffer, size, &got, nullptr) != 0;
  *read = ok ? got : 0;
  return ok;
}

bool MailslotSend(const char* name, const void* data, uint32_t size) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write that delivers fewer bytes than asked counts as a failed send.
  const bool sent = WriteFile(file, data, size, &written, nullptr) != FALSE && written == size;
  CloseHandle(file);
  return sent;
}

void MailslotClose(MailslotHandle slot) {
  HANDLE handle = ToHandle(slot);
  // Null and invalid handles are both skipped, so closing after a failed create does nothing.
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
}
