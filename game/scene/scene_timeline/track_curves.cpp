// Curve, sampler and history services of the scene timeline player that the
// camera tracks call: the approach curves (Lagrange cubic and curve, cubic
// Bezier, four-point curve), the eased progress of a timed track, the
// key-spline, Bezier and Hermite segment samplers and the motion history
// sample.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/camera_track.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::flush_denormal;
using guest::r32;
using velra::game::engine::Vec4;

constexpr uint32_t kBezierThree = 0x821CB16C;      // f32: 3 of the Bernstein weights
constexpr uint32_t kBezierSix = 0x8228B9D8;        // f32: 6 of the Bernstein weights
constexpr uint32_t kFourPointCurve = 0x822A7640;   // vector {c0, c1, c2, c3}
constexpr uint32_t kHermiteCurve = 0x822A7650;     // vector {h0, h1, h2, h3}
constexpr uint32_t kSubFrameDivisor = 0x823EB870;  // f64
constexpr uint32_t kEaseLow = 0x8228B9B0;          // f32: lower end of the ease-in-out
constexpr uint32_t kEaseA = 0x821CE4A4;            // f32: cubic coefficient of the ease-in-out
constexpr uint32_t kEaseB = 0x821CB16C;            // f32: square coefficient of the ease-in-out

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// Lane operations of the vector unit: denormal inputs and results are zero.
float vmul(float a, float b) { return flush_denormal(flush_denormal(a) * flush_denormal(b)); }
float vadd(float a, float b) { return flush_denormal(flush_denormal(a) + flush_denormal(b)); }
float vsub(float a, float b) { return flush_denormal(flush_denormal(a) - flush_denormal(b)); }

// The vector unit's four-term dot product: (a3 b3 + a2 b2) + (a1 b1 + a0 b0).
float vdot4(const Vec4& a, const Vec4& b) {
  return vadd(vadd(vmul(a[3], b[3]), vmul(a[2], b[2])), vadd(vmul(a[1], b[1]), vmul(a[0], b[0])));
}

// A vector load or store: the low four address bits are ignored.
Vec4 load_vector(const uint8_t* base, uint32_t address) {
  return velra::game::engine::load_vec4(base, address & ~0xFu);
}
void store_vector(uint8_t* base, uint32_t address, const Vec4& v) {
  velra::game::engine::store_vec4(base, address & ~0xFu, v);
}

Vec4 scaled(const Vec4& p, float s) {
  return {vmul(p[0], s), vmul(p[1], s), vmul(p[2], s), vmul(p[3], s)};
}

// ((w1 p1 + w0 p0) + w2 p2) + w3 p3, lane by lane in the vector unit; the
// terms are passed in the order they are summed.
Vec4 weighted_sum(const std::array<float, 4>& w, const std::array<Vec4, 4>& p) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    float v = vadd(vmul(w[0], p[0][l]), vmul(w[1], p[1][l]));
    v = vadd(v, vmul(w[2], p[2][l]));
    out[l] = vadd(v, vmul(w[3], p[3][l]));
  }
  return out;
}

// The segment samplers of the Bezier and four-point curves: t at record +80
// of a curve record in a 224-byte frame at r1+112, the four points named by
// the track (in record order) scaled by the character scale, the curve
// routine called on it and the 16 bytes of its output copied to r3. The
// Bezier writes only x, y and z of its output, so w is what the frame held.
void sample_segment(PPCContext& ctx, uint8_t* base, const uint32_t (&points)[4],
                    void (*curve)(PPCContext&, uint8_t*)) {
  const uint32_t out = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t record = frame.local(0x70);
  guest::store_f32(base, record + 80, static_cast<float>(ctx.f1));
  sub_8241EAE8(ctx, base);
  const float s = static_cast<float>(ctx.f1);
  for (uint32_t i = 0; i < 4; ++i)
    store_vector(base, record + 16 * i, scaled(load_vector(base, points[i]), s));
  ctx.r3 = record;
  curve(ctx, base);
  guest::copy_guest(base, out & ~0xFu, record + 64, 16);
  ctx.r3 = out;
}

}  // namespace

// ---- Lagrange cubic: r3 = {y0, y1, y2, y3, x1, x2, t}; knots K0, x1, x2, K1.
// f1 = the value at t, every operation rounded to single. The factor of knot
// 0 is taken as t and x_i (K0 is not subtracted); a term whose denominator
// equals K0 is left out (a NaN denominator is kept).
PPC_FUNC_IMPL(__imp__sub_82417528) {
  const uint32_t r = r32(ctx.r3);
  const float x[4] = {f32(base, kK0), f32(base, r + 16), f32(base, r + 20), f32(base, kK1)};
  const float t = f32(base, r + 24);
  float sum = f32(base, kK0);
  for (int i = 0; i < 4; ++i) {
    float n = i == 0 ? f32(base, kK1) : t, m = i == 0 ? f32(base, kK1) : x[i];
    for (int j = 1; j < 4; ++j) {
      if (j == i) continue;
      n = n * (t - x[j]);
      m = m * (x[i] - x[j]);
    }
    if (!(m == f32(base, kK0))) sum = f32(base, r + 4 * i) * n / m + sum;
  }
  ctx.f1 = sum;
}

