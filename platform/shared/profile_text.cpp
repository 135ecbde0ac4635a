/*
 * Turns profile bytes into one character per code unit, splits that text into sections of keys
 * with the offsets an edit needs, and finds sections and keys by name. Callers decode first, parse
 * the decoded text, then look up names trimmed the same way as in the file. Each parse increments
 * an atomic counter that ProfileParseCount reads.
 */
#include "platform/shared/profile_text.h"
#include "platform/shared/test_hooks.h"

#include <atomic>
#include <cstring>

namespace {

// The file's one record: how many parses ran (ProfileParseCount). Atomic, as two threads of a
// test may save at once.
std::atomic<uint64_t> parses{0};

bool IsProfileSpace(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Blanks are tab through carriage return, space and 0x1A. Any other control byte is part of a
  // name.
  return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x1A;
}

// Only ASCII letters fold, so names that differ in the case of a byte above 0x7F do not match.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameProfileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

uint64_t ProfileParseCount() { return parses.load(); }

std::string TrimProfileName(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsProfileSpace(s[b])) ++b;
  while (e > b && IsProfileSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

ProfileText DecodeProfile(const std::string& raw) {
  ProfileText p;
  p.raw = raw;
  const std::string& r = p.raw;
  if (r.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    p.encoding = ProfileEncoding::Utf8;
    p.bomSize = 3;
  } else if (r.compare(0, 2, "\xFF\xFE") == 0) {
    p.encoding = ProfileEncoding::Utf16Le;
    p.bomSize = 2;
  } else if (r.compare(0, 2, "\xFE\xFF") == 0) {
    p.encoding = ProfileEncoding::Utf16Be;
    p.bomSize = 2;
  }
  // With no mark or a UTF-8 mark, the text is the raw bytes after the mark.
  if (p.bomSize != 2) {
    p.text = r.substr(p.bomSize);
  } else {
    // Only ASCII matters to the programs; other units read as the ANSI replacement character.
    for (size_t i = p.bomSize; i + 1 < r.size(); i += 2) {
      unsigned lo = static_cast<unsigned char>(r[i]), hi = static_cast<unsigned char>(r[i + 1]);
      unsigned unit = p.encoding == ProfileEncoding::Utf16Le ? (hi << 8 | lo) : (lo << 8 | hi);
      p.text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
  }
  return p;
}

std::vector<ProfileSection> ParseProfile(const std::string& text) {
  ++parses;
  // Keys before the first header go into this unnamed first section.
  std::vector<ProfileSection> sections(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    size_t breakEnd = end;
    if (breakEnd < text.size() && text[breakEnd] == '\r') ++breakEnd;
    // A break is CR, LF or CR LF. LF CR counts as two breaks, the second ending an empty line.
    if (breakEnd < text.size() && text[breakEnd] == '\n') ++breakEnd;

    size_t lineBegin = pos, b = pos, e = end;
    while (b < e && IsProfileSpace(text[b])) ++b;
    while (e > b && IsProfileSpace(text[e - 1])) --e;
    pos = breakEnd;
    // A blank line adds no key and leaves the section's lastEnd where it was.
    if (b == e) continue;

    // Every search stays inside the line, so a file of many lines costs its size, not its
    // size for each line.
    if (text[b] == '[') {
      // The header closes at the last ']' on the line, and anything after it is ignored, so "[
      // Main ] x" names Main. A '[' line without ']' becomes a key.
      size_t close = e - 1;
      while (close > b && text[close] != ']') --close;
      if (close > b) {
        ProfileSection s;
        s.named = true;
        s.name = TrimProfileName(text.substr(b + 1, close - b - 1));
        s.lastEnd = end;
        s.lastBreakEnd = breakEnd;
        sections.push_back(s);
        continue;
      }
    }
    ProfileKey k;
    k.lineBegin = lineBegin;
    k.lineEnd = end;
    // The name ends at the first '=' and the value keeps any later ones, so "a = b=c" gives a and
    // "b=c". A line without '=' is a key with no value, which readers treat as missing.
    const void* found = std::memchr(text.data() + b, '=', e - b);
    if (found) {
      size_t eq = static_cast<size_t>(static_cast<const char*>(found) - text.data());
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
    // A repeated header starts another section, and lookups only ever reach the first one.
    ProfileSection& s = sections.back();
    s.keys.push_back(k);
    s.lastEnd = end;
    s.lastBreakEnd = breakEnd;
  }
  return sections;
}

const ProfileSection* FindProfileSection(const std::vector<ProfileSection>& sections,
                                         const std::string& name) {
  for (const ProfileSection& s : sections)
    if (s.named && SameProfileName(s.name, name)) return &s;
  return nullptr;
}

const ProfileKey* FindProfileKey(const ProfileSection& section, const std::string& name) {
  for (const ProfileKey& k : section.keys)
    if (SameProfileName(k.name, name)) return &k;
  return nullptr;
}
