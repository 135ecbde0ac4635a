#include "capture/window_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CaptureWindowTitle, SaysAutoAndTheCountOnlyWhileOn) {
  const struct {
    bool on;
    size_t pairs;
    std::string captureKey;
    std::vector<std::string> otherKeys;
    const char* title;
  } cases[] = {
      {false, 0, "", {}, "Glimmerdeck"},
      {false, 37, "", {}, "Glimmerdeck"},
      {true, 0, "", {}, "Glimmerdeck - auto - 0"},
      {true, 37, "", {}, "Glimmerdeck - auto - 37"},
      {false, 5, "ALT+F1", {}, "Glimmerdeck - ALT+F1 unavailable"},
      // Off, the title stays as it was before hands-free recording: the capture key alone.
      {false, 5, "ALT+F1", {"ALT+F2", "ALT+F3"}, "Glimmerdeck - ALT+F1 unavailable"},
      {false, 5, "", {"ALT+F3"}, "Glimmerdeck"},
      {true,
       5,
       "ALT+F1",
       {"ALT+F2", "ALT+F3"},
       "Glimmerdeck - auto - 5 - ALT+F1, ALT+F2, ALT+F3 unavailable"},
      {true, 120, "", {"CTRL+F3"}, "Glimmerdeck - auto - 120 - CTRL+F3 unavailable"},
  };
  for (const auto& c : cases) {
    const std::string title = CaptureWindowTitle(c.on, c.pairs, c.captureKey, c.otherKeys, false);
    EXPECT_EQ(c.title, title);
    EXPECT_EQ(c.on, title.find("auto") != std::string::npos) << title;
  }
}

TEST(CaptureWindowTitle, SaysWhenTheHistoryWasNotSaved) {
  EXPECT_EQ("Glimmerdeck - history not saved", CaptureWindowTitle(false, 3, "", {}, true));
  EXPECT_EQ("Glimmerdeck - ALT+F1 unavailable - history not saved",
            CaptureWindowTitle(false, 3, "ALT+F1", {"ALT+F3"}, true));
  EXPECT_EQ("Glimmerdeck - auto - 3 - history not saved",
            CaptureWindowTitle(true, 3, "", {}, true));
}

}  // namespace