// ---- Lagrange curve: r3 = record of four points, knots at +80/+84, t at
// +88; x, y, z of the curve at t to +64. Each component goes through the
// Lagrange cubic on a record built at r1+80 of a 128-byte frame.
PPC_FUNC_IMPL(__imp__sub_82417638) {
  const uint32_t record = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t lagrange = frame.local(0x50);
  for (uint32_t k = 0; k < 3; ++k) {
    for (uint32_t i = 0; i < 4; ++i)
      guest::store_f32(base, lagrange + 4 * i, f32(base, record + 16 * i + 4 * k));
    for (uint32_t i = 0; i < 3; ++i)
      guest::store_f32(base, lagrange + 16 + 4 * i, f32(base, record + 80 + 4 * i));
    ctx.r3 = lagrange;
    sub_82417528(ctx, base);
    guest::store_f32(base, record + 64 + 4 * k, static_cast<float>(ctx.f1));
  }
  ctx.r3 = record;
}

// ---- Cubic Bezier: r3 = record of the points P0..P3 (+0, +16, +32, +48),
// t at +80; x, y, z of the curve at t to +64 (w is not written). The weights
// come from the image's 3 and 6 and K1 in single precision; each component is
// three fused multiply-adds.
PPC_FUNC_IMPL(__imp__sub_824176B8) {
  const uint32_t r = r32(ctx.r3);
  const float t = f32(base, r + 80);
  const float k3 = f32(base, kBezierThree), k6 = f32(base, kBezierSix), one = f32(base, kK1);
  const float t2 = t * t, a = k3 * t2, b = k3 * t, t3 = t2 * t;
  const float u = a - t3, c = t3 * k3;
  const float bent = -guest::fma(t2, k6, -c);  // c - t2 k6, negated after rounding
  const float w1 = b + bent, w0 = (u - b) + one, w2 = a - c, w3 = t3;
  for (uint32_t k = 0; k < 3; ++k) {
    const auto p = [&](uint32_t i) { return f32(base, r + 16 * i + 4 * k); };
    float v = guest::fma(w0, p(0), p(1) * w1);
    v = guest::fma(w2, p(2), v);
    v = guest::fma(w3, p(3), v);
    guest::store_f32(base, r + 64 + 4 * k, v);
  }
}

// ---- Four-point curve: r3 = record of the points P0..P3, t at +80; the
// vector at +64 = the sum of the points weighted by the dot products of
// {t^3, t^2, t, 1} with the coefficient rows built from {c0, c1, c2, c3} at
// 0x822A7640, all in the vector unit. With the Catmull-Rom coefficients the
// curve runs from P1 (t = 0) to P2 (t = 1).
PPC_FUNC_IMPL(__imp__sub_82417748) {
  const uint32_t r = r32(ctx.r3);
  const float t = flush_denormal(f32(base, r + 80));
  const float t2 = vmul(t, t), t3 = vmul(t, t2);
  const Vec4 powers{t3, t2, t, 1.0f};
  const Vec4 c = load_vector(base, kFourPointCurve);
  const float w0 = vdot4(powers, {c[3], 1.0f, c[3], 0.0f});
  const float w1 = vdot4(powers, {c[1], c[0], 0.0f, 1.0f});
  const float w2 = vdot4(powers, {-c[1], -c[2], -c[3], 0.0f});
  const float w3 = vdot4(powers, {-c[3], c[3], 0.0f, 0.0f});
  const std::array<Vec4, 4> p{load_vector(base, r + 16), load_vector(base, r),
                              load_vector(base, r + 32), load_vector(base, r + 48)};
  store_vector(base, r + 64, weighted_sum({w1, w0, w2, w3}, p));
}

