// Arbitrary bytes as ./setting.ini: both programs' loads, bounded string reads, and writes that
// must leave every other key of a hand-written file reading as before.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>  // mkdtemp

#include "common/settings.h"
#include "fuzz_support.h"
#include "platform/profile.h"
#include "tests/support/profile_support.h"

namespace fs = std::filesystem;

namespace {

struct ProfileKey {
  std::string section;
  std::string key;
};

const ProfileKey kProgramKeys[] = {
    {"REGION", "X"},     {"REGION", "Y"},         {"REGION", "W"},     {"REGION", "H"},
    {"WINDOW", "X"},     {"WINDOW", "Y"},         {"WINDOW", "W"},     {"WINDOW", "H"},
    {"COLOR", "RED"},    {"COLOR", "GREEN"},      {"COLOR", "BLUE"},   {"COLOR", "YELLOW"},
    {"COLOR", "PURPLE"}, {"SETTING", "INTERVAL"}, {"SETTING", "HOST"},
};
const size_t kMaxFileKeys = 24;
const size_t kLargestSmallBuffer = 40;
const unsigned char kGuardByte = 0xA5;
const char kProbeDefault[] = "fallback";

// mkdtemp fills a plain buffer, which outlives every static object and so can still be removed
// by the exit handler.
char workFolder[4096];

void RemoveWorkFolder() {
  std::error_code ec;
  fs::remove_all(workFolder, ec);
}

// One private folder per process, so parallel runs never share a settings file.
void MakeWorkFolder() {
  if (workFolder[0] != '\0') return;
  std::string pattern = (fs::temp_directory_path() / "profile_fuzz.XXXXXX").string();
  FUZZ_CHECK(pattern.size() < sizeof workFolder, "temporary path too long: %s", pattern.c_str());
  std::memcpy(workFolder, pattern.c_str(), pattern.size() + 1);
  FUZZ_CHECK(mkdtemp(workFolder) != nullptr, "cannot make a folder from %s", pattern.c_str());
  std::atexit(RemoveWorkFolder);
}

void WriteSettingsFile(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(kSettingsPath, "wb");
  FUZZ_CHECK(f != nullptr, "cannot create %s", kSettingsPath);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size, "short write of %zu bytes", size);
  std::fclose(f);
}

