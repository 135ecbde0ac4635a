/*
 * Drives a selector session through its start, ticks, region requests, trigger-frame requests,
 * close and session end. For each step the tests check what reaches the capture tool's two
 * mailslots and what lands in setting.ini. A session is started first and then fed window
 * measurements built by At. The tests read the effects each call returns (announcement, frame
 * placement, visibility, end) together with the slot contents. After a step the slots are drained
 * with Take, so one step's messages are never counted in the next.
 */
#include "selector/selector_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/region_link.h"
#include "platform/file_store.h"
#include "platform/mailslot.h"
#include "support/test_support.h"

namespace {

std::vector<int32_t> Fields(const Region& r) { return {r.x, r.y, r.w, r.h}; }

// A window whose client area is at (x, y) and w by h, inside a frame 8 pixels wide with a
// 30-pixel caption.
WindowMeasurement At(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The window rectangle this gives is {x - 8, y - 30, w + 16, h + 38}; At(15, 25, 200, 100)
  // yields the {7, -5, 216, 138} that the saved WINDOW sections expect.
  return {w, h, x, y, x - 8, y - 30, x + w + 8, y + h + 8};
}

// A window identity made from a small integer; the tests only compare it with what the session
// returns.
NativeWindow FakeWindow(uintptr_t value) { return reinterpret_cast<NativeWindow>(value); }
// The capture tool that holds the region's slot, as its request named it.
const NativeWindow kCaptureTool = FakeWindow(7);

// Builds the bytes the session should put in the region slot, using the same encoder, with each
// field narrowed to the 16 bits the link carries. Every test rectangle fits in that range, so the
// comparison is of values and flag.
std::string Bytes(const Region& r, uint8_t flag) {
  uint8_t bytes[kRegionMessageSize];
  EncodeRegionMessage({static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
                       static_cast<int16_t>(r.h), static_cast<int16_t>(r.w), flag},
                      bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kRegionMessageSize);
}

// Every message waiting in slot, oldest first, as the bytes it holds.
std::vector<std::string> Take(MailslotHandle slot) {
  std::vector<std::string> messages;
  uint32_t next = 0, count = 0;
  // Stops when the query fails, when no message is waiting, or when it reports the no-message
  // size. Each read asks for exactly the next message's size and keeps only the bytes actually
  // read. Calling this also empties the slot, which is how tests throw away messages they do not
  // check.
  while (MailslotQuery(slot, &next, &count) && count != 0 && next != kMailslotNoMessage) {
    std::string message(next, '\0');
    uint32_t read = 0;
    if (!MailslotRead(slot, &message[0], next, &read)) break;
    message.resize(read);
    messages.push_back(message);
  }
  return messages;
}

std::vector<std::vector<int32_t>> TakeTriggers(MailslotHandle slot) {
  std::vector<std::vector<int32_t>> triggers;
  for (const std::string& m : Take(slot)) {
    // A message of the wrong size fails the test and is not decoded.
    EXPECT_EQ(kTriggerMessageSize, m.size());
    if (m.size() != kTriggerMessageSize) continue;
    triggers.push_back(Fields(DecodeTriggerMessage(reinterpret_cast<const uint8_t*>(m.data()))));
  }
  return triggers;
}

// The file's region is 200 x 100, so a first tick at that size carries flag 0.
const char* const kRegionLines = "[REGION]\r\nX=10\r\nY=20\r\nW=200\r\nH=100\r\n";

// A selector in a working folder of its own, with the capture tool's two slots there to receive.
class SelectorSessionTest : public ::testing::Test {
 protected:
  // These are the capture tool's receiving ends; the session's sends need them, as
  // NoCaptureToolNoAnnouncement shows by closing one.
  void SetUp() override {
    regionSlot = CreateRegionMailslot();
    triggerSlot = CreateTriggerMailslot();
  }
  void TearDown() override {
    MailslotClose(regionSlot);
    MailslotClose(triggerSlot);
  }
  // Writes the file before the start, which reads it. captureWindow is set afterwards so that
  // ticks have a window to announce to without a region request first.
  void Start(const std::string& file) {
    WriteFileBytes(workDir.path() / "setting.ini", file);
    ASSERT_EQ(SelectorStart::Run, StartSelectorSession(session, SelectorMutex::Taken));
    session.captureWindow = kCaptureTool;
  }
  std::string SettingFile() { return ReadFileBytes(workDir.path() / "setting.ini"); }

