// Determinant and inverse of a 4x4 matrix, matrix services of the scene
// timeline player that the whole engine calls. Both work as the guest's vector
// unit does: single precision, every product, difference and sum rounded on
// its own (nothing fused), denormal inputs and results taken as zero. The
// order of the operations is kept exactly, since it decides the last bits and
// the signs of zero results that callers compare.
#include <bit>

#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

// A denormal to zero of its sign, as guest::flush_denormal, by the exponent
// bits alone and without a branch: this runs some two hundred times an
// inverse.
inline float flush_denormal(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const uint32_t keep = 0x80000000u | (0u - static_cast<uint32_t>((bits & 0x7F800000u) != 0));
  return std::bit_cast<float>(bits & keep);
}

inline float mul(float a, float b) { return flush_denormal(a * b); }
inline float sub(float a, float b) { return flush_denormal(a - b); }
inline float add(float a, float b) { return flush_denormal(a + b); }

// Lane by lane, as the vector unit works.
inline Vec4 mul(const Vec4& a, const Vec4& b) {
  Vec4 r;
  for (int k = 0; k < 4; ++k) r[k] = mul(a[k], b[k]);
  return r;
}
inline Vec4 sub(const Vec4& a, const Vec4& b) {
  Vec4 r;
  for (int k = 0; k < 4; ++k) r[k] = sub(a[k], b[k]);
  return r;
}
template <int X, int Y, int Z, int W>
inline Vec4 pick(const Vec4& v) {
  return {v[X], v[Y], v[Z], v[W]};
}

// The four 3x3 minors of the row whose elements multiply them, from the other
// three rows c, a, b. Lane k pairs the columns P = (2, 2, 1, 1), Q = (3, 3,
// 3, 2) and R = (1, 0, 0, 0), the three columns other than k:
//   T = aP bQ - aQ bP,  U = aP bR - aR bP,  V = aQ bR - aR bQ,
//   minor = T cR - (U cQ - V cP).
// The determinant forms T as the negation of its reversed difference
// (`negated_first`): the same value, but a zero comes out -0.
Vec4 row_minors(const Vec4& c, const Vec4& a, const Vec4& b, bool negated_first) {
  const Vec4 aP = pick<2, 2, 1, 1>(a), aQ = pick<3, 3, 3, 2>(a), aR = pick<1, 0, 0, 0>(a);
  const Vec4 bP = pick<2, 2, 1, 1>(b), bQ = pick<3, 3, 3, 2>(b), bR = pick<1, 0, 0, 0>(b);
  Vec4 T;
  if (negated_first) {
    T = sub(mul(aQ, bP), mul(aP, bQ));
    for (float& t : T) t = -t;
  } else {
    T = sub(mul(aP, bQ), mul(aQ, bP));
  }
  const Vec4 U = sub(mul(aP, bR), mul(aR, bP));
  const Vec4 V = sub(mul(aQ, bR), mul(aR, bQ));
  return sub(mul(T, pick<1, 0, 0, 0>(c)),
             sub(mul(U, pick<3, 3, 3, 2>(c)), mul(V, pick<2, 2, 1, 1>(c))));
}

// Adjugate row r of the matrix whose transposed rows are t: the minors of
// column r, from the other three columns in ascending order p < q < s taken
// as (p, s, q), so that each minor comes out negated; the cofactor sign then
// turns lanes k with r + k even back and leaves the other two negated.
Vec4 adjugate_row(const Vec4 (&t)[4], int r, int p, int q, int s) {
  Vec4 minors = row_minors(t[p], t[s], t[q], false);
  minors[r % 2] = -minors[r % 2];
  minors[r % 2 + 2] = -minors[r % 2 + 2];
  return minors;
}

// (p3 + p2) + (p1 + p0) over the products of a and b.
float dot_pairs(const Vec4& a, const Vec4& b) {
  const Vec4 p = mul(a, b);
  return add(add(p[3], p[2]), add(p[1], p[0]));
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

  const Vec4 adjugate[4] = {adjugate_row(t, 0, 1, 2, 3), adjugate_row(t, 1, 0, 2, 3),
                            adjugate_row(t, 2, 0, 1, 3), adjugate_row(t, 3, 0, 1, 2)};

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
