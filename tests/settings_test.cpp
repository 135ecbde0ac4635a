#include "common/settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_store.h"
#include "platform/shared/test_hooks.h"
#include "platform/profile.h"
#include "platform/shared/profile_text.h"
#include "support/profile_support.h"
#include "support/test_support.h"

namespace {

// All integer fields in record order, so a mismatch prints both records side by side.
std::vector<int32_t> Fields(const Settings& s) {
  return {s.region.x, s.region.y, s.region.w, s.region.h, s.window.x,  s.window.y,  s.window.w,
          s.window.h, s.hueRed,   s.hueGreen, s.hueBlue,  s.hueYellow, s.huePurple, s.interval};
}

const std::vector<int32_t> kDefaults = {0, 0, 50, 100, 0, 0, 50, 100, 0, 144, 216, 72, 288, 24};

// A record that differs from the defaults everywhere, so an unloaded field shows.
Settings Garbage() {
  Settings s;
  s.region = {-1, -1, -1, -1};
  s.window = {-1, -1, -1, -1};
  s.trigger = {-1, -1, -1, -1};
  s.hueRed = s.hueGreen = s.hueBlue = s.hueYellow = s.huePurple = s.interval = -1;
  s.host = "garbage";
  s.hotKey = "garbage";
  s.history = false;
  s.autoCapture = true;
  s.autoKey = "garbage";
  s.undoKey = "garbage";
  s.settle = -1;
  s.language = Language::English;
  return s;
}

Settings Load(SettingsReader reader) {
  Settings s = Garbage();
  LoadSettings(s, reader);
  return s;
}

TEST(LoadSettings, DefaultsWithoutFile) {
  ScopedWorkDir dir;
  for (SettingsReader reader : {SettingsReader::CaptureTool, SettingsReader::Selector}) {
    Settings s = Load(reader);
    EXPECT_EQ(kDefaults, Fields(s));
    EXPECT_EQ(kDefaultHost, s.host);
    EXPECT_EQ(Language::Japanese, s.language);
  }
}

std::string Utf16LittleEndian(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// A file saved by an editor that puts a byte order mark first gives the settings the same file
// gives without it, a first section on its first line included, and so does the file saved as
// UTF-16 with its mark; a save into such a file is read back.
TEST(LoadSettings, AByteOrderMarkChangesNothing) {
  const std::string files[] = {
      "[REGION]\r\nX=300\r\nY=200\r\nW=60\r\nH=120\r\n[WINDOW]\r\nX=290\r\n",
      "[COLOR]\nRED=5\nGREEN=150\n[SETTING]\nINTERVAL=40\nLANGUAGE=en\nHOTKEY=CTRL+F5\n",
      "[TRIGGER]\r\nX=1\r\nY=2\r\nW=3\r\nH=4\r\n[REGION]\r\nW=70\r\n",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", file);
    const Settings plain = Load(SettingsReader::CaptureTool);
    ASSERT_NE(kDefaults, Fields(plain)) << "the file names nothing";
    for (const std::string& marked : {"\xEF\xBB\xBF" + file, Utf16LittleEndian(file)}) {
      WriteFileBytes("setting.ini", marked);
      const Settings read = Load(SettingsReader::CaptureTool);
      EXPECT_EQ(Fields(plain), Fields(read));
      EXPECT_EQ(plain.hotKey, read.hotKey);
      EXPECT_EQ(plain.language, read.language);
      Region trigger = {};
      EXPECT_EQ(IsTriggerSet(plain.trigger), LoadTriggerSection(trigger));
    }
  }
  ScopedWorkDir dir;
  WriteFileBytes("setting.ini", "\xEF\xBB\xBF[REGION]\r\nX=1\r\nY=2\r\nW=3\r\nH=4\r\n");
  Settings saved = Load(SettingsReader::Selector);
  saved.region = {-40, 30, 80, 90};
  saved.window = {-50, 0, 100, 120};
  ASSERT_TRUE(SaveSelectorSettings(saved, false));
  const Settings back = Load(SettingsReader::Selector);
  EXPECT_EQ(Fields(saved), Fields(back));
}

TEST(LoadSettings, IntervalFloor) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{"15", 16}, {"16", 16}, {"17", 17}, {"0", 16}, {"-5", 16}, {"100000", 100000}};
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", std::string("[SETTING]\r\nINTERVAL=") + c.text + "\r\n");
    EXPECT_EQ(c.expected, Load(SettingsReader::CaptureTool).interval) << "INTERVAL=" << c.text;
  }
}

