// Small rules of court geometry that the AI's point and plan routines share:
// which end a team plays on, which side the ball is heading for, and the
// branch-free choices the game uses to keep a coordinate inside a limit.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

inline float image_f32(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

// 1 when team t plays on the end of the court where z is above the neutral
// line, else 0 (for the side word's values 0 and 1).
inline uint32_t side_flag(const uint8_t* base, uint32_t t) {
  return guest::load_u32(base, kSideWord.address) ^ (t & 1);
}

// Whether the ball's flight target lies on team t's end of the court.
inline bool ball_on_side(const uint8_t* base, uint32_t t) {
  const float z = guest::load_f32(base, ball_field(offsetof(VolleyBallState, target) + 8));
  const uint32_t upper = z > image_f32(base, kNeutralFloat) ? 1u : 0u;
  return side_flag(base, t) == upper;
}

// The larger and the smaller of a and b, chosen by the sign of a - b; a NaN
// difference takes b.
inline float larger(float a, float b) { return a - b >= 0.0f ? a : b; }
inline float smaller(float a, float b) { return a - b < 0.0f ? a : b; }

// A value below the float at `low` becomes the double at `low_value`; then a
// value reaching the float at `high` becomes the double at `high_value`
// (both doubles stored as floats). A NaN is below every limit.
inline float clamp_to(const uint8_t* base, float v, uint32_t low, uint32_t low_value, uint32_t high,
                      uint32_t high_value) {
  if (!(v - image_f32(base, low) >= 0.0f)) v = static_cast<float>(guest::load_f64(base, low_value));
  if (v - image_f32(base, high) >= 0.0f) v = static_cast<float>(guest::load_f64(base, high_value));
  return v;
}

}  // namespace velra::game::volleyball
