#include "platform/file_store.h"
#include "platform/shared/test_hooks.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <new>
#include <string>
#include <utility>

namespace {

// This backend's state: the tests' hook on the steps of a replacement, none by default.
struct FileStoreState {
  std::function<bool(FileReplaceStep, const std::string&)> replaceHook;
  std::atomic<int> replacing{0};  // replacements under way in this process
} store;

bool StepAllowed(FileReplaceStep step, const char* path) {
  return !store.replaceHook || store.replaceHook(step, path);
}

// Paths arrive as UTF-8; the wide calls take a working folder of any name.
std::wstring Wide(const char* utf8) {
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

// The temporary file goes beside the target's full path, whatever the working folder is.
std::wstring FullPath(const std::wstring& path) {
  DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return std::wstring();
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
  full.resize(length);
  return full;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t left = bytes.size() - done;
    DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

bool Ended(DWORD processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// Temporary files of replacements whose program was killed before it could remove them. One of
// another running program may still be in use and stays; one with our own id is a killed
// program's whose id we were given, unless a replacement of ours is under way beside this one.
void RemoveStaleTemporaryFiles(const std::wstring& folder, const std::wstring& prefix,
                               bool ownToo) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + prefix + L"*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) continue;
    wchar_t* end = nullptr;
    const unsigned long pid = std::wcstoul(name.c_str() + prefix.size(), &end, 10);
    if (pid == 0 || *end != L'.') continue;
    const bool own = pid == GetCurrentProcessId();
    if (own ? !ownToo : !Ended(static_cast<DWORD>(pid))) continue;
    DeleteFileW((folder + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

bool FileLoad(const char* path, std::string& bytes, bool& exists) {
  bytes.clear();
  exists = false;
  std::wstring target = Wide(path);
  if (target.empty()) return false;
  // With the deletion right the replacement needs: a program that holds the file without
  // sharing its deletion stops the save here, before any temporary file exists (the rename
  // into its place would fail for that). A folder cannot be opened this way at all.
  HANDLE file = CreateFileW(target.c_str(), GENERIC_READ | DELETE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  exists = true;
  bool ok = true;
  char chunk[4096];
  DWORD got = 0;
  try {
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0)
      bytes.append(chunk, got);
  } catch (const std::bad_alloc&) {
    ok = false;
    std::string().swap(bytes);
  }
  CloseHandle(file);
  return ok;
}

namespace {

// Refused by hand, as the platform's replacement would, and before any copy is written (the copy
// of a large file is the cost): the rename would overwrite a read-only file, for root under Wine.
bool IsReadOnly(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool WriteAndPlace(const char* path, const std::string& bytes, bool existed, unsigned number,
                   bool alone) {
  const std::wstring target = FullPath(Wide(path));
  const size_t slash = target.find_last_of(L"\\/");
  if (target.empty() || slash == std::wstring::npos) return false;
  const std::wstring folder = target.substr(0, slash + 1);
  const std::wstring prefix = L"." + target.substr(slash + 1) + L".";
  RemoveStaleTemporaryFiles(folder, prefix, alone);
  const std::wstring temp = folder + prefix + std::to_wstring(GetCurrentProcessId()) + L"." +
                            std::to_wstring(number) + L".tmp";

  const DWORD attributes = existed ? GetFileAttributesW(target.c_str()) : INVALID_FILE_ATTRIBUTES;
  if (IsReadOnly(attributes) || !StepAllowed(FileReplaceStep::Create, path)) return false;
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = StepAllowed(FileReplaceStep::Write, path) && WriteAll(file, bytes);
  ok = ok && StepAllowed(FileReplaceStep::Flush, path) && FlushFileBuffers(file) != FALSE;
  ok = CloseHandle(file) != FALSE && ok;
  ok = ok && StepAllowed(FileReplaceStep::Place, path);

  // One rename puts the new file in place. ReplaceFileW does not: under Wine it moves the old
  // file aside first and the new one in after, so a kill between the two leaves its own
  // temporary file behind, or no file at all under the name.
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (ok && (attributes & kept)) SetFileAttributesW(temp.c_str(), attributes & kept);
  }
  const bool moved = ok && MoveFileExW(temp.c_str(), target.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!moved) DeleteFileW(temp.c_str());
  return moved;
}

}  // namespace

bool FileReplace(const char* path, const std::string& bytes, bool existed) {
  static std::atomic<unsigned> counter{0};
  const bool alone = store.replacing++ == 0;
  const bool replaced = WriteAndPlace(path, bytes, existed, counter++, alone);
  --store.replacing;
  return replaced;
}

bool FileReadAt(const char* path, uint64_t offset, size_t size, std::string& bytes,
                uint64_t& fileSize) {
  bytes.clear();
  const std::wstring target = Wide(path);
  if (target.empty()) return false;
  HANDLE file = CreateFileW(target.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length;
  bool ok = GetFileSizeEx(file, &length) != FALSE;
  if (ok) {
    fileSize = static_cast<uint64_t>(length.QuadPart);
    const uint64_t available = offset < fileSize ? fileSize - offset : 0;
    bytes.resize(static_cast<size_t>(available < size ? available : size));
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    ok = bytes.empty() || SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
    size_t done = 0;
    while (ok && done < bytes.size()) {
      DWORD got = 0;
      ok = ReadFile(file, &bytes[done], static_cast<DWORD>(bytes.size() - done), &got, nullptr) &&
           got > 0;
      done += got;
    }
  }
  CloseHandle(file);
  if (!ok) bytes.clear();
  return ok;
}

bool FileWriteAt(const char* path, uint64_t offset, const std::string& bytes) {
  const std::wstring target = Wide(path);
  if (target.empty() || bytes.size() > (1u << 30)) return false;
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length;
  bool ok =
      GetFileSizeEx(file, &length) != FALSE && offset <= static_cast<uint64_t>(length.QuadPart);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  ok = ok && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
  DWORD written = 0;
  ok = ok && WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
       written == bytes.size();
  ok = FlushFileBuffers(file) != FALSE && ok;
  ok = CloseHandle(file) != FALSE && ok;
  return ok;
}

bool FileShorten(const char* path, uint64_t size) {
  const std::wstring target = Wide(path);
  if (target.empty()) return false;
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length;
  bool ok = GetFileSizeEx(file, &length) != FALSE && size <= static_cast<uint64_t>(length.QuadPart);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  ok = ok && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE && SetEndOfFile(file);
  ok = FlushFileBuffers(file) != FALSE && ok;
  ok = CloseHandle(file) != FALSE && ok;
  return ok;
}

// Opened sharing nothing and deleted when closed: the system closes it when its holder dies, so
// a killed program never leaves the file locked, and no lock file stays behind.
bool FileLockTake(const char* path, int32_t waitMilliseconds, FileLock& lock) {
  lock.lockPath = std::string(path) + ".lock";
  const std::wstring name = Wide(lock.lockPath.c_str());
  if (name.empty()) return false;
  const ULONGLONG deadline =
      GetTickCount64() + static_cast<ULONGLONG>(std::max(0, waitMilliseconds));
  for (;;) {
    // A read-only file or a folder under the name never becomes a lock. Checked by hand: as root
    // under Wine the open below would take a read-only file, and a lock file being deleted is
    // refused with the same error as these two, but only it is worth the wait.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
      return false;
    HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      lock.handle = reinterpret_cast<intptr_t>(file);
      return true;
    }
    // Held, or closed by its holder and not yet gone.
    const DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
    if (GetTickCount64() >= deadline) return false;
    Sleep(1);
  }
}

void FileLockRelease(FileLock& lock) {
  if (lock.handle == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(lock.handle));
  lock.handle = -1;
}

void SetFileReplaceHook(std::function<bool(FileReplaceStep, const std::string&)> hook) {
  store.replaceHook = std::move(hook);
}
