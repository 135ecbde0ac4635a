/*
 * Checks that the selector's program path is the capture program's path with only the file name
 * replaced, for drive, root, network-share, forward-slash and non-ASCII folders.
 */
#include <gtest/gtest.h>

#include "capture/selector_launch.h"

TEST(SelectorProgramPath, IsBesideTheCaptureProgram) {
  struct Case {
    const char* own;
    const char* selector;
  } cases[] = {
      {"C:\\Games\\Glimmerdeck\\Glimmerdeck.exe", "C:\\Games\\Glimmerdeck\\Scopewick.exe"},
      {"C:\\Glimmerdeck.exe", "C:\\Scopewick.exe"},
      {"\\\\server\\share\\tools\\Glimmerdeck.exe", "\\\\server\\share\\tools\\Scopewick.exe"},
      {"Z:/home/player/bin/Glimmerdeck.exe", "Z:/home/player/bin/Scopewick.exe"},
      {"C:\\ゲーム\\Glimmerdeck.exe", "C:\\ゲーム\\Scopewick.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectorProgramPath(c.own), c.selector) << c.own;
}
