// Lane-wise vector arithmetic of the soft-body stages, formed as the guest's
// vector unit forms it: four single-precision lanes with denormals flushed,
// every product and sum rounded on its own, dot products over x, y and z
// replicated into all lanes, the reciprocal square root as an estimate
// refined by one Newton step, the reciprocal refined by two, and stores
// through a lane lock mask.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "core/engine/vector_lanes.h"
#include "guest.h"
#include "render/model_slots/model_slot_math.h"
#include "scene/soft_body/soft_body.h"
#include "velra_pch.h"

namespace velra::game::soft_body {

namespace engine = ::velra::game::engine;
using engine::Mat4;
using engine::Vec4;
using model_slots::add;
using model_slots::flush;
using model_slots::mul;
using model_slots::negate;
using model_slots::repair_nan;
using model_slots::scale;
using model_slots::splat;
using model_slots::sub;

// a * s + c lane by lane as the stages form it: the product rounded, then the
// sum (the stages name no fused multiply-add here).
inline Vec4 madd(const Vec4& a, float s, const Vec4& c) { return add(scale(a, s), c); }

inline Vec4 load_vec(const uint8_t* base, uint32_t address) {
  return engine::lanes::vec(engine::lanes::load_vec(base, address));
}
inline void store_vec(uint8_t* base, uint32_t address, const Vec4& v) {
  engine::store_vec4(base, address, v);
}

// x*x' + y*y' + z*z', the products summed in order, each step rounded.
inline float dot3(const Vec4& a, const Vec4& b) {
  const float s = flush(flush(a[0] * b[0]) + flush(a[1] * b[1]));
  return flush(s + flush(a[2] * b[2]));
}

// 1 / sqrt(s): the estimate refined once, e - e (s/2 e e - 1/2), each step
// rounded.
inline float refined_rsqrt(float s) {
  const float e = flush(1.0f / std::sqrt(flush(s)));
  return flush(e - flush(e * flush(flush(flush(0.5f * s) * flush(e * e)) - 0.5f)));
}

// v scaled by the refined reciprocal square root of dot3(v, v); a vector of
// squared length exactly 0 stays the zero vector.
inline Vec4 normalized(const Vec4& v) {
  const float s = dot3(v, v);
  if (s == 0.0f) return splat(0.0f);
  return scale(v, refined_rsqrt(s));
}

// |v| as the squared length times its refined reciprocal square root; 0 for
// a zero vector.
inline float length3(const Vec4& v) {
  const float s = dot3(v, v);
  return s == 0.0f ? 0.0f : flush(s * refined_rsqrt(s));
}

// a x b over x, y and z, each product and difference rounded; the w lane is
// zero.
inline Vec4 cross3(const Vec4& a, const Vec4& b) {
  return {flush(flush(a[1] * b[2]) - flush(a[2] * b[1])),
          flush(flush(a[2] * b[0]) - flush(a[0] * b[2])),
          flush(flush(a[0] * b[1]) - flush(a[1] * b[0])), 0.0f};
}

// 1 / x: the estimate refined by two Newton steps (the estimate where the
// first step is not a number).
inline float refined_reciprocal(float x) { return engine::refined_reciprocal(x); }

// Writes v at `vec` through the lane mask at `mask`: a lane keeps the bits of
// its old value where the mask bits are set, new = (old & m) | (v & ~m).
// The vector and its mask as one 16-byte access each where both lie on one
// side of the high region's start and do not overlap; lane by lane otherwise.
inline bool masked_store_whole(uint32_t vec, uint32_t mask) {
  return !guest::crosses_high_region(vec, 16) && !guest::crosses_high_region(mask, 16) &&
         (vec - mask >= 16 && mask - vec >= 16);
}
inline void store_masked_lanes(uint8_t* base, uint32_t vec, uint32_t mask, __m128 v) {
  if (!masked_store_whole(vec, mask)) {
    const Vec4 lanes = engine::lanes::vec(v);
    for (uint32_t l = 0; l < 4; ++l) {
      const uint32_t m = guest::load_u32(base, mask + 4 * l);
      const uint32_t old = guest::load_u32(base, vec + 4 * l);
      guest::store_u32(base, vec + 4 * l, (old & m) | (std::bit_cast<uint32_t>(lanes[l]) & ~m));
    }
    return;
  }
  // The masks act on bits, so they apply to the guest's byte order as well.
  auto* out = reinterpret_cast<__m128i*>(guest::host_ptr(base, vec));
  const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, mask)));
  const __m128i bits = engine::lanes::swap_words(_mm_castps_si128(v));
  _mm_storeu_si128(out,
                   _mm_or_si128(_mm_and_si128(_mm_loadu_si128(out), m), _mm_andnot_si128(m, bits)));
}
inline void store_masked(uint8_t* base, uint32_t vec, uint32_t mask, const Vec4& v) {
  if (masked_store_whole(vec, mask))
    return store_masked_lanes(base, vec, mask, engine::lanes::of(v));
  for (uint32_t l = 0; l < 4; ++l) {
    const uint32_t m = guest::load_u32(base, mask + 4 * l);
    const uint32_t old = guest::load_u32(base, vec + 4 * l);
    guest::store_u32(base, vec + 4 * l, (old & m) | (std::bit_cast<uint32_t>(v[l]) & ~m));
  }
}

