// DirectionRepeat: the per-owner record of the lobby's direction input with
// auto-repeat (eight signed words, big-endian). The owner sets the delay and
// the interval and clears the other words before the first use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

struct DirectionRepeat {
  be<int32_t> dx;        // +0 this call's step: -1 left, +1 right, 0 none
  be<int32_t> dy;        // +4 -1 up, +1 down, 0 none
  be<int32_t> last_dx;   // +8 direction of the previous call
  be<int32_t> count_x;   // +12 repeat countdown
  be<int32_t> last_dy;   // +16
  be<int32_t> count_y;   // +20
  be<int32_t> delay;     // +24 frames before the first repeat
  be<int32_t> interval;  // +28 frames between later repeats
};
static_assert(offsetof(DirectionRepeat, count_y) == 20);
static_assert(offsetof(DirectionRepeat, interval) == 28);
static_assert(sizeof(DirectionRepeat) == 32);

}  // namespace velra::game::online
