// Arithmetic shared by the collision kernels of the deformation step: the
// constants of the game image they compare with, the lane-wise minimum and
// maximum of the vector unit (a not-a-number lane stays one), and the point
// of a line or a segment nearest to a given point.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/colliders.h"

namespace velra::game::soft_body::collision {

// soft_body.h's kZero (zero of the tests, floor height) and kOne (unit radius
// and slab bound of the local space) and:
constexpr uint32_t kLow = 0x8228B9B0;       // lower slab bound, bottom cap height
constexpr uint32_t kBackOff = 0x822414CC;   // stop point taken this far before the entry
constexpr uint32_t kPushOut = 0x82241CC4;   // push-out factor of the triangle responses
constexpr uint32_t kFlipSide = 0x8228B9B0;  // factor of an edge-plane normal facing away

// Frame fields of the collider record: the address of its frame block.
constexpr uint32_t kSphereFrame = offsetof(DeformAttach, shapeKind2);
constexpr uint32_t kPlaneFrame = offsetof(DeformAttach, shapeKind34);
constexpr uint32_t kEllipsoidFrame = offsetof(DeformAttach, shapeKind34);

// The frame block named by field `field` of the collider at r3.
inline uint32_t frame_of(const uint8_t* base, const PPCContext& ctx, uint32_t field) {
  return guest::load_u32(base, guest::r32(ctx.r3) + field);
}

inline float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

inline Vec4 lane_min(const Vec4& a, const Vec4& b) {
  Vec4 r;
  for (int l = 0; l < 4; ++l) {
    r[l] = std::isnan(a[l]) || std::isnan(b[l]) ? NAN : (b[l] < a[l] ? b[l] : a[l]);
  }
  return r;
}
inline Vec4 lane_max(const Vec4& a, const Vec4& b) {
  Vec4 r;
  for (int l = 0; l < 4; ++l) {
    r[l] = std::isnan(a[l]) || std::isnan(b[l]) ? NAN : (b[l] > a[l] ? b[l] : a[l]);
  }
  return r;
}
inline float clamp01(float t) {
  if (std::isnan(t)) return t;
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

inline bool same_xyz(const Vec4& a, const Vec4& b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The point of the line p + t d nearest to x: t = (x - p).d times the refined
// reciprocal of d.d; p itself when d.d is exactly 0. `clamped` limits t to
// [0, 1] (the segment from p to p + d).
inline Vec4 nearest_on_line(const Vec4& p, const Vec4& d, const Vec4& x, bool clamped) {
  const float len = dot3(d, d);
  if (len == 0.0f) return p;
  const float t = flush(dot3(sub(x, p), d) * refined_reciprocal(len));
  return madd(d, clamped ? clamp01(t) : t, p);
}

// The point of the segment (line when not `clamped`) from p to q nearest to
// the origin.
inline Vec4 nearest_to_origin(const Vec4& p, const Vec4& q, bool clamped) {
  return nearest_on_line(p, sub(q, p), splat(0.0f), clamped);
}

}  // namespace velra::game::soft_body::collision
