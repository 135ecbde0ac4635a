#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How the ticks of a timer set to INTERVAL come, as the gaps between captures in milliseconds
// (cycled): on time; on the system clock's tick of 15.625 ms, as Windows' timer fires unless its
// resolution is raised (every 31.25 ms for INTERVAL 16 or 24); late and uneven, as beside other
// busy programs; and on time but for a stall of 0.4 s now and then.
struct TickClock {
  std::string name;
  std::vector<int32_t> gapsMs;
};

inline std::vector<TickClock> TickClocks(int32_t interval) {
  const std::string at = " at " + std::to_string(interval) + " ms";
  // Eight system clock ticks make a whole 125 ms, so eight gaps repeat exactly.
  const int64_t periodUs = (interval * 1000 + 15624) / 15625 * 15625;
  std::vector<int32_t> coarse;
  for (int64_t k = 0; k < 8; ++k)
    coarse.push_back(static_cast<int32_t>((k + 1) * periodUs / 1000 - k * periodUs / 1000));
  std::vector<int32_t> uneven;
  const int32_t times[] = {1, 1, 2, 1, 1, 3, 1, 1, 1, 1};
  const int32_t late[] = {0, 5, 0, 9, 0, 0, 13, 0, 2, 0};
  for (int32_t i = 0; i < 10; ++i) uneven.push_back(interval * times[i] + late[i]);
  std::vector<int32_t> stall(80, interval);
  stall.push_back(400);
  return {{"on time" + at, {interval}},
          {"on the system clock's tick" + at, coarse},
          {"late and uneven" + at, uneven},
          {"with a stall of 0.4 s" + at, stall}};
}
