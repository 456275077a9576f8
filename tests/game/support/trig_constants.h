// Image constants of the game's vector trigonometry as tests place them: the
// period-reduction vector and Taylor coefficients for the four-lane sine and
// cosine, and an arc cosine table that makes the approximation the straight
// line through (1, 0), (0, pi/2) and (-1, pi).
#pragma once

#include <cmath>
#include <cstdint>

#include "guest.h"

namespace velra::test {

constexpr double kPi = 3.14159265358979323846;

inline void place_sine_cosine_constants(uint8_t* base) {
  // 0x82050330: x = pi (the arc cosine's half-turn), y = the period, w = its reciprocal.
  guest::store_f32(base, 0x82050330, static_cast<float>(kPi));
  guest::store_f32(base, 0x82050334, static_cast<float>(2 * kPi));
  guest::store_f32(base, 0x8205033C, static_cast<float>(1 / (2 * kPi)));
  double sine = 1.0, cosine = 1.0;
  for (int n = 1; n <= 11; ++n) {
    sine /= -(2.0 * n) * (2.0 * n + 1);
    cosine /= -(2.0 * n - 1) * (2.0 * n);
    guest::store_f32(base, 0x820502A0 + 4 * n, static_cast<float>(sine));
    guest::store_f32(base, 0x820502D0 + 4 * n, static_cast<float>(cosine));
  }
}

// The scalar sine and cosine of the curve core: the same Taylor vectors with
// their first terms (1 for r and for r^0), the power vector's unit, and the
// turn count's reciprocal period and period.
inline void place_scalar_sine_cosine(uint8_t* base) {
  place_sine_cosine_constants(base);
  guest::store_f32(base, 0x820502A0, 1.0f);
  guest::store_f32(base, 0x820502D0, 1.0f);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x823EB950, static_cast<float>(1 / (2 * kPi)));
  guest::store_f32(base, 0x821E0854, static_cast<float>(2 * kPi));
}

// Arc cosine coefficients: P0 = P1 = 0, P2 = (0, 0, 0, pi/2), limit 2 in
// every lane; with P3.x = pi the result is pi/2 - (pi/2)x for |x| < 2.
inline void place_linear_arc_cosine(uint8_t* base) {
  for (uint32_t i = 0; i < 48; i += 4) guest::store_f32(base, 0x82050300 + i, 0.0f);
  guest::store_f32(base, 0x8205032C, static_cast<float>(kPi / 2));
  guest::store_f32(base, 0x82050330, static_cast<float>(kPi));
  for (uint32_t i = 0; i < 16; i += 4) guest::store_f32(base, 0x822A7660 + i, 2.0f);
}

}  // namespace velra::test
