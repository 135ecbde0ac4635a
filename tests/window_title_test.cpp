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

TEST(CaptureWindowTitle, SaysWhenTheHistoryIsNotOnDisk) {
  const struct {
    bool on;
    std::string captureKey;
    bool notSaved;
    bool tooBig;
    const char* title;
  } cases[] = {
      {false, "", true, false, "Glimmerdeck - history not saved"},
      {false, "ALT+F1", true, false, "Glimmerdeck - ALT+F1 unavailable - history not saved"},
      {true, "", true, false, "Glimmerdeck - auto - 3 - history not saved"},
      {false, "", false, true, "Glimmerdeck - history.txt too big"},
      // A file too big is the reason nothing is saved: the title names it alone.
      {false, "", true, true, "Glimmerdeck - history.txt too big"},
      {true, "ALT+F1", true, true,
       "Glimmerdeck - auto - 3 - ALT+F1 unavailable - history.txt too big"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.title, CaptureWindowTitle(c.on, 3, c.captureKey, {}, c.notSaved, c.tooBig));
}

}  // namespace
