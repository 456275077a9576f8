// Four-lane vectors of the vector unit on host arrays, lane by lane through
// the single-lane helpers of camera_math.h: guest vector registers in and
// out, differences, scaling, multiply-adds rounded once, normalising by the
// refined reciprocal square root, and the move of a point along z into a
// plane.
#pragma once

#include <array>

#include "scene/scene_timeline/camera_math.h"

namespace velra::game::scene_timeline {

using LaneVec = std::array<float, 4>;

inline LaneVec lanes_of(const guest::v128& v) {
  return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
          guest::v128_element(v, 3)};
}
inline void set_lanes(guest::v128& v, const LaneVec& x) {
  for (int i = 0; i < 4; ++i) guest::v128_set_element(v, i, x[i]);
}

inline LaneVec lanes_sub(const LaneVec& a, const LaneVec& b) {
  return {lane_sub(a[0], b[0]), lane_sub(a[1], b[1]), lane_sub(a[2], b[2]), lane_sub(a[3], b[3])};
}
inline LaneVec lanes_add(const LaneVec& a, const LaneVec& b) {
  return {lane_add(a[0], b[0]), lane_add(a[1], b[1]), lane_add(a[2], b[2]), lane_add(a[3], b[3])};
}
inline LaneVec lanes_scaled(float k, const LaneVec& v) {
  return {lane_mul(k, v[0]), lane_mul(k, v[1]), lane_mul(k, v[2]), lane_mul(k, v[3])};
}
// k v + a in every lane, rounded once.
inline LaneVec lanes_scaled_plus(float k, const LaneVec& v, const LaneVec& a) {
  return {lane_fma(k, v[0], a[0]), lane_fma(k, v[1], a[1]), lane_fma(k, v[2], a[2]),
          lane_fma(k, v[3], a[3])};
}
// v (all four lanes) scaled to unit length over x, y and z; a vector of no
// length becomes the zero vector.
inline LaneVec lanes_normalised(const LaneVec& v) {
  const float s = lane_dot3(v, v);
  if (s == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return lanes_scaled(lane_refined_rsqrt(s), v);
}

// The z that puts p into the plane through `through` at right angles to the
// unit direction `dir`: (dir . through - dir.y p.y - dir.x p.x) / dir.z, the
// y term and then the x term taken off as fused steps rounded to single.
inline float plane_z(const LaneVec& dir, const LaneVec& through, const LaneVec& p) {
  const float ky = guest::fma(-dir[1], p[1], lane_dot3(dir, through));
  return guest::fma(-dir[0], p[0], ky) / dir[2];
}

}  // namespace velra::game::scene_timeline
