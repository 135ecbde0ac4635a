#include "platform/profile.h"

#include <algorithm>
#include <map>
#include <new>
#include <utility>

#include "platform/file_store.h"
#include "platform/shared/profile_text.h"

// One writer for both backends: the matched line is edited in place and every other byte of the
// file is kept, so hand-written comments, blank lines, spacing and text in any code page survive
// a save. The platform's own writer decodes the whole file in the process code page and writes
// it back, which turns every byte that is no text there into replacement characters.

namespace {

// Long enough for another program's save of a large file, short enough for a close to go on.
const int32_t kProfileLockWaitMilliseconds = 200;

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

// What one parse of the file says the edits do: lines replaced in place, and key lines added to
// sections of the file or to sections added at its end.
struct AddedKey {
  std::string name;
  std::string value;
};
struct AddedSection {
  const ProfileSection* section;  // null for a section added at the end, named name
  std::string name;
  std::vector<AddedKey> keys;
};
struct EditPlan {
  std::map<size_t, std::pair<size_t, std::string>> replaced;  // line begin: line end, new line
  std::vector<AddedSection> added;
};

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool IsAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Whether the line name=value parses back as the key name, so a later edit of the batch finds
// it where the plan put it. Names of other code pages in a UTF-16 file read back as other text.
bool KeyLineReadsBack(const std::string& name, const std::string& value, ProfileEncoding encoding) {
  if (HasLineBreak(name) || HasLineBreak(value) || name.find('=') != std::string::npos)
    return false;
  if (!name.empty() && name[0] == '[' && (name + value).find(']') != std::string::npos)
    return false;
  return UnitSize(encoding) == 1 || IsAscii(name);
}

bool HeaderReadsBack(const std::string& name, ProfileEncoding encoding) {
  return !HasLineBreak(name) && (UnitSize(encoding) == 1 || IsAscii(name));
}

AddedKey* FindAddedKey(AddedSection& section, const std::string& name) {
  for (AddedKey& k : section.keys)
    if (SameProfileName(k.name, name)) return &k;
  return nullptr;
}

// Plans the edits from first on against one parse of the file and returns the index after the
// last one planned: the end, or just past an edit whose line may read back as something else,
// after which the file has to be parsed again.
size_t PlanEdits(const ProfileText& file, const std::vector<ProfileSection>& sections,
                 const std::string& lineBreak, const std::vector<ProfileEdit>& edits, size_t first,
                 EditPlan& plan) {
  const std::string& text = file.text;
  for (size_t i = first; i < edits.size(); ++i) {
    const std::string sectionName = TrimProfileName(edits[i].section);
    const std::string keyName = TrimProfileName(edits[i].key);
    const std::string& value = edits[i].value;
    bool readsBack;
    const ProfileSection* s = FindProfileSection(sections, sectionName);
    const ProfileKey* k = s ? FindProfileKey(*s, keyName) : nullptr;
    if (k) {
      plan.replaced[k->lineBegin] = {k->lineEnd, k->name + "=" + value};
      readsBack = KeyLineReadsBack(k->name, value, file.encoding);
    } else {
      AddedSection* added = nullptr;
      for (AddedSection& a : plan.added)
        if (s ? a.section == s : !a.section && SameProfileName(a.name, sectionName)) added = &a;
      if (!added) {
        plan.added.push_back({s, sectionName, {}});
        added = &plan.added.back();
      }
      AddedKey* key = FindAddedKey(*added, keyName);
      if (key)
        key->value = value;
      else
        added->keys.push_back({keyName, value});
      const AddedKey& line = key ? *key : added->keys.back();
      readsBack = KeyLineReadsBack(line.name, value, file.encoding) &&
                  (s || HeaderReadsBack(sectionName, file.encoding));
      // A lone CR before an LF of the file would join it into one line break.
      if (s && lineBreak == "\r" && s->lastBreakEnd < text.size() && text[s->lastBreakEnd] == '\n')
        readsBack = false;
    }
    if (!readsBack) return i + 1;
  }
  return edits.size();
}

// The file's bytes with the plan applied, in one pass.
std::string ApplyPlan(const ProfileText& file, const EditPlan& plan, const std::string& lineBreak) {
  const std::string& text = file.text;
  struct Splice {
    size_t from, to;
    int order;  // at one place: the replaced line, then keys added to a section, then sections
    const AddedSection* added;
    std::string insert;
  };
  std::vector<Splice> splices;
  for (const auto& r : plan.replaced)
    splices.push_back({r.first, r.second.first, 0, nullptr, r.second.second});
  for (const AddedSection& a : plan.added) {
    const size_t at = a.section ? a.section->lastBreakEnd : text.size();
    splices.push_back({at, at, a.section ? 1 : 2, &a, std::string()});
  }
  std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) {
    return a.from != b.from ? a.from < b.from : a.order < b.order;
  });

  const size_t unit = UnitSize(file.encoding);
  std::string out = file.raw.substr(0, file.bomSize);
  size_t cursor = 0;
  bool lineOpen = false;  // the text so far ends inside a line
  for (Splice& s : splices) {
    if (s.from > cursor) {
      out.append(file.raw, file.bomSize + cursor * unit, (s.from - cursor) * unit);
      lineOpen = text[s.from - 1] != '\n' && text[s.from - 1] != '\r';
    }
    if (s.added) {
      if (s.added->section ? s.added->section->lastBreakEnd == s.added->section->lastEnd : lineOpen)
        s.insert = lineBreak;
      if (!s.added->section) s.insert += "[" + s.added->name + "]" + lineBreak;
      for (const AddedKey& k : s.added->keys) s.insert += k.name + "=" + k.value + lineBreak;
    }
    out += Encode(s.insert, file.encoding);
    if (!s.insert.empty()) lineOpen = s.insert.back() != '\n' && s.insert.back() != '\r';
    cursor = std::max(cursor, s.to);
  }
  out.append(file.raw, std::min(file.raw.size(), file.bomSize + cursor * unit), std::string::npos);
  return out;
}

}  // namespace

