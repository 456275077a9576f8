// Determinant and inverse of a 4x4 matrix, matrix services of the scene
// timeline player that the whole engine calls. Both work as the guest's vector
// unit does: single precision, every product, difference and sum rounded on
// its own (nothing fused), denormal inputs and results taken as zero. The
// order of the operations is kept exactly, since it decides the last bits and
// the signs of zero results that callers compare.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

using guest::flush_denormal;

float mul(float a, float b) { return flush_denormal(a * b); }
float sub(float a, float b) { return flush_denormal(a - b); }
float add(float a, float b) { return flush_denormal(a + b); }

// The four 3x3 minors of the row whose elements multiply them, from the other
// three rows c, a, b: for each k, three 2x2 terms of a and b combined with c.
// The determinant forms the first term as the negation of its reversed
// difference (`negated_first`): the same value, but a zero comes out -0.
Vec4 row_minors(const Vec4& c, const Vec4& a, const Vec4& b, bool negated_first) {
  // {T columns, U columns, V columns, the elements of c for T, U, V}
  struct Terms {
    int t0, t1, u0, u1, v0, v1, ct, cu, cv;
  };
  static constexpr Terms kTerms[4] = {
      {2, 3, 2, 1, 3, 1, 1, 3, 2},
      {2, 3, 2, 0, 3, 0, 0, 3, 2},
      {1, 3, 1, 0, 3, 0, 0, 3, 1},
      {1, 2, 1, 0, 2, 0, 0, 2, 1},
  };
  Vec4 minors;
  for (int k = 0; k < 4; ++k) {
    const Terms& t = kTerms[k];
    const float T = negated_first ? -sub(mul(a[t.t1], b[t.t0]), mul(a[t.t0], b[t.t1]))
                                  : sub(mul(a[t.t0], b[t.t1]), mul(a[t.t1], b[t.t0]));
    const float U = sub(mul(a[t.u0], b[t.u1]), mul(a[t.u1], b[t.u0]));
    const float V = sub(mul(a[t.v0], b[t.v1]), mul(a[t.v1], b[t.v0]));
    minors[k] = sub(mul(T, c[t.ct]), sub(mul(U, c[t.cu]), mul(V, c[t.cv])));
  }
  return minors;
}

// (p3 + p2) + (p1 + p0) over the products of a and b.
float dot_pairs(const Vec4& a, const Vec4& b) {
  const float p0 = mul(a[0], b[0]), p1 = mul(a[1], b[1]);
  const float p2 = mul(a[2], b[2]), p3 = mul(a[3], b[3]);
  return add(add(p3, p2), add(p1, p0));
}

Vec4 flushed_row(const Mat4& m, int i) {
  return {flush_denormal(m.m[i][0]), flush_denormal(m.m[i][1]), flush_denormal(m.m[i][2]),
          flush_denormal(m.m[i][3])};
}

// x - (d x - 1) x, each step rounded.
float reciprocal_step(float d, float x) { return sub(x, mul(sub(mul(d, x), 1.0f), x)); }

}  // namespace

// ---- Determinant of the matrix passed by value in r3..r10 (row i in r(3+2i)
// and r(4+2i)), in all four lanes of v1. The registers go to their homes at
// r1 + 16 .. r1 + 79 first; nothing else is written. A singular matrix gives 0.
PPC_FUNC_IMPL(__imp__sub_8241EA40) {
  const uint32_t sp = r32(ctx.r1);
  for (uint32_t k = 0; k < 8; ++k) guest::store_u64(base, sp + 16 + 8 * k, ctx.gpr(3 + k));
  const Mat4 m = load_mat4(base, sp + 16);
  const Vec4 d = flushed_row(m, 0), c = flushed_row(m, 1);
  const Vec4 a = flushed_row(m, 2), b = flushed_row(m, 3);
  const Vec4 minors = row_minors(c, a, b, true);
  const float det = dot_pairs({d[0], -d[1], d[2], -d[3]}, minors);
  set_vreg(ctx, 1, {det, det, det, det});
}

// ---- Inverse by the adjugate: r3 = result, r4 = the 16-byte vector that gets
// the determinant (always written), the matrix by value with rows 0..2 in
// r5..r10 and row 3 at r1 + 80 .. r1 + 95 of the caller's area. r4 goes to
// r1 + 28 and r5..r10 to their homes r1 + 32 .. r1 + 79. Vector stores ignore
// the low four address bits. No check of the determinant: a singular matrix
// gives +-infinity where a cofactor is non-zero and NaN where it is zero.
// Returns r3; r11, r10, r9 = r3 + 16, + 32, + 48.
PPC_FUNC_IMPL(__imp__sub_8241E808) {
  const uint32_t sp = r32(ctx.r1);
  const uint32_t result = r32(ctx.r3), determinant = r32(ctx.r4);
  guest::store_u32(base, sp + 28, determinant);
  spill_matrix_argument(ctx, base, 2);
  const Mat4 m = load_mat4(base, sp + 32);

  // Rows of the transpose: the columns of the matrix.
  Vec4 t[4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t[i][j] = flush_denormal(m.m[j][i]);

  // Adjugate row r: the minors of column r of the matrix, from the other
  // three columns in ascending order p < q < s taken as (p, s, q), so that
  // each minor comes out negated; the cofactor sign then leaves it negated
  // where r + k is even.
  Vec4 adjugate[4];
  for (int r = 0; r < 4; ++r) {
    int others[3], n = 0;
    for (int i = 0; i < 4; ++i)
      if (i != r) others[n++] = i;
    const Vec4 minors = row_minors(t[others[0]], t[others[2]], t[others[1]], false);
    for (int k = 0; k < 4; ++k) adjugate[r][k] = (r + k) % 2 == 0 ? -minors[k] : minors[k];
  }

  const float det = dot_pairs(t[0], adjugate[0]);
  store_vec4(base, determinant & ~15u, {det, det, det, det});

  // The exact reciprocal refined twice; where the first step is not a number
  // (a zero or infinite determinant) the plain reciprocal stands.
  const float r = flush_denormal(1.0f / det);
  const float e1 = reciprocal_step(det, r);
  const float reciprocal = std::isnan(e1) ? r : reciprocal_step(det, e1);

  const uint32_t out = result & ~15u;
  for (const int i : {1, 2, 3, 0}) {
    Vec4 v;
    for (int k = 0; k < 4; ++k) v[k] = mul(adjugate[i][k], reciprocal);
    store_vec4(base, out + 16 * static_cast<uint32_t>(i), v);
  }
  ctx.r11 = result + 16;
  ctx.r10 = result + 32;
  ctx.r9 = result + 48;
}
