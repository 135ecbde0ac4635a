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

// Reads like the platform's profile functions and writes like Windows does: the matched line is
// edited in place and every other byte of the file is kept, so hand-written comments, blank
// lines and spacing survive a save.

namespace fs = std::filesystem;

namespace {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

// The file as one character per code unit, so UTF-16 files parse like byte files. Offsets into
// text map back to raw bytes through bomSize and the unit size.
struct ProfileText {
  bool exists = false;
  Encoding encoding = Encoding::Ansi;
  size_t bomSize = 0;
  std::string raw;
  std::string text;
};

struct Key {
  std::string name;
  bool hasValue = false;
  std::string value;
  size_t lineBegin = 0;  // the whole line without its break, in text offsets
  size_t lineEnd = 0;
};

struct Section {
  bool named = false;  // keys before the first header sit in a section no lookup reaches
  std::string name;
  std::vector<Key> keys;
  size_t lastEnd = 0;       // end of the last non-blank line of the section
  size_t lastBreakEnd = 0;  // just past that line's own line break
};

bool IsProfileSpace(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x1A;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsProfileSpace(s[b])) ++b;
  while (e > b && IsProfileSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

size_t UnitSize(Encoding e) { return (e == Encoding::Utf16Le || e == Encoding::Utf16Be) ? 2 : 1; }

ProfileText LoadProfile(const char* path) {
  ProfileText p;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return p;
  FILE* f = std::fopen(path, "rb");
  if (!f) return p;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) p.raw.append(chunk, n);
  std::fclose(f);
  p.exists = true;

  const std::string& r = p.raw;
  if (r.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    p.encoding = Encoding::Utf8;
    p.bomSize = 3;
  } else if (r.compare(0, 2, "\xFF\xFE") == 0) {
    p.encoding = Encoding::Utf16Le;
    p.bomSize = 2;
  } else if (r.compare(0, 2, "\xFE\xFF") == 0) {
    p.encoding = Encoding::Utf16Be;
    p.bomSize = 2;
  }
  if (UnitSize(p.encoding) == 1) {
    p.text = r.substr(p.bomSize);
  } else {
    // Only ASCII matters to the programs; other units read as the ANSI replacement character.
    for (size_t i = p.bomSize; i + 1 < r.size(); i += 2) {
      unsigned lo = static_cast<unsigned char>(r[i]), hi = static_cast<unsigned char>(r[i + 1]);
      unsigned unit = p.encoding == Encoding::Utf16Le ? (hi << 8 | lo) : (lo << 8 | hi);
      p.text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
  }
  return p;
}

std::vector<Section> ParseProfile(const std::string& text) {
  std::vector<Section> sections(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    size_t breakEnd = end;
    if (breakEnd < text.size() && text[breakEnd] == '\r') ++breakEnd;
    if (breakEnd < text.size() && text[breakEnd] == '\n') ++breakEnd;

    size_t lineBegin = pos, b = pos, e = end;
    while (b < e && IsProfileSpace(text[b])) ++b;
    while (e > b && IsProfileSpace(text[e - 1])) --e;
    pos = breakEnd;
    if (b == e) continue;

    if (text[b] == '[') {
      size_t close = text.rfind(']', e - 1);
      if (close != std::string::npos && close > b) {
        Section s;
        s.named = true;
        s.name = Trim(text.substr(b + 1, close - b - 1));
        s.lastEnd = end;
        s.lastBreakEnd = breakEnd;
        sections.push_back(s);
        continue;
      }
    }
    Key k;
    k.lineBegin = lineBegin;
    k.lineEnd = end;
    size_t eq = text.find('=', b);
    if (eq != std::string::npos && eq < e) {
      size_t nameEnd = eq;
      while (nameEnd > b && IsProfileSpace(text[nameEnd - 1])) --nameEnd;
      size_t valueBegin = eq + 1;
      while (valueBegin < e && IsProfileSpace(text[valueBegin])) ++valueBegin;
      k.name = text.substr(b, nameEnd - b);
      k.hasValue = true;
      k.value = text.substr(valueBegin, e - valueBegin);
    } else {
      k.name = text.substr(b, e - b);
    }
    Section& s = sections.back();
    s.keys.push_back(k);
    s.lastEnd = end;
    s.lastBreakEnd = breakEnd;
  }
  return sections;
}

Section* FindSection(std::vector<Section>& sections, const std::string& name) {
  for (Section& s : sections)
    if (s.named && SameName(s.name, name)) return &s;
  return nullptr;
}

Key* FindKey(Section& section, const std::string& name) {
  for (Key& k : section.keys)
    if (SameName(k.name, name)) return &k;
  return nullptr;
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

std::string Encode(const std::string& s, Encoding encoding) {
  if (UnitSize(encoding) == 1) return s;
  std::string bytes;
  for (char c : s) {
    char zero = '\0';
    if (encoding == Encoding::Utf16Le) {
      bytes += c;
      bytes += zero;
    } else {
      bytes += zero;
      bytes += c;
    }
  }
  return bytes;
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
    ProfileText file = LoadProfile(path);
    std::vector<Section> sections = ParseProfile(file.text);
    Section* s = FindSection(sections, Trim(section));
    Key* k = s ? FindKey(*s, Trim(key)) : nullptr;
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

bool ProfileWriteString(const char* section, const char* key, const char* value,
                        const char* path) {
  // Deleting keys or sections (null key or value) is not something the programs do.
  if (!section || !key || !value || !path) return false;
  fs::path target = path;
  std::error_code ec;
  // Replace what a link points to, not the link itself.
  if (fs::is_symlink(target, ec)) {
    target = fs::canonical(target, ec);
    if (ec) return false;
  }
  if (!IsWritableTarget(target)) return false;

  ProfileText file = LoadProfile(target.c_str());
  std::vector<Section> sections = ParseProfile(file.text);
  std::string sectionName = Trim(section), keyName = Trim(key);
  const std::string& text = file.text;

  // One splice of the text: [from, to) becomes insert.
  size_t from, to;
  std::string insert;
  Section* s = FindSection(sections, sectionName);
  Key* k = s ? FindKey(*s, keyName) : nullptr;
  if (k) {
    from = k->lineBegin;
    to = k->lineEnd;
    insert = k->name + "=" + value;
  } else if (s) {
    from = to = s->lastBreakEnd;
    if (s->lastBreakEnd == s->lastEnd) insert = "\r\n";
    insert += keyName + "=" + value + "\r\n";
  } else {
    from = to = text.size();
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') insert = "\r\n";
    insert += "[" + sectionName + "]\r\n" + keyName + "=" + value + "\r\n";
  }

  size_t unit = UnitSize(file.encoding);
  std::string bytes = file.raw.substr(0, file.bomSize + from * unit) +
                      Encode(insert, file.encoding) +
                      file.raw.substr(std::min(file.raw.size(), file.bomSize + to * unit));
  return ReplaceFile(target, bytes, file.exists);
}