  ScopedWorkDir workDir;
  MailslotHandle regionSlot = nullptr;
  MailslotHandle triggerSlot = nullptr;
  SelectorSession session;
};

// The mutex decides; only where it could not be made does a lookup of the window.
TEST_F(SelectorSessionTest, AStartBesideAnotherSelectorReadsNothing) {
  const std::string file =
      "[WINDOW]\r\nX=70\r\nY=80\r\nW=300\r\nH=200\r\n[TRIGGER]\r\nX=1\r\nY=2\r\nW=3\r\nH=4\r\n";
  enum class Lookup { NotAsked, FindsAWindow, FindsNone };
  // The window and trigger as a start that reads nothing leaves them.
  const std::vector<int32_t> unread = {0, 0, 0, 0};
  const struct {
    const char* name;
    bool withFile;
    SelectorMutex mutex;
    Lookup lookup;
    SelectorStart start;
    std::vector<int32_t> window;
    std::vector<int32_t> trigger;
    // namedTrigger means the file gave a TRIGGER section. With no file it stays false and the
    // trigger is all zeros, while the window takes the 50 x 100 default.
    bool namedTrigger;
  } cases[] = {
      {"alone",
       true,
       SelectorMutex::Taken,
       Lookup::NotAsked,
       SelectorStart::Run,
       {70, 80, 300, 200},
       {1, 2, 3, 4},
       true},
      {"beside another", true, SelectorMutex::HeldByAnother, Lookup::NotAsked,
       SelectorStart::AnotherRuns, unread, unread, false},
      {"no mutex, another's window", true, SelectorMutex::Unavailable, Lookup::FindsAWindow,
       SelectorStart::AnotherRuns, unread, unread, false},
      {"no mutex, no other window",
       true,
       SelectorMutex::Unavailable,
       Lookup::FindsNone,
       SelectorStart::Run,
       {70, 80, 300, 200},
       {1, 2, 3, 4},
       true},
      {"alone, no file",
       false,
       SelectorMutex::Taken,
       Lookup::NotAsked,
       SelectorStart::Run,
       {0, 0, 50, 100},
       {0, 0, 0, 0},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, and the file, if any, is written there before the start reads
    // it.
    ScopedWorkDir dir;
    if (c.withFile) WriteFileBytes(dir.path() / "setting.ini", file);
    SelectorSession s;
    SelectorStart start = StartSelectorSession(s, c.mutex);
    // Only an unavailable mutex leads to LookForAnother, and the file is read only once the lookup
    // finds no other window.
    if (c.lookup == Lookup::NotAsked) {
      EXPECT_NE(SelectorStart::LookForAnother, start);
    } else {
      ASSERT_EQ(SelectorStart::LookForAnother, start);
      EXPECT_EQ(unread, Fields(s.settings.window)) << "read before the lookup";
      start = SelectorLookedForAnother(s, c.lookup == Lookup::FindsAWindow);
    }
    EXPECT_EQ(c.start, start);
    EXPECT_EQ(c.window, Fields(s.settings.window));
    EXPECT_EQ(c.trigger, Fields(s.settings.trigger));
    EXPECT_EQ(c.namedTrigger, s.trigger.named);
    EXPECT_FALSE(s.trigger.save) << "nothing placed or cleared yet";
  }
}

TEST_F(SelectorSessionTest, EachTickSendsTheClientAreaWithTheSizeFlag) {
  Start(kRegionLines);
  const struct {
    const char* name;
    WindowMeasurement measured;
    Region sent;
    uint8_t flag;
  } ticks[] = {
      {"the file's size, elsewhere", At(40, 50, 200, 100), {40, 50, 200, 100}, 0},
      {"wider", At(40, 50, 260, 100), {40, 50, 260, 100}, 1},
      {"the same again", At(40, 50, 260, 100), {40, 50, 260, 100}, 0},
      {"moved alone", At(-300, 7, 260, 100), {-300, 7, 260, 100}, 0},
      {"lower", At(-300, 7, 260, 90), {-300, 7, 260, 90}, 1},
  };
  // The flag compares each client size with the last one sent, starting from the file's 200 x 100.
  // So 260 x 100 sets it, the same size again or a move alone clears it, and 260 x 90 sets it.
  for (const auto& t : ticks) {
    const SelectorEffects effects = SelectorTick(session, t.measured, nullptr);
    EXPECT_EQ(std::vector<std::string>{Bytes(t.sent, t.flag)}, Take(regionSlot)) << t.name;
    EXPECT_NE(Announcement::None, effects.announce) << t.name;
    EXPECT_EQ(SelectorEnd::RunOn, effects.end) << t.name;
    // No trigger frame has been shown, so ticks carry no trigger message.
    EXPECT_TRUE(Take(triggerSlot).empty()) << t.name;
  }
  // This is the last tick's frame, At(-300, 7, 260, 90): -300 - 8, 7 - 30, 260 + 16, 90 + 38.
  EXPECT_EQ((std::vector<int32_t>{-308, -23, 276, 128}), Fields(session.settings.window));
}

// Only the capture tool whose region request named its window is announced to, until a post to
// it fails; a request that names none leaves the window as it was.
TEST_F(SelectorSessionTest, OnlyTheWindowARequestNamedIsAnnouncedTo) {
  enum class Event { Tick, Request1, Request2, RequestNamingNone, Posted, NotPosted };
  struct Step {
    Event event;
    Announcement announce;  // what the step returns; None for the reports that return nothing
    uintptr_t announceTo;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"none named",
       {{Event::Tick, Announcement::None, 0},
        {Event::RequestNamingNone, Announcement::None, 0},
        {Event::Tick, Announcement::None, 0}}},
      {"kept",
       {{Event::Request1, Announcement::ToKnownWindow, 1},
        {Event::Posted, Announcement::None, 0},
        {Event::Tick, Announcement::ToKnownWindow, 1},
        {Event::RequestNamingNone, Announcement::ToKnownWindow, 1},
        {Event::Tick, Announcement::ToKnownWindow, 1}}},
      {"a failed post",
       {{Event::Request1, Announcement::ToKnownWindow, 1},
        {Event::NotPosted, Announcement::None, 0},
        {Event::Tick, Announcement::None, 0},
        {Event::Request2, Announcement::ToKnownWindow, 2},
        {Event::Tick, Announcement::ToKnownWindow, 2}}},
      {"another took the slot",
       {{Event::Request1, Announcement::ToKnownWindow, 1},
        {Event::Request2, Announcement::ToKnownWindow, 2},
        {Event::Tick, Announcement::ToKnownWindow, 2}}},
  };
  for (const auto& c : cases) {
    SelectorSession s;
    // Start is not called here, so the session has no captureWindow and only requests give it a
    // window to announce to.
    ASSERT_EQ(SelectorStart::Run, StartSelectorSession(s, SelectorMutex::Taken));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SelectorEffects effects;
      switch (step.event) {
        case Event::Tick:
          effects = SelectorTick(s, At(0, 0, 50, 100), nullptr);
          break;
        case Event::Request1:
          effects = SelectorRegionRequested(s, At(0, 0, 50, 100), FakeWindow(1));
          break;
        case Event::Request2:
          effects = SelectorRegionRequested(s, At(0, 0, 50, 100), FakeWindow(2));
          break;
        case Event::RequestNamingNone:
          effects = SelectorRegionRequested(s, At(0, 0, 50, 100), nullptr);
          break;
        case Event::Posted:
          // Reports how posting the announcement went: false makes the session drop the named
          // window, true keeps it.
          SelectorAnnounced(s, true);
          break;
        case Event::NotPosted:
          SelectorAnnounced(s, false);
          break;
      }
      EXPECT_EQ(step.announce, effects.announce) << c.name << ", step " << i;
      if (step.announce == Announcement::ToKnownWindow) {
        EXPECT_EQ(FakeWindow(step.announceTo), effects.announceTo) << c.name << ", step " << i;
      }
    }
    // Empties the fixture's region slot, which all cases share, so the next case's sends start
    // from nothing.
    Take(regionSlot);
  }
}

