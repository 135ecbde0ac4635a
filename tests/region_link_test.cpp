#include "common/region_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace {

// Slots live as long as the reader's process; a fresh name per case keeps cases apart.
std::string UniqueSlotName(const char* purpose) {
  static std::atomic<unsigned> counter{0};
  return std::string("\\\\.\\mailslot\\glimmerdeck-test-") + purpose + "-" +
         std::to_string(counter++);
}

std::vector<uint8_t> Encoded(int16_t x, int16_t y, int16_t h, int16_t w, uint8_t flag) {
  std::vector<uint8_t> bytes(kRegionMessageSize);
  EncodeRegionMessage(RegionMessage{x, y, h, w, flag}, bytes.data());
  return bytes;
}

void ExpectRegion(const Region& region, int32_t x, int32_t y, int32_t w, int32_t h) {
  EXPECT_EQ(x, region.x);
  EXPECT_EQ(y, region.y);
  EXPECT_EQ(w, region.w);
  EXPECT_EQ(h, region.h);
}

// --- The message bytes -------------------------------------------------------------------

TEST(RegionMessageBytes, LittleEndianWithHeightBeforeWidth) {
  uint8_t bytes[kRegionMessageSize];
  EncodeRegionMessage(RegionMessage{0x0102, 0x0304, 0x0506, 0x0708, 0x09}, bytes);
  const uint8_t expected[kRegionMessageSize] = {0x02, 0x01, 0x04, 0x03, 0x06,
                                                0x05, 0x08, 0x07, 0x09};
  for (uint32_t i = 0; i < kRegionMessageSize; ++i)
    EXPECT_EQ(expected[i], bytes[i]) << "byte " << i;
}

TEST(RegionMessageBytes, NegativeValuesAreTwosComplement) {
  uint8_t bytes[kRegionMessageSize];
  EncodeRegionMessage(RegionMessage{-300, -1, INT16_MIN, INT16_MAX, 255}, bytes);
  const uint8_t expected[kRegionMessageSize] = {0xD4, 0xFE, 0xFF, 0xFF, 0x00,
                                                0x80, 0xFF, 0x7F, 0xFF};
  for (uint32_t i = 0; i < kRegionMessageSize; ++i)
    EXPECT_EQ(expected[i], bytes[i]) << "byte " << i;
}

