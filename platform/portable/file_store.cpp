#include "platform/file_store.h"
#include "platform/shared/test_hooks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// This backend's state: the tests' hook on the steps of a replacement, none by default.
struct FileStoreState {
  std::function<bool(FileReplaceStep, const std::string&)> replaceHook;
  std::atomic<int> replacing{0};  // replacements under way in this process
} store;

bool StepAllowed(FileReplaceStep step, const fs::path& target) {
  return !store.replaceHook || store.replaceHook(step, target.string());
}

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
  bytes.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char chunk[4096];
  size_t n;
  bool ok = true;
  try {
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  } catch (const std::bad_alloc&) {
    ok = false;
    std::string().swap(bytes);
  }
  ok = !std::ferror(f) && ok;
  std::fclose(f);
  return ok;
}

std::string TemporaryPrefix(const fs::path& target) {
  return "." + target.filename().string() + ".";
}

// Temporary files of replacements whose program was killed before it could remove them. One of
// another running program may still be in use and stays; one with our own id is a killed
// program's whose id we were given, unless a replacement of ours is under way beside this one.
void RemoveStaleTemporaryFiles(const fs::path& folder, const fs::path& target, bool ownToo) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    char* afterPid = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &afterPid, 10);
    if (pid <= 0 || *afterPid != '.') continue;
    const bool own = pid == static_cast<long>(getpid());
    if (own ? !ownToo : (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

// Replace what a link points to, not the link itself.
bool ResolveTarget(const char* path, fs::path& target) {
  target = path;
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    target = fs::canonical(target, ec);
    if (ec) return false;
  }
  return true;
}

bool IsWritableTarget(const fs::path& target) {
  std::error_code ec;
  fs::file_status status = fs::status(target, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec || status.type() != fs::file_type::regular) return false;
  // Checked by hand: running as root, the system would let the write through.
  return (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

// Writes a sibling temporary file and renames it over the target, so the target is always
// either the old file or the complete new one.
bool WriteAndPlace(const fs::path& folder, const fs::path& target, const std::string& bytes,
                   bool existed, unsigned number) {
  fs::path temp = folder / (TemporaryPrefix(target) + std::to_string(getpid()) + "." +
                            std::to_string(number) + ".tmp");
  if (!StepAllowed(FileReplaceStep::Create, target)) return false;
  FILE* f = std::fopen(temp.c_str(), "wbx");
  if (!f) return false;
  bool ok = StepAllowed(FileReplaceStep::Write, target) &&
            std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = ok && StepAllowed(FileReplaceStep::Flush, target) && std::fflush(f) == 0 &&
       fsync(fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok && existed) {
    fs::permissions(temp, fs::status(target, ec).permissions(), ec);
    ec.clear();
  }
  ok = ok && StepAllowed(FileReplaceStep::Place, target);
  if (ok) fs::rename(temp, target, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool ReplaceFile(const fs::path& target, const std::string& bytes, bool existed) {
  static std::atomic<unsigned> counter{0};
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const bool alone = store.replacing++ == 0;
  RemoveStaleTemporaryFiles(folder, target, alone);
  const bool replaced = WriteAndPlace(folder, target, bytes, existed, counter++);
  --store.replacing;
  return replaced;
}

}  // namespace

bool FileLoad(const char* path, std::string& bytes, bool& exists) {
  bytes.clear();
  fs::path target;
  if (!ResolveTarget(path, target)) return false;
  std::error_code ec;
  fs::file_status status = fs::status(target, ec);
  exists = status.type() != fs::file_type::not_found;
  if (!exists) return true;
  return !ec && status.type() == fs::file_type::regular && ReadWholeFile(target, bytes);
}

bool FileReplace(const char* path, const std::string& bytes, bool existed) {
  fs::path target;
  return ResolveTarget(path, target) && IsWritableTarget(target) &&
         ReplaceFile(target, bytes, existed);
}

bool FileReadAt(const char* path, uint64_t offset, size_t size, std::string& bytes,
                uint64_t& fileSize) {
  bytes.clear();
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) {
    fileSize = static_cast<uint64_t>(info.st_size);
    const uint64_t available = offset < fileSize ? fileSize - offset : 0;
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(size, available)));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t got =
          pread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(offset + done));
      ok = got > 0;
      if (ok) done += static_cast<size_t>(got);
    }
  }
  close(fd);
  if (!ok) bytes.clear();
  return ok;
}

bool FileWriteAt(const char* path, uint64_t offset, const std::string& bytes) {
  fs::path target;
  if (!ResolveTarget(path, target) || !IsWritableTarget(target)) return false;
  const int fd = open(target.c_str(), O_WRONLY);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            offset <= static_cast<uint64_t>(info.st_size);
  if (ok)
    ok = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
         static_cast<ssize_t>(bytes.size());
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  return ok;
}

bool FileShorten(const char* path, uint64_t size) {
  fs::path target;
  if (!ResolveTarget(path, target) || !IsWritableTarget(target)) return false;
  const int fd = open(target.c_str(), O_WRONLY);
  if (fd < 0) return false;
  struct stat info;
  bool ok =
      fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size <= static_cast<uint64_t>(info.st_size);
  ok = ok && ftruncate(fd, static_cast<off_t>(size)) == 0;
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  return ok;
}

// flock: the system lets go of it when its holder dies, so a killed program never leaves the
// file locked. The lock file is removed on release; a taker that locked a file removed meanwhile
// sees another file under the name and tries again.
bool FileLockTake(const char* path, int32_t waitMilliseconds, FileLock& lock) {
  lock.lockPath = std::string(path) + ".lock";
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, waitMilliseconds));
  for (;;) {
    const int fd = open(lock.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A read-only lock file is refused as the other backend refuses it, root or not.
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !(opened.st_mode & S_IWUSR)) {
      close(fd);
      return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat held, named;
      if (fstat(fd, &held) == 0 && stat(lock.lockPath.c_str(), &named) == 0 &&
          held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        lock.handle = fd;
        return true;
      }
    } else if (errno != EWOULDBLOCK) {
      close(fd);
      return false;
    }
    close(fd);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void FileLockRelease(FileLock& lock) {
  if (lock.handle < 0) return;
  unlink(lock.lockPath.c_str());
  close(static_cast<int>(lock.handle));
  lock.handle = -1;
}

void SetFileReplaceHook(std::function<bool(FileReplaceStep, const std::string&)> hook) {
  store.replaceHook = std::move(hook);
}