// Off unless the file names a rectangle with pixels; both programs read it alike.
TEST(LoadSettings, TriggerRectangle) {
  const struct {
    const char* section;
    Region expected;
    bool set;
  } cases[] = {
      {"", {0, 0, 0, 0}, false},
      {"[TRIGGER]\r\nX=100\r\nY=52\r\nW=192\r\nH=30\r\n", {100, 52, 192, 30}, true},
      {"[TRIGGER]\r\nX=100\r\nY=52\r\nW=192\r\n", {100, 52, 192, 0}, false},
      {"[TRIGGER]\r\nX=-20\r\nY=5\r\nW=0\r\nH=30\r\n", {-20, 5, 0, 30}, false},
      {"[trigger]\r\nx=1\r\ny=2\r\nw=3\r\nh=-4\r\n", {1, 2, 3, -4}, false},
      {"[TRIGGER]\r\nW=1\r\nH=1\r\n", {0, 0, 1, 1}, true},
  };
  for (const auto& c : cases) {
    for (SettingsReader reader : {SettingsReader::CaptureTool, SettingsReader::Selector}) {
      ScopedWorkDir dir;
      WriteFileBytes("setting.ini", std::string("[REGION]\r\nW=60\r\n") + c.section);
      const Settings s = Load(reader);
      SCOPED_TRACE(c.section);
      EXPECT_EQ((std::vector<int32_t>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}),
                (std::vector<int32_t>{s.trigger.x, s.trigger.y, s.trigger.w, s.trigger.h}));
      EXPECT_EQ(c.set, IsTriggerSet(s.trigger));
      EXPECT_EQ(60, s.region.w) << "the box's rectangle stays its own";
    }
  }
}

// Every rectangle key, as both programs read it: a value the link cannot carry is taken at the
// nearest end of its range, so sums such as a frame around the trigger cannot overflow.
TEST(LoadSettings, RectangleValuesTakenIntoTheLinksRange) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"-2147483648", -32768},
      {"-2147483647", -32768},
      {"-32769", -32768},
      {"-32768", -32768},
      {"-1", -1},
      {"32767", 32767},
      {"32768", 32767},
      {"2147483646", 32767},
      {"2147483647", 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedWorkDir dir;
    std::string file;
    for (const RectangleSetting& k : kRectangleSettings) {
      if (file.find(std::string("[") + k.section + "]") == std::string::npos)
        file += std::string("[") + k.section + "]\r\n";
      file += std::string(k.key) + "=" + c.text + "\r\n";
    }
    WriteFileBytes("setting.ini", file);
    for (SettingsReader reader : {SettingsReader::CaptureTool, SettingsReader::Selector}) {
      const Settings s = Load(reader);
      for (const RectangleSetting& k : kRectangleSettings)
        EXPECT_EQ(c.expected, s.*k.rectangle.*k.side) << k.section << " " << k.key;
    }
    Region trigger = {0, 0, 0, 0};
    EXPECT_TRUE(LoadTriggerSection(trigger));
    EXPECT_EQ(std::vector<int32_t>(4, c.expected),
              (std::vector<int32_t>{trigger.x, trigger.y, trigger.w, trigger.h}));
  }
}

TEST(LoadSettings, HuesAndPartialSections) {
  ScopedWorkDir dir;
  WriteFileBytes("setting.ini",
                 "[REGION]\r\nW=640\r\n[WINDOW]\r\nY=-40\r\nH=300\r\n"
                 "[COLOR]\r\nRED=400\r\nYELLOW=-30\r\n");
  // Hues stand as written; every missing key takes its own default.
  EXPECT_EQ((std::vector<int32_t>{0, 0, 640, 100, 0, -40, 50, 300, 400, 144, 216, -30, 288, 24}),
            Fields(Load(SettingsReader::CaptureTool)));
}

