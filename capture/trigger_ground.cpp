#include "capture/trigger_ground.h"

#include <cstdlib>

#include "capture/color_model.h"

namespace {

bool HasHue(ColorValue color) { return !HasNoHue(ColorToHsv(color)); }

bool Differs(ColorValue a, ColorValue b) {
  const auto apart = [](uint32_t u, uint32_t v) {
    return std::abs(static_cast<int32_t>(u) - static_cast<int32_t>(v)) > kGroundTolerance;
  };
  return apart(RedOf(a), RedOf(b)) || apart(GreenOf(a), GreenOf(b)) || apart(BlueOf(a), BlueOf(b));
}

// A cell is mostly runs of one colour, so a run's hue is worked out once.
struct HueOfRun {
  ColorValue color = 0;
  bool known = false;
  bool hasHue = false;
  bool Of(ColorValue c) {
    if (!known || c != color) {
      color = c;
      hasHue = HasHue(c);
      known = true;
    }
    return hasHue;
  }
};

void Take(TriggerGround& ground, const std::vector<ColorValue>& picture, GroundState state) {
  ground.pixels = picture;
  ground.hasHue.resize(picture.size());
  ground.huePixels = 0;
  HueOfRun run;
  for (size_t i = 0; i < picture.size(); ++i) {
    ground.hasHue[i] = run.Of(picture[i]);
    ground.huePixels += ground.hasHue[i];
  }
  ground.state = state;
}

// How picture differs from the ground: a ground pixel shown again costs a compare.
struct Difference {
  int64_t pixels = 0;  // that differ
  int64_t cells = 0;   // that have a hue where the ground has none
  int64_t hue = 0;     // pixels with a hue in picture, less those in the ground
};

Difference Compare(const TriggerGround& ground, const std::vector<ColorValue>& picture) {
  Difference d;
  HueOfRun run;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == ground.pixels[i] || !Differs(picture[i], ground.pixels[i])) continue;
    ++d.pixels;
    const bool hue = run.Of(picture[i]);
    // Over a ground only taken, cells may have stood where its hues are.
    if (hue && (ground.state == GroundState::Confirmed || !ground.hasHue[i])) ++d.cells;
    d.hue += (hue ? 1 : 0) - ground.hasHue[i];
  }
  return d;
}

}  // namespace

int32_t CellPermille(TriggerGround& ground, const std::vector<ColorValue>& picture,
                     int32_t nonePermille) {
  if (picture.empty()) return 0;
  if (ground.state == GroundState::None || ground.pixels.size() != picture.size()) {
    Take(ground, picture, GroundState::Taken);
    return 0;
  }
  const Difference d = Compare(ground, picture);
  const int64_t all = static_cast<int64_t>(picture.size());
  if (ground.state == GroundState::Taken) {
    if (d.pixels == 0) ground.state = GroundState::Confirmed;
    if ((ground.huePixels + d.hue) * 1000 < nonePermille * all) {
      Take(ground, picture, GroundState::Confirmed);
      return 0;
    }
  }
  return static_cast<int32_t>(d.cells * 1000 / all);
}

bool TakeRestingPicture(TriggerGround& ground, const std::vector<ColorValue>& picture) {
  if (ground.state != GroundState::Taken || picture.size() != ground.pixels.size()) return false;
  if (picture == ground.pixels) {
    ground.state = GroundState::Confirmed;
    return false;
  }
  Take(ground, picture, GroundState::Confirmed);
  return true;
}
