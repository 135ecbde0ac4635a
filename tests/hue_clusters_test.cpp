#include "capture/hue_clusters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ClusterCase {
  const char* name;
  std::vector<double> hues;  // sorted
  std::vector<HueCluster> expected;
};

TEST(HueClustersTest, ClustersSeparateHuesTwentyDegreesApart) {
  const ClusterCase cases[] = {
      {"none", {}, {}},
      {"one cell", {40}, {{40, 1}}},
      {"one colour across 0", {1, 2, 357, 358}, {{359.5, 4}}},
      {"red and orange", {26, 30, 34, 355, 357, 359}, {{30, 3}, {357, 3}}},
      {"twenty apart are two", {100, 100, 120, 120}, {{100, 2}, {120, 2}}},
      {"nineteen apart are one", {100, 100, 119, 119}, {{109.5, 4}}},
      // A hue between two colours joins the nearer one only within the separation.
      {"a stray between two", {10, 10, 10, 25, 40, 40, 40}, {{13.75, 4}, {40, 3}}},
      {"five colours", {2, 70, 146, 214, 290}, {{2, 1}, {70, 1}, {146, 1}, {214, 1}, {290, 1}}},
      // Scanned from 0 the first and the last would be apart; across the circle they meet.
      {"the widest gap elsewhere", {5, 100, 110, 200, 210, 350}, {{105, 2}, {205, 2}, {357.5, 2}}},
  };
  for (const ClusterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<HueCluster> clusters = HueClustersOf(c.hues);
    ASSERT_EQ(c.expected.size(), clusters.size());
    for (size_t i = 0; i < clusters.size(); ++i) {
      EXPECT_NEAR(c.expected[i].hue, clusters[i].hue, 1e-9) << "cluster " << i;
      EXPECT_EQ(c.expected[i].cells, clusters[i].cells) << "cluster " << i;
    }
  }
}

}  // namespace