TEST(LoadSettings, SelectorReadsLanguageAloneOfSettingSection) {
  ScopedWorkDir dir;
  WriteFileBytes("setting.ini",
                 "[COLOR]\r\nBLUE=200\r\n[SETTING]\r\nINTERVAL=1000\r\nHOST=sim.example\r\n"
                 "LANGUAGE=en\r\n");

  // LANGUAGE alone reaches the selector.
  Settings selector = Load(SettingsReader::Selector);
  EXPECT_EQ(Language::English, selector.language);
  EXPECT_EQ(200, selector.hueBlue);
  EXPECT_EQ(24, selector.interval);
  EXPECT_EQ(kDefaultHost, selector.host);

  // The same file does reach the capture tool.
  Settings capture = Load(SettingsReader::CaptureTool);
  EXPECT_EQ(1000, capture.interval);
  EXPECT_EQ("sim.example", capture.host);
}

// The one key of SETTING both programs read: "en" alone asks for English.
TEST(LoadSettings, LanguageEnglishOnlyForEn) {
  const struct {
    std::string file;
    Language expected;
  } cases[] = {
      {"", Language::Japanese},
      {"[SETTING]\r\nLANGUAGE=en\r\n", Language::English},
      {"[setting]\r\nlanguage = en \r\n", Language::English},   // names in any case, value trimmed
      {"[SETTING]\r\nLANGUAGE=\"en\"\r\n", Language::English},  // the reader drops the quotes
      {"[SETTING]\r\nLANGUAGE=ja\r\n", Language::Japanese},
      {"[SETTING]\r\nLANGUAGE=EN\r\n", Language::Japanese},
      {"[SETTING]\r\nLANGUAGE=english\r\n", Language::Japanese},
      {"[SETTING]\r\nLANGUAGE=e\r\n", Language::Japanese},
      {"[SETTING]\r\nLANGUAGE=\r\n", Language::Japanese},
      // Longer than the reader's buffer: what is left of it must not pass for "en".
      {"[SETTING]\r\nLANGUAGE=en" + std::string(300, ' ') + "x\r\n", Language::Japanese},
      {"[SETTING]\r\nLANGUAGE=en" + std::string(300, 'x') + "\r\n", Language::Japanese},
      {"[COLOR]\r\nLANGUAGE=en\r\n", Language::Japanese},
      {"[SETTING]\r\nLANGUAGE=en\r\nLANGUAGE=ja\r\n", Language::English},  // the first wins
  };
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", c.file);
    for (SettingsReader reader : {SettingsReader::CaptureTool, SettingsReader::Selector})
      EXPECT_EQ(c.expected, Load(reader).language)
          << c.file << (reader == SettingsReader::Selector ? " (selector)" : " (capture tool)");
  }
}

TEST(LoadSettings, HostAcceptedOrFallsBack) {
  const std::string longest(253, 'a');
  const std::string fallback = kDefaultHost;
  const struct {
    std::string value;
    std::string expected;
  } cases[] = {
      {"sim.example", "sim.example"},
      {"sim.example:8080", "sim.example:8080"},
      {"127.0.0.1", "127.0.0.1"},
      {"my-host.example:1", "my-host.example:1"},
      {"\"quoted.example\"", "quoted.example"},  // the profile reader drops the quotes
      {longest, longest},
      {longest + ":65535", longest + ":65535"},
      {"a/b", fallback},
      {"x?y", fallback},
      {"host name", fallback},
      {"sim.example#x", fallback},
      {"", fallback},
      {longest + "a", fallback},
      {":80", fallback},
      {"h:99999", fallback},
      {"h:65536", fallback},
      {"h:0", fallback},
      {"h:123456", fallback},
      {"h:", fallback},
      {"h:8a", fallback},
      {"h:80:81", fallback},
  };
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", "[SETTING]\r\nHOST=" + c.value + "\r\n");
    EXPECT_EQ(c.expected, Load(SettingsReader::CaptureTool).host) << "HOST=" << c.value;
  }
}

TEST(LoadSettings, HotKeyTextAsWrittenOrDefault) {
  const struct {
    std::string file;
    std::string expected;
  } cases[] = {
      {"", "ALT+F1"},
      {"[SETTING]\r\nHOTKEY=CTRL+ALT+F1\r\n", "CTRL+ALT+F1"},
      {"[SETTING]\r\nhotkey=ctrl+alt+f1\r\n", "ctrl+alt+f1"},  // parsed later, not here
      {"[SETTING]\r\nHOTKEY=CTRL+ALT+" + std::string(300, 'F') + "1\r\n", "ALT+F1"},
  };
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", c.file);
    EXPECT_EQ(c.expected, Load(SettingsReader::CaptureTool).hotKey) << c.file;
    EXPECT_EQ("ALT+F1", Load(SettingsReader::Selector).hotKey) << c.file;
  }
}

