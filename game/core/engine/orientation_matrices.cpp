// Orientation matrices of the engine library: an object at a point facing a
// target, the rotation that turns one direction into another, and the blend
// of one orientation toward another. Vector-unit routines: vectors arrive in
// v1/v2 with (x, y, z, w) in memory order; matrices are four rows of four
// big-endian floats for row vectors. Fused multiply-adds of the vector unit
// are guest::fma; the estimate instructions give the exact reciprocal (square
// root) and the routines apply their own refinement steps to it.
#include "core/engine/orientation_matrices.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "fused_inline.h"

using namespace velra::game::engine;
namespace lanes = velra::game::engine::lanes;

namespace {

constexpr uint32_t kUnit = 0x82063DE0;  // K
constexpr uint32_t kZero = 0x823E9434;  // Z
constexpr uint32_t kHalf = 0x820BD90C;  // H
constexpr uint32_t kTurnThreshold = 0x823EBBF0;
constexpr uint32_t kDotBias = 0x823E9600;           // C
constexpr uint32_t kFallbackDiagonal = 0x823E95F0;  // G
constexpr uint32_t kTurnRow3 = 0x823E9610;
constexpr uint32_t kAxisRotation = 0x8242CAB0;
constexpr uint32_t kMatrixBytes = 64;

inline float fl(float v) { return guest::flush_denormal(v); }

Vec4 zxy(const Vec4& v) { return {v[2], v[0], v[1], v[3]}; }

// -(a × b) lanes in the vector unit's order: -(a.yzx ∘ b.zxy - a.zxy ∘ b.yzx),
// the product a.zxy ∘ b.yzx flushed, then the negated multiply-subtract
// fused and flushed, lane by lane.
inline Vec4 cross_neg(const Vec4& a, const Vec4& b) {
  const __m128 va = _mm_loadu_ps(a.data()), vb = _mm_loadu_ps(b.data());
  const __m128 a_yzx = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 a_zxy = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 1, 0, 2));
  const __m128 b_yzx = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 b_zxy = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 1, 0, 2));
  const __m128 c = lanes::flush(_mm_mul_ps(a_zxy, b_yzx));
  const __m128 r = lanes::flush(lanes::negated(guest::fma_inline(a_yzx, b_zxy, lanes::negated(c))));
  Vec4 out;
  _mm_storeu_ps(out.data(), r);
  return out;
}
Vec4 mul(const Vec4& a, const Vec4& b) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r[i] = fl(a[i] * b[i]);
  return r;
}
inline float dot3(const Vec4& a, const Vec4& b) {
  return fl(fl(fl(a[0] * b[0]) + fl(a[1] * b[1])) + fl(a[2] * b[2]));
}

// Refined reciprocal square root: a = n/2, d = a·e² − 1/2, rs = e − e·d.
inline float refined_rsqrt(float n) {
  const float e = fl(1.0f / std::sqrt(n));
  const float a = fl(0.5f * n);
  const float b = fl(e * e);
  const float d = fl(guest::fma_inline(a, b, -0.5f));
  return fl(guest::fma_inline(-e, d, e));
}

// Row scaled by the refined reciprocal square root of n, or all n when n is 0.
inline Vec4 normalised(const Vec4& v, float n) {
  if (n == 0.0f) return {n, n, n, n};
  const float rs = refined_rsqrt(n);
  return {fl(v[0] * rs), fl(v[1] * rs), fl(v[2] * rs), fl(v[3] * rs)};
}

// Row i of a × b, accumulated as the vector unit does: a[i][0]·b0, then
// fused adds of a[i][k]·bk.
Vec4 product_row(const Mat4& a, const Mat4& b, int i) {
  Vec4 r;
  for (int j = 0; j < 4; ++j) {
    float acc = fl(a.m[i][0] * b.m[0][j]);
    for (int k = 1; k < 4; ++k) acc = fl(guest::fma(a.m[i][k], b.m[k][j], acc));
    r[j] = acc;
  }
  return r;
}

}  // namespace

// Row 2 points from the position at the target, row 0 is up × row 2, row 1 =
// row 2 × row 0, row 3 the position with w = K; the w of rows 0 to 2 is Z and
// zero vectors replace rows whose length is 0.
Mat4 velra::game::engine::facing_matrix(const uint8_t* base, const Vec4& target,
                                        const Vec4& position) {
  const float k = guest::load_f32(base, kUnit), z = guest::load_f32(base, kZero);
  Vec4 f;
  for (int i = 0; i < 3; ++i) f[i] = fl(target[i] - position[i]);
  f[3] = z;
  f = normalised(f, dot3(f, f));
  const Vec4 up{z, k, z, z};
  Vec4 row0 = cross_neg(f, up);
  row0[3] = z;
  row0 = normalised(row0, dot3(row0, row0));
  Vec4 row1 = cross_neg(row0, f);
  row1[3] = z;
  Mat4 m;
  for (int j = 0; j < 4; ++j) {
    m.m[0][j] = row0[j];
    m.m[1][j] = row1[j];
    m.m[2][j] = f[j];
    m.m[3][j] = position[j];
  }
  m.m[3][3] = k;
  return m;
}