// Writes a computed position of the DeformPoint at `point` through its lock
// mask (positionMask).
inline void store_locked(uint8_t* base, uint32_t point, const Vec4& position) {
  store_masked(base, point + offsetof(DeformPoint, position),
               point + offsetof(DeformPoint, positionMask), position);
}

// The cleared-lane store: v at `vec` with the bits of every lane cleared
// where the lane mask at `mask` has them set, new = v & ~m.
inline void store_cleared(uint8_t* base, uint32_t vec, uint32_t mask, const Vec4& v) {
  if (masked_store_whole(vec, mask)) {
    const __m128i m =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, mask)));
    const __m128i bits = engine::lanes::swap_words(_mm_castps_si128(engine::lanes::of(v)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(guest::host_ptr(base, vec)),
                     _mm_andnot_si128(m, bits));
    return;
  }
  for (uint32_t l = 0; l < 4; ++l) {
    const uint32_t m = guest::load_u32(base, mask + 4 * l);
    guest::store_u32(base, vec + 4 * l, std::bit_cast<uint32_t>(v[l]) & ~m);
  }
}

inline Mat4 identity_matrix() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

// Palette entry `bone`; the identity when there is no palette or the index is
// negative.
inline Mat4 bone_matrix(const uint8_t* base, uint32_t palette, int32_t bone) {
  if (palette == 0 || bone < 0) return identity_matrix();
  return engine::load_mat4(base, palette + 64 * static_cast<uint32_t>(bone));
}

// Palette entry `bone` times the instance matrix (the bone first); the
// instance matrix alone when there is no palette or the index is negative.
inline Mat4 bone_times(const uint8_t* base, uint32_t palette, int32_t bone, const Mat4& instance) {
  if (palette == 0 || bone < 0) return instance;
  return engine::multiply(engine::load_mat4(base, palette + 64 * static_cast<uint32_t>(bone)),
                          instance);
}

// Where a caller's frame holds the inverse's result and its determinant.
struct InverseFrame {
  uint32_t bytes, result, determinant;
};
// The layout of the ring and ellipse job kernels.
constexpr InverseFrame kKernelInverseFrame{0x100, 0x80, 0x70};

// The inverse of m by sub_8241E808 alone (its determinant goes to a scratch
// slot of the call's frame and is not used; no check of it).
inline Mat4 frame_inverse(PPCContext& ctx, uint8_t* base, const Mat4& m,
                          const InverseFrame& layout = kKernelInverseFrame) {
  guest::Frame frame(ctx, base, layout.bytes);
  engine::pass_matrix(ctx, base, m, 2);
  ctx.r3 = frame.local(layout.result);
  ctx.r4 = frame.local(layout.determinant);
  sub_8241E808(ctx, base);
  return engine::load_mat4(base, frame.local(layout.result));
}

// A matrix by value after three word arguments: doubleword k in argument
// slot 3 + k, so doublewords 0 to 4 (its first 40 bytes) in r6 to r10 and
// 5 to 7 in the caller's parameter area at r1 + 88 .. r1 + 111 (the
// aggregate's home is r1 + 48, engine::matrix_home).
inline Mat4 matrix_from_r6(const PPCContext& ctx, const uint8_t* base) {
  return engine::matrix_argument(ctx, base, 3);
}
// Loads m for a call that takes it that way (the stack part into the current
// frame's parameter area).
inline void pass_matrix_from_r6(PPCContext& ctx, uint8_t* base, const Mat4& m) {
  engine::pass_matrix(ctx, base, m, 3);
}

// A point (x, y, z of p) through the rows of m, summed from the z term up:
// ((z*r2 + r3) + y*r1) + x*r0, each step a multiply then an add. Most stages
// and the frame set-up of the jobs and colliders sum this way; the
// x-first form below rounds differently.
inline Vec4 transform_point_z_first(const Mat4& m, const Vec4& p) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    const float e = flush(flush(p[2] * m.m[2][l]) + m.m[3][l]);
    out[l] = flush(flush(e + flush(p[1] * m.m[1][l])) + flush(p[0] * m.m[0][l]));
  }
  return out;
}
// A direction through the rows of m, summed from the z term up:
// (z*r2 + y*r1) + x*r0 (no translation), each step a multiply then an add.
inline Vec4 transform_direction_z_first(const Mat4& m, const Vec4& d) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    const float e = flush(flush(d[2] * m.m[2][l]) + flush(d[1] * m.m[1][l]));
    out[l] = flush(e + flush(d[0] * m.m[0][l]));
  }
  return out;
}

// A point through the rows of m summed left to right from the x term:
// ((x*r0 + y*r1) + z*r2) + r3 over all four lanes, each product and sum
// rounded (p's w is not read). The height band and the chain spline jobs
// sum this way.
inline Vec4 transform_point_x_first(const Mat4& m, const Vec4& p) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    const float xy = flush(flush(p[0] * m.m[0][l]) + flush(p[1] * m.m[1][l]));
    out[l] = flush(flush(xy + flush(p[2] * m.m[2][l])) + m.m[3][l]);
  }
  return out;
}

}  // namespace velra::game::soft_body