TEST(LoadSettings, HandsFreeRecording) {
  const struct {
    std::string file;
    bool autoCapture;
    int32_t settle;
    std::string autoKey;
    std::string undoKey;
    bool autoKeyWritten;  // the file names a combination, so the key is wanted even with AUTO=0
    bool undoKeyWritten;
  } cases[] = {
      {"", false, 120, "ALT+F3", "ALT+F2", false, false},
      {"[SETTING]\r\nAUTO=1\r\n", true, 120, "ALT+F3", "ALT+F2", false, false},
      {"[SETTING]\r\nAUTO=0\r\nSETTLE=200\r\n", false, 200, "ALT+F3", "ALT+F2", false, false},
      {"[SETTING]\r\nAUTO=yes\r\nSETTLE=-5\r\n", false, 0, "ALT+F3", "ALT+F2", false, false},
      // Empty asks for no key; the text stays as written, the session parses it.
      {"[SETTING]\r\nAUTOKEY=\r\nUNDOKEY=ctrl+f9\r\n", false, 120, "", "ctrl+f9", false, true},
      {"[SETTING]\r\nAUTOKEY=ALT+F3\r\n", false, 120, "ALT+F3", "ALT+F2", true, false},
      {"[SETTING]\r\nAUTOKEY=" + std::string(300, 'F') + "\r\n", false, 120, "ALT+F3", "ALT+F2",
       false, false},
  };
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", c.file);
    const Settings capture = Load(SettingsReader::CaptureTool);
    EXPECT_EQ(c.autoCapture, capture.autoCapture) << c.file;
    EXPECT_EQ(c.settle, capture.settle) << c.file;
    EXPECT_EQ(c.autoKey, capture.autoKey) << c.file;
    EXPECT_EQ(c.undoKey, capture.undoKey) << c.file;
    EXPECT_EQ(c.autoKeyWritten, capture.autoKeyWritten) << c.file;
    EXPECT_EQ(c.undoKeyWritten, capture.undoKeyWritten) << c.file;
    // The selector never reads SETTING.
    const Settings selector = Load(SettingsReader::Selector);
    EXPECT_FALSE(selector.autoCapture) << c.file;
    EXPECT_EQ("ALT+F3", selector.autoKey) << c.file;
    EXPECT_EQ("ALT+F2", selector.undoKey) << c.file;
    EXPECT_EQ(120, selector.settle) << c.file;
  }
}

TEST(SaveSelectorSettings, CreatesFileWithRegionAndWindowOnly) {
  ScopedWorkDir dir;
  Settings settings = Garbage();
  settings.region = {-300, -20, 640, 480};
  settings.window = {-310, -50, 660, 520};
  SaveSelectorSettings(settings, false);

  EXPECT_EQ(
      "[REGION]\r\nX=-300\r\nY=-20\r\nW=640\r\nH=480\r\n"
      "[WINDOW]\r\nX=-310\r\nY=-50\r\nW=660\r\nH=520\r\n",
      ReadFileBytes("setting.ini"));
  Settings loaded = Load(SettingsReader::CaptureTool);
  EXPECT_EQ(
      (std::vector<int32_t>{-300, -20, 640, 480, -310, -50, 660, 520, 0, 144, 216, 72, 288, 24}),
      Fields(loaded));
  EXPECT_EQ(kDefaultHost, loaded.host);
}

TEST(SaveSelectorSettings, ReplacesValuesAndKeepsHandWrittenSections) {
  ScopedWorkDir dir;
  const std::string handWritten =
      "[COLOR]\r\nRED=10\r\nPURPLE=300\r\n[SETTING]\r\nINTERVAL=30\r\nHOST=sim.example\r\n";
  WriteFileBytes("setting.ini", handWritten);
  Settings settings = Garbage();
  settings.region = {1, 2, 3, 4};
  settings.window = {5, 6, 7, 8};
  SaveSelectorSettings(settings, false);
  // A second save must replace the values, not append another copy.
  settings.region = {10, 20, 30, 40};
  settings.window = {-50, -60, 70, 80};
  SaveSelectorSettings(settings, false);

  EXPECT_EQ(handWritten +
                "[REGION]\r\nX=10\r\nY=20\r\nW=30\r\nH=40\r\n"
                "[WINDOW]\r\nX=-50\r\nY=-60\r\nW=70\r\nH=80\r\n",
            ReadFileBytes("setting.ini"));
  Settings loaded = Load(SettingsReader::CaptureTool);
  EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 40, -50, -60, 70, 80, 10, 144, 216, 72, 300, 30}),
            Fields(loaded));
  EXPECT_EQ("sim.example", loaded.host);
}