TEST_F(SelectorSessionTest, NoCaptureToolNoAnnouncement) {
  Start(kRegionLines);
  // With the receiving slot closed there is no capture tool to send to. captureWindow from Start
  // stays set, yet nothing is announced.
  MailslotClose(regionSlot);
  regionSlot = nullptr;
  EXPECT_EQ(Announcement::None, SelectorTick(session, At(40, 50, 200, 100), nullptr).announce);
  const SelectorEffects closing = SelectorClose(session, At(40, 50, 200, 100), nullptr);
  EXPECT_EQ(Announcement::None, closing.announce);
  // Saved all the same.
  EXPECT_EQ(SelectorEnd::Quit, closing.end);
  // The tick's client position has replaced the file's X=10, Y=20.
  EXPECT_NE(std::string::npos, SettingFile().find("[REGION]\r\nX=40\r\nY=50\r\n")) << SettingFile();
}

TEST_F(SelectorSessionTest, ClosingSendsTheFullRectangleOnceThenSaves) {
  Start(kRegionLines);
  SelectorTick(session, At(15, 25, 200, 100), nullptr);
  // The tick already sent this rectangle; taking it leaves only what the close sends.
  Take(regionSlot);
  // Not a pixel changed since the tick: still the full rectangle, flag 1, once.
  const SelectorEffects closing = SelectorClose(session, At(15, 25, 200, 100), nullptr);
  EXPECT_EQ(std::vector<std::string>{Bytes({15, 25, 200, 100}, 1)}, Take(regionSlot));
  EXPECT_NE(Announcement::None, closing.announce);
  EXPECT_EQ(SelectorEnd::Quit, closing.end);
  EXPECT_TRUE(Take(triggerSlot).empty());
  // No trigger was read or shown, so the saved file holds only REGION and WINDOW.
  EXPECT_EQ(
      "[REGION]\r\nX=15\r\nY=25\r\nW=200\r\nH=100\r\n"
      "[WINDOW]\r\nX=7\r\nY=-5\r\nW=216\r\nH=138\r\n",
      SettingFile());
}

