/*
 * Tests the settings file's reader and writer: ProfileReadInt and ProfileReadString against tables
 * of files, and, on Windows, against the system's own profile functions. Writes are checked byte
 * for byte: every line but the written one must survive, whatever its encoding or line endings,
 * and the reader must find what was written. ProfileWriteStrings must leave what the same single
 * writes would leave, one after another. The remaining tests inject failures through SaveObstacle
 * and the file replacement hook, or take the file's lock, and check that a failed save leaves the
 * old file and no temporary or lock file. Each test runs in a fresh ScopedWorkDir and reaches the
 * file by a relative path.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/file_store.h"
#include "platform/shared/test_hooks.h"
#include "platform/shared/profile_text.h"
#include "support/child_process.h"
#include "support/profile_support.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Relative, so it names setting.ini in whichever folder is current; the tests write the file by
// this same name.
const char* const kPath = "./setting.ini";
// An odd negative default, so a returned default is never mistaken for a parsed 0 or a small
// value.
const int32_t kIntDefault = -77;

// Lines a hand-edited file may hold that no save of ours owns: a comment in Shift-JIS (as an
// editor on a Japanese system saves it, trail bytes that read as '\\', ']' and '[' included),
// one in UTF-8, and bytes that are no text at all.
const std::string kShiftJis = "; \x95\x5C\x8E\xA6\x90\xDD\x92\xE8 \x83\x5D\x95\x5B";
const std::string kUtf8 = "; \xE9\xA0\x98\xE5\x9F\x9F \xE8\xA8\xAD\xE5\xAE\x9A";
// Built with an explicit length because the bytes hold a NUL, which would end a plain C string
// after one byte.
const std::string kBinary("\x01\x00\x7F\x80\x81\xC0\x1A\xFE\xFF\x1B\x8F\xA0", 12);

// Widens ASCII text to UTF-16 behind a byte order mark, one code unit per character; for example
// "A" becomes FF FE 41 00 little endian and FE FF 00 41 big endian. Other bytes are copied as
// single low bytes.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (bigEndian) bytes += '\0';
    bytes += c;
    if (!bigEndian) bytes += '\0';
  }
  return bytes;
}

// One lookup: the file to write, the names to ask for, and what the integer and the string readers
// must give back.
struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file at all
  const char* section;
  const char* key;
  int32_t expectInt;       // ProfileReadInt with kIntDefault
  const char* expectText;  // ProfileReadString with textDefault into a buffer of size
  // Must stay at most 64, the size of the buffers the tests read into.
  size_t size = 64;
  const char* textDefault = "dflt";
  // Whether Wine's profile functions read the file as Windows does, so that ours must give what
  // they give. Wine skips a UTF-8 mark, which Windows reads as text of the first line, and reads
  // a UTF-16 big-endian file, which Windows reads as bytes of its code page.
  bool wineReadsAsWindows = true;
};

// Two sections, so a key can be asked in its own section, in the other one, or missing beside
// present keys.
const std::string kBasic = "[REGION]\r\nX=5\r\nW=640\r\n[WINDOW]\r\nY=-3\r\n";
// Section A appears twice, as "[A]" and "[a]", with B between them; the rows using it expect the
// first A to win and the later one's keys to stay unseen.
const std::string kDuplicates = "[A]\r\nX=1\r\n[B]\r\nX=0\r\n[a]\r\nX=2\r\nY=3\r\n";

// Puts a raw value under key K of section A.
std::string Value(const std::string& value) { return "[A]\r\nK=" + value + "\r\n"; }

// Rows run from lookups to integer parsing, names and line structure, encodings, quotes and
// cutting, then foreign bytes. The integer reader keeps the low 32 bits: 99999999999 less 23 times
// 2^32 (98784247808) is 1215752191, and 2^31 lands on INT32_MIN. It sees only 29 characters, so 28
// zeros and "12" read as 1.
const ReadCase kReadCases[] = {
    {"missing file", std::nullopt, "REGION", "X", kIntDefault, "dflt"},
    {"missing section", kBasic, "COLOR", "RED", kIntDefault, "dflt"},
    {"missing key beside present ones", kBasic, "REGION", "Y", kIntDefault, "dflt"},
    {"present key", kBasic, "REGION", "W", 640, "640"},
    {"key of a later section", kBasic, "WINDOW", "Y", -3, "-3"},
    {"key asked in the wrong section", kBasic, "WINDOW", "X", kIntDefault, "dflt"},

    {"plus sign", Value("+4"), "A", "K", 4, "+4"},
    {"blanks after '=' are dropped", Value("   7"), "A", "K", 7, "7"},
    {"blanks inside quotes reach the parser", Value("\" \t8\""), "A", "K", 8, " \t8"},
    {"hexadecimal", Value("0x1F"), "A", "K", 31, "0x1F"},
    {"upper-case X is no prefix", Value("0X1F"), "A", "K", 0, "0X1F"},
    {"octal", Value("0o17"), "A", "K", 15, "0o17"},
    {"binary", Value("0b101"), "A", "K", 5, "0b101"},
    {"negative hexadecimal", Value("-0x10"), "A", "K", -16, "-0x10"},
    {"hex digits end at G", Value("0x1G"), "A", "K", 1, "0x1G"},
    {"binary digits end at 2", Value("0b12"), "A", "K", 1, "0b12"},
    {"text after digits", Value("12abc"), "A", "K", 12, "12abc"},
    {"text without digits reads 0", Value("abc"), "A", "K", 0, "abc"},
    {"sign without digits reads 0", Value("-"), "A", "K", 0, "-"},
    {"empty value", Value(""), "A", "K", kIntDefault, ""},
    {"only blanks after '='", Value(" \t "), "A", "K", kIntDefault, ""},
    {"2^32 + 1 wraps", Value("4294967297"), "A", "K", 1, "4294967297"},
    {"11 digits wrap", Value("99999999999"), "A", "K", 1215752191, "99999999999"},
    {"2^31 wraps negative", Value("2147483648"), "A", "K", INT32_MIN, "2147483648"},
    {"2^32 - 1 is -1", Value("4294967295"), "A", "K", -1, "4294967295"},
    {"below -2^31 wraps positive", Value("-2147483649"), "A", "K", INT32_MAX, "-2147483649"},
    {"int reader sees 29 characters", Value("000000000000000000000000000012"), "A", "K", 1,
     "000000000000000000000000000012"},

    {"names in other letter case", "[region]\r\nx=9\r\n", "REGION", "X", 9, "9"},
    {"requested names are trimmed", "[REGION]\r\nX=9\r\n", " REGION\t", " X ", 9, "9"},
    {"first of duplicate sections", kDuplicates, "A", "X", 1, "1"},
    {"key only in a later duplicate section", kDuplicates, "A", "Y", kIntDefault, "dflt"},
    {"first of duplicate keys", "[A]\r\nX=1\r\nx=2\r\n", "A", "X", 1, "1"},
    {"key without '=' hides a later value", "[A]\r\nX\r\nX=3\r\n", "A", "X", kIntDefault, "dflt"},
    {"line without '=' inside a section", "[A]\r\nJUNK\r\nX=4\r\n", "A", "X", 4, "4"},
    {"commented-out key", "[A]\r\n;X=5\r\n", "A", "X", kIntDefault, "dflt"},
    {"comment lines around keys", "; settings\r\n[A]\r\n; hues\r\nX=4\r\n", "A", "X", 4, "4"},
    {"commented-out header", "[A]\r\n;[B]\r\nX=1\r\n", "A", "X", 1, "1"},
    {"keys before any section", "X=1\r\n[A]\r\nY=2\r\n", "A", "X", kIntDefault, "dflt"},
    {"LF endings", "[A]\nX=1\nY=2\n", "A", "Y", 2, "2"},
    {"CR endings, no final break", "[A]\rX=1\rY=2", "A", "Y", 2, "2"},
    {"mixed endings and blank lines", "[A]\r\r\n\n\nX=1\n\r\n  \r\nY=2", "A", "Y", 2, "2"},
    {"blanks around lines and '='", "  [A]  \r\n\t X \t=\t 5 \x1A\r\n", "A", "X", 5, "5"},
    {"blanks inside brackets are trimmed", "[ A\t]\r\nX=1\r\n", "A", "X", 1, "1"},
    {"header without ']' is a key line", "[A]\r\nX=1\r\n[B\r\nY=2\r\n", "A", "Y", 2, "2"},
    {"'=' of the next line is not this line's", "[A]\r\nX\r\n=5\r\n", "A", "X", kIntDefault,
     "dflt"},
    {"header name runs to the last ']'", "[A]x]\r\nX=1\r\n", "A]x", "X", 1, "1"},
    // A mark ahead of the first section hides it from Windows' own reader; ours reads it.
    {"UTF-8 byte order mark", "\xEF\xBB\xBF[A]\r\nX=5\r\n", "A", "X", 5, "5", 64, "dflt", false},
    {"UTF-8 byte order mark, later section", "\xEF\xBB\xBF[A]\r\nX=5\r\n[B]\r\nY=6\r\n", "B", "Y",
     6, "6"},
    {"UTF-16 little endian", Utf16("[A]\r\nX=42\r\n", false), "A", "X", 42, "42"},
    {"UTF-16 little endian, later section, quoted",
     Utf16("; c\r\n[A]\r\nX=1\r\n[b]\r\n y = \"7 \" \r\n", false), "B", "Y", 7, "7 "},
    {"UTF-16 little endian, LF endings, missing key", Utf16("[A]\nX=1\n", false), "A", "Y",
     kIntDefault, "dflt"},
    {"UTF-16 big endian", Utf16("[A]\r\nX=42\r\n", true), "A", "X", 42, "42", 64, "dflt", false},

    {"double quotes", Value("\"42\""), "A", "K", 42, "42"},
    {"single quotes", Value("'abc'"), "A", "K", 0, "abc"},
    {"mismatched quotes stay", Value("\"abc'"), "A", "K", 0, "\"abc'"},
    {"lone quote stays", Value("\""), "A", "K", 0, "\""},
    {"quote at the end only", Value("abc\""), "A", "K", 0, "abc\""},
    {"empty quotes", Value("''"), "A", "K", kIntDefault, ""},
    {"cut to size - 1", Value("abcdef"), "A", "K", 0, "abc", 4},
    {"quoted value, buffer just fits", Value("\"abc\""), "A", "K", 0, "abc", 4 + 1},
    {"quoted value, one short", Value("\"abc\""), "A", "K", 0, "ab", 4},
    {"quoted value, two short", Value("\"abc\""), "A", "K", 0, "ab", 3},
    {"default cut to size - 1", std::nullopt, "A", "K", kIntDefault, "df", 3},
    {"default loses trailing blanks", std::nullopt, "A", "K", kIntDefault, " de", 64, " de  "},
    {"default of blanks keeps one", std::nullopt, "A", "K", kIntDefault, " ", 64, "   "},
    {"quoted default loses its quotes", std::nullopt, "A", "K", kIntDefault, "d", 64, "'d'"},
    {"quoted default, one short", std::nullopt, "A", "K", kIntDefault, "a", 3, "\"ab\""},

    {"key after a Shift-JIS comment", kShiftJis + "\r\n[A]\r\nK=6\r\n", "A", "K", 6, "6"},
    {"key after a Shift-JIS value", "[A]\r\nN=\x95\x5C\x8E\xA6\r\nK=6\r\n", "A", "K", 6, "6"},
    {"key after a UTF-8 comment", kUtf8 + "\n[A]\nK=6\n", "A", "K", 6, "6"},
    {"key after a line of binary bytes", "[A]\r\n" + kBinary + "\r\nK=6\r\n", "A", "K", 6, "6"},
    {"byte order mark and LF endings", "\xEF\xBB\xBF[A]\nK=6\n", "A", "K", 6, "6", 64, "dflt",
     false},
    {"empty file", "", "A", "K", kIntDefault, "dflt"},
    {"only a header", "[A]", "A", "K", kIntDefault, "dflt"},
    {"text after the header's ']'", "[A] ; note\r\nK=3\r\n", "A", "K", 3, "3"},
    {"value with inner blanks and '='", Value("a = b"), "A", "K", 0, "a = b"},
    {"duplicate key, the later one in other case", "[A]\r\nk=1\r\nK=2\r\n", "A", "K", 1, "1"},
};

#ifdef _WIN32
// What the platform's own functions read from the case's file, which ours must read alike.
void ExpectSystemReadsAlike(const ReadCase& c) {
  // The system returns an unsigned count; the cast lets negative values compare with ours.
  EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntA(c.section, c.key, kIntDefault, kPath)),
            ProfileReadInt(c.section, c.key, kIntDefault, kPath))
      << "case: " << c.name;
  // 64 bytes each, as no row asks for more.
  char system[64], ours[64];
  const DWORD size = static_cast<DWORD>(c.size);
  // Both copied counts bound the compared text, so a difference in cutting shows even when the
  // bytes before it agree.
  const DWORD systemCopied =
      GetPrivateProfileStringA(c.section, c.key, c.textDefault, system, size, kPath);
  const size_t oursCopied = ProfileReadString(c.section, c.key, c.textDefault, ours, c.size, kPath);
  EXPECT_EQ(std::string(system, systemCopied), std::string(ours, oursCopied)) << "case: " << c.name;
}
#endif

// Each row gets its own folder; a row with no file writes nothing, so the missing-file path is
// taken.
TEST(ProfileRead, Lookups) {
  for (const ReadCase& c : kReadCases) {
    ScopedWorkDir dir;
    if (c.file) WriteFileBytes("setting.ini", *c.file);

    EXPECT_EQ(c.expectInt, ProfileReadInt(c.section, c.key, kIntDefault, kPath))
        << "case: " << c.name;

    char out[64];
    // Filling with '#' means a missing terminator shows as extra characters; strnlen below stops
    // at 64 so such a buffer is never read past.
    std::memset(out, '#', sizeof out);
    size_t copied = ProfileReadString(c.section, c.key, c.textDefault, out, c.size, kPath);
    EXPECT_EQ(std::string(c.expectText), std::string(out, strnlen(out, sizeof out)))
        << "case: " << c.name;
    // The returned count is the length of the text, not counting the terminator.
    EXPECT_EQ(std::strlen(c.expectText), copied) << "case: " << c.name;
#ifdef _WIN32
    // Only rows where the system's reader is expected to agree are compared with it.
    if (c.wineReadsAsWindows) ExpectSystemReadsAlike(c);
#endif
  }
}

// One write: the file before (none when empty optional), the edit, and the exact bytes after.
struct WriteCase {
  const char* name;
  std::optional<std::string> before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

// Every byte but the written line's survives, so both backends give the same bytes for any file.
const WriteCase kWriteCases[] = {
    {"creates a missing file", std::nullopt, "A", "K", "v", "[A]\r\nK=v\r\n"},
    {"fills an empty file", "", "A", "K", "v", "[A]\r\nK=v\r\n"},
    {"replaces in place", "[A]\r\nK=1\r\nL=2\r\n[B]\r\nK=3\r\n", "A", "K", "9",
     "[A]\r\nK=9\r\nL=2\r\n[B]\r\nK=3\r\n"},
    {"other-case match keeps the file's names", "[REGION]\r\nX=1\r\n", "region", "x", "-5",
     "[REGION]\r\nX=-5\r\n"},
    {"key without '=' gets a value", "[A]\r\nK\r\nL=2\r\n", "A", "K", "2", "[A]\r\nK=2\r\nL=2\r\n"},
    {"first of duplicate keys replaced", "[A]\r\nK=1\r\nK=2\r\n", "A", "K", "9",
     "[A]\r\nK=9\r\nK=2\r\n"},
    {"adds a key at the end of its section", "[A]\r\nK=1\r\n[B]\r\nK=2\r\n", "A", "L", "3",
     "[A]\r\nK=1\r\nL=3\r\n[B]\r\nK=2\r\n"},
    {"adds a key to the first duplicate section", "[A]\r\nK=1\r\n[B]\r\nK=2\r\n[a]\r\nL=0\r\n", "A",
     "L", "3", "[A]\r\nK=1\r\nL=3\r\n[B]\r\nK=2\r\n[a]\r\nL=0\r\n"},
    {"adds a key to an empty last section", "[A]\r\nK=1\r\n[B]\r\n", "B", "K", "2",
     "[A]\r\nK=1\r\n[B]\r\nK=2\r\n"},
    {"adds a key after an unterminated last line", "[A]\r\nK=1", "A", "L", "2",
     "[A]\r\nK=1\r\nL=2\r\n"},
    {"adds a section at the end", "[A]\r\nK=1\r\n", "B", "K", "2", "[A]\r\nK=1\r\n[B]\r\nK=2\r\n"},
    {"adds a section after an unterminated last line", "[A]\r\nK=1", "B", "K", "2",
     "[A]\r\nK=1\r\n[B]\r\nK=2\r\n"},
    {"keeps a leading comment", "; note\r\n[A]\r\nK=1\r\n", "A", "K", "2",
     "; note\r\n[A]\r\nK=2\r\n"},
    {"keeps the UTF-8 byte order mark", "\xEF\xBB\xBF[A]\r\nK=1\r\n", "A", "K", "2",
     "\xEF\xBB\xBF[A]\r\nK=2\r\n"},
    {"a UTF-16 file stays UTF-16", Utf16("[A]\r\nK=42\r\n", false), "A", "L", "5",
     Utf16("[A]\r\nK=42\r\nL=5\r\n", false)},

    {"keeps a Shift-JIS comment", kShiftJis + "\r\n[REGION]\r\nX=1\r\n", "REGION", "X", "-300",
     kShiftJis + "\r\n[REGION]\r\nX=-300\r\n"},
    {"keeps a Shift-JIS value of another key", "[A]\r\nN=\x95\x5C\x8E\xA6\r\nK=1\r\n", "A", "L",
     "2", "[A]\r\nN=\x95\x5C\x8E\xA6\r\nK=1\r\nL=2\r\n"},
    {"keeps UTF-8 lines", kUtf8 + "\r\n[A]\r\nN=\xE6\x97\xA5\r\n", "A", "K", "3",
     kUtf8 + "\r\n[A]\r\nN=\xE6\x97\xA5\r\nK=3\r\n"},
    {"keeps a line of binary bytes", "[A]\r\n" + kBinary + "\r\nK=1\r\n", "A", "K", "2",
     "[A]\r\n" + kBinary + "\r\nK=2\r\n"},
    {"keeps binary bytes at the end", "[A]\r\nK=1\r\n" + kBinary, "B", "K", "2",
     "[A]\r\nK=1\r\n" + kBinary + "\r\n[B]\r\nK=2\r\n"},
    {"byte order mark kept when a section is added", "\xEF\xBB\xBF[A]\r\nK=1\r\n", "B", "K", "2",
     "\xEF\xBB\xBF[A]\r\nK=1\r\n[B]\r\nK=2\r\n"},
    {"byte order mark alone", "\xEF\xBB\xBF", "A", "K", "1", "\xEF\xBB\xBF[A]\r\nK=1\r\n"},
    {"LF file: replaced line", "[A]\nK=1\nL=2\n", "A", "K", "9", "[A]\nK=9\nL=2\n"},
    {"LF file: added key ends in LF", "[A]\nK=1\n[B]\nK=2\n", "A", "L", "3",
     "[A]\nK=1\nL=3\n[B]\nK=2\n"},
    {"LF file: added section ends in LF", "; note\n[A]\nK=1\n", "B", "K", "2",
     "; note\n[A]\nK=1\n[B]\nK=2\n"},
    {"LF file: after an unterminated last line", "[A]\nK=1", "A", "L", "2", "[A]\nK=1\nL=2\n"},
    {"LF file with a byte order mark", "\xEF\xBB\xBF[A]\nK=1\n", "A", "L", "2",
     "\xEF\xBB\xBF[A]\nK=1\nL=2\n"},
    {"CR file: added lines end in CR", "[A]\rK=1\r", "B", "K", "2", "[A]\rK=1\r[B]\rK=2\r"},
    {"mixed endings follow the first line", "[A]\r\nK=1\nL=2\n", "A", "M", "3",
     "[A]\r\nK=1\nL=2\nM=3\r\n"},
    {"one unterminated line takes CRLF", "[A]", "A", "K", "1", "[A]\r\nK=1\r\n"},
    {"spacing of other lines kept; the written line is rewritten",
     "[A]\r\nL = 2\r\n  K\t=  1  \r\nM= 3\r\n", "A", "K", "9", "[A]\r\nL = 2\r\nK=9\r\nM= 3\r\n"},
    {"blank lines and comments kept",
     "\r\n; top\r\n\r\n[A]\r\nK=1\r\n; end of A\r\n\r\n\r\n[B]\r\n", "A", "L", "2",
     "\r\n; top\r\n\r\n[A]\r\nK=1\r\n; end of A\r\nL=2\r\n\r\n\r\n[B]\r\n"},
    {"unknown sections and keys kept", "[X]\r\nFOO=bar\r\n[A]\r\nBAZ\r\nK=1\r\n[Y]\r\nQ = r\r\n",
     "A", "K", "2", "[X]\r\nFOO=bar\r\n[A]\r\nBAZ\r\nK=2\r\n[Y]\r\nQ = r\r\n"},
};

// Counts the folder's entries without descending, to show no temporary or lock file was left
// beside the file.
size_t EntriesIn(const fs::path& folder) {
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  return entries;
}

// Each row also reads its key back with a default of "missing", so the written value must be
// found, not just present in the bytes.
TEST(ProfileWrite, ByteForByte) {
  for (const WriteCase& c : kWriteCases) {
    ScopedWorkDir dir;
    if (c.before) WriteFileBytes("setting.ini", *c.before);

    EXPECT_TRUE(ProfileWriteString(c.section, c.key, c.value, kPath)) << "case: " << c.name;
    EXPECT_EQ(c.after, ReadFileBytes("setting.ini")) << "case: " << c.name;
    // The backend's reader finds what the writer wrote.
    char out[64] = "";
    ProfileReadString(c.section, c.key, "missing", out, sizeof out, kPath);
    EXPECT_EQ(std::string(c.value), out) << "case: " << c.name;
    // The replacement must not leave its temporary file behind.
    EXPECT_EQ(1u, EntriesIn(dir.path())) << "case: " << c.name;
  }
}

// Three saves on an LF file: a spaced key rewritten in place, a key added to the end of its
// section, and a new section at the end of the file.
TEST(ProfileWrite, HandWrittenFileKeepsItsOtherLines) {
  ScopedWorkDir dir;
  WriteFileBytes("setting.ini",
                 "; tuned by hand\n\n[COLOR]\nRED = 10\n; greener than usual\nGREEN=150\n\n"
                 "[SETTING]\nINTERVAL = 30\n\n[REGION]\nX = 1\nY=2\n");

  EXPECT_TRUE(ProfileWriteString("REGION", "X", "-300", kPath));
  EXPECT_TRUE(ProfileWriteString("REGION", "H", "480", kPath));
  EXPECT_TRUE(ProfileWriteString("WINDOW", "W", "90", kPath));

  const struct {
    const char* section;
    const char* key;
    int32_t expected;
  } values[] = {
      {"REGION", "X", -300},       {"REGION", "Y", 2},   {"REGION", "H", 480},
      {"WINDOW", "W", 90},         {"COLOR", "RED", 10}, {"COLOR", "GREEN", 150},
      {"SETTING", "INTERVAL", 30},
  };
  for (const auto& v : values)
    EXPECT_EQ(v.expected, ProfileReadInt(v.section, v.key, kIntDefault, kPath))
        << v.section << " " << v.key;
  // Blank lines and comments keep their places, the added lines take LF like the file's first
  // line, and the new section follows the added key with no blank line.
  EXPECT_EQ(
      "; tuned by hand\n\n[COLOR]\nRED = 10\n; greener than usual\nGREEN=150\n\n"
      "[SETTING]\nINTERVAL = 30\n\n[REGION]\nX=-300\nY=2\nH=480\n[WINDOW]\nW=90\n",
      ReadFileBytes("setting.ini"));
}

// A file as an editor on a Japanese system leaves it, saved the way the selector does on close.
TEST(ProfileWrite, SelectorSaveKeepsEveryLineItDoesNotOwn) {
  ScopedWorkDir dir;
  // The comments in two encodings and a blank line sit above the section, so they belong to no
  // key.
  const std::string head = kShiftJis + "\r\n" + kUtf8 + "\r\n\r\n[REGION]\r\n";
  // Starts with a break, so H=4 is followed by the binary line, which stays inside REGION.
  const std::string middle = "\r\n" + kBinary + "\r\n[COLOR]\r\nRED = 3\r\n[NOTES]\r\nWHO=me\r\n";
  WriteFileBytes("setting.ini", head + "X = 1\r\nY=2\r\nW=3\r\nH=4" + middle);
  const char* const keys[] = {"X", "Y", "W", "H"};
  // Eight saves, one per key: REGION's keys get -10 and WINDOW's, a section the file lacks, get
  // 20.
  for (const char* section : {"REGION", "WINDOW"})
    for (const char* key : keys)
      EXPECT_TRUE(ProfileWriteString(section, key, section[0] == 'R' ? "-10" : "20", kPath));

  // REGION's four lines are replaced where they stood, with their spacing dropped, and WINDOW is
  // appended after NOTES with CRLF endings.
  EXPECT_EQ(head + "X=-10\r\nY=-10\r\nW=-10\r\nH=-10" + middle +
                "[WINDOW]\r\nX=20\r\nY=20\r\nW=20\r\nH=20\r\n",
            ReadFileBytes("setting.ini"));
  EXPECT_EQ(3, ProfileReadInt("COLOR", "RED", kIntDefault, kPath));
  EXPECT_EQ(-10, ProfileReadInt("REGION", "H", kIntDefault, kPath));
  EXPECT_EQ(20, ProfileReadInt("WINDOW", "H", kIntDefault, kPath));
}

// Saves that cannot complete: each leaves the folder exactly as it was, the file unchanged and no
// temporary file, and the next read sees the old value.
struct FailureCase {
  const char* name;
  // Sets up the fault on an existing ./setting.ini; false where this backend cannot make it.
  bool (*arrange)(SaveObstacle& obstacle);
};

// Read-only removes every write permission bit; the other faults come from SaveObstacle helpers
// and may be refused by a backend.
const FailureCase kFailureCases[] = {
    {"read-only file",
     [](SaveObstacle&) {
       fs::permissions("setting.ini",
                       fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                       fs::perm_options::remove);
       return true;
     }},
    {"held by another program without sharing",
     [](SaveObstacle& o) { return HoldFileElsewhere(o, "setting.ini", FileSharing::None); }},
    {"held by another program sharing reading only",
     [](SaveObstacle& o) { return HoldFileElsewhere(o, "setting.ini", FileSharing::Reading); }},
    {"writes fail as on a full disk", [](SaveObstacle& o) { return FailLargeWrites(o, 8); }},
};

// Each case tries both a replacement in an existing section and a new section, and both must fail.
TEST(ProfileWrite, SaveThatCannotCompleteChangesNothing) {
  const std::string before = "; keep\r\n[A]\r\nK=1\r\n";
  for (const FailureCase& c : kFailureCases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", before);
    {
      // The obstacle lives only in this block, so the checks below run after it is gone.
      SaveObstacle obstacle;
      if (!c.arrange(obstacle)) {
        std::printf("[ info ] %s: not possible on this backend\n", c.name);
        // An impossible fault is reported and its checks skipped, not failed.
        continue;
      }
      EXPECT_FALSE(ProfileWriteString("A", "K", "2", kPath)) << "case: " << c.name;
      EXPECT_FALSE(ProfileWriteString("B", "K", "2", kPath)) << "case: " << c.name;
    }
    EXPECT_EQ(before, ReadFileBytes("setting.ini")) << "case: " << c.name;
    EXPECT_EQ(1u, EntriesIn(dir.path())) << "case: " << c.name;
    EXPECT_EQ(1, ProfileReadInt("A", "K", kIntDefault, kPath)) << "case: " << c.name;
  }
}

// A read-only file is refused before a temporary copy is begun: a large file (a long history) is
// not copied in vain on every try.
TEST(ProfileWrite, AReadOnlyFileIsRefusedBeforeAnyCopyIsWritten) {
  ScopedWorkDir dir;
  WriteFileBytes("setting.ini", "[A]\r\nK=1\r\n");
  fs::permissions("setting.ini",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::vector<FileReplaceStep> steps;
  // The hook records every replacement step taken; none may be taken when the file is read-only.
  SetFileReplaceHook([&steps](FileReplaceStep step, const std::string&) {
    steps.push_back(step);
    return true;
  });
  EXPECT_FALSE(ProfileWriteString("A", "K", "2", kPath));
  // The replacement function itself is refused as well, not only the profile writer on top of it.
  EXPECT_FALSE(FileReplace(kPath, "[A]\r\nK=3\r\n", true));
  SetFileReplaceHook(nullptr);
  EXPECT_TRUE(steps.empty()) << steps.size() << " steps of a replacement taken";
  EXPECT_EQ(1, ProfileReadInt("A", "K", kIntDefault, kPath));
  fs::permissions("setting.ini", fs::perms::owner_write, fs::perm_options::add);
}

// A folder in the file's place, and a path whose folder does not exist: each save fails without
// creating or emptying anything.
TEST(ProfileWrite, UnwritablePathsFailAndChangeNothing) {
  {
    ScopedWorkDir dir;
    fs::create_directory("setting.ini");
    EXPECT_FALSE(ProfileWriteString("A", "K", "2", kPath));
    EXPECT_TRUE(fs::is_directory("setting.ini"));
    EXPECT_TRUE(fs::is_empty("setting.ini"));
    EXPECT_EQ(kIntDefault, ProfileReadInt("A", "K", kIntDefault, kPath));
  }
  {
    ScopedWorkDir dir;
    EXPECT_FALSE(ProfileWriteString("A", "K", "2", "./missing/setting.ini"));
    EXPECT_FALSE(fs::exists("missing"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

// Edits in one batch, as the selector's save and any later section join it.
const std::vector<ProfileEdit> kSelectorEdits = {
    {"REGION", "X", "-10"}, {"REGION", "Y", "20"}, {"REGION", "W", "640"}, {"REGION", "H", "480"},
    {"WINDOW", "X", "-15"}, {"WINDOW", "Y", "5"},  {"WINDOW", "W", "660"}, {"WINDOW", "H", "520"},
};

// Each case runs twice in fresh folders: single writes one after another, then one batch, and the
// two must leave the same bytes. The edits include names and values that read back as other lines,
// so the batch must apply each edit to the file as the previous edits left it.
TEST(ProfileWriteBatch, LeavesWhatTheSingleWritesOneAfterAnotherLeave) {
  const struct {
    const char* name;
    std::optional<std::string> before;
    std::vector<ProfileEdit> edits;
  } cases[] = {
      {"no file", std::nullopt, kSelectorEdits},
      {"empty file", std::string(), kSelectorEdits},
      {"hand-written, LF, no final break", std::string("; mine\n[window]\nw = 1\n[COLOR]\nRED=3"),
       kSelectorEdits},
      {"other code pages around the values",
       kShiftJis + "\r\n[REGION]\r\nX=1\r\n" + kBinary + "\r\n" + kUtf8 + "\r\n", kSelectorEdits},
      {"UTF-16 file", Utf16("[REGION]\r\nX=1\r\n", false), kSelectorEdits},
      {"one key twice: the last edit wins",
       std::string("[A]\r\nK=0\r\n"),
       {{"A", "K", "1"}, {"B", "K", "2"}, {"a", "k", "3"}}},
      {"a section a later edit adds",
       std::string("[REGION]\r\nX=1\r\n"),
       {{"REGION", "X", "2"}, {"TRIGGER", "X", "3"}, {"TRIGGER", "Y", "4"}}},
      {"no edits", std::string("[A]\r\nK=0\r\n"), {}},
      {"a section added in two letter cases",
       std::string("[A]\r\n"),
       {{"NEW", "X", "1"}, {"A", "K", "2"}, {"new", "Y", "3"}, {"New", "x", "4"}}},
      {"last line without a break, then a new section and keys of the last one",
       std::string("[A]\r\nK=1"),
       {{"Z", "X", "1"}, {"A", "J", "2"}, {"A", "K", "3"}, {"A", "J", "4"}}},
      {"first break a lone CR, a blank LF line after the section",
       std::string("[Z]\r[A]\nK=1\n\n[B]\n"),
       {{"A", "X", "1"}, {"A", "Y", "2"}, {"A", "X", "3"}}},
      // Lines that read back as something else: each later edit sees the file as written.
      {"a key line that turns into a header",
       std::string("[A]\r\n[K=0\r\n"),
       {{"A", "[K", "1]"}, {"A", "[K", "2"}, {"A", "J", "3"}}},
      {"a value with a line break in it",
       std::string("[A]\r\nK=0\r\n"),
       {{"A", "K", "1\r\n[B]"}, {"b", "K", "2"}, {"A", "K", "3"}}},
      {"a key name with '='",
       std::string(),
       {{"A", "K=1", "2"}, {"A", "K=1", "3"}, {"A", "K", "4"}}},
      {"other code pages in names of a UTF-16 file",
       Utf16("[A]\r\n", false),
       {{"A", "\xE9", "1"}, {"A", "\xE9", "2"}, {"\xE9", "K", "3"}, {"\xE9", "K", "4"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string oneByOne;
    {
      ScopedWorkDir dir;
      if (c.before) WriteFileBytes("setting.ini", *c.before);
      for (const ProfileEdit& e : c.edits)
        ASSERT_TRUE(ProfileWriteString(e.section.c_str(), e.key.c_str(), e.value.c_str(), kPath));
      // Stays empty when no file results, matching the empty string the batch side compares with.
      if (fs::exists("setting.ini")) oneByOne = ReadFileBytes("setting.ini");
    }
    ScopedWorkDir dir;
    if (c.before) WriteFileBytes("setting.ini", *c.before);
    EXPECT_TRUE(ProfileWriteStrings(c.edits, kPath));
    EXPECT_EQ(oneByOne, fs::exists("setting.ini") ? ReadFileBytes("setting.ini") : std::string());
    // One entry unless there was no file and no edits, in which case the batch must create none.
    EXPECT_EQ(c.before || !c.edits.empty() ? 1u : 0u, EntriesIn(dir.path()));
  }
}

// Fails the replacement at one step, and checks at every step that the file is still the old one.
struct StepFault {
  // Hooks every replacement step: each one checks the file still holds its old bytes, the chosen
  // step fails, and Place steps let through are counted.
  SaveObstacle obstacle;
  int places = 0;
  StepFault(FileReplaceStep failing, const std::string& before) {
    SetFileReplaceHook([this, failing, before](FileReplaceStep step, const std::string& path) {
      EXPECT_NE(std::string::npos, path.find("setting.ini")) << path;
      // A missing file and an empty one both compare as the empty string here.
      EXPECT_EQ(before, fs::exists("setting.ini") ? ReadFileBytes("setting.ini") : "")
          << "the file changed before its replacement";
      if (step == failing) return false;
      // A failing Place returns before this count, so places stays 0 on every case where the save
      // fails properly.
      if (step == FileReplaceStep::Place) ++places;
      return true;
    });
    // The hook is removed through the obstacle's undo, not left for the next test.
    obstacle.undo = [] { SetFileReplaceHook(nullptr); };
  }
};

// Every step fails in turn, both with no file and with a file holding foreign bytes.
TEST(ProfileWriteBatch, FailureAtAnyStepLeavesTheFileAsItWasAndNoTemporaryFile) {
  const struct {
    const char* name;
    FileReplaceStep step;
  } steps[] = {
      {"temporary file made", FileReplaceStep::Create},
      {"written", FileReplaceStep::Write},
      {"flushed", FileReplaceStep::Flush},
      {"put in place", FileReplaceStep::Place},
  };
  const std::optional<std::string> files[] = {std::nullopt, kShiftJis + "\r\n[REGION]\r\nX=1\r\n"};
  for (const auto& s : steps) {
    for (const auto& before : files) {
      SCOPED_TRACE(std::string(s.name) + (before ? ", file there" : ", no file"));
      ScopedWorkDir dir;
      if (before) WriteFileBytes("setting.ini", *before);
      {
        StepFault fault(s.step, before.value_or(""));
        EXPECT_FALSE(ProfileWriteStrings(kSelectorEdits, kPath));
        EXPECT_EQ(0, fault.places) << "no step after the failed one may run";
      }
      EXPECT_EQ(before.has_value(), fs::exists("setting.ini"));
      if (before) {
        EXPECT_EQ(*before, ReadFileBytes("setting.ini"));
      }
      // No temporary file may stay; with no file before, the folder must stay empty.
      EXPECT_EQ(before ? 1u : 0u, EntriesIn(dir.path()));
    }
  }
}

TEST(ProfileWriteBatch, TemporaryFileOfAKilledSaveGoesAtTheNextSave) {
  ScopedWorkDir dir;
  const uint32_t ended = EndedProcessId();
  ASSERT_NE(0u, ended);
  ASSERT_NE(0u, OtherRunningProcessId());
  // Temporary names follow the file's name, a process id and a counter, as in
  // ".setting.ini.<id>.0.tmp".
  const std::string killed = ".setting.ini." + std::to_string(ended) + ".0.tmp";
  // Another running program's: it may be in the middle of its own replacement.
  const std::string running = ".setting.ini." + std::to_string(OtherRunningProcessId()) + ".0.tmp";
  // Ours, from a killed program that had our id: no replacement of ours is under way.
  const std::string reused = ".setting.ini." + std::to_string(OwnProcessId()) + ".9.tmp";
  // Same process id as the killed save's, but of another file: its name does not start with
  // setting.ini's.
  const std::string otherFile = ".history.txt." + std::to_string(ended) + ".0.tmp";
  for (const std::string& name : {killed, running, reused, otherFile})
    WriteFileBytes(name, "[REGION]\r\n");
  WriteFileBytes("setting.ini", "[A]\r\nK=0\r\n");
  ASSERT_TRUE(ProfileWriteStrings(kSelectorEdits, kPath));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(reused));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(otherFile)) << "only the saved file's own temporary files go";
  // setting.ini, the running program's temporary file and the other file's.
  EXPECT_EQ(3u, EntriesIn(dir.path()));
}

// Another program's save holds the file's lock; a write meanwhile must fail whole.
TEST(ProfileWriteLock, AWriteWhileAnotherHoldsTheLockFailsAndChangesNothing) {
  // Tried with no file and with one, so the lock cannot depend on the file existing.
  const std::optional<std::string> files[] = {std::nullopt, std::string("[A]\r\nK=1\r\n")};
  for (const auto& before : files) {
    SCOPED_TRACE(before ? "file there" : "no file");
    ScopedWorkDir dir;
    if (before) WriteFileBytes("setting.ini", *before);
    FileLock other;
    // Taking the lock as another saver would, before either write is tried.
    ASSERT_TRUE(FileLockTake(kPath, 0, other));
    EXPECT_FALSE(ProfileWriteString("A", "K", "2", kPath));
    EXPECT_FALSE(ProfileWriteStrings(kSelectorEdits, kPath));
    EXPECT_EQ(before.has_value(), fs::exists("setting.ini"));
    if (before) {
      EXPECT_EQ(*before, ReadFileBytes("setting.ini"));
    }
    FileLockRelease(other);
    // Once released, the same write succeeds.
    EXPECT_TRUE(ProfileWriteString("A", "K", "2", kPath));
    EXPECT_EQ(2, ProfileReadInt("A", "K", kIntDefault, kPath));
    // One entry in both cases, since this write creates the file when it was missing.
    EXPECT_EQ(1u, EntriesIn(dir.path())) << "a lock file or a temporary file stayed";
  }
}

// The key's value as the file holds it now, read past any reader's cache.
int32_t ValueInFile(const std::string& key) {
  // Loads the bytes directly, decodes and parses them, and looks up the key in section A: -1 when
  // the load fails, 0 when the section or key is missing, else the value as atoi reads it.
  std::string bytes;
  bool exists = false;
  if (!FileLoad(kPath, bytes, exists)) return -1;
  const std::vector<ProfileSection> sections = ParseProfile(DecodeProfile(bytes).text);
  const ProfileSection* s = FindProfileSection(sections, "A");
  const ProfileKey* k = s ? FindProfileKey(*s, key) : nullptr;
  return k ? std::atoi(k->value.c_str()) : 0;
}

// Each writer counts its own key up. One that read the file before the other's replacement
// landed would put the other's older value back, which the other then finds.
TEST(ProfileWriteLock, TwoWritersAtOnceNeverBringBackEachOthersOldValues) {
  // Two threads each raise their own key from 1 to 40 in section A, checking before each write
  // that the file still holds their last value.
  ScopedWorkDir dir;
  WriteFileBytes("setting.ini", "; mine\r\n[A]\r\n");
  const int kWrites = 40;
  std::string found[2];
  std::thread writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = std::thread([w, &found] {
      const std::string key = "K" + std::to_string(w);
      // A thread stops early once it has recorded a mismatch.
      for (int i = 1; i <= kWrites && found[w].empty(); ++i) {
        const int32_t now = ValueInFile(key);
        if (now != i - 1)
          found[w] = "wrote " + std::to_string(i - 1) + ", found " + std::to_string(now);
        // A write that met the other's hold for the whole wait fails whole and is tried again.
        int tries = 0;
        // A failed write is retried; a message is recorded at the thousandth try.
        while (!ProfileWriteString("A", key.c_str(), std::to_string(i).c_str(), kPath))
          if (++tries == 1000) found[w] = "no write for 1000 tries";
      }
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ("", found[0]);
  EXPECT_EQ("", found[1]);
  EXPECT_EQ(kWrites, ValueInFile("K0"));
  EXPECT_EQ(kWrites, ValueInFile("K1"));
  // The hand-written comment and header stay at the start of the file.
  EXPECT_EQ(0u, ReadFileBytes("setting.ini").find("; mine\r\n[A]\r\n"));
  EXPECT_EQ(1u, EntriesIn(dir.path()));
}

}  // namespace
