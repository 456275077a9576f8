// Focus distance smoothing for the lens depth of field: the current focus
// distance takes each new focus target, and a target that jumps much further
// than the focus moved last time is reached in a straight line over 10 calls.
#include <cmath>

#include "render/effect_passes/depth_of_field.h"

namespace {

using namespace velra::game::effect_passes;

constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kEndTransitionWord = 0x834A390C;
constexpr uint32_t kJumpFactor = 0x821CE7D4;
constexpr uint32_t kTransitionCalls = 10;

}  // namespace

// Focus smoothing, once per run of the lens pass. While the frame measures
// (focus mode not 2, measurement enabled) a valid target (above K0) becomes
// the current distance; when no transition runs and it jumps by more than J
// times the last move, a transition from the current distance to it starts.
// A running transition, unless the game is paused, steps down by one call
// and sets the current distance to (K1 - u) x end + u x start with u = calls
// left / length; the word 0x834A390C = 1 ends it at once at its end.
PPC_FUNC_IMPL(__imp__sub_82536B20) {
  const float zero = guest::load_f32(base, kK0);
  if (guest::load_u32(base, kFocusMode) != 2 && guest::load_u32(base, kFocusEnable) == 1) {
    const float target = guest::load_f32(base, kFocusTarget);
    const float current = guest::load_f32(base, kFocusCurrent);
    if (guest::load_u32(base, kFocusRemaining) == 0 && target > zero) {
      const float jump = std::fabs(target - current);
      const float moved = std::fabs(current - guest::load_f32(base, kFocusPrevious)) *
                          guest::load_f32(base, kJumpFactor);
      if (jump > moved) {
        guest::store_f32(base, kFocusStart, current);
        guest::store_f32(base, kFocusEnd, target);
        guest::store_u32(base, kFocusSteps, kTransitionCalls);
        guest::store_u32(base, kFocusRemaining, kTransitionCalls);
      }
    }
    if (target > zero) {
      guest::store_f32(base, kFocusPrevious, current);
      guest::store_f32(base, kFocusCurrent, target);
    }
  }
  if (guest::load_u8(base, kPauseByte) != 0) return;
  const uint32_t remaining = guest::load_u32(base, kFocusRemaining);
  if (remaining == 0) return;
  if (guest::load_u32(base, kEndTransitionWord) == 1) {
    guest::store_u32(base, kFocusRemaining, 0);
    guest::store_u32(base, kFocusCurrent, guest::load_u32(base, kFocusEnd));
    return;
  }
  guest::store_u32(base, kFocusRemaining, remaining - 1);
  const float u =
      static_cast<float>(remaining - 1) / static_cast<float>(guest::load_u32(base, kFocusSteps));
  const float one = guest::load_f32(base, kK1);
  const float start_part = u * guest::load_f32(base, kFocusStart);
  guest::store_f32(base, kFocusCurrent,
                   guest::fma(one - u, guest::load_f32(base, kFocusEnd), start_part));
}
