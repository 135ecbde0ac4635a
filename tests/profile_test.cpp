#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "support/profile_support.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kPath = "./setting.ini";
const int32_t kIntDefault = -77;

std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (bigEndian) bytes += '\0';
    bytes += c;
    if (!bigEndian) bytes += '\0';
  }
  return bytes;
}

struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file at all
  const char* section;
  const char* key;
  int32_t expectInt;  // ProfileReadInt with kIntDefault
  const char* expectText;  // ProfileReadString with textDefault into a buffer of size
  size_t size = 64;
  const char* textDefault = "dflt";
};

const std::string kBasic = "[REGION]\r\nX=5\r\nW=640\r\n[WINDOW]\r\nY=-3\r\n";
const std::string kDuplicates = "[A]\r\nX=1\r\n[B]\r\nX=0\r\n[a]\r\nX=2\r\nY=3\r\n";

std::string Value(const std::string& value) { return "[A]\r\nK=" + value + "\r\n"; }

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
    {"header name runs to the last ']'", "[A]x]\r\nX=1\r\n", "A]x", "X", 1, "1"},
    {"UTF-8 byte order mark", "\xEF\xBB\xBF[A]\r\nX=5\r\n", "A", "X", 5, "5"},
    {"UTF-16 little endian", Utf16("[A]\r\nX=42\r\n", false), "A", "X", 42, "42"},
    {"UTF-16 big endian", Utf16("[A]\r\nX=42\r\n", true), "A", "X", 42, "42"},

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
};

TEST(ProfileRead, Lookups) {
  for (const ReadCase& c : kReadCases) {
    ScopedWorkDir dir;
    if (c.file) WriteFileBytes("setting.ini", *c.file);

    EXPECT_EQ(c.expectInt, ProfileReadInt(c.section, c.key, kIntDefault, kPath))
        << "case: " << c.name;

    char out[64];
    std::memset(out, '#', sizeof out);
    size_t copied = ProfileReadString(c.section, c.key, c.textDefault, out, c.size, kPath);
    EXPECT_EQ(std::string(c.expectText), std::string(out, strnlen(out, sizeof out)))
        << "case: " << c.name;
    EXPECT_EQ(std::strlen(c.expectText), copied) << "case: " << c.name;
  }
}

struct WriteCase {
  const char* name;
  std::optional<std::string> before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

// Files where rewriting from the parsed form and editing in place give the same bytes.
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
};

TEST(ProfileWrite, CanonicalFilesByteForByte) {
  for (const WriteCase& c : kWriteCases) {
    ScopedWorkDir dir;
    if (c.before) WriteFileBytes("setting.ini", *c.before);

    EXPECT_TRUE(ProfileWriteString(c.section, c.key, c.value, kPath)) << "case: " << c.name;
    EXPECT_EQ(c.after, ReadFileBytes("setting.ini")) << "case: " << c.name;
    // The replacement must not leave its temporary file behind.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(1u, entries) << "case: " << c.name;
  }
}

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
      {"REGION", "X", -300}, {"REGION", "Y", 2},      {"REGION", "H", 480},
      {"WINDOW", "W", 90},   {"COLOR", "RED", 10},    {"COLOR", "GREEN", 150},
      {"SETTING", "INTERVAL", 30},
  };
  for (const auto& v : values)
    EXPECT_EQ(v.expected, ProfileReadInt(v.section, v.key, kIntDefault, kPath))
        << v.section << " " << v.key;
  std::string after = ReadFileBytes("setting.ini");
  EXPECT_NE(std::string::npos, after.find("; tuned by hand")) << after;
  EXPECT_NE(std::string::npos, after.find("; greener than usual")) << after;
}

TEST(ProfileWrite, ReadOnlyFileStaysUnchanged) {
  ScopedWorkDir dir;
  const std::string before = "[A]\r\nK=1\r\n";
  WriteFileBytes("setting.ini", before);
  fs::permissions("setting.ini",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (!ReadOnlyFilesRefuseWrites(dir.path() / "setting.ini"))
    GTEST_SKIP() << "this platform lets the process write read-only files (Wine run as root)";

  EXPECT_FALSE(ProfileWriteString("A", "K", "2", kPath));
  EXPECT_FALSE(ProfileWriteString("B", "K", "2", kPath));
  EXPECT_EQ(before, ReadFileBytes("setting.ini"));
  EXPECT_EQ(1, ProfileReadInt("A", "K", kIntDefault, kPath));
}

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

}  // namespace