// What the platform reports of a minimised window.
WindowMeasurement Minimised() {
  // The client size is zero, and show is set after the eight numbers, which on their own would
  // leave the window counted as shown.
  WindowMeasurement m = {0, 0, -32000, -32000, -32000, -32000, -31840, -31973};
  m.show = WindowShow::NotShown;
  return m;
}

// Minimised, the selector sends nothing new; a request, the close and the session's end send and
// save the rectangle it last had while shown.
TEST_F(SelectorSessionTest, MinimisedItSendsNothingAndKeepsTheLastShownRectangle) {
  const std::string saved =
      "[REGION]\r\nX=15\r\nY=25\r\nW=200\r\nH=100\r\n"
      "[WINDOW]\r\nX=7\r\nY=-5\r\nW=216\r\nH=138\r\n";
  const std::string shown = Bytes({15, 25, 200, 100}, 1);
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "closed" : "the session ends");
    // Start writes the same file again, so the second pass begins from kRegionLines as the first
    // did.
    Start(kRegionLines);
    SelectorTick(session, At(15, 25, 200, 100), nullptr);
    Take(regionSlot);
    // The shown tick just before set the last rectangle; this minimised tick must not replace it.
    const SelectorEffects tick = SelectorTick(session, Minimised(), nullptr);
    EXPECT_TRUE(Take(regionSlot).empty()) << "streamed while minimised";
    EXPECT_EQ(Announcement::None, tick.announce);
    SelectorRegionRequested(session, Minimised(), nullptr);
    EXPECT_EQ(std::vector<std::string>{shown}, Take(regionSlot));
    if (close)
      SelectorClose(session, Minimised(), nullptr);
    else
      SelectorSessionEnds(session, true, Minimised(), nullptr);
    EXPECT_EQ(std::vector<std::string>{shown}, Take(regionSlot));
    EXPECT_EQ(saved, SettingFile());
  }
}

// Frame measurements the trigger events are given, and the inner areas they mark.
const WindowMeasurement kFrame1 = At(500, 50, 120, 40);
// Each trigger frame's inner area is its client area less 4 pixels on every side: At(500, 50, 120,
// 40) gives 500 + 4, 50 + 4, 120 - 8, 40 - 8.
const std::vector<int32_t> kInner1 = {504, 54, 112, 32};
const WindowMeasurement kFrame2 = At(600, 60, 100, 30);
const std::vector<int32_t> kInner2 = {604, 64, 92, 22};

