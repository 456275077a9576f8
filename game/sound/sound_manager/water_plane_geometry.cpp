// Geometry of the horizontal plane (x/z) used by the watercraft race's water
// surface: clipping a segment against an axis-aligned rectangle, and the
// squared distance of a point from a polygon's outline. Points are four floats
// of which x (component 0) and z (component 2) count. Every result is rounded
// to single precision; a product with a sum is one fused multiply-add.
#include <bit>
#include <cmath>

#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kZero = 0x823E9434;  // float 0 of the image
constexpr uint32_t kOne = 0x82063DE0;   // float 1 of the image
constexpr uint32_t kClipStepLimit = 100;

struct PlanePoint {
  float x, z;
};

PlanePoint vertex(uint8_t* base, uint32_t vertices, int32_t i) {
  const uint32_t at = vertices + 8 * static_cast<uint32_t>(i);
  return {guest::load_f32(base, at), guest::load_f32(base, at + 4)};
}

// a.x * b.x + a.z * b.z
float dot(PlanePoint a, PlanePoint b) { return guest::fma(a.x, b.x, a.z * b.z); }
PlanePoint minus(PlanePoint a, PlanePoint b) { return {a.x - b.x, a.z - b.z}; }

}  // namespace

// Clip a segment against a rectangle: r7 = start, r8 = end (four floats
// each), r5 = lower bounds, r6 = upper bounds (floats by component), r3 and r4
// receive the clipped start and end. r3 = 1 when the segment meets the
// rectangle, else 0. The axes are treated in the order x, z, x; the third step
// only decides.
PPC_FUNC_IMPL(__imp__sub_8265DC80) {
  const uint32_t out_start = r32(ctx.r3), out_end = r32(ctx.r4);
  const uint32_t lower = r32(ctx.r5), upper = r32(ctx.r6);
  guest::copy_guest(base, out_start, r32(ctx.r7), 16);
  guest::copy_guest(base, out_end, r32(ctx.r8), 16);
  for (uint32_t step = 0; step < kClipStepLimit; ++step) {
    const uint32_t axis = step % 3 == 1 ? 2 : 0;
    const float lo = guest::load_f32(base, lower + 4 * axis);
    const float hi = guest::load_f32(base, upper + 4 * axis);
    const float s = guest::load_f32(base, out_start + 4 * axis);
    const float e = guest::load_f32(base, out_end + 4 * axis);
    float s_clamped, e_clamped;
    if (s > e) {
      if (hi < e || lo > s) {
        ctx.r3 = 0;
        return;
      }
      s_clamped = hi < s ? hi : s;
      e_clamped = lo > e ? lo : e;
    } else {
      if (hi < s || lo > e) {
        ctx.r3 = 0;
        return;
      }
      s_clamped = lo > s ? lo : s;
      e_clamped = hi < e ? hi : e;
    }
    if (step == 2) break;
    // Both ends move along the segment as it stood before this step.
    float start[4], delta[4];
    for (uint32_t c = 0; c < 4; ++c) {
      start[c] = guest::load_f32(base, out_start + 4 * c);
      delta[c] = guest::load_f32(base, out_end + 4 * c) - start[c];
    }
    const float span = e - s;
    if (s_clamped != s) {
      const float t = (s_clamped - s) / span;
      for (uint32_t c = 0; c < 4; ++c) {
        guest::store_f32(base, out_start + 4 * c, guest::fma(t, delta[c], start[c]));
      }
    }
    if (e_clamped != e) {
      const float t = (e_clamped - s) / span;
      for (uint32_t c = 0; c < 4; ++c) {
        guest::store_f32(base, out_end + 4 * c, guest::fma(t, delta[c], start[c]));
      }
    }
  }
  ctx.r3 = 1;
}

// Distance to a polygon's outline: r3 = the point (x in the high word, z in
// the low word), r4 = n {x, z} vertices, r5 = n. f1 = the squared distance
// from the first edge that qualifies (to its end vertex when the point lies
// beyond that end, else to the edge's line), or 0 (0x823E9434) when n is 0
// or less or no edge qualifies.
PPC_FUNC_IMPL(__imp__sub_8265DE20) {
  const float zero = guest::load_f32(base, kZero);
  const float one = guest::load_f32(base, kOne);
  const PlanePoint p{std::bit_cast<float>(static_cast<uint32_t>(ctx.r3 >> 32)),
                     std::bit_cast<float>(r32(ctx.r3))};
  const uint32_t vertices = r32(ctx.r4);
  const int32_t n = static_cast<int32_t>(r32(ctx.r5));
  ctx.f1 = zero;
  for (int32_t i = 0; i < n; ++i) {
    const PlanePoint a = vertex(base, vertices, i);
    const PlanePoint b = vertex(base, vertices, static_cast<int32_t>((int64_t{i} + 1) % n));
    const PlanePoint c = vertex(base, vertices, static_cast<int32_t>((int64_t{i} + 2) % n));
    const PlanePoint ab = minus(b, a), bc = minus(c, b), pa = minus(p, a);
    const bool s1 = dot(minus(p, b), bc) >= zero;
    const bool s2 = guest::fma(ab.z, pa.x, -(pa.z * ab.x)) >= zero;
    const bool s3 = dot(bc, ab) >= zero;
    const bool qualifies = s3 ? (!s1 && s2) : (!s1 || s2);
    if (!qualifies) continue;
    const float t = dot(pa, ab);
    const float length = dot(ab, ab);
    if (t < zero) continue;
    if (t >= length) {
      const PlanePoint pb = minus(p, b);
      ctx.f1 = dot(pb, pb);
      return;
    }
    PlanePoint normal{ab.z, -ab.x};
    if (length != zero) {
      const float scale = one / std::sqrt(length);
      normal = {normal.x * scale, normal.z * scale};
    }
    const float distance = dot(normal, pa);
    ctx.f1 = distance * distance;
    return;
  }
}
