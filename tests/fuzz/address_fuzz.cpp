// Any list of pairs (any int32 values) and any host: the address is the prefix and two characters
// per pair, each code decodes back to its pair, and the clipboard gets all of it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "capture/pair_list.h"
#include "capture/simulator_link.h"
#include "fuzz_support.h"
#include "platform/clipboard.h"
#include "platform/portable/portable_clipboard.h"

namespace {

// The simulator's table, written out rather than computed, by lower (rows) and upper (columns).
const char* const kCodes[5][5] = {
    {"01", "c1", "o1", "A1", "M1"}, {"21", "e1", "q1", "C1", "O1"}, {"41", "g1", "s1", "E1", "Q1"},
    {"61", "i1", "u1", "G1", "S1"}, {"81", "k1", "w1", "I1", "U1"},
};
const char kOutOfRange[] = "a0";
const size_t kMostPairs = 5000;
const size_t kLongestHost = 300;

bool InRange(ColorId id) { return id >= 1 && id <= 5; }

// The pair a code stands for, or false when it is none of the 25.
bool DecodeCode(const std::string& code, ColorId* lower, ColorId* upper) {
  for (int l = 0; l < 5; ++l) {
    for (int u = 0; u < 5; ++u) {
      if (code == kCodes[l][u]) {
        *lower = l + 1;
        *upper = u + 1;
        return true;
      }
    }
  }
  return false;
}

// The first byte picks the default host or a host of the following bytes (no NUL: the host
// travels as C text to the clipboard).
std::string TakeHost(FuzzInput& input) {
  uint8_t choice = TakeByte(input);
  if (choice < 128) return kDefaultHost;
  size_t length = (static_cast<size_t>(choice - 128) * 7) % (kLongestHost + 1);
  std::string host;
  while (host.size() < length && RemainingBytes(input) > 0) {
    char c = static_cast<char>(TakeByte(input));
    host += c == '\0' ? '.' : c;
  }
  return host;
}

void CheckClipboard(const PairList& list, const std::string& host, const std::string& address) {
  FUZZ_CHECK(CopySimulatorAddress(nullptr, list, host), "nothing reached the clipboard");
  std::vector<unsigned char> block;
  FUZZ_CHECK(PortableClipboardBlock(&block), "clipboard holds no text");
  FUZZ_CHECK(block.size() == AddressBlockSize(address.size()),
             "block of %zu bytes for %zu characters", block.size(), address.size());
  FUZZ_CHECK(std::memcmp(block.data(), address.data(), address.size()) == 0,
             "clipboard text differs from the address");
  for (size_t i = address.size(); i < block.size(); ++i)
    FUZZ_CHECK(block[i] == 0, "byte %zu after the text is %u", i, block[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input = MakeFuzzInput(data, size);
  const std::string host = TakeHost(input);
  const PairList list = TakePairs(input, kMostPairs);

  const std::string address = SimulatorAddress(list, host);
  const std::string prefix = "http://" + host + "/simu/ps.html?_";
  FUZZ_CHECK(address.size() == prefix.size() + 2 * list.pairs.size(),
             "%zu characters for a %zu-character prefix and %zu pairs", address.size(),
             prefix.size(), list.pairs.size());
  FUZZ_CHECK(address.compare(0, prefix.size(), prefix) == 0, "address does not start with %s",
             prefix.c_str());

  for (size_t i = 0; i < list.pairs.size(); ++i) {
    const ColorPair& pair = list.pairs[i];
    const std::string code = address.substr(prefix.size() + 2 * i, 2);
    FUZZ_CHECK(code == PairCode(pair.lower, pair.upper), "pair %zu: address has %s, PairCode %s", i,
               code.c_str(), PairCode(pair.lower, pair.upper));
    ColorId lower = 0, upper = 0;
    if (InRange(pair.lower) && InRange(pair.upper)) {
      FUZZ_CHECK(DecodeCode(code, &lower, &upper) && lower == pair.lower && upper == pair.upper,
                 "pair %zu (%d, %d) coded %s", i, pair.lower, pair.upper, code.c_str());
    } else {
      FUZZ_CHECK(code == kOutOfRange, "pair %zu (%d, %d) out of range coded %s", i, pair.lower,
                 pair.upper, code.c_str());
    }
  }

  const size_t block = AddressBlockSize(address.size());
  FUZZ_CHECK(block > address.size(), "block %zu for %zu characters", block, address.size());
  FUZZ_CHECK(address.size() >= 1024 || block == 1024, "block %zu for a short address", block);

  CheckClipboard(list, host, address);
  return 0;
}
