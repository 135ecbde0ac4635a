#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "capture/pair_list.h"

// A failed property aborts, so libFuzzer keeps the input; unlike assert it survives NDEBUG.
#define FUZZ_CHECK(condition, ...)                                                       \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                 \
      std::fputc('\n', stderr);                                                          \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

// The fuzzer's bytes, taken from the front; an exhausted input reads as zeros.
struct FuzzInput {
  const uint8_t* data;
  size_t size;
  size_t position;
};

inline FuzzInput MakeFuzzInput(const uint8_t* data, size_t size) {
  return FuzzInput{data, size, 0};
}

inline size_t RemainingBytes(const FuzzInput& input) { return input.size - input.position; }

inline uint8_t TakeByte(FuzzInput& input) {
  return input.position < input.size ? input.data[input.position++] : 0;
}

// Little-endian, so seed files can be written by hand.
inline uint32_t TakeUint32(FuzzInput& input) {
  uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8)
    value |= static_cast<uint32_t>(TakeByte(input)) << shift;
  return value;
}

inline int32_t TakeInt32(FuzzInput& input) { return static_cast<int32_t>(TakeUint32(input)); }

// Pairs of any int32 values until the input runs out or the list holds most of them.
inline PairList TakePairs(FuzzInput& input, size_t most) {
  PairList list;
  while (RemainingBytes(input) > 0 && list.pairs.size() < most) {
    ColorPair pair;
    pair.lower = TakeInt32(input);
    pair.upper = TakeInt32(input);
    AppendPair(list, pair);
  }
  return list;
}
