// The digit a race timer shows while it runs out: nothing (0) until the last
// 450 ticks before its limit, then 5 down to 1, one digit per 90 ticks, and 0
// again once the limit is 90 ticks behind. The race-state countdown, the HUD
// and the progress limits all show their timers this way.
#pragma once

#include <algorithm>
#include <cstdint>

namespace velra::game::watercraft {

// x: the timer, hi: its limit.
inline int32_t countdown_digit(int32_t x, int32_t hi) {
  const int64_t left = int64_t{hi} - x;
  if (left >= 450) return 0;
  // Division truncates toward zero, so the digit 1 lasts 90 ticks past the
  // limit as well as the 90 before it.
  return static_cast<int32_t>(std::clamp<int64_t>(left / 90 + 1, 0, 5));
}

}  // namespace velra::game::watercraft
