#include "platform/profile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/shared/profile_text.h"

// Reads like the platform's profile functions; the writer is shared with the Win32 backend and
// only the file access below is this backend's own.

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

// What the reader sees: nothing where there is no regular file.
std::string LoadBytes(const char* path) {
  std::string bytes;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) ReadWholeFile(path, bytes);
  return bytes;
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

// Copies like the platform does, quirks included: a quoted value loses its opening quote before
// truncation, and its closing one only when the buffer could have held the whole rest.
size_t CopyOut(std::string value, char* out, size_t size) {
  bool quoted = false;
  if (value.size() > 1 && (value[0] == '"' || value[0] == '\'') &&
      value.back() == value[0]) {
    quoted = true;
    value.erase(0, 1);
  }
  std::string copy = value.substr(0, std::min(value.size(), size - 1));
  if (quoted && size >= value.size() && !copy.empty()) copy.pop_back();
  std::memcpy(out, copy.data(), copy.size());
  out[copy.size()] = '\0';
  return copy.size();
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

size_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* out,
                         size_t size, const char* path) {
  if (!out || size == 0) return 0;
  if (section && key && path) {
    ProfileText file = DecodeProfile(LoadBytes(path));
    std::vector<ProfileSection> sections = ParseProfile(file.text);
    const ProfileSection* s = FindProfileSection(sections, TrimProfileName(section));
    const ProfileKey* k = s ? FindProfileKey(*s, TrimProfileName(key)) : nullptr;
    if (k && k->hasValue) return CopyOut(k->value, out, size);
  }
  // The platform drops trailing blanks of the default, but never its first character.
  std::string fallback = defaultValue ? defaultValue : "";
  while (fallback.size() > 1 && fallback.back() == ' ') fallback.pop_back();
  return CopyOut(fallback, out, size);
}

int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue,
                       const char* path) {
  // The platform reads the value into a 30-character buffer first.
  char buffer[30];
  if (ProfileReadString(section, key, "", buffer, sizeof buffer, path) == 0) return defaultValue;

  const char* p = buffer;
  while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint32_t base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
    base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
    p += 2;
  }
  uint32_t total = 0;
  for (; *p; ++p) {
    char c = *p;
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'Z')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'z')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else
      break;
    if (digit >= base) break;
    total = total * base + digit;  // wraps modulo 2^32, as the platform's does
  }
  if (negative) total = 0u - total;
  return static_cast<int32_t>(total);
}

bool LoadProfileForWrite(const char* path, std::string& bytes, bool& exists) {
  bytes.clear();
  fs::path target;
  if (!ResolveTarget(path, target)) return false;
  std::error_code ec;
  fs::file_status status = fs::status(target, ec);
  exists = status.type() != fs::file_type::not_found;
  if (!exists) return true;
  return !ec && status.type() == fs::file_type::regular && ReadWholeFile(target, bytes);
}

bool ReplaceProfileFile(const char* path, const std::string& bytes, bool existed) {
  fs::path target;
  return ResolveTarget(path, target) && IsWritableTarget(target) &&
         ReplaceFile(target, bytes, existed);
}