// A capture tool that knows no size asks; the answer is the whole rectangle once, whatever the
// size did, and the ticks after it flag only a change from what was answered.
TEST_F(SelectorSessionTest, ARequestIsAnsweredWithOneWholeRectangle) {
  enum class Event { Tick, Request };
  struct Step {
    Event event;
    WindowMeasurement measured;
    Region sent;
    uint8_t flag;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"at the file's size",
       {{Event::Request, At(40, 50, 200, 100), {40, 50, 200, 100}, 1},
        {Event::Tick, At(40, 50, 200, 100), {40, 50, 200, 100}, 0}}},
      {"after a resize was sent",
       {{Event::Tick, At(40, 50, 260, 100), {40, 50, 260, 100}, 1},
        {Event::Tick, At(40, 50, 260, 100), {40, 50, 260, 100}, 0},
        {Event::Request, At(40, 50, 260, 100), {40, 50, 260, 100}, 1},
        {Event::Tick, At(45, 50, 260, 100), {45, 50, 260, 100}, 0}}},
      {"resized since the last tick",
       {{Event::Tick, At(40, 50, 200, 100), {40, 50, 200, 100}, 0},
        {Event::Request, At(-5, 6, 300, 120), {-5, 6, 300, 120}, 1},
        {Event::Tick, At(-5, 6, 300, 120), {-5, 6, 300, 120}, 0},
        {Event::Tick, At(-5, 6, 300, 121), {-5, 6, 300, 121}, 1}}},
      {"asked twice",
       {{Event::Request, At(40, 50, 200, 100), {40, 50, 200, 100}, 1},
        {Event::Request, At(40, 50, 200, 100), {40, 50, 200, 100}, 1}}},
  };
  // Each case has its own folder and session, so one case's flag history cannot reach the next.
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes(dir.path() / "setting.ini", kRegionLines);
    SelectorSession s;
    ASSERT_EQ(SelectorStart::Run, StartSelectorSession(s, SelectorMutex::Taken));
    s.captureWindow = kCaptureTool;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      const std::string where = std::string(c.name) + ", step " + std::to_string(i);
      // The request names kCaptureTool, the window already set, so the announcement target stays
      // the same across steps.
      const SelectorEffects effects = step.event == Event::Request
                                          ? SelectorRegionRequested(s, step.measured, kCaptureTool)
                                          : SelectorTick(s, step.measured, nullptr);
      EXPECT_EQ(std::vector<std::string>{Bytes(step.sent, step.flag)}, Take(regionSlot)) << where;
      EXPECT_NE(Announcement::None, effects.announce) << where;
      EXPECT_EQ(SelectorEnd::RunOn, effects.end) << where;
    }
    EXPECT_TRUE(Take(triggerSlot).empty()) << c.name;
    // No step here rewrote setting.ini; saving is left to the end of the session.
    EXPECT_EQ(kRegionLines, ReadFileBytes(dir.path() / "setting.ini")) << c.name;
  }
}