std::string EditProfile(const std::string& raw, const std::vector<ProfileEdit>& edits) {
  std::string bytes = raw;
  size_t done = 0;
  while (done < edits.size()) {
    const ProfileText file = DecodeProfile(bytes);
    const std::string lineBreak = LineBreakOf(file.text);
    // The plan points into the parse, which lives until the plan is applied.
    const std::vector<ProfileSection> sections = ParseProfile(file.text);
    EditPlan plan;
    done = PlanEdits(file, sections, lineBreak, edits, done, plan);
    bytes = ApplyPlan(file, plan, lineBreak);
  }
  return bytes;
}

namespace {

bool NamesAnyKey(const std::string& raw, const char* section,
                 const std::vector<std::string>& keys) {
  const ProfileText file = DecodeProfile(raw);
  const std::vector<ProfileSection> sections = ParseProfile(file.text);
  const ProfileSection* s = FindProfileSection(sections, TrimProfileName(section));
  if (!s) return false;
  for (const std::string& key : keys)
    if (FindProfileKey(*s, TrimProfileName(key))) return true;
  return false;
}

// The one write of both: under the lock, with the file read under it, edited only when the
// condition (if any) holds for what was read.
bool WriteUnderLock(const std::vector<ProfileEdit>& edits, const char* path, const char* section,
                    const std::vector<std::string>* keys) {
  if (!path) return false;
  // Read under the lock, so another program's write that landed first is kept, not undone.
  FileLock lock;
  if (!FileLockTake(path, kProfileLockWaitMilliseconds, lock)) return false;
  bool written = false;
  std::string bytes;
  bool exists = false;
  try {
    written = FileLoad(path, bytes, exists);
    if (written && (!keys || (exists && NamesAnyKey(bytes, section, *keys))))
      written = FileReplace(path, EditProfile(bytes, edits), exists);
  } catch (const std::bad_alloc&) {
    written = false;
  }
  FileLockRelease(lock);
  return written;
}

}  // namespace

bool ProfileWriteStrings(const std::vector<ProfileEdit>& edits, const char* path) {
  return WriteUnderLock(edits, path, nullptr, nullptr);
}

bool ProfileWriteStringsIfNamed(const std::vector<ProfileEdit>& edits, const char* section,
                                const std::vector<std::string>& keys, const char* path) {
  if (!section) return false;
  return WriteUnderLock(edits, path, section, &keys);
}
