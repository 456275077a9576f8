// What the floating steps of the course's buoys and sample points share on
// the physics worker: the racers' positions, copied once per step, the racer
// whose water a floating point takes (the first one near it), the pull back
// to the rest position, the push from below the reference height and the
// floor.
#pragma once

#include <cstdint>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft {

using RacerPositions = craft_math::Vec4[kRacerCount];

// Image constants of both steps (doubles where marked).
constexpr uint32_t kFloatNearSquared = 0x823EC0F8;  // squared distance of a near racer
constexpr uint32_t kFloatPullGain = 0x821CD7C4;     // pull across the water
constexpr uint32_t kPullDeadZone = 0x823EB93C;      // below it the pull grows with d * d
constexpr uint32_t kPullReach = 0x82200B40;         // from it on the pull has a fixed length
constexpr uint32_t kReachedPull = 0x823EB9A0;       // double: the distance used from the reach on
constexpr uint32_t kPushReference = 0x821CE030;     // height below which a point is pushed up
constexpr uint32_t kPushLimit = 0x821CE038;
constexpr uint32_t kPushCap = 0x823EC100;  // double: the depth used from the limit on
constexpr uint32_t kPushGain = 0x821CE03C;
constexpr uint32_t kFloatFloor = 0x821CE034;
constexpr uint32_t kFloorHeight = 0x823EC108;  // double: the height set below the floor

// The published position (`JetRig` +208) of every racer.
inline void copy_racer_positions(const uint8_t* base, RacerPositions& out) {
  for (uint32_t j = 0; j < kRacerCount; ++j) {
    out[j] = engine::load_vec4(base, rig_address(j) + offsetof(JetRig, position));
  }
}

// The first racer whose squared distance from p (x, y, z) is below
// near_squared, -1 when none is.
inline int32_t first_near_racer(const RacerPositions& racers, const craft_math::Vec4& p,
                                float near_squared) {
  for (uint32_t j = 0; j < kRacerCount; ++j) {
    const craft_math::Vec4 off = craft_math::sub(racers[j], p);
    if (craft_math::dot3(off, off) < near_squared) return static_cast<int32_t>(j);
  }
  return -1;
}

// The factor of the pull along an offset of length `length`: ONE / length
// from the dead zone on (the low double inside it, so that no reciprocal of
// zero is formed), times the length up to the reach and the reached distance
// from it on.
inline float pull_factor(const uint8_t* base, float length) {
  const float inverse = length - craft_math::k(base, kPullDeadZone) >= 0.0f
                            ? guest::flush_denormal(craft_math::k(base, craft_math::kOne) / length)
                            : craft_math::d(base, craft_math::kClampLow);
  const float reach =
      length - craft_math::k(base, kPullReach) < 0.0f ? length : craft_math::d(base, kReachedPull);
  return guest::flush_denormal(inverse * reach);
}

// The vertical velocity vy with the push of a point at height y below the
// reference height: the depth below it (none above it, the cap from the
// limit on) times the gain, added in one rounding.
inline float pushed_up(const uint8_t* base, float y, float vy) {
  const float depth = craft_math::k(base, kPushReference) - y;
  const float push = craft_math::saturate(depth, craft_math::k(base, kPushLimit),
                                          craft_math::d(base, craft_math::kClampLow),
                                          craft_math::d(base, kPushCap));
  return guest::flush_denormal(guest::fma(push, craft_math::k(base, kPushGain), vy));
}

// y, or the floor height when y lies below the floor.
inline float above_floor(const uint8_t* base, float y) {
  return y - craft_math::k(base, kFloatFloor) < 0.0f ? craft_math::d(base, kFloorHeight) : y;
}

}  // namespace velra::game::watercraft