// The close and the session's end take one path: the last rectangle with flag 1, the trigger
// once more while it shows, the save. Only the close ends the program, and only the close tells
// of a save that could not be written (another writer holds setting.ini).
TEST_F(SelectorSessionTest, TheSessionsEndSavesAsTheCloseDoes) {
  // The file holds a trigger so that a failed save can be told apart: the file then still shows
  // 300, 40, 80, 20 instead of kInner1.
  const std::string before =
      std::string(kRegionLines) + "[TRIGGER]\r\nX=300\r\nY=40\r\nW=80\r\nH=20\r\n";
  const std::string saved =
      "[REGION]\r\nX=15\r\nY=25\r\nW=200\r\nH=100\r\n"
      "[TRIGGER]\r\nX=504\r\nY=54\r\nW=112\r\nH=32\r\n"
      "[WINDOW]\r\nX=7\r\nY=-5\r\nW=216\r\nH=138\r\n";
  enum class Event { Close, SessionEnds, EndingCalledOff };
  const struct {
    const char* name;
    Event event;
    bool fileHeld;
    SelectorEnd end;
    bool sends;
    // Refers to before or saved, which outlive the case array.
    const std::string& file;
  } cases[] = {
      {"closed", Event::Close, false, SelectorEnd::Quit, true, saved},
      {"closed, file held", Event::Close, true, SelectorEnd::QuitThenTellNotSaved, true, before},
      {"session ends", Event::SessionEnds, false, SelectorEnd::RunOn, true, saved},
      {"session ends, file held", Event::SessionEnds, true, SelectorEnd::RunOn, true, before},
      {"ending called off", Event::EndingCalledOff, false, SelectorEnd::RunOn, false, before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    WriteFileBytes(dir.path() / "setting.ini", before);
    SelectorSession s;
    ASSERT_EQ(SelectorStart::Run, StartSelectorSession(s, SelectorMutex::Taken));
    s.captureWindow = kCaptureTool;
    // The show request without a frame places the trigger, and the tick with kFrame1 then streams
    // kInner1. Both slots are emptied so only the ending's messages are counted.
    SelectorTriggerRequest(s, kTriggerFrameShow, nullptr);
    SelectorTick(s, At(15, 25, 200, 100), &kFrame1);
    Take(regionSlot);
    TakeTriggers(triggerSlot);

    FileLock other;
    // A second lock on the settings file stands for another writer. It is held across the call and
    // released before the file is read back.
    if (c.fileHeld) {
      ASSERT_TRUE(FileLockTake(kSettingsPath, 0, other));
    }
    SelectorEffects effects;
    switch (c.event) {
      case Event::Close:
        effects = SelectorClose(s, At(15, 25, 200, 100), &kFrame1);
        break;
      case Event::SessionEnds:
        effects = SelectorSessionEnds(s, true, At(15, 25, 200, 100), &kFrame1);
        break;
      case Event::EndingCalledOff:
        // false calls the ending off: nothing is sent or saved, and the program runs on.
        effects = SelectorSessionEnds(s, false, At(15, 25, 200, 100), &kFrame1);
        break;
    }
    if (c.fileHeld) FileLockRelease(other);

    EXPECT_EQ(c.end, effects.end);
    EXPECT_EQ(c.sends ? std::vector<std::string>{Bytes({15, 25, 200, 100}, 1)}
                      : std::vector<std::string>{},
              Take(regionSlot));
    // The trigger frame is still shown, so the ending sends kInner1 once more.
    EXPECT_EQ(
        c.sends ? std::vector<std::vector<int32_t>>{kInner1} : std::vector<std::vector<int32_t>>{},
        TakeTriggers(triggerSlot));
    EXPECT_EQ(c.sends, effects.announce != Announcement::None);
    // A held file must come through untouched, still equal to before.
    EXPECT_EQ(c.file, ReadFileBytes(dir.path() / "setting.ini"));
  }
}

// Values near the 32-bit limits in the file: the frame is placed within the range the link
// carries, and the frame around it is computed without overflow (the sanitizer build says).
TEST_F(SelectorSessionTest, AFrameFromFarOutValuesStaysInTheLinksRange) {
  const char* const kMin = "-2147483648";
  const char* const kMax = "2147483647";
  const struct {
    const char* name;
    std::string file;
    std::vector<int32_t> inner;
    std::vector<int32_t> outer;  // around inner, for kFrame1's 8-pixel edges and 30-pixel caption
  } cases[] = {
      {"the trigger at both ends",
       std::string("[TRIGGER]\r\nX=") + kMin + "\r\nY=" + kMax + "\r\nW=" + kMax + "\r\nH=" + kMax +
           "\r\n",
       {-32768, 32767, 32767, 32767},
       {-32768 - 12, 32767 - 34, 32767 + 24, 32767 + 46}},
      {"beside a region at the far end",
       std::string("[REGION]\r\nX=") + kMax + "\r\nY=" + kMin + "\r\nW=" + kMax + "\r\nH=" + kMax +
           "\r\n",
       {32767 + 32767 + 40, -32768, 32767, 32767},
       {32767 + 32767 + 40 - 12, -32768 - 34, 32767 + 24, 32767 + 46}},
  };
  // In the first case the file's trigger fields come back within -32768 to 32767. In the second
  // there is no trigger in the file, so the frame goes 40 pixels right of the region at the
  // region's size. The region's fields read as 32767 and -32768, which gives x = 32767 + 32767 +
  // 40.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    WriteFileBytes(dir.path() / "setting.ini", c.file);
    SelectorSession s;
    ASSERT_EQ(SelectorStart::Run, StartSelectorSession(s, SelectorMutex::Taken));
    // A show request with no frame measurement makes the session place the frame, so triggerInner
    // is set.
    const SelectorEffects effects = SelectorTriggerRequest(s, kTriggerFrameShow, nullptr);
    ASSERT_TRUE(effects.placeTrigger);
    EXPECT_EQ(c.inner, Fields(effects.triggerInner));
    // kFrame1's frame {492, 20, 136, 78} lies 12 left of, 34 above, 24 wider and 46 taller than
    // kInner1 {504, 54, 112, 32}. The outer rectangle keeps those margins around any inner one.
    EXPECT_EQ(c.outer, Fields(TriggerFrameOuter(effects.triggerInner, kFrame1)));
  }
}

