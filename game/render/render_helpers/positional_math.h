// Small vector helpers shared by the positional audio routines: three-float
// vectors in single precision, normalised the way the guest's vector unit
// does it (reciprocal square root with one Newton step; zero stays zero).
#pragma once

#include <cmath>
#include <cstdint>

#include "guest.h"

namespace velra::game::audio {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline Vec3 load_vec3(const uint8_t* base, uint32_t at) {
  return {guest::load_f32(base, at), guest::load_f32(base, at + 4), guest::load_f32(base, at + 8)};
}
inline void store_vec3(uint8_t* base, uint32_t at, Vec3 v) {
  guest::store_f32(base, at, v.x);
  guest::store_f32(base, at + 4, v.y);
  guest::store_f32(base, at + 8, v.z);
}
inline float dot3(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 sub3(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 cross3(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// 1/sqrt(q) refined by one Newton step: r = r * (1.5 - 0.5 * q * r * r).
inline float refined_rsqrt(float q) {
  const float r = 1.0f / std::sqrt(q);
  return r * (1.5f - 0.5f * q * (r * r));
}
// The unit vector of v; a zero vector stays zero.
inline Vec3 normalise3(Vec3 v) {
  const float q = dot3(v, v);
  if (q == 0.0f) return {};
  const float r = refined_rsqrt(q);
  return {v.x * r, v.y * r, v.z * r};
}

}  // namespace velra::game::audio