bool IsBlank(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x1A || u == 0x7F;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameLoosely(const std::string& a, const std::string& b) {
  std::string x = Trimmed(a), y = Trimmed(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (Lower(x[i]) != Lower(y[i])) return false;
  return true;
}

// Whether a write of written may legitimately change what probe reads. Deliberately broad: a
// check skipped is better than one that fails on a name the reader also takes as the same.
bool MayAlias(const ProfileKey& probe, const ProfileKey& written) {
  return SameNameLoosely(probe.section, written.section) && SameNameLoosely(probe.key, written.key);
}

// Section and key names as they stand in the file, roughly: enough to probe the hand-written
// lines around the ones a write touches.
std::vector<ProfileKey> NamesInFile(const uint8_t* data, size_t size) {
  std::vector<ProfileKey> names;
  std::string text(reinterpret_cast<const char*>(data), size);
  // The reader takes names as C strings.
  std::replace(text.begin(), text.end(), '\0', '\n');
  std::string section;
  size_t pos = 0;
  while (pos < text.size() && names.size() < kMaxFileKeys) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    size_t close = line.rfind(']');
    if (!line.empty() && line[0] == '[' && close != std::string::npos && close > 0) {
      section = line.substr(1, close - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq != std::string::npos) names.push_back({section, line.substr(0, eq)});
  }
  return names;
}

std::string ReadWhole(const ProfileKey& name, size_t fileSize,
                      const char* defaultValue = kProbeDefault) {
  // Longer than any value the file or the default can hold, so nothing is cut.
  std::vector<char> out(fileSize + std::strlen(defaultValue) + 2, '\0');
  size_t n = ProfileReadString(name.section.c_str(), name.key.c_str(), defaultValue, out.data(),
                               out.size(), kSettingsPath);
  FUZZ_CHECK(n < out.size() && out[n] == '\0', "[%s] %s: %zu characters into %zu",
             name.section.c_str(), name.key.c_str(), n, out.size());
  return std::string(out.data(), n);
}

// Small buffers get at most size - 1 characters and a terminator, a prefix of the whole value
// (a quoted value may lose one more character at the cut), and nothing past size is touched.
void CheckSmallReads(const ProfileKey& name, const std::string& whole) {
  for (size_t size = 0; size <= kLargestSmallBuffer; ++size) {
    unsigned char out[kLargestSmallBuffer + 8];
    std::memset(out, kGuardByte, sizeof out);
    size_t n = ProfileReadString(name.section.c_str(), name.key.c_str(), kProbeDefault,
                                 reinterpret_cast<char*>(out), size, kSettingsPath);
    for (size_t i = size; i < sizeof out; ++i)
      FUZZ_CHECK(out[i] == kGuardByte, "[%s] %s: size %zu wrote byte %zu", name.section.c_str(),
                 name.key.c_str(), size, i);
    if (size == 0) {
      FUZZ_CHECK(n == 0, "size 0 returned %zu", n);
      continue;
    }
    FUZZ_CHECK(n < size && out[n] == '\0', "size %zu returned %zu without a terminator", size, n);
    size_t expected = std::min(whole.size(), size - 1);
    FUZZ_CHECK(n <= whole.size() && n + 1 >= expected, "size %zu gave %zu of %zu characters", size,
               n, whole.size());
    FUZZ_CHECK(std::memcmp(out, whole.data(), n) == 0, "size %zu: not a prefix of the whole value",
               size);
  }
}

void CheckLoad(const Settings& tool, const Settings& selector, const std::string& fileHost) {
  FUZZ_CHECK(tool.interval >= 16, "interval %d", tool.interval);
  FUZZ_CHECK(IsPlainHostName(tool.host), "host %s", tool.host.c_str());
  // The program takes the value as C text, as the platform's reader hands it over.
  const std::string value = fileHost.c_str();
  const std::string expectedHost = IsPlainHostName(value) ? value : kDefaultHost;
  FUZZ_CHECK(tool.host == expectedHost, "host %s, file says %s", tool.host.c_str(), value.c_str());
  // The selector never reads SETTING and otherwise reads the same file the same way.
  FUZZ_CHECK(selector.interval == 24 && selector.host == kDefaultHost,
             "selector read SETTING: %d %s", selector.interval, selector.host.c_str());
  const int32_t a[] = {tool.region.x, tool.region.y,  tool.region.w, tool.region.h, tool.window.x,
                       tool.window.y, tool.window.w,  tool.window.h, tool.hueRed,   tool.hueGreen,
                       tool.hueBlue,  tool.hueYellow, tool.huePurple};
  const int32_t b[] = {selector.region.x, selector.region.y, selector.region.w, selector.region.h,
                       selector.window.x, selector.window.y, selector.window.w, selector.window.h,
                       selector.hueRed,   selector.hueGreen, selector.hueBlue,  selector.hueYellow,
                       selector.huePurple};
  for (size_t i = 0; i < sizeof a / sizeof a[0]; ++i)
    FUZZ_CHECK(a[i] == b[i], "field %zu: capture tool %d, selector %d", i, a[i], b[i]);
}

bool IsPrintableAscii(const std::string& s) {
  for (char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

uint32_t Fnv1a(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

std::string Decimal(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

// Writes the keys in order, or saves selectorSave when given (the keys are then its eight), then
// checks that each reads back as written and that every probe no write may touch reads exactly
// as before.
void CheckWrites(const std::vector<ProfileKey>& written, const std::vector<std::string>& values,
                 const std::vector<ProfileKey>& probes, size_t fileSize,
                 const Settings* selectorSave) {
  std::vector<std::string> before;
  for (const ProfileKey& p : probes) before.push_back(ReadWhole(p, fileSize));

  if (selectorSave) {
    SaveSelectorSettings(*selectorSave, false);
  } else {
    for (size_t i = 0; i < written.size(); ++i)
      FUZZ_CHECK(ProfileWriteString(written[i].section.c_str(), written[i].key.c_str(),
                                    values[i].c_str(), kSettingsPath),
                 "write of [%s] %s failed", written[i].section.c_str(), written[i].key.c_str());
  }

  std::error_code ec;
  size_t newSize = static_cast<size_t>(fs::file_size(kSettingsPath, ec));
  FUZZ_CHECK(!ec, "no settings file after the write");
  for (size_t i = 0; i < written.size(); ++i) {
    std::string back = ReadWhole(written[i], newSize);
    FUZZ_CHECK(back == values[i], "[%s] %s wrote %s, reads %s", written[i].section.c_str(),
               written[i].key.c_str(), values[i].c_str(), back.c_str());
  }
  for (size_t i = 0; i < probes.size(); ++i) {
    bool touched = false;
    for (const ProfileKey& w : written) touched = touched || MayAlias(probes[i], w);
    if (touched) continue;
    std::string after = ReadWhole(probes[i], newSize);
    FUZZ_CHECK(after == before[i], "[%s] %s read %s before the write, %s after",
               probes[i].section.c_str(), probes[i].key.c_str(), before[i].c_str(), after.c_str());
  }
}

std::string SettingsBytes() {
  std::string bytes;
  FILE* f = std::fopen(kSettingsPath, "rb");
  FUZZ_CHECK(f != nullptr, "no settings file after the writes");
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

// A batch of edits leaves the bytes the single writes one after another leave, whatever names
// the file holds and whatever the values hold, line breaks included.
void CheckBatch(const uint8_t* data, size_t size, const std::vector<ProfileKey>& names,
                uint32_t h) {
  std::vector<ProfileEdit> edits;
  for (size_t i = 0; i < names.size() && edits.size() < 8; ++i)
    if ((h >> (i % 32)) & 1)
      edits.push_back(
          {names[i].section, names[i].key, Decimal(static_cast<int32_t>(h >> (i % 32)))});
  edits.push_back({"NEW", "K", "1"});
  if (h & 0x10) edits.push_back({"REGION", "X", "2\r\n[new]"});
  edits.push_back({"new", "J", "3"});
  if (!names.empty()) edits.push_back({names[0].section, names[0].key, "4"});

  WriteSettingsFile(data, size);
  for (const ProfileEdit& e : edits)
    FUZZ_CHECK(ProfileWriteString(e.section.c_str(), e.key.c_str(), e.value.c_str(), kSettingsPath),
               "write of [%s] %s failed", e.section.c_str(), e.key.c_str());
  const std::string oneByOne = SettingsBytes();
  WriteSettingsFile(data, size);
  FUZZ_CHECK(ProfileWriteStrings(edits, kSettingsPath), "the batch of %zu edits failed",
             edits.size());
  const std::string batch = SettingsBytes();
  FUZZ_CHECK(batch == oneByOne, "the batch left %zu bytes, the single writes %zu", batch.size(),
             oneByOne.size());
}

void RunOneInput(const uint8_t* data, size_t size) {
  WriteSettingsFile(data, size);

  Settings tool;
  Settings selector;
  LoadSettings(tool, SettingsReader::CaptureTool);
  LoadSettings(selector, SettingsReader::Selector);
  CheckLoad(tool, selector, ReadWhole({"SETTING", "HOST"}, size, kDefaultHost));

  std::vector<ProfileKey> probes(std::begin(kProgramKeys), std::end(kProgramKeys));
  std::vector<ProfileKey> fileKeys = NamesInFile(data, size);
  probes.insert(probes.end(), fileKeys.begin(), fileKeys.end());

  // Small reads of the host and the first names of the file: enough to reach every copy path.
  CheckSmallReads({"SETTING", "HOST"}, ReadWhole({"SETTING", "HOST"}, size));
  for (size_t i = 0; i < fileKeys.size() && i < 3; ++i)
    CheckSmallReads(fileKeys[i], ReadWhole(fileKeys[i], size));

  // The bytes are the file, so what to write comes from their hash.
  uint32_t h = Fnv1a(data, size);
  if (h & 1) {
    // Any name of the file may be written, as long as it is ASCII: the program writes no other,
    // and the portable reader of UTF-16 files knows no other.
    std::vector<ProfileKey> writable;
    for (const ProfileKey& p : probes)
      if (IsPrintableAscii(p.section) && IsPrintableAscii(p.key)) writable.push_back(p);
    const ProfileKey& key = writable[(h >> 1) % writable.size()];
    CheckWrites({key}, {Decimal(static_cast<int32_t>(h) >> 3)}, probes, size, nullptr);
  } else {
    // The selector's own save: eight values, negative ones included.
    Settings settings = tool;
    int32_t* fields[] = {&settings.region.x, &settings.region.y, &settings.region.w,
                         &settings.region.h, &settings.window.x, &settings.window.y,
                         &settings.window.w, &settings.window.h};
    std::vector<ProfileKey> written(kProgramKeys, kProgramKeys + 8);
    std::vector<std::string> values;
    for (size_t i = 0; i < 8; ++i) {
      *fields[i] = static_cast<int32_t>(h * (2 * i + 3)) >> (i * 3);
      values.push_back(Decimal(*fields[i]));
    }
    CheckWrites(written, values, probes, size, &settings);
  }
  CheckBatch(data, size, probes, h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MakeWorkFolder();
  // Only while the input runs: libFuzzer's own paths may be relative to where it started.
  fs::path previous = fs::current_path();
  fs::current_path(workFolder);
  RunOneInput(data, size);
  fs::current_path(previous);
  return 0;
}