// Each step as the window gives it; a frame measurement where the session does not show the
// frame must be ignored. After the last step the selector closes with closeFrame.
TEST_F(SelectorSessionTest, TheTriggerStreamsWhileShownAndOnceAtTheClose) {
  // FileCleared: the capture tool writes the cleared trigger itself, no request reaching us.
  enum class Event { Tick, Show, Hide, Clear, FrameGone, FileCleared };
  struct Step {
    Event event;
    const WindowMeasurement* frame;
    bool place;
    std::vector<int32_t> inner;  // where the frame is placed
    bool show, hide;
    std::vector<std::vector<int32_t>> sent;  // trigger messages
  };
  // The inner area for steps that place nothing; it is compared only when place is true.
  const std::vector<int32_t> none;
  // On the first show the frame goes to the file's trigger if there is one. Otherwise it goes
  // beside the region {10, 20, 200, 100}, at x = 10 + 200 + 40 = 250 with the same y and size. In
  // the hidden case the saved trigger is kInner1, the hide request's frame, not kInner2, the last
  // one streamed.
  const struct {
    const char* name;
    const char* trigger;  // the file's TRIGGER lines
    std::vector<Step> steps;
    const WindowMeasurement* closeFrame;
    std::vector<std::vector<int32_t>> sentAtClose;
    bool saved;  // TRIGGER in the file afterwards
    std::vector<int32_t> savedTrigger;
  } cases[] = {
      {"never shown",
       "",
       {{Event::Tick, &kFrame1, false, none, false, false, {}}},
       &kFrame1,
       {},
       false,
       {0, 0, 0, 0}},
      {"shown beside the region, streamed, hidden",
       "",
       {{Event::Show, &kFrame2, true, {250, 20, 200, 100}, true, false, {}},
        {Event::Tick, &kFrame1, false, none, false, false, {kInner1}},
        {Event::Tick, &kFrame2, false, none, false, false, {kInner2}},
        {Event::Show, &kFrame2, false, none, true, false, {}},
        {Event::Hide, &kFrame1, false, none, false, true, {}},
        {Event::Tick, &kFrame2, false, none, false, false, {}}},
       &kFrame2,
       {},
       true,
       kInner1},
      {"shown at the file's trigger, closed while shown",
       "[TRIGGER]\r\nX=300\r\nY=40\r\nW=80\r\nH=20\r\n",
       {{Event::Show, nullptr, true, {300, 40, 80, 20}, true, false, {}}},
       &kFrame1,
       {kInner1},
       true,
       kInner1},
      {"its window gone before the main window's",
       "",
       {{Event::Show, nullptr, true, {250, 20, 200, 100}, true, false, {}},
        {Event::FrameGone, &kFrame2, false, none, false, false, {}}},
       nullptr,
       {kInner2},
       true,
       kInner2},
      {"in the file, never shown: left as it is",
       "[TRIGGER]\r\nX=1\r\nY=2\r\nW=3\r\nH=4\r\n",
       {{Event::Tick, &kFrame1, false, none, false, false, {}}},
       &kFrame1,
       {},
       true,
       {1, 2, 3, 4}},
      {"in the file, cleared by the capture tool while never shown: the clear holds",
       "[TRIGGER]\r\nX=1\r\nY=2\r\nW=3\r\nH=4\r\n",
       {{Event::Tick, &kFrame1, false, none, false, false, {}},
        {Event::FileCleared, nullptr, false, none, false, false, {}},
        {Event::Tick, &kFrame1, false, none, false, false, {}}},
       &kFrame1,
       {},
       true,
       {1, 2, 0, 0}},
      {"cleared while hidden",
       "[TRIGGER]\r\nX=1\r\nY=2\r\nW=3\r\nH=4\r\n",
       {{Event::Clear, &kFrame1, false, none, false, false, {{1, 2, 0, 0}}}},
       nullptr,
       {},
       true,
       {1, 2, 0, 0}},
      {"cleared while shown",
       "",
       {{Event::Show, nullptr, true, {250, 20, 200, 100}, true, false, {}},
        {Event::Clear, &kFrame1, false, none, false, true, {{504, 54, 0, 0}}}},
       &kFrame2,
       {},
       true,
       {504, 54, 0, 0}},
      {"nothing to clear",
       "",
       {{Event::Clear, nullptr, false, none, false, false, {}}},
       nullptr,
       {},
       false,
       {0, 0, 0, 0}},
  };
  // A clear keeps x and y and zeroes the size, so {1, 2, 3, 4} becomes {1, 2, 0, 0}. While the
  // frame is shown, the clear takes its position from the given frame, giving {504, 54, 0, 0} from
  // kFrame1.
  for (const auto& c : cases) {
    ScopedWorkDir dir;
    WriteFileBytes(dir.path() / "setting.ini", std::string(kRegionLines) + c.trigger);
    SelectorSession s;
    ASSERT_EQ(SelectorStart::Run, StartSelectorSession(s, SelectorMutex::Taken));
    s.captureWindow = kCaptureTool;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SelectorEffects effects;
      switch (step.event) {
        case Event::Tick:
          // Every tick gives the same main window, so only the frame measurement changes from step
          // to step.
          effects = SelectorTick(s, At(10, 20, 200, 100), step.frame);
          break;
        case Event::Show:
          effects = SelectorTriggerRequest(s, kTriggerFrameShow, step.frame);
          break;
        case Event::Hide:
          effects = SelectorTriggerRequest(s, kTriggerFrameHide, step.frame);
          break;
        case Event::Clear:
          effects = SelectorTriggerRequest(s, kTriggerFrameClear, step.frame);
          break;
        case Event::FrameGone:
          // Reports the trigger frame's window gone along with its last measurement, which the
          // close uses when it is given no frame of its own.
          SelectorTriggerFrameGone(s, step.frame);
          break;
        case Event::FileCleared:
          // Writes the cleared trigger straight into setting.ini, as the capture tool would,
          // without telling the session.
          ASSERT_TRUE(SaveTriggerCleared());
          break;
      }
      const std::string where = std::string(c.name) + ", step " + std::to_string(i);
      EXPECT_EQ(step.place, effects.placeTrigger) << where;
      if (step.place) {
        EXPECT_EQ(step.inner, Fields(effects.triggerInner)) << where;
      }
      EXPECT_EQ(step.show, effects.triggerVisibility == FrameVisibility::kShow) << where;
      EXPECT_EQ(step.hide, effects.triggerVisibility == FrameVisibility::kHide) << where;
      EXPECT_EQ(step.sent, TakeTriggers(triggerSlot)) << where;
      // A request announces what it sent, so the capture tool reads the slot only then.
      if (step.event == Event::Show || step.event == Event::Hide || step.event == Event::Clear) {
        EXPECT_EQ(!step.sent.empty(), effects.announce != Announcement::None) << where;
      }
    }
    // Every case closes the same way. sentAtClose holds a message only where the frame is still
    // shown, taken from closeFrame or, when that is null, from the frame last reported gone.
    SelectorClose(s, At(10, 20, 200, 100), c.closeFrame);
    EXPECT_EQ(c.sentAtClose, TakeTriggers(triggerSlot)) << c.name;
    Region saved = {0, 0, 0, 0};
    // LoadTriggerSection reports whether setting.ini has a TRIGGER section; cases without one
    // expect saved to keep its zeros.
    EXPECT_EQ(c.saved, LoadTriggerSection(saved)) << c.name;
    EXPECT_EQ(c.savedTrigger, Fields(saved)) << c.name;
    // Drains the region sends of the ticks and the close from the shared slot so they are not left
    // for another case.
    Take(regionSlot);
  }
}

}  // namespace
