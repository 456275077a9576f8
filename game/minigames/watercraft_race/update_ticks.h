// The tick count of one race update: the game's per-update step factor
// scaled into the frame-independent tick unit of the race timers, by one
// fused multiply-add, truncated to a signed integer as the guest converts.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::watercraft {

constexpr uint32_t kTickScale = 0x821CB16C;   // float
constexpr uint32_t kTickOffset = 0x820BD90C;  // float

inline int32_t update_ticks(const uint8_t* base) {
  const float step = guest::load_f32(base, 0x833B84CC);
  return guest::to_s32(
      guest::fma(step, guest::load_f32(base, kTickScale), guest::load_f32(base, kTickOffset)));
}

}  // namespace velra::game::watercraft