// What a watcher of the folder sees of one save: how many times the file was replaced, and
// whether anything but the old file was ever there before that.
struct ReplacementWatch {
  int replacements = 0;
  bool changedEarly = false;
  std::string before;
  FileReplaceStep failing;
  bool fail = false;
  ReplacementWatch() {
    SetFileReplaceHook([this](FileReplaceStep step, const std::string&) {
      if (ReadFileBytes("setting.ini") != before) changedEarly = true;
      if (fail && step == failing) return false;
      if (step == FileReplaceStep::Place) ++replacements;
      return true;
    });
  }
  ~ReplacementWatch() { SetFileReplaceHook(nullptr); }
};

TEST(SaveSelectorSettings, ReplacesTheFileOnceWithAllEightValues) {
  ScopedWorkDir dir;
  const std::string handWritten = "; mine\r\n[REGION]\r\nX=1\r\nW=3\r\n[COLOR]\r\nRED=10\r\n";
  WriteFileBytes("setting.ini", handWritten);
  Settings settings = Garbage();
  settings.region = {-300, -20, 640, 480};
  settings.window = {-310, -50, 660, 520};
  const char* const keys[] = {"X", "Y", "W", "H"};
  const int32_t values[] = {-300, -20, 640, 480, -310, -50, 660, 520};
  // The eight writes one after another, elsewhere, for the bytes the one save must leave.
  std::string oneByOne;
  {
    ScopedWorkDir other;
    WriteFileBytes("setting.ini", handWritten);
    for (int i = 0; i < 8; ++i)
      ProfileWriteString(i < 4 ? "REGION" : "WINDOW", keys[i % 4],
                         std::to_string(values[i]).c_str(), "./setting.ini");
    oneByOne = ReadFileBytes("setting.ini");
  }
  for (int save = 0; save < 2; ++save) {
    ReplacementWatch watch;
    watch.before = ReadFileBytes("setting.ini");
    EXPECT_TRUE(SaveSelectorSettings(settings, false));
    EXPECT_EQ(1, watch.replacements) << "save " << save;
    EXPECT_FALSE(watch.changedEarly) << "save " << save;
    EXPECT_EQ(oneByOne, ReadFileBytes("setting.ini")) << "save " << save;
  }

  // A save that fails at its last step leaves the file as it was.
  settings.region.x = 7;
  ReplacementWatch watch;
  watch.before = oneByOne;
  watch.fail = true;
  watch.failing = FileReplaceStep::Place;
  EXPECT_FALSE(SaveSelectorSettings(settings, false));
  EXPECT_EQ(0, watch.replacements);
  EXPECT_EQ(oneByOne, ReadFileBytes("setting.ini"));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()));
}

