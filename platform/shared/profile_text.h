#pragma once
// Inside the platform layer only: the INI file as text and lines, shared by the portable reader
// and by the one writer of both backends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/profile.h"

enum class ProfileEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

// The file as one character per code unit, so UTF-16 files parse like byte files. Offsets into
// text map back to raw bytes through bomSize and the unit size.
struct ProfileText {
  ProfileEncoding encoding = ProfileEncoding::Ansi;
  size_t bomSize = 0;
  std::string raw;
  std::string text;
};

struct ProfileKey {
  std::string name;
  bool hasValue = false;
  std::string value;
  size_t lineBegin = 0;  // the whole line without its break, in text offsets
  size_t lineEnd = 0;
};

struct ProfileSection {
  bool named = false;  // keys before the first header sit in a section no lookup reaches
  std::string name;
  std::vector<ProfileKey> keys;
  size_t lastEnd = 0;       // end of the last non-blank line of the section
  size_t lastBreakEnd = 0;  // just past that line's own line break
};

ProfileText DecodeProfile(const std::string& raw);
std::vector<ProfileSection> ParseProfile(const std::string& text);
// Blanks as the platform trims them around names and values.
std::string TrimProfileName(const std::string& s);
// Names compare without regard to ASCII letter case.
bool SameProfileName(const std::string& a, const std::string& b);
// The first section or key of that name in any letter case; null when there is none.
const ProfileSection* FindProfileSection(const std::vector<ProfileSection>& sections,
                                         const std::string& name);
const ProfileKey* FindProfileKey(const ProfileSection& section, const std::string& name);

// The file's bytes after every edit, in order, as one write after another would leave them;
// every byte no edit owns is kept. The file is parsed once for all edits whose lines read back
// as the key they write, which every edit of the programs does.
std::string EditProfile(const std::string& raw, const std::vector<ProfileEdit>& edits);
