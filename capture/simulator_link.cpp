#include "capture/simulator_link.h"

#include "platform/clipboard.h"

namespace {

const char kAddressScheme[] = "http://";
const char kAddressPage[] = "/simu/ps.html?_";
const char kOutOfRangeCode[] = "a0";
const size_t kAddressBufferSize = 1024;

// Clipboard managers hold the clipboard for a moment after each change; a few short waits
// (about 100 ms in all) get past them without keeping the user waiting.
const int kOpenTries = 5;
const int kOpenRetryMilliseconds = 20;

struct CodeTable {
  char code[5][5][3];
};

// The simulator's digit sequence: 0-9, a-z, A-Z; a pair's code is the character at
// 2 (lower - 1) + 12 (upper - 1), then "1".
constexpr CodeTable MakeCodeTable() {
  constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  CodeTable table{};
  for (int lower = 0; lower < 5; ++lower) {
    for (int upper = 0; upper < 5; ++upper) {
      table.code[lower][upper][0] = digits[2 * lower + 12 * upper];
      table.code[lower][upper][1] = '1';
      table.code[lower][upper][2] = '\0';
    }
  }
  return table;
}

constexpr CodeTable kPairCodes = MakeCodeTable();

}  // namespace

const char* PairCode(ColorId lower, ColorId upper) {
  if (lower < kColorRed || lower > kColorCount || upper < kColorRed || upper > kColorCount)
    return kOutOfRangeCode;
  return kPairCodes.code[lower - 1][upper - 1];
}

std::string SimulatorAddress(const PairList& list, const std::string& host) {
  std::string address;
  address.reserve(sizeof kAddressScheme + host.size() + sizeof kAddressPage +
                  2 * list.pairs.size());
  address += kAddressScheme;
  address += host;
  address += kAddressPage;
  for (const ColorPair& pair : list.pairs) address += PairCode(pair.lower, pair.upper);
  return address;
}

// A longer address gets a block of its own size rather than being cut: a cut address would
// silently lose the newest pairs.
size_t AddressBlockSize(size_t textLength) {
  return textLength < kAddressBufferSize ? kAddressBufferSize : textLength + 1;
}

bool CopySimulatorAddress(NativeWindow window, const PairList& list, const std::string& host) {
  const std::string address = SimulatorAddress(list, host);
  bool opened = false;
  for (int attempt = 0; attempt < kOpenTries && !opened; ++attempt) {
    if (attempt != 0) SleepMilliseconds(kOpenRetryMilliseconds);
    opened = ClipboardOpen(window);
  }
  if (!opened) return false;
  ClipboardEmpty();
  const bool handedOver = ClipboardSetText(address.c_str(), AddressBlockSize(address.size()));
  ClipboardClose();
  return handedOver;
}
