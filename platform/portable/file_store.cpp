#include "platform/file_store.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
  bytes.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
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
bool ReplaceFile(const fs::path& target, const std::string& bytes, bool existed) {
  static std::atomic<unsigned> counter{0};
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  fs::path temp = folder / ("." + target.filename().string() + "." + std::to_string(getpid()) +
                            "." + std::to_string(counter++) + ".tmp");
  FILE* f = std::fopen(temp.c_str(), "wbx");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok && existed) {
    fs::permissions(temp, fs::status(target, ec).permissions(), ec);
    ec.clear();
  }
  if (ok) fs::rename(temp, target, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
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