// ---- Eased progress of a timed track: r3 = index, r4 = limit, r5 = shape
// (0 linear, 1 ease-in, 2 ease-out, 3 ease-in-out, above 3 K1), r6 = sub-frame
// count. The limit is at least 1, the index is clamped into 0..limit and a
// sub-frame count of 2 or more counts as 1; t = (sub / D + index) / limit with
// single reciprocals. f1 = the shape at t, every step rounded to single.
PPC_FUNC_IMPL(__imp__sub_82417810) {
  const int32_t limit = std::max<int32_t>(static_cast<int32_t>(ctx.r4), 1);
  const int32_t index = std::clamp<int32_t>(static_cast<int32_t>(ctx.r3), 0, limit);
  int32_t sub = static_cast<int32_t>(ctx.r6);
  if (sub >= 2) sub = 1;
  const float sub_step =
      static_cast<float>(sub) * reciprocal_single(guest::load_f64(base, kSubFrameDivisor));
  const float t = (sub_step + static_cast<float>(index)) * reciprocal_single(limit);
  const float one = f32(base, kK1), rest = f32(base, kK0);
  float r = one;
  switch (static_cast<uint32_t>(ctx.r5)) {
    case 0: r = t; break;
    case 1: r = t * t; break;
    case 2: {
      const float u = one - t;
      r = -guest::fma(u, u, -one);  // K1 - u u, negated after rounding
      break;
    }
    case 3: {
      const float s = t - one, a = f32(base, kEaseA), b = f32(base, kEaseB);
      if (s < f32(base, kEaseLow)) {
        r = rest;
      } else if (s < rest) {
        r = -guest::fma(guest::fma(s, a, b), s * s, -one);
      } else if (s < one) {
        r = guest::fma(s * s * s, a, -(b * (s * s))) + one;
      } else {
        r = rest;
      }
      break;
    }
    default: break;
  }
  ctx.f1 = r;
}

// ---- Key-spline segment (mode 3): r3 = 16-byte output, r4 = slot (unused),
// r5 = CameraTrack, f1 = t. The four-point curve through prev, start, end and
// next, each scaled by the character scale: start at t = 0, end at t = 1.
// r3 = the output.
PPC_FUNC_IMPL(__imp__sub_8241F3E0) {
  const CameraTrack& tr = camera_track(base, r32(ctx.r5));
  const uint32_t points[4] = {tr.prev_ref, tr.start_ref, tr.end_ref, tr.next_ref};
  sample_segment(ctx, base, points, sub_82417748);
}

// ---- Continuation (mode 5): r3 = 16-byte output, r4 = slot (unused), r5 =
// CameraTrack, f1 = t. The cubic Bezier from start to end with prev and next
// as inner control points, all scaled by the character scale; x, y and z are
// the curve's. r3 = the output.
PPC_FUNC_IMPL(__imp__sub_8241F308) {
  const CameraTrack& tr = camera_track(base, r32(ctx.r5));
  const uint32_t points[4] = {tr.start_ref, tr.prev_ref, tr.next_ref, tr.end_ref};
  sample_segment(ctx, base, points, sub_824176B8);
}

// ---- Continuation with matched start velocity (mode 6): r3 = 16-byte
// output, r4 = slot (unused), r5 = CameraTrack, f1 = t. The cubic Hermite
// curve from start to end with prev and next as start and end tangents
// (coefficients {h0, h1, h2, h3} at 0x822A7650), over the x, y, z of each
// point with K0 as w, all scaled by the character scale, in the vector unit.
// r3 = the output.
PPC_FUNC_IMPL(__imp__sub_8241F0E8) {
  const uint32_t out = r32(ctx.r3), track = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0xC0);
  const float t = flush_denormal(static_cast<float>(ctx.f1));
  const CameraTrack& tr = camera_track(base, track);
  const auto point = [&](uint32_t a) {
    return Vec4{f32(base, a), f32(base, a + 4), f32(base, a + 8), f32(base, kK0)};
  };
  const Vec4 start = point(tr.start_ref), end = point(tr.end_ref);
  const Vec4 prev = point(tr.prev_ref), next = point(tr.next_ref);
  sub_8241EAE8(ctx, base);
  const float s = static_cast<float>(ctx.f1);
  const Vec4 h = load_vector(base, kHermiteCurve);
  const float t2 = vmul(t, t), t3 = vmul(t2, t);
  const float w_start = vsub(vmul(h[2], t3), vsub(vmul(h[1], t2), 1.0f));
  const float w_prev = vsub(t3, vsub(vmul(h[2], t2), t));
  const float w_end = vsub(vmul(h[0], t3), vmul(h[3], t2));
  const float w_next = vsub(t3, t2);
  store_vector(base, out,
               weighted_sum({w_start, w_prev, w_end, w_next},
                            {scaled(start, s), scaled(prev, s), scaled(end, s), scaled(next, s)}));
  ctx.r3 = out;
}

// ---- History sample: r3 = 16-byte output, r5 = group, r6 = age, r7 = row;
// the zero point for ages of 192 and up.
PPC_FUNC_IMPL(__imp__sub_82419088) {
  const uint32_t out = r32(ctx.r3);
  const uint32_t age = r32(ctx.r6);
  if (age >= 192) {
    guest::fill_guest(base, out, 0, 16);
    return;
  }
  const uint32_t player = guest::load_u32(base, 0x82E203F0);
  int32_t j =
      static_cast<int32_t>(guest::load_u32(base, player + 185328)) - static_cast<int32_t>(age);
  if (j < 0) j += 192;
  const uint32_t group = r32(ctx.r5), row = r32(ctx.r7);
  guest::copy_guest(base, out,
                    player + 1008 + 16 * (static_cast<uint32_t>(j) + 192 * (15 * group + row)), 16);
}
