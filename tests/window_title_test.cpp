/*
 * Checks how CaptureWindowTitle turns a TitleParts into the window title, and how SameTitleParts
 * decides two parts differ. The first test holds a table of parts, each paired with the exact
 * title expected. Those titles fix the order of segments: auto and pair count, trigger, colours,
 * unavailable keys, keys used twice, history, region link, selector, settings. The second test
 * changes one field at a time. Each change must alter the title and also be caught by
 * SameTitleParts.
 */
#include "capture/window_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills only the fields most cases vary; the remaining flags keep their TitleParts defaults and
// are set afterwards on the copy a case needs.
TitleParts Parts(bool on, size_t pairs, std::vector<std::string> unavailable = {},
                 std::vector<std::string> usedTwice = {}) {
  TitleParts parts;
  parts.autoCaptureOn = on;
  parts.pairCount = pairs;
  parts.unavailable = unavailable;
  parts.usedTwice = usedTwice;
  return parts;
}

TEST(CaptureWindowTitle, NamesEachPartInItsPlace) {
  TitleParts notSaved = Parts(true, 3);
  notSaved.historyNotSaved = true;
  // Auto is off here, so no count segment appears even with 3 pairs; both history flags are set to
  // show that only the too-big wording survives.
  TitleParts tooBig = Parts(false, 3, {"ALT+F1"});
  tooBig.historyTooBig = true;
  tooBig.historyNotSaved = true;
  TitleParts trigger = Parts(true, 37);
  trigger.trigger = true;
  TitleParts triggerOff = Parts(false, 37);
  triggerOff.trigger = true;
  TitleParts everything = Parts(true, 5, {"ALT+F1", "ALT+F3"}, {"ALT+F2"});
  everything.trigger = true;
  everything.historyNotSaved = true;
  everything.colors = "colours uncertain";
  TitleParts learning = Parts(false, 12);
  learning.colors = "colours 3/5";
  TitleParts learningOn = Parts(true, 12);
  learningOn.trigger = true;
  learningOn.colors = "colours 3/5";
  // With auto on and 0 pairs the count still shows as "0", and the colours segment comes before
  // the unavailable keys.
  TitleParts learningKeys = Parts(true, 0, {"ALT+F1"});
  learningKeys.colors = "colours not saved";
  TitleParts noLink = Parts(false, 0);
  noLink.noRegionLink = true;
  TitleParts notStarted = Parts(true, 2);
  notStarted.selectorNotStarted = true;
  TitleParts settingsLost = Parts(false, 0);
  settingsLost.settingsNotSaved = true;
  TitleParts everyFailure = Parts(true, 5, {"ALT+F1"});
  everyFailure.historyNotSaved = true;
  everyFailure.noRegionLink = true;
  everyFailure.selectorNotStarted = true;
  everyFailure.settingsNotSaved = true;
  // Each expected title is a literal compared whole, so a changed separator, order or wording
  // fails the case that shows it.
  const struct {
    TitleParts parts;
    const char* title;
  } cases[] = {
      {Parts(false, 0), "Glimmerdeck"},
      {Parts(false, 37), "Glimmerdeck"},
      {Parts(true, 0), "Glimmerdeck - auto - 0"},
      {Parts(true, 37), "Glimmerdeck - auto - 37"},
      {Parts(false, 5, {"ALT+F1"}), "Glimmerdeck - ALT+F1 unavailable"},
      {Parts(true, 5, {"ALT+F1", "ALT+F2", "ALT+F3"}),
       "Glimmerdeck - auto - 5 - ALT+F1, ALT+F2, ALT+F3 unavailable"},
      {Parts(true, 120, {"CTRL+F3"}), "Glimmerdeck - auto - 120 - CTRL+F3 unavailable"},
      {Parts(false, 0, {}, {"ALT+F2"}), "Glimmerdeck - ALT+F2 used twice"},
      {Parts(false, 0, {}, {"ALT+F2", "ALT+F3"}), "Glimmerdeck - ALT+F2, ALT+F3 used twice"},
      {notSaved, "Glimmerdeck - auto - 3 - history not saved"},
      // Too big is why nothing is saved; the title says it once.
      {tooBig, "Glimmerdeck - ALT+F1 unavailable - history.txt too big"},
      {trigger, "Glimmerdeck - auto - 37 - trigger"},
      // A trigger matters only to hands-free recording.
      {triggerOff, "Glimmerdeck"},
      {learning, "Glimmerdeck - colours 3/5"},
      {learningOn, "Glimmerdeck - auto - 12 - trigger - colours 3/5"},
      {learningKeys, "Glimmerdeck - auto - 0 - colours not saved - ALT+F1 unavailable"},
      {everything,
       "Glimmerdeck - auto - 5 - trigger - colours uncertain - ALT+F1, ALT+F3 unavailable - "
       "ALT+F2 used twice - history not saved"},
      {noLink, "Glimmerdeck - no region link"},
      {notStarted, "Glimmerdeck - auto - 2 - selector not started"},
      {settingsLost, "Glimmerdeck - settings not saved"},
      {everyFailure,
       "Glimmerdeck - auto - 5 - ALT+F1 unavailable - history not saved - no region link - "
       "selector not started - settings not saved"},
  };
  // No trace is scoped here, so a failure is identified by the expected and actual titles gtest
  // prints.
  for (const auto& c : cases) EXPECT_EQ(c.title, CaptureWindowTitle(c.parts));
}

// A tick builds the title only when its parts differ from the last: a part the comparison
// missed would leave the title stale.
TEST(SameTitleParts, EveryPartCounts) {
  // Each entry names one part and a change that moves it away from the on, zero-pair base below.
  const struct {
    const char* what;
    void (*change)(TitleParts&);
  } cases[] = {
      {"auto", [](TitleParts& p) { p.autoCaptureOn = false; }},
      {"pairs", [](TitleParts& p) { p.pairCount = 1; }},
      {"trigger", [](TitleParts& p) { p.trigger = true; }},
      {"colours", [](TitleParts& p) { p.colors = "colours 2/5"; }},
      {"unavailable", [](TitleParts& p) { p.unavailable = {"ALT+F1"}; }},
      {"used twice", [](TitleParts& p) { p.usedTwice = {"ALT+F2"}; }},
      {"history not saved", [](TitleParts& p) { p.historyNotSaved = true; }},
      {"history too big", [](TitleParts& p) { p.historyTooBig = true; }},
      {"no region link", [](TitleParts& p) { p.noRegionLink = true; }},
      {"selector not started", [](TitleParts& p) { p.selectorNotStarted = true; }},
      {"settings not saved", [](TitleParts& p) { p.settingsNotSaved = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // On, so that the count and the trigger show.
    const TitleParts base = Parts(true, 0);
    // Each change starts from a fresh copy of the base, so cases cannot leak into one another.
    TitleParts changed = base;
    c.change(changed);
    // Every change must be visible in the title; a change the title ignores would prove nothing
    // about SameTitleParts.
    EXPECT_NE(CaptureWindowTitle(base), CaptureWindowTitle(changed));
    EXPECT_FALSE(SameTitleParts(base, changed));
    // Comparing the changed parts with themselves checks that equal parts still match after the
    // change, not only that different ones are told apart.
    EXPECT_TRUE(SameTitleParts(changed, changed));
  }
}

}  // namespace
