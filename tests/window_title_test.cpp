#include "capture/window_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CaptureWindowTitle, SaysAutoAndTheCountOnlyWhileOn) {
  const struct {
    bool on;
    size_t pairs;
    std::vector<std::string> unavailable;
    const char* title;
  } cases[] = {
      {false, 0, {}, "Glimmerdeck"},
      {false, 37, {}, "Glimmerdeck"},
      {true, 0, {}, "Glimmerdeck - auto - 0"},
      {true, 37, {}, "Glimmerdeck - auto - 37"},
      {false, 5, {"ALT+F1"}, "Glimmerdeck - ALT+F1 unavailable"},
      {false, 5, {"ALT+F1", "ALT+F2", "ALT+F3"}, "Glimmerdeck - ALT+F1, ALT+F2, ALT+F3 unavailable"},
      {true, 120, {"ALT+F3"}, "Glimmerdeck - auto - 120 - ALT+F3 unavailable"},
  };
  for (const auto& c : cases) {
    const std::string title = CaptureWindowTitle(c.on, c.pairs, c.unavailable);
    EXPECT_EQ(c.title, title);
    EXPECT_EQ(c.on, title.find("auto") != std::string::npos) << title;
  }
}

}  // namespace
