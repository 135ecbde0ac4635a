#include "platform/profile.h"

#include <algorithm>
#include <new>

#include "platform/file_store.h"
#include "platform/shared/profile_text.h"

// One writer for both backends: the matched line is edited in place and every other byte of the
// file is kept, so hand-written comments, blank lines, spacing and text in any code page survive
// a save. The platform's own writer decodes the whole file in the process code page and writes
// it back, which turns every byte that is no text there into replacement characters.

namespace {

size_t UnitSize(ProfileEncoding e) {
  return (e == ProfileEncoding::Utf16Le || e == ProfileEncoding::Utf16Be) ? 2 : 1;
}

std::string Encode(const std::string& s, ProfileEncoding encoding) {
  if (UnitSize(encoding) == 1) return s;
  std::string bytes;
  for (char c : s) {
    char zero = '\0';
    if (encoding == ProfileEncoding::Utf16Le) {
      bytes += c;
      bytes += zero;
    } else {
      bytes += zero;
      bytes += c;
    }
  }
  return bytes;
}

// Added lines end like the file's first line, so a file kept with LF stays LF. Without any line
// break yet (a new, an empty or a one-line file) they take CRLF, as the platform's writer does.
std::string LineBreakOf(const std::string& text) {
  size_t at = text.find_first_of("\r\n");
  if (at == std::string::npos) return "\r\n";
  if (text[at] == '\n') return "\n";
  return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

std::string EditProfile(const std::string& raw, const std::string& section, const std::string& key,
                        const std::string& value) {
  ProfileText file = DecodeProfile(raw);
  const std::string& text = file.text;
  std::vector<ProfileSection> sections = ParseProfile(text);
  const std::string sectionName = TrimProfileName(section), keyName = TrimProfileName(key);
  const std::string lineBreak = LineBreakOf(text);

  // One splice of the text: [from, to) becomes insert.
  size_t from, to;
  std::string insert;
  const ProfileSection* s = FindProfileSection(sections, sectionName);
  const ProfileKey* k = s ? FindProfileKey(*s, keyName) : nullptr;
  if (k) {
    from = k->lineBegin;
    to = k->lineEnd;
    insert = k->name + "=" + value;
  } else if (s) {
    from = to = s->lastBreakEnd;
    if (s->lastBreakEnd == s->lastEnd) insert = lineBreak;
    insert += keyName + "=" + value + lineBreak;
  } else {
    from = to = text.size();
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') insert = lineBreak;
    insert += "[" + sectionName + "]" + lineBreak + keyName + "=" + value + lineBreak;
  }

  size_t unit = UnitSize(file.encoding);
  return file.raw.substr(0, file.bomSize + from * unit) + Encode(insert, file.encoding) +
         file.raw.substr(std::min(file.raw.size(), file.bomSize + to * unit));
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path) {
  // Deleting keys or sections (null key or value) is not something the programs do.
  if (!section || !key || !value) return false;
  return ProfileWriteStrings({{section, key, value}}, path);
}

bool ProfileWriteStrings(const std::vector<ProfileEdit>& edits, const char* path) {
  if (!path) return false;
  std::string bytes;
  bool exists = false;
  if (!FileLoad(path, bytes, exists)) return false;
  try {
    std::string edited = bytes;
    for (const ProfileEdit& e : edits) edited = EditProfile(edited, e.section, e.key, e.value);
    return FileReplace(path, edited, exists);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
