#include "platform/profile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_store.h"
#include "platform/shared/profile_text.h"

// The one reader of both backends, over the text model the writer edits, so that what a save
// wrote is what the next start reads. It reads as the platform's profile functions do, quirks
// included, with one exception: a UTF-8 byte order mark is skipped. Windows takes it for part of
// the first line, which hides a first section that starts there from its own reader, while the
// writer edits that section: the settings saved would never be read back. A UTF-16LE file with
// its mark is read as Unicode, as Windows reads it.

namespace {

// What the reader sees: nothing where there is no regular file.
std::string LoadBytes(const char* path) {
  std::string bytes;
  bool exists = false;
  if (!FileLoad(path, bytes, exists)) bytes.clear();
  return bytes;
}

// Copies like the platform does, quirks included: a quoted value loses its opening quote before
// truncation, and its closing one only when the buffer could have held the whole rest.
size_t CopyOut(std::string value, char* out, size_t size) {
  bool quoted = false;
  if (value.size() > 1 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    quoted = true;
    value.erase(0, 1);
  }
  std::string copy = value.substr(0, std::min(value.size(), size - 1));
  if (quoted && size >= value.size() && !copy.empty()) copy.pop_back();
  std::memcpy(out, copy.data(), copy.size());
  out[copy.size()] = '\0';
  return copy.size();
}

// The key's value as the file has it, quotes and all.
std::optional<std::string> RawValue(const char* section, const char* key, const char* path) {
  if (!section || !key || !path) return std::nullopt;
  ProfileText file = DecodeProfile(LoadBytes(path));
  std::vector<ProfileSection> sections = ParseProfile(file.text);
  const ProfileSection* s = FindProfileSection(sections, TrimProfileName(section));
  const ProfileKey* k = s ? FindProfileKey(*s, TrimProfileName(key)) : nullptr;
  if (!k || !k->hasValue) return std::nullopt;
  return k->value;
}

}  // namespace

std::optional<std::string> ProfileReadValue(const char* section, const char* key,
                                            const char* path) {
  std::optional<std::string> value = RawValue(section, key, path);
  if (!value) return std::nullopt;
  // A buffer that holds the whole value, so only the quotes go.
  std::vector<char> out(value->size() + 1);
  const size_t length = CopyOut(*value, out.data(), out.size());
  return std::string(out.data(), length);
}

size_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* out,
                         size_t size, const char* path) {
  if (!out || size == 0) return 0;
  const std::optional<std::string> value = RawValue(section, key, path);
  if (value) return CopyOut(*value, out, size);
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