TEST(LoadTriggerSection, SaysWhetherTheFileNamesATrigger) {
  const struct {
    const char* file;
    bool named;
    Region trigger;
  } cases[] = {
      {"", false, {0, 0, 0, 0}},
      {"[REGION]\r\nX=5\r\n[TRIGGER]\r\n", false, {0, 0, 0, 0}},
      {"[TRIGGER]\r\nX=10\r\nY=-20\r\nW=30\r\nH=40\r\n", true, {10, -20, 30, 40}},
      {"[trigger]\r\nw=0\r\n", true, {0, 0, 0, 0}},  // cleared: still named, so saved again
      {"[TRIGGER]\r\nH=\r\n", true, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", c.file);
    Region trigger = {-1, -1, -1, -1};
    EXPECT_EQ(c.named, LoadTriggerSection(trigger)) << c.file;
    EXPECT_EQ((std::vector<int32_t>{c.trigger.x, c.trigger.y, c.trigger.w, c.trigger.h}),
              (std::vector<int32_t>{trigger.x, trigger.y, trigger.w, trigger.h}))
        << c.file;
  }
}

// A starting selector reads TRIGGER under the lock the capture tool's clear holds: a clear under
// way is read whole once it is done, not one side before it and another after; a lock that is
// never given up holds the start only for a while, and the file is read as it is.
TEST(LoadTriggerSection, ReadsUnderTheLockTheClearTakes) {
  const std::string before = "[TRIGGER]\r\nX=7\r\nY=8\r\nW=30\r\nH=40\r\n";
  const std::string cleared = "[TRIGGER]\r\nX=7\r\nY=8\r\nW=0\r\nH=0\r\n";
  for (bool released : {true, false}) {
    SCOPED_TRACE(released ? "the clear ends" : "the lock is never given up");
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", before);
    FileLock clear;
    ASSERT_TRUE(FileLockTake(kSettingsPath, 0, clear));
    std::atomic<bool> started{false}, done{false};
    Region trigger = {-1, -1, -1, -1};
    bool named = false;
    std::thread reader([&] {
      started = true;
      named = LoadTriggerSection(trigger);
      done = true;
    });
    while (!started) std::this_thread::yield();
    WriteFileBytes("setting.ini", cleared);
    EXPECT_FALSE(done) << "read while the clear held the lock";
    if (released) FileLockRelease(clear);
    reader.join();
    FileLockRelease(clear);
    EXPECT_TRUE(named);
    EXPECT_EQ((std::vector<int32_t>{7, 8, 0, 0}),
              (std::vector<int32_t>{trigger.x, trigger.y, trigger.w, trigger.h}));
  }
}

TEST(SaveSelectorSettings, WritesTriggerOnlyWhenAskedInTheSameReplacement) {
  const std::string regionAndWindow =
      "[REGION]\r\nX=1\r\nY=2\r\nW=3\r\nH=4\r\n[WINDOW]\r\nX=5\r\nY=6\r\nW=7\r\nH=8\r\n";
  const struct {
    const char* name;
    std::string before;
    bool withTrigger;
    std::string after;
  } cases[] = {
      {"never placed, none in the file", "", false, regionAndWindow},
      {"placed this run", "", true,
       regionAndWindow + "[TRIGGER]\r\nX=-9\r\nY=10\r\nW=0\r\nH=12\r\n"},
      {"in the file, replaced in place", "[TRIGGER]\r\nW=1\r\n; mine\r\nX=2\r\n", true,
       "[TRIGGER]\r\nW=0\r\n; mine\r\nX=-9\r\nY=10\r\nH=12\r\n" + regionAndWindow},
      // Not asked: a section in the file stays exactly as it was.
      {"in the file, not asked", "[TRIGGER]\r\nW=1\r\n", false,
       "[TRIGGER]\r\nW=1\r\n" + regionAndWindow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    if (!c.before.empty()) WriteFileBytes("setting.ini", c.before);
    Settings settings = Garbage();
    settings.region = {1, 2, 3, 4};
    settings.window = {5, 6, 7, 8};
    settings.trigger = {-9, 10, 0, 12};
    ReplacementWatch watch;
    watch.before = ReadFileBytes("setting.ini");
    const uint64_t parses = ProfileParseCount();
    EXPECT_TRUE(SaveSelectorSettings(settings, c.withTrigger));
    // Every value from one parse of the file, however many sections the save adds to.
    EXPECT_EQ(1u, ProfileParseCount() - parses);
    EXPECT_EQ(1, watch.replacements);
    EXPECT_FALSE(watch.changedEarly);
    EXPECT_EQ(c.after, ReadFileBytes("setting.ini"));
  }
}

// The other program is in the middle of its own save: ours says it failed and writes nothing.
TEST(SaveSelectorSettings, SavesFailWholeWhileAnotherProgramWritesTheFile) {
  const std::string before = "[TRIGGER]\r\nX=7\r\nY=8\r\nW=30\r\nH=40\r\n";
  ScopedWorkDir dir;
  WriteFileBytes("setting.ini", before);
  Settings settings = Garbage();
  FileLock other;
  ASSERT_TRUE(FileLockTake(kSettingsPath, 0, other));
  EXPECT_FALSE(SaveSelectorSettings(settings, true));
  EXPECT_FALSE(SaveTriggerCleared());
  EXPECT_EQ(before, ReadFileBytes("setting.ini"));
  FileLockRelease(other);
  EXPECT_TRUE(SaveTriggerCleared());
  EXPECT_EQ("[TRIGGER]\r\nX=7\r\nY=8\r\nW=0\r\nH=0\r\n", ReadFileBytes("setting.ini"));
}

TEST(SaveTriggerCleared, ZeroesANamedTriggerAndLeavesOtherFilesAlone) {
  const struct {
    const char* name;
    std::string before;  // empty: no file
    int replacements;
    std::string after;
  } cases[] = {
      {"no file", "", 0, ""},
      {"no trigger", "[REGION]\r\nX=1\r\n", 0, "[REGION]\r\nX=1\r\n"},
      {"a trigger", "[TRIGGER]\r\nX=7\r\nY=8\r\nW=30\r\nH=40\r\n[COLOR]\r\nRED=3\r\n", 1,
       "[TRIGGER]\r\nX=7\r\nY=8\r\nW=0\r\nH=0\r\n[COLOR]\r\nRED=3\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    if (!c.before.empty()) WriteFileBytes("setting.ini", c.before);
    ReplacementWatch watch;
    watch.before = c.before;
    EXPECT_TRUE(SaveTriggerCleared());
    EXPECT_EQ(c.replacements, watch.replacements);
    EXPECT_EQ(c.after, ReadFileBytes("setting.ini"));
    EXPECT_EQ(!c.before.empty(), std::filesystem::exists("setting.ini"));
  }
}

// Whether there is a trigger to clear is read under the write's lock: while another program
// writes the file, even one without a trigger cannot be said to need nothing, since that write
// may be adding one.
TEST(SaveTriggerCleared, DecidesOnlyOnceTheFileIsItsOwn) {
  const struct {
    const char* name;
    std::string before;  // empty: no file
  } cases[] = {
      {"no file", ""},
      {"no trigger", "[REGION]\r\nX=1\r\n"},
      {"a trigger", "[TRIGGER]\r\nX=7\r\nY=8\r\nW=30\r\nH=40\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    if (!c.before.empty()) WriteFileBytes("setting.ini", c.before);
    FileLock other;
    ASSERT_TRUE(FileLockTake(kSettingsPath, 0, other));
    EXPECT_FALSE(SaveTriggerCleared());
    // The other program's save lands: a trigger, which the clear that follows must take away.
    WriteFileBytes("setting.ini", c.before + "[TRIGGER]\r\nW=30\r\nH=40\r\n");
    FileLockRelease(other);
    EXPECT_TRUE(SaveTriggerCleared());
    Region trigger = {1, 1, 1, 1};
    EXPECT_TRUE(LoadTriggerSection(trigger));
    EXPECT_FALSE(IsTriggerSet(trigger)) << ReadFileBytes("setting.ini");
  }
}

TEST(LoadSettings, HistoryIsOnUnlessTurnedOff) {
  const struct {
    const char* file;
    bool expected;
  } cases[] = {
      {"", true},
      {"[SETTING]\r\nHISTORY=0\r\n", false},
      {"[SETTING]\r\nHISTORY=1\r\n", true},
      {"[SETTING]\r\nhistory = 0\r\n", false},
      {"[SETTING]\r\nHISTORY=\r\n", true},      // an empty value keeps the default
      {"[SETTING]\r\nHISTORY=off\r\n", false},  // no number reads as 0
  };
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", c.file);
    EXPECT_EQ(c.expected, Load(SettingsReader::CaptureTool).history) << c.file;
    EXPECT_TRUE(Load(SettingsReader::Selector).history) << c.file;
  }
}

TEST(LoadSettings, LearningTheColoursAndTheTraceOnlyWhenAsked) {
  const struct {
    const char* file;
    bool Settings::*field;
    bool on;
  } cases[] = {
      {"", &Settings::learn, false},
      {"[SETTING]\r\nLEARN=1\r\n", &Settings::learn, true},
      {"[SETTING]\r\nLEARN=0\r\n", &Settings::learn, false},
      {"[SETTING]\r\nlearn = 2\r\n", &Settings::learn, true},
      {"[SETTING]\r\nLEARN=\r\n", &Settings::learn, false},
      {"[COLOR]\r\nLEARN=1\r\n", &Settings::learn, false},  // only SETTING asks
      {"", &Settings::trace, false},
      {"[SETTING]\r\nTRACE=1\r\n", &Settings::trace, true},
      {"[SETTING]\r\nTRACE=0\r\nLEARN=1\r\n", &Settings::trace, false},
      {"[REGION]\r\nTRACE=1\r\n", &Settings::trace, false},
  };
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes("setting.ini", c.file);
    EXPECT_EQ(c.on, Load(SettingsReader::CaptureTool).*c.field) << c.file;
    EXPECT_FALSE(Load(SettingsReader::Selector).*c.field) << c.file;
  }
}

// The learned hues: COLOR's five keys and, for a file that asks to learn, LEARN=0, in one
// replacement; every other byte stays.
TEST(SaveLearnedColors, WritesColourAndEndsLearningInOneReplacement) {
  const std::string learned = "RED=357\r\nGREEN=137\r\nBLUE=202\r\nYELLOW=30\r\nPURPLE=295\r\n";
  const struct {
    const char* name;
    std::string before;  // empty: no file
    std::string after;
  } cases[] = {
      {"no file", "", "[COLOR]\r\n" + learned},
      {"asked to learn, COLOR in part, comments kept",
       "; mine\r\n[SETTING]\r\nAUTO=1\r\nLEARN=1\r\nHOST=h\r\n[COLOR]\r\nYELLOW = 72\r\n"
       "; hand\r\nRED=0\r\n[TRIGGER]\r\nW=5\r\n",
       "; mine\r\n[SETTING]\r\nAUTO=1\r\nLEARN=0\r\nHOST=h\r\n[COLOR]\r\nYELLOW=30\r\n"
       "; hand\r\nRED=357\r\nGREEN=137\r\nBLUE=202\r\nPURPLE=295\r\n[TRIGGER]\r\nW=5\r\n"},
      {"learning by the menu: LEARN=0 stays as written",
       "[SETTING]\nLEARN=0\n[COLOR]\nRED=1\nGREEN=2\nBLUE=3\nYELLOW=4\nPURPLE=5\n",
       "[SETTING]\nLEARN=0\n[COLOR]\nRED=357\nGREEN=137\nBLUE=202\nYELLOW=30\nPURPLE=295\n"},
      {"no LEARN: none added", "[REGION]\r\nX=1\r\n", "[REGION]\r\nX=1\r\n[COLOR]\r\n" + learned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    if (!c.before.empty()) WriteFileBytes("setting.ini", c.before);
    Settings settings = Garbage();
    settings.hueRed = 357;
    settings.hueGreen = 137;
    settings.hueBlue = 202;
    settings.hueYellow = 30;
    settings.huePurple = 295;
    ReplacementWatch watch;
    watch.before = c.before;
    EXPECT_TRUE(SaveLearnedColors(settings));
    EXPECT_EQ(1, watch.replacements);
    EXPECT_FALSE(watch.changedEarly);
    EXPECT_EQ(c.after, ReadFileBytes("setting.ini"));
    const Settings next = Load(SettingsReader::CaptureTool);
    EXPECT_FALSE(next.learn);
    EXPECT_EQ((std::vector<int32_t>{357, 137, 202, 30, 295}),
              (std::vector<int32_t>{next.hueRed, next.hueGreen, next.hueBlue, next.hueYellow,
                                    next.huePurple}));
  }
}

TEST(SaveLearnedColors, AFileThatCannotBeWrittenStaysAsItWas) {
  const std::string before = "[SETTING]\r\nLEARN=1\r\n[COLOR]\r\nYELLOW=72\r\n";
  ScopedWorkDir dir;
  WriteFileBytes("setting.ini", before);
  Settings settings = Garbage();
  settings.hueYellow = 30;
  {
    FileLock other;  // the selector in the middle of its own save
    ASSERT_TRUE(FileLockTake(kSettingsPath, 0, other));
    EXPECT_FALSE(SaveLearnedColors(settings));
    FileLockRelease(other);
  }
  std::filesystem::permissions("setting.ini",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EXPECT_FALSE(SaveLearnedColors(settings));
  EXPECT_EQ(before, ReadFileBytes("setting.ini"));
  std::filesystem::permissions("setting.ini", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(SaveLearnedColors(settings));
  EXPECT_EQ(30, Load(SettingsReader::CaptureTool).hueYellow);
}

}  // namespace
