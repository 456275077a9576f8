// Curve, sampler and history services of the scene timeline player that the
// camera tracks call, in working form until their own translation lands.
#include <algorithm>
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_track.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::flush_denormal;
using guest::r32;
using velra::game::engine::load_vec4;
using velra::game::engine::store_vec4;
using velra::game::engine::Vec4;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The four points of the track (start, end, prev, next) scaled by the
// character scale.
struct ScaledPoints {
  Vec4 start, end, prev, next;
};
ScaledPoints scaled_points(PPCContext& ctx, uint8_t* base, uint32_t track, bool three_floats) {
  sub_8241EAE8(ctx, base);
  const float s = static_cast<float>(ctx.f1);
  const CameraTrack& tr = camera_track(base, track);
  const auto load = [&](uint32_t a) {
    Vec4 p = load_vec4(base, a);
    if (three_floats) p[3] = f32(base, kK0);
    for (float& l : p) l = flush_denormal(l * s);
    return p;
  };
  return {load(tr.start_ref), load(tr.end_ref), load(tr.prev_ref), load(tr.next_ref)};
}

// w0 a + w1 b + w2 c + w3 d lane by lane.
Vec4 weighted(const float (&w)[4], const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d) {
  Vec4 out;
  for (int l = 0; l < 4; ++l)
    out[l] = flush_denormal(
        flush_denormal(flush_denormal(w[0] * a[l] + w[1] * b[l]) + w[2] * c[l]) + w[3] * d[l]);
  return out;
}

}  // namespace

// ---- Lagrange cubic: r3 = {y0, y1, y2, y3, x1, x2, t}; knots K0, x1, x2, K1.
// f1 = the value at t; a term with a zero denominator is left out.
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
// +88; x, y, z of the curve at t to +64.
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

// ---- Curve sampler: r3 = index, r4 = count, r5 = ease, r6 = offset flag.
PPC_FUNC_IMPL(__imp__sub_82417810) {
  const int32_t count = std::max<int32_t>(static_cast<int32_t>(ctx.r4), 1);
  const int32_t index = std::clamp<int32_t>(static_cast<int32_t>(ctx.r3), 0, count);
  int32_t sub = static_cast<int32_t>(ctx.r6);
  if (sub >= 2) sub = 1;
  const float h = static_cast<float>(1.0 / guest::load_f64(base, 0x823EB870));
  const float t =
      (static_cast<float>(sub) * h + static_cast<float>(index)) * static_cast<float>(1.0 / count);
  const float one = f32(base, kK1), rest = f32(base, kK0);
  float r = one;
  switch (static_cast<uint32_t>(ctx.r5)) {
    case 0: r = t; break;
    case 1: r = t * t; break;
    case 2: r = guest::fma(-(one - t), one - t, one); break;
    case 3: {
      const float s = t - one, a = f32(base, 0x821CE4A4), b = f32(base, 0x821CB16C);
      if (s < f32(base, 0x8228B9B0))
        r = rest;
      else if (s < rest)
        r = guest::fma(-guest::fma(s, a, b), s * s, one);
      else if (s < one)
        r = guest::fma(s * s * s, a, -(b * (s * s))) + one;
      else
        r = rest;
      break;
    }
    default: break;
  }
  ctx.f1 = r;
}

// ---- Key-spline segment (mode 3): the Catmull-Rom form of the coefficient
// vector at 0x822A7640 from start (t = 0) to end (t = 1).
PPC_FUNC_IMPL(__imp__sub_8241F3E0) {
  const uint32_t out = r32(ctx.r3), track = r32(ctx.r5);
  const float t = static_cast<float>(ctx.f1);
  const ScaledPoints p = scaled_points(ctx, base, track, false);
  const Vec4 c = load_vec4(base, 0x822A7640);
  const float t2 = t * t, t3 = t2 * t;
  const float w[4] = {c[3] * t3 + t2 + c[3] * t, c[1] * t3 + c[0] * t2 + 1.0f,
                      -c[1] * t3 - c[2] * t2 - c[3] * t, -c[3] * t3 + c[3] * t2};
  store_vec4(base, out, weighted(w, p.prev, p.start, p.end, p.next));
  ctx.r3 = out;
}

// ---- Continuation (mode 5): the cubic Bezier from start to end with prev
// and next as inner control points; w is left alone.
PPC_FUNC_IMPL(__imp__sub_8241F308) {
  const uint32_t out = r32(ctx.r3), track = r32(ctx.r5);
  const float t = static_cast<float>(ctx.f1);
  const ScaledPoints p = scaled_points(ctx, base, track, false);
  const float k3 = f32(base, 0x821CB16C), k6 = f32(base, 0x8228B9D8), one = f32(base, kK1);
  const float t2 = t * t, t3 = t2 * t;
  const float w[4] = {k3 * t2 - t3 - k3 * t + one, k3 * t + t3 * k3 - t2 * k6, k3 * t2 - t3 * k3,
                      t3};
  const Vec4 v = weighted(w, p.start, p.prev, p.next, p.end);
  for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, out + 4 * l, v[l]);
  ctx.r3 = out;
}

// ---- Continuation with matched start velocity (mode 6): the cubic Hermite
// curve from start to end with prev and next as tangents (coefficients at
// 0x822A7650).
PPC_FUNC_IMPL(__imp__sub_8241F0E8) {
  const uint32_t out = r32(ctx.r3), track = r32(ctx.r5);
  const float t = static_cast<float>(ctx.f1);
  const ScaledPoints p = scaled_points(ctx, base, track, true);
  const Vec4 h = load_vec4(base, 0x822A7650);
  const float t2 = t * t, t3 = t2 * t;
  const float w[4] = {h[2] * t3 - (h[1] * t2 - 1.0f), t3 - (h[2] * t2 - t), h[0] * t3 - h[3] * t2,
                      t3 - t2};
  store_vec4(base, out, weighted(w, p.start, p.prev, p.end, p.next));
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