// Facing matrix: r3 = D, v1 = target, v2 = position; D = the facing matrix.
PPC_FUNC_IMPL(__imp__sub_82742AF8) {
  store_mat4(base, r32(ctx.r3), facing_matrix(base, vreg(ctx, 1), vreg(ctx, 2)));
}

// Turn rotation: r3 = D, v1 = direction a, v2 = direction b (unit length).
// The rotation turning a into b, or the image's fallback diagonal when the
// directions are (nearly) opposite.
PPC_FUNC_IMPL(__imp__sub_82742C08) {
  const uint32_t d = r32(ctx.r3);
  const Vec4 a = vreg(ctx, 1), b = vreg(ctx, 2);
  const float e = dot3(a, b);
  const Vec4 bias = load_vec4(base, kDotBias);
  guest::Frame frame(ctx, base, 160);
  const uint32_t temp = frame.local(80);
  Vec4 rows[4];
  if (fl(e + bias[0]) > guest::load_f32(base, kTurnThreshold)) {
    const Vec4 c = cross_neg(b, a);
    Vec4 h;
    for (int j = 0; j < 4; ++j) h[j] = refined_reciprocal(fl(e + bias[j]));
    const Vec4 cc = mul(c, c), q = mul(c, zxy(c));
    const float z = guest::load_f32(base, kZero);
    const Vec4 p[3] = {
        {cc[0], q[1], q[0], cc[3]}, {q[1], cc[1], q[2], cc[3]}, {q[0], q[2], cc[2], cc[3]}};
    const Vec4 b_rows[3] = {{e, c[2], -c[1], z}, {-c[2], e, c[0], z}, {c[1], -c[0], e, z}};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) rows[i][j] = fl(guest::fma(h[j], p[i][j], b_rows[i][j]));
    }
    rows[3] = load_vec4(base, kTurnRow3);
  } else {
    const Vec4 g = load_vec4(base, kFallbackDiagonal);
    rows[0] = {g[0], 0.0f, 0.0f, 0.0f};
    rows[1] = {0.0f, g[1], 0.0f, 0.0f};
    rows[2] = {0.0f, 0.0f, g[2], 0.0f};
    rows[3] = {0.0f, 0.0f, 0.0f, 1.0f};
  }
  for (int i = 0; i < 4; ++i) store_vec4(base, temp + 16 * i, rows[i]);
  guest::copy_guest(base, d, temp, kMatrixBytes);
}

// Orientation blend: r3 = D, matrix A by value (r4..r10 and the caller's
// r1 + 88), matrix B by value at the caller's r1 + 96, f1 = t. D = A · R,
// where R turns by t times the angle of the rotation from A to B about its
// axis. Equal rotations (no axis) blend to A itself.
PPC_FUNC_IMPL(__imp__sub_82742F10) {
  const uint32_t d = r32(ctx.r3);
  const uint32_t caller_sp = r32(ctx.r1);
  const float t = static_cast<float>(ctx.f1);
  const uint64_t words[7] = {ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
  for (uint32_t i = 0; i < 7; ++i) guest::store_u64(base, caller_sp + 32 + 8 * i, words[i]);
  const Mat4 a = load_mat4(base, caller_sp + 32);
  const Mat4 b = load_mat4(base, caller_sp + 96);
  const float k = guest::load_f32(base, kUnit), z = guest::load_f32(base, kZero);
  const float half = guest::load_f32(base, kHalf);

  float p[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float acc = fl(a.m[0][i] * b.m[0][j]);
      for (int r = 1; r < 4; ++r) acc = fl(guest::fma(a.m[r][i], b.m[r][j], acc));
      p[i][j] = acc;
    }
  }
  const Vec4 v{fl(p[1][2] - p[2][1]), fl(p[2][0] - p[0][2]), fl(p[0][1] - p[1][0]), z};
  const float trace = fl(p[2][2] + fl(p[0][0] + p[1][1]));
  const float c = fl(half * fl(trace - k));
  const float n = dot3(v, v);
  Vec4 axis{0.0f, 0.0f, 0.0f, 0.0f};
  float s = 0.0f;
  if (n != 0.0f) {
    const float rs = refined_rsqrt(n);
    axis = {fl(v[0] * rs), fl(v[1] * rs), fl(v[2] * rs), fl(v[3] * rs)};
    s = fl(half * fl(k / rs));
  }

  guest::Frame frame(ctx, base, 320);
  const uint32_t rotation = frame.local(96), copy = frame.local(160), product = frame.local(224);
  ctx.f1 = s;
  ctx.f2 = c;
  sub_829ECD18(ctx, base);
  const float angle = static_cast<float>(ctx.f1);
  ctx.r3 = rotation;
  set_vreg(ctx, 1, axis);
  ctx.f1 = static_cast<float>(angle * t);
  guest::call_indirect(ctx, base, kAxisRotation);
  guest::copy_guest(base, copy, rotation, kMatrixBytes);
  const Mat4 r = load_mat4(base, copy);
  for (int i = 0; i < 4; ++i) store_vec4(base, product + 16 * i, product_row(a, r, i));
  guest::copy_guest(base, d, product, kMatrixBytes);
}
