#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Private-profile (INI) files, with the platform's semantics: section and key names compared
// without regard to letter case, the first matching section and key win, a write replaces the
// value in place or adds the key (and its section, at the end), creating the file if needed.
// A write keeps every other byte of the file as it was, in whatever code page it is. Every write
// holds the file's lock (FileLockTake) and reads the file under it, so writes of two programs
// never undo each other; one that cannot have the lock within a short wait fails. Both backends
// read with one reader, the writer's own, which skips a UTF-8 byte order mark (the platform's
// would take it for text of the first line) and reads a UTF-16LE file with its mark. A missing
// file, section or key gives the default; reading never fails. Each call reads the file anew.

// The integer reader of GetPrivateProfileIntA: the default when the key is missing or empty.
int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue,
                       const char* path);

// The string reader of GetPrivateProfileStringA: copies at most size - 1 characters and a
// terminator into out and returns the number copied; the default when the key is missing.
size_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* out,
                         size_t size, const char* path);

// The key's whole value as the string reader gives it, or nothing when the file has no such key
// with a value: a key written empty is there, with an empty value.
std::optional<std::string> ProfileReadValue(const char* section, const char* key, const char* path);

// One key=value to write into a section.
struct ProfileEdit {
  std::string section;
  std::string key;
  std::string value;
};

// Writes every edit, in order, with one read, one parse and one replacement of the file: it is
// the old file or the one with all of them, never one with only some. The result is what the
// single writes one after another would leave. False when the file could not be written (it is
// then unchanged).
bool ProfileWriteStrings(const std::vector<ProfileEdit>& edits, const char* path);

// As ProfileWriteStrings, but only when the file, as read under the lock, names at least one of
// keys in section; otherwise it is left alone and the result is true. The decision is taken on
// the file as it is at the write, so another program's write just before it counts.
bool ProfileWriteStringsIfNamed(const std::vector<ProfileEdit>& edits, const char* section,
                                const std::vector<std::string>& keys, const char* path);