TEST(RegionMessageBytes, DecodeSignExtendsEveryField) {
  struct Case {
    RegionMessage message;
  };
  const Case cases[] = {
      {{10, 20, 300, 200, 1}},
      {{-300, 25, -1, 40, 0}},
      {{INT16_MIN, INT16_MAX, INT16_MIN, INT16_MAX, 255}},
      {{0, 0, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    uint8_t bytes[kRegionMessageSize];
    EncodeRegionMessage(c.message, bytes);
    const RegionMessage back = DecodeRegionMessage(bytes);
    EXPECT_EQ(c.message.x, back.x);
    EXPECT_EQ(c.message.y, back.y);
    EXPECT_EQ(c.message.h, back.h);
    EXPECT_EQ(c.message.w, back.w);
    EXPECT_EQ(c.message.sizeChanged, back.sizeChanged);
  }
}

// --- The platform slot, by its own names -------------------------------------------------

TEST(Mailslot, EmptySlotReportsNoMessage) {
  const std::string name = UniqueSlotName("empty");
  MailslotHandle slot = MailslotCreate(name.c_str());
  uint32_t next = 7;
  uint32_t count = 7;
  ASSERT_TRUE(MailslotQuery(slot, &next, &count));
  EXPECT_EQ(kMailslotNoMessage, next);
  EXPECT_EQ(0u, count);
  MailslotClose(slot);
}

TEST(Mailslot, MessagesArriveWholeAndInOrder) {
  const std::string name = UniqueSlotName("order");
  MailslotHandle slot = MailslotCreate(name.c_str());
  const std::vector<std::string> sent = {"first message", "2nd", std::string(700, 'x')};
  for (const std::string& message : sent)
    ASSERT_TRUE(MailslotSend(name.c_str(), message.data(), static_cast<uint32_t>(message.size())));
  for (size_t i = 0; i < sent.size(); ++i) {
    uint32_t next = 0;
    uint32_t count = 0;
    ASSERT_TRUE(MailslotQuery(slot, &next, &count));
    EXPECT_NE(0u, count);  // Windows gives the number waiting, Wine 1
    ASSERT_EQ(sent[i].size(), next);
    std::string received(next, '\0');
    uint32_t got = 0;
    ASSERT_TRUE(MailslotRead(slot, &received[0], next, &got));
    EXPECT_EQ(next, got);
    EXPECT_EQ(sent[i], received);
  }
  uint32_t next = 0;
  uint32_t count = 1;
  ASSERT_TRUE(MailslotQuery(slot, &next, &count));
  EXPECT_EQ(kMailslotNoMessage, next);
  EXPECT_EQ(0u, count);
  MailslotClose(slot);
}

TEST(Mailslot, SecondCreateOfTheSameNameFails) {
  const std::string name = UniqueSlotName("twice");
  MailslotHandle first = MailslotCreate(name.c_str());
  MailslotHandle second = MailslotCreate(name.c_str());
  uint32_t next = 0;
  uint32_t count = 0;
  EXPECT_FALSE(MailslotQuery(second, &next, &count));
  // The first reader keeps the slot.
  ASSERT_TRUE(MailslotSend(name.c_str(), "abc", 3));
  ASSERT_TRUE(MailslotQuery(first, &next, &count));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(3u, next);
  MailslotClose(second);
  MailslotClose(first);
}

TEST(Mailslot, CloseRemovesTheSlot) {
  const std::string name = UniqueSlotName("close");
  MailslotHandle slot = MailslotCreate(name.c_str());
  ASSERT_TRUE(MailslotSend(name.c_str(), "abc", 3));
  MailslotClose(slot);
  EXPECT_FALSE(MailslotSend(name.c_str(), "abc", 3));
  // The name is free again, and the new slot starts empty.
  MailslotHandle again = MailslotCreate(name.c_str());
  uint32_t next = 0;
  uint32_t count = 1;
  ASSERT_TRUE(MailslotQuery(again, &next, &count));
  EXPECT_EQ(0u, count);
  MailslotClose(again);
}

// A send that says it was taken left the message in the slot, and one that says it was not left
// nothing. Up to the limit every message is taken; past it Windows refuses it, and Wine takes
// it and gives its size as the limit, a read of that size its first part.
TEST(Mailslot, SendSaysWhetherTheMessageArrived) {
  const uint32_t sizes[] = {1, kRegionMessageSize, kMailslotMessageLimit, kMailslotMessageLimit + 1,
                            64 * 1024};
  const std::string name = UniqueSlotName("sizes");
  MailslotHandle slot = MailslotCreate(name.c_str());
  for (uint32_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string message(size, 'm');
    const bool taken = MailslotSend(name.c_str(), message.data(), size);
    if (size <= kMailslotMessageLimit) {
      EXPECT_TRUE(taken);
    }
    uint32_t next = 0;
    uint32_t count = 0;
    ASSERT_TRUE(MailslotQuery(slot, &next, &count));
    if (!taken) {
      EXPECT_EQ(0u, count);
      EXPECT_EQ(kMailslotNoMessage, next);
      continue;
    }
    ASSERT_EQ(size <= kMailslotMessageLimit ? size : kMailslotMessageLimit, next);
    std::string received(next, '\0');
    uint32_t got = 0;
    ASSERT_TRUE(MailslotRead(slot, &received[0], next, &got));
    EXPECT_EQ(next, got);
    EXPECT_EQ(message.substr(0, got), received.substr(0, got));
  }
  MailslotClose(slot);
}

TEST(Mailslot, SendWithoutReaderFails) {
  const std::string name = UniqueSlotName("nobody");
  EXPECT_FALSE(MailslotSend(name.c_str(), "abc", 3));
}

TEST(Mailslot, WriterOnAnotherThread) {
  const std::string name = UniqueSlotName("thread");
  MailslotHandle slot = MailslotCreate(name.c_str());
  const int kMessages = 200;
  std::thread writer([&name] {
    for (int i = 0; i < kMessages; ++i) {
      const std::string text = std::to_string(i);
      MailslotSend(name.c_str(), text.data(), static_cast<uint32_t>(text.size()));
    }
  });
  // Read while the writer runs; every message comes whole and in order.
  int expected = 0;
  for (int spins = 0; expected < kMessages && spins < 1000000; ++spins) {
    uint32_t next = 0;
    uint32_t count = 0;
    ASSERT_TRUE(MailslotQuery(slot, &next, &count));
    if (count == 0) {
      std::this_thread::yield();
      continue;
    }
    std::string received(next, '\0');
    uint32_t got = 0;
    ASSERT_TRUE(MailslotRead(slot, &received[0], next, &got));
    EXPECT_EQ(next, got);
    ASSERT_EQ(std::to_string(expected), received);
    ++expected;
  }
  writer.join();
  EXPECT_EQ(kMessages, expected);
  MailslotClose(slot);
}

const char kChildSlotVariable[] = "GLIMMERDECK_TEST_CHILD_SLOT";

TEST(Mailslot, AnotherProcessOfTheUserCanWrite) {
  if (const char* childSlot = std::getenv(kChildSlotVariable)) {
    // This is the child: write one message to the parent's slot.
    ASSERT_TRUE(MailslotSend(childSlot, "from the child", 14));
    return;
  }
  if (!SlotsReachOtherProcesses()) GTEST_SKIP() << "this backend's slots live in one process";
  const std::string name = UniqueSlotName("child");
  MailslotHandle slot = MailslotCreate(name.c_str());
  ASSERT_EQ(0, RunCurrentTestInChild(kChildSlotVariable, name));
  uint32_t next = 0;
  uint32_t count = 0;
  ASSERT_TRUE(MailslotQuery(slot, &next, &count));
  ASSERT_EQ(1u, count);
  ASSERT_EQ(14u, next);
  std::string received(next, '\0');
  uint32_t got = 0;
  ASSERT_TRUE(MailslotRead(slot, &received[0], next, &got));
  EXPECT_EQ(next, got);
  EXPECT_EQ("from the child", received);
  MailslotClose(slot);
}

// --- The links: the capture tool's two slots, one fixture -------------------------------

// What sets the two links apart in their tests: the slot's name and what makes it.
struct LinkSlot {
  const char* name;
  MailslotHandle (*create)();
};
const LinkSlot kRegionLinkSlot = {kRegionMailslotName, CreateRegionMailslot};
const LinkSlot kTriggerLinkSlot = {kTriggerMailslotName, CreateTriggerMailslot};

class LinkTest : public ::testing::Test {
 protected:
  explicit LinkTest(const LinkSlot& link) : link(link) {}
  void SetUp() override {
    slot = link.create();
    uint32_t next = 0;
    uint32_t count = 0;
    ASSERT_TRUE(MailslotQuery(slot, &next, &count)) << "the slot could not be made";
  }
  void TearDown() override {
    MailslotClose(slot);
    slot = nullptr;
  }

  bool SendBytes(const std::vector<uint8_t>& bytes) {
    return MailslotSend(link.name, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  // One past the slot's limit is refused by the system or taken for the drain to skip; either
  // way nothing of it may reach the link. True when it was taken.
  bool SendAnySize(const std::vector<uint8_t>& bytes) {
    const bool taken = SendBytes(bytes);
    EXPECT_TRUE(taken || bytes.size() > kMailslotMessageLimit) << bytes.size() << " bytes";
    return taken;
  }
  void ExpectSlotEmpty() {
    uint32_t next = 0;
    uint32_t count = 1;
    ASSERT_TRUE(MailslotQuery(slot, &next, &count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(kMailslotNoMessage, next);
  }

  const LinkSlot& link;
  MailslotHandle slot = nullptr;
};

class RegionLink : public LinkTest {
 protected:
  RegionLink() : LinkTest(kRegionLinkSlot) {}
  bool Send(int32_t x, int32_t y, int32_t w, int32_t h, int32_t flag) {
    return SendRegionMessage(Region{x, y, w, h}, flag);
  }
  void Drain() { DrainRegionMessages(slot, region); }

  Region region{1, 2, 3, 4};
};

TEST_F(RegionLink, LastMessageDecidesPositionLastFullOneDecidesSize) {
  Send(10, 20, 200, 300, 1);
  Send(15, 25, 40, 60, 0);
  region = Region{0, 0, 0, 0};
  Drain();
  ExpectRegion(region, 15, 25, 200, 300);
  ExpectSlotEmpty();
}

TEST_F(RegionLink, OnlyFlagOneCarriesTheSize) {
  const int32_t flags[] = {0, 2, 255, 256, -1};
  for (int32_t flag : flags) {
    SCOPED_TRACE(flag);
    Send(70, 80, 500, 600, flag);
    region = Region{1, 2, 3, 4};
    Drain();
    ExpectRegion(region, 70, 80, 3, 4);
  }
  // Only the low byte is sent: 257 is 1.
  Send(70, 80, 500, 600, 257);
  region = Region{1, 2, 3, 4};
  Drain();
  ExpectRegion(region, 70, 80, 500, 600);
}

// The window tells hands-free recording of a moved rectangle by what the drain answers.
TEST_F(RegionLink, TheDrainTellsWhetherTheRegionChanged) {
  const struct {
    const char* name;
    std::vector<Region> sent;  // w and h go with flag 1, x and y always
    int32_t flag;
    bool changed;
  } cases[] = {
      {"nothing waiting", {}, 1, false},
      {"the same rectangle again", {{1, 2, 3, 4}}, 1, false},
      {"moved", {{5, 2, 3, 4}}, 0, true},
      {"moved down", {{1, 9, 3, 4}}, 1, true},
      {"resized", {{1, 2, 30, 4}}, 1, true},
      {"a size without the size flag", {{1, 2, 30, 40}}, 0, false},
      {"moved and back in one drain", {{5, 6, 3, 4}, {1, 2, 3, 4}}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Region& r : c.sent) Send(r.x, r.y, r.w, r.h, c.flag);
    region = Region{1, 2, 3, 4};
    EXPECT_EQ(c.changed, DrainRegionMessages(slot, region));
    ExpectSlotEmpty();
  }
}

TEST_F(RegionLink, SentBytesAreTheEncodedRegion) {
  Send(-300, 25, 40, 60, 1);
  uint32_t next = 0;
  uint32_t count = 0;
  ASSERT_TRUE(MailslotQuery(slot, &next, &count));
  ASSERT_EQ(kRegionMessageSize, next);
  uint8_t bytes[kRegionMessageSize];
  uint32_t got = 0;
  ASSERT_TRUE(MailslotRead(slot, bytes, next, &got));
  EXPECT_EQ(next, got);
  const uint8_t expected[kRegionMessageSize] = {0xD4, 0xFE, 25, 0, 60, 0, 40, 0, 1};
  for (uint32_t i = 0; i < kRegionMessageSize; ++i)
    EXPECT_EQ(expected[i], bytes[i]) << "byte " << i;
}

TEST_F(RegionLink, ValuesCrossAsLow16BitsSignExtended) {
  struct Case {
    int32_t sent;
    int32_t arrives;
  };
  const Case cases[] = {
      {-300, -300},     {100 + 65536, 100}, {32767, 32767}, {32768, -32768},
      {-32768, -32768}, {-32769, 32767},    {65535, -1},    {0x7FFFFFFF, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Send(c.sent, c.sent, c.sent, c.sent, 1);
    region = Region{0, 0, 0, 0};
    Drain();
    ExpectRegion(region, c.arrives, c.arrives, c.arrives, c.arrives);
  }
}

TEST_F(RegionLink, EmptySlotChangesNothing) {
  Drain();
  ExpectRegion(region, 1, 2, 3, 4);
}

TEST_F(RegionLink, MessagesSentWithoutSlotAreLost) {
  MailslotClose(slot);
  slot = nullptr;
  EXPECT_FALSE(Send(10, 20, 30, 40, 1));
  slot = CreateRegionMailslot();
  region = Region{1, 2, 3, 4};
  Drain();
  ExpectRegion(region, 1, 2, 3, 4);
}

TEST_F(RegionLink, InvalidHandleDrainsNothing) {
  Send(10, 20, 30, 40, 1);
  MailslotHandle held = slot;
  slot = CreateRegionMailslot();  // the name is taken: this handle is invalid
  region = Region{1, 2, 3, 4};
  Drain();
  ExpectRegion(region, 1, 2, 3, 4);
  slot = nullptr;
  Drain();
  ExpectRegion(region, 1, 2, 3, 4);
  // The message waited in the real slot all along.
  slot = held;
  Drain();
  ExpectRegion(region, 10, 20, 30, 40);
}

TEST_F(RegionLink, ShortMessagesAreSkippedNotCompletedFromStaleBytes) {
  for (uint32_t length = 1; length < kRegionMessageSize; ++length) {
    SCOPED_TRACE(length);
    // The first message leaves a flag of 1 in the buffer; the short one must not reuse it.
    Send(10, 20, 30, 40, 1);
    std::vector<uint8_t> cut = Encoded(-5, -6, -7, -8, 1);
    cut.resize(length);
    ASSERT_TRUE(SendBytes(cut));
    region = Region{1, 2, 3, 4};
    Drain();
    ExpectRegion(region, 10, 20, 30, 40);
    ExpectSlotEmpty();

    // A valid message after a short one still applies.
    ASSERT_TRUE(SendBytes(cut));
    Send(50, 60, 70, 80, 1);
    region = Region{1, 2, 3, 4};
    Drain();
    ExpectRegion(region, 50, 60, 70, 80);
    ExpectSlotEmpty();
  }
}

TEST_F(RegionLink, OversizedMessagesAreSkipped) {
  const uint32_t lengths[] = {1025, 8 * 1024, 64 * 1024};
  for (uint32_t length : lengths) {
    SCOPED_TRACE(length);
    // Its first bytes look like a full region; a reader that cut it would take them.
    std::vector<uint8_t> oversized = Encoded(-5, -6, -7, -8, 1);
    oversized.resize(length, 0x5A);
    Send(10, 20, 30, 40, 1);
    SendAnySize(oversized);
    Send(50, 60, 70, 80, 0);
    region = Region{1, 2, 3, 4};
    Drain();
    ExpectRegion(region, 50, 60, 30, 40);
    ExpectSlotEmpty();
  }
}

TEST_F(RegionLink, FloodIsDrainedInBoundedStepsInOrder) {
  // One more than a drain takes, then a message whose size a drain must not skip past.
  for (uint32_t i = 0; i < kMostMessagesPerDrain; ++i)
    Send(static_cast<int32_t>(i), 0, 100, 100, 0);
  Send(500, 600, 70, 80, 1);
  region = Region{1, 2, 3, 4};
  Drain();
  ExpectRegion(region, static_cast<int32_t>(kMostMessagesPerDrain) - 1, 0, 3, 4);
  Drain();
  ExpectRegion(region, 500, 600, 70, 80);
  ExpectSlotEmpty();
}

// The window's watch learns from the count whether more wait and whether anything came.
TEST_F(RegionLink, TheDrainCountsWhatItTookFromTheSlot) {
  const struct {
    const char* name;
    std::vector<std::vector<uint8_t>> sent;
    uint32_t first, second;  // taken by a drain, and by the one after it
  } cases[] = {
      {"nothing", {}, 0, 0},
      {"two", {Encoded(1, 2, 3, 4, 1), Encoded(5, 6, 7, 8, 0)}, 2, 0},
      {"short and oversized ones count as well",
       {{1, 2, 3}, std::vector<uint8_t>(2000, 7), Encoded(1, 2, 3, 4, 1)},
       3,
       0},
      {"one past the bound",
       std::vector<std::vector<uint8_t>>(kMostMessagesPerDrain + 1, Encoded(1, 2, 3, 4, 1)),
       kMostMessagesPerDrain, 1},
      // Read on Windows; under Wine lost with the slot it deafened, which is made anew.
      {"a zero-byte message", {{}}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A message the system refused never reaches the slot.
    uint32_t refused = 0;
    for (const std::vector<uint8_t>& bytes : c.sent)
      if (!SendAnySize(bytes)) ++refused;
    uint32_t taken = 99;
    DrainRegionMessages(slot, region, &taken);
    EXPECT_EQ(c.first - refused, taken);
    DrainRegionMessages(slot, region, &taken);
    EXPECT_EQ(c.second, taken);
    ExpectSlotEmpty();
  }
}

TEST_F(RegionLink, LongerMessageUpToTheBufferUsesItsFirstNineBytes) {
  std::vector<uint8_t> longer = Encoded(-5, -6, -7, -8, 1);
  longer.resize(1024, 0x5A);
  ASSERT_TRUE(SendBytes(longer));
  Drain();
  ExpectRegion(region, -5, -6, -8, -7);
  ExpectSlotEmpty();
}

TEST_F(RegionLink, ZeroByteMessageNeverDeafensTheLink) {
  // Any program of the user can write one. Under Wine it breaks the slot for good and the
  // message right behind it is lost with the slot; the ones after must arrive again.
  const struct {
    const char* name;
    int behind;  // valid messages sent right after the empty one, before the first drain
  } cases[] = {{"alone", 0}, {"with one behind it", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    region = Region{1, 2, 3, 4};
    ASSERT_TRUE(SendBytes({}));
    for (int i = 0; i < c.behind; ++i) Send(5, 6, 7, 8, 1);
    Drain();
    Drain();
    Send(50, 60, 70, 80, 1);
    Drain();
    ExpectRegion(region, 50, 60, 70, 80);
    ExpectSlotEmpty();
    Send(-9, 10, 11, 12, 0);
    Drain();
    ExpectRegion(region, -9, 10, 70, 80);
  }
}

// --- When the capture tool reads its slot -------------------------------------------------

// A watch over a modelled slot, one tick per step, each step what came before its tick:
// '.' nothing, 'a' a message and its announcement, 'm' a message alone, 'n' an announcement
// alone, 'f' a flood of kMostMessagesPerDrain + 6 announced. Gives one letter a tick: '-' the
// slot left alone, 'q' asked and empty, 'r' asked and read.
struct Watched {
  std::string ticks;
  uint32_t left;  // messages still waiting at the end
};
Watched Watch(int32_t intervalMs, const std::string& steps) {
  SlotWatch watch;
  StartSlotWatch(watch, intervalMs);
  uint32_t waiting = 0;
  Watched result{"", 0};
  for (char step : steps) {
    if (step == 'a' || step == 'm') ++waiting;
    if (step == 'f') waiting += kMostMessagesPerDrain + 6;
    if (step == 'a' || step == 'n' || step == 'f') NoteSlotAnnounced(watch);
    if (!SlotQueryDue(watch)) {
      result.ticks += '-';
      continue;
    }
    const uint32_t taken = waiting < kMostMessagesPerDrain ? waiting : kMostMessagesPerDrain;
    waiting -= taken;
    NoteSlotDrained(watch, taken);
    result.ticks += taken ? 'r' : 'q';
  }
  result.left = waiting;
  return result;
}

TEST(SlotWatch, TheSlotIsAskedWhenAMessageIsAnnouncedOrThePollIsDue) {
  // 100 ms ticks: the poll comes on the fifth tick without an announcement.
  const struct {
    const char* name;
    int32_t interval;
    const char* steps;
    const char* ticks;
  } cases[] = {
      {"quiet: the first tick, then the poll", 100, "...........", "q----q----q"},
      {"waiting at the start: read at once", 100, "m....", "r----"},
      {"announced: read on its tick", 100, ".a....a", "qr----r"},
      {"an announcement alone costs one query", 100, ".n..", "qq--"},
      {"unannounced: read by the poll, then every tick asked", 100, ".m.......", "q----rqqq"},
      {"announcements keep the poll away and bring the unannounced along", 100, ".a.a.m.a.a.....",
       "qr-r---r-r----q"},
      {"a flood: the rest on the next tick", 100, ".f...", "qrr--"},
      {"a tick longer than the poll asks every tick", 600, ".m..", "qrqq"},
      {"no interval asks every tick", 0, "...", "qqq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Watched watched = Watch(c.interval, c.steps);
    EXPECT_EQ(c.ticks, watched.ticks);
    EXPECT_EQ(0u, watched.left) << "messages never read";
  }
}

}  // namespace

// --- The trigger channel: its own slot, 8 bytes, every field in every message -------------

namespace {

TEST(TriggerMessageBytes, LittleEndianXYWidthHeightAsLow16Bits) {
  const struct {
    Region sent;
    uint8_t bytes[kTriggerMessageSize];
    Region arrives;
  } cases[] = {
      {{0x0102, 0x0304, 0x0506, 0x0708},
       {2, 1, 4, 3, 6, 5, 8, 7},
       {0x0102, 0x0304, 0x0506, 0x0708}},
      {{-300, -1, 0, 0}, {0xD4, 0xFE, 0xFF, 0xFF, 0, 0, 0, 0}, {-300, -1, 0, 0}},
      {{32768, 65536 + 100, -32769, 0x7FFFFFFF},
       {0x00, 0x80, 100, 0, 0xFF, 0x7F, 0xFF, 0xFF},
       {-32768, 100, 32767, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent.x);
    uint8_t bytes[kTriggerMessageSize];
    EncodeTriggerMessage(c.sent, bytes);
    for (uint32_t i = 0; i < kTriggerMessageSize; ++i)
      EXPECT_EQ(c.bytes[i], bytes[i]) << "byte " << i;
    ExpectRegion(DecodeTriggerMessage(bytes), c.arrives.x, c.arrives.y, c.arrives.w, c.arrives.h);
  }
}

class TriggerLink : public LinkTest {
 protected:
  TriggerLink() : LinkTest(kTriggerLinkSlot) {}
  std::vector<uint8_t> Encoded(const Region& r) {
    std::vector<uint8_t> bytes(kTriggerMessageSize);
    EncodeTriggerMessage(r, bytes.data());
    return bytes;
  }
  bool Drain() { return DrainTriggerMessages(slot, trigger); }

  Region trigger{1, 2, 3, 4};
};

TEST_F(TriggerLink, TheLastMessageDecidesAndTheDrainSaysWhetherItChanged) {
  const struct {
    const char* name;
    std::vector<Region> sent;
    Region after;
    bool changed;
  } cases[] = {
      {"nothing waiting", {}, {1, 2, 3, 4}, false},
      {"the same again", {{1, 2, 3, 4}}, {1, 2, 3, 4}, false},
      {"moved and resized", {{10, 20, 3, 4}, {-5, 6, 70, 80}}, {-5, 6, 70, 80}, true},
      {"cleared", {{1, 2, 0, 0}}, {1, 2, 0, 0}, true},
      {"away and back in one drain", {{9, 9, 9, 9}, {1, 2, 3, 4}}, {1, 2, 3, 4}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Region& r : c.sent) SendTriggerMessage(r);
    trigger = Region{1, 2, 3, 4};
    EXPECT_EQ(c.changed, Drain());
    ExpectRegion(trigger, c.after.x, c.after.y, c.after.w, c.after.h);
    ExpectSlotEmpty();
  }
}

TEST_F(TriggerLink, SendSaysWhetherTheSlotTookIt) {
  EXPECT_TRUE(SendTriggerMessage({10, 20, 30, 40}));
  EXPECT_TRUE(Drain());
  MailslotClose(slot);
  slot = nullptr;
  EXPECT_FALSE(SendTriggerMessage({50, 60, 70, 80}));
}

TEST_F(TriggerLink, RegionMessagesNeverReachIt) {
  SendRegionMessage({10, 20, 30, 40}, 1);
  EXPECT_FALSE(Drain());
  ExpectRegion(trigger, 1, 2, 3, 4);
}

TEST_F(TriggerLink, ShortAndOversizedMessagesAreSkipped) {
  std::vector<std::vector<uint8_t>> bad;
  for (uint32_t length = 1; length < kTriggerMessageSize; ++length) {
    bad.push_back(Encoded({-5, -6, -7, -8}));
    bad.back().resize(length);
  }
  // Its first bytes look like a rectangle; a reader that cut it would take them.
  bad.push_back(Encoded({-5, -6, -7, -8}));
  bad.back().resize(8 * 1024, 0x5A);
  for (const std::vector<uint8_t>& message : bad) {
    SCOPED_TRACE(message.size());
    ASSERT_TRUE(SendTriggerMessage({10, 20, 30, 40}));
    SendAnySize(message);
    trigger = Region{1, 2, 3, 4};
    Drain();
    ExpectRegion(trigger, 10, 20, 30, 40);
    ExpectSlotEmpty();
  }
}

TEST_F(TriggerLink, FloodIsDrainedInBoundedSteps) {
  for (uint32_t i = 0; i < kMostMessagesPerDrain; ++i)
    SendTriggerMessage({static_cast<int32_t>(i), 0, 100, 100});
  SendTriggerMessage({500, 600, 70, 80});
  Drain();
  ExpectRegion(trigger, static_cast<int32_t>(kMostMessagesPerDrain) - 1, 0, 100, 100);
  Drain();
  ExpectRegion(trigger, 500, 600, 70, 80);
  ExpectSlotEmpty();
}

TEST_F(TriggerLink, ZeroByteMessageNeverDeafensIt) {
  ASSERT_TRUE(SendBytes({}));
  Drain();
  Drain();
  SendTriggerMessage({50, 60, 70, 80});
  Drain();
  ExpectRegion(trigger, 50, 60, 70, 80);
  ExpectSlotEmpty();
}

}  // namespace
