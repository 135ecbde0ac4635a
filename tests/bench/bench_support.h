/*
 * Shared fixtures for the benchmarks: four image buffers made once per program, seeded random
 * pictures, and seeded random pair lists. EnsureImageBuffers must run before a benchmark draws
 * into the buffers.
 */
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "capture/color_model.h"
#include "capture/image_buffer.h"
#include "capture/pair_list.h"
#include "support/screen_fixture.h"

// The capture tool's four buffers, made once per benchmark program as the window makes them.
inline ImageBuffer backBuffer;
inline ImageBuffer captureBuffer;
inline ImageBuffer hueView;
inline ImageBuffer classView;
inline const ViewBuffers kShownViews = {&captureBuffer, &hueView, &classView};

inline void EnsureImageBuffers() {
  // Once set, later calls return at once, so the buffers are created only on the first call.
  static bool made = false;
  if (made) return;
  NativeWindow desktop = DesktopWindow();
  CreateImageBuffer(backBuffer, kBackBufferWidth, kBackBufferHeight, desktop);
  CreateImageBuffer(captureBuffer, kViewWidth, kViewHeight, desktop);
  CreateImageBuffer(hueView, kViewWidth, kViewHeight, desktop);
  CreateImageBuffer(classView, kViewWidth, kViewHeight, desktop);
  made = true;
}

// Colours of every hue, saturation and value, the same in every run.
inline std::vector<ColorValue> RandomPicture(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<ColorValue> pixels(count);
  // Masking to the low 24 bits keeps three 8-bit channels and clears the top byte.
  for (ColorValue& p : pixels) p = random() & 0xFFFFFF;
  return pixels;
}

inline PairList RandomPairs(size_t count) {
  // The seed is fixed, so equal counts give identical lists in every run.
  std::mt19937 random(7);
  PairList list;
  list.pairs.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    ColorPair pair;
    // 1 + random() % 5 yields ids 1 through 5, never 0.
    pair.lower = static_cast<ColorId>(1 + random() % 5);
    pair.upper = static_cast<ColorId>(1 + random() % 5);
    list.pairs.push_back(pair);
  }
  return list;
}
