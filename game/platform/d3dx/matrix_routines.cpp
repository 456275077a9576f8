// Matrix routines of the platform's D3DX library: the 4x4 product, the
// inverse, the translation matrix and the rotations about one axis. Matrices are 64 bytes
// of big-endian floats, row-major, for row vectors (the translation sits in
// row 3).
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "guest.h"
#include "platform/d3dx/matrix_rows.h"
#include "velra_pch.h"

namespace {

namespace matrix_rows = velra::game::matrix_rows;
using guest::r32;

constexpr uint32_t kMatrixBytes = 64;

void load_matrix(const uint8_t* base, uint32_t address, float (&m)[16]) {
  matrix_rows::load_floats(base, address, m, 16);
}

void store_matrix(uint8_t* base, uint32_t address, const float (&m)[16]) {
  matrix_rows::store_floats(base, address, m, 16);
}

// The product's chains: one multiply and three fused multiply-adds per
// element, each flushed as the vector unit flushes denormals.
#if defined(__x86_64__) || defined(__i386__)
// With the processor's fused instruction compiled in place: the same single
// rounding as guest::fma's, without a call per element. A row of the product
// at once: lane c holds element (r, c).
using matrix_rows::load_row;
using matrix_rows::store_row;

// The flush keeps the sign of a denormal lane and clears the rest of it.
__attribute__((target("fma"))) inline __m128 flush_lanes(__m128 v) {
  const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
  const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
  const __m128 tiny = _mm_cmpeq_ps(_mm_and_ps(v, exponent), _mm_setzero_ps());
  return _mm_or_ps(_mm_andnot_ps(tiny, v), _mm_and_ps(tiny, _mm_and_ps(v, sign)));
}

// L x M with every step flushed.
__attribute__((target("fma"), noinline)) void flushed_product_by_processor(const uint8_t* left,
                                                                           const uint8_t* right,
                                                                           uint8_t* out) {
  __m128 rows[4], p[4];
  for (int k = 0; k < 4; ++k) rows[k] = load_row(right + 16 * k);
  for (int r = 0; r < 4; ++r) {
    const __m128 lr = load_row(left + 16 * r);
    __m128 v = flush_lanes(_mm_mul_ps(_mm_permute_ps(lr, 0x00), rows[0]));
    v = flush_lanes(_mm_fmadd_ps(_mm_permute_ps(lr, 0x55), rows[1], v));
    v = flush_lanes(_mm_fmadd_ps(_mm_permute_ps(lr, 0xAA), rows[2], v));
    p[r] = flush_lanes(_mm_fmadd_ps(_mm_permute_ps(lr, 0xFF), rows[3], v));
  }
  for (int r = 0; r < 4; ++r) store_row(out + 16 * r, p[r]);
}

// Keeps in `least` the smallest magnitude less one of the values watched,
// unsigned: a zero wraps to the top, so only a nonzero magnitude below a
// bound brings it below the bound less one (0x00800000: a denormal).
__attribute__((target("fma"))) inline __m128i watch(__m128i least, __m128 v) {
  const __m128i magnitude = _mm_and_si128(_mm_castps_si128(v), _mm_set1_epi32(0x7FFFFFFF));
  return _mm_min_epu32(least, _mm_sub_epi32(magnitude, _mm_set1_epi32(1)));
}

// Whether `least` (see watch) stayed at `bound` - 1 or above in every lane.
__attribute__((target("fma"))) inline bool stayed_above(__m128i least, int bound) {
  const __m128i floor = _mm_set1_epi32(bound - 1);
  return _mm_testc_si128(_mm_cmpeq_epi32(_mm_max_epu32(least, floor), least), _mm_set1_epi32(-1));
}

// Row r of L x M, each step watched into `least` when kWatch.
template <bool kWatch>
__attribute__((target("fma"))) inline __m128 chain(__m128 lr, const __m128 (&m)[4],
                                                   __m128i& least) {
  __m128 v = _mm_mul_ps(_mm_permute_ps(lr, 0x00), m[0]);
  if (kWatch) least = watch(least, v);
  v = _mm_fmadd_ps(_mm_permute_ps(lr, 0x55), m[1], v);
  if (kWatch) least = watch(least, v);
  v = _mm_fmadd_ps(_mm_permute_ps(lr, 0xAA), m[2], v);
  if (kWatch) least = watch(least, v);
  v = _mm_fmadd_ps(_mm_permute_ps(lr, 0xFF), m[3], v);
  if (kWatch) least = watch(least, v);
  return v;
}

// L x M into out, all three host views of guest matrices; both inputs are
// read whole before the product is written. A flush changes nothing but a
// denormal, and when every element is zero or at least 2^-38 (infinities and
// NaNs included) each step is zero or a multiple of 2^-122, never a denormal:
// the chains then run unflushed. Otherwise they run unflushed while their
// steps are watched, and only a product in which some step gave a denormal is
// formed again, flushing each step.
__attribute__((target("fma"))) void product_by_processor(const uint8_t* left, const uint8_t* right,
                                                         uint8_t* out) {
  const __m128 m[4] = {load_row(right), load_row(right + 16), load_row(right + 32),
                       load_row(right + 48)};
  const __m128 l[4] = {load_row(left), load_row(left + 16), load_row(left + 32),
                       load_row(left + 48)};
  __m128i least = _mm_set1_epi32(-1);
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) least = watch(watch(least, m[k]), l[k]);
  constexpr int kCoarse = 0x2C800000;  // 2^-38
  __m128 p[4];
  if (stayed_above(least, kCoarse)) {
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) p[r] = chain<false>(l[r], m, least);
  } else {
    least = _mm_set1_epi32(-1);
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) p[r] = chain<true>(l[r], m, least);
    if (!stayed_above(least, 0x00800000)) {
      flushed_product_by_processor(left, right, out);
      return;
    }
  }
#pragma GCC unroll 4
  for (int r = 0; r < 4; ++r) store_row(out + 16 * r, p[r]);
}

// The rotation about `axis` by the angle of sine s and cosine c, its rows
// built in the lanes and stored whole, as the product that mostly follows
// reads them.
__attribute__((target("fma"))) void store_rotation(uint8_t* out, int axis, float s, float c) {
  // The rows of the identity, already in guest byte order.
  constexpr int kOne = 0x0000803F;
  const __m128i unit[4] = {_mm_setr_epi32(kOne, 0, 0, 0), _mm_setr_epi32(0, kOne, 0, 0),
                           _mm_setr_epi32(0, 0, kOne, 0), _mm_setr_epi32(0, 0, 0, kOne)};
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane that turns
  __m128 ra, rb;
  if (axis == 0) {
    ra = _mm_setr_ps(0, c, s, 0);
    rb = _mm_setr_ps(0, -s, c, 0);
  } else if (axis == 1) {
    ra = _mm_setr_ps(s, 0, c, 0);
    rb = _mm_setr_ps(c, 0, -s, 0);
  } else {
    ra = _mm_setr_ps(c, s, 0, 0);
    rb = _mm_setr_ps(-s, c, 0, 0);
  }
  for (int k = 0; k < 4; ++k) {
    if (k != a && k != b) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), unit[k]);
  }
  store_row(out + 16 * a, ra);
  store_row(out + 16 * b, rb);
}
#endif

void product(const float (&l)[16], const float (&m)[16], float (&p)[16]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float v = guest::flush_denormal(l[4 * r] * m[c]);
      for (int k = 1; k < 4; ++k)
        v = guest::flush_denormal(guest::fma(l[4 * r + k], m[4 * k + c], v));
      p[4 * r + c] = v;
    }
  }
}

// Rotation about one axis: the two other axes' rows turn by the angle f1.
void rotation(PPCContext& ctx, uint8_t* base, int axis) {
  const float angle = static_cast<float>(ctx.f1);
  const float s = std::sin(angle), c = std::cos(angle);
  const uint32_t out = r32(ctx.r3);
#if defined(__x86_64__) || defined(__i386__)
  if (guest::detail::processor_has_fma && !guest::crosses_high_region(out, kMatrixBytes)) {
    store_rotation(guest::host_ptr(base, out), axis, s, c);
    return;
  }
#endif
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane that turns
  m[4 * a + a] = c;
  m[4 * a + b] = s;
  m[4 * b + a] = -s;
  m[4 * b + b] = c;
  store_matrix(base, out, m);
}

}  // namespace

// Product: r3 = destination, r4 = left L, r5 = right M; writes L x M. Both
// inputs are read completely first, so the destination may be either of
// them. Each element is one multiply-add chain over the row of L, as the
// vector unit computes it. Returns r3.
PPC_FUNC_IMPL(__imp__sub_8278DBE0) {
  const uint32_t out = r32(ctx.r3), left = r32(ctx.r4), right = r32(ctx.r5);
#if defined(__x86_64__) || defined(__i386__)
  if (guest::detail::processor_has_fma && !guest::crosses_high_region(out, kMatrixBytes) &&
      !guest::crosses_high_region(left, kMatrixBytes) &&
      !guest::crosses_high_region(right, kMatrixBytes)) {
    product_by_processor(guest::host_ptr(base, left), guest::host_ptr(base, right),
                         guest::host_ptr(base, out));
    return;
  }
#endif
  float l[16], m[16];
  load_matrix(base, left, l);
  load_matrix(base, right, m);
  float p[16];
  product(l, m, p);
  store_matrix(base, out, p);
}

// Inverse: r3 = destination, r4 = float that receives the determinant (0 =
// none), r5 = source (may equal r3). The adjugate from the 2x2 minors of the
// upper and lower row pairs, divided by the determinant. A singular matrix
// (determinant 0) leaves the destination alone and returns 0; otherwise
// returns r3.
PPC_FUNC_IMPL(__imp__sub_8278DDC0) {
  const uint32_t out = r32(ctx.r3), det_out = r32(ctx.r4), in = r32(ctx.r5);
  float m[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = guest::load_f32(base, in + 16 * r + 4 * c);
  // Minors of rows 0-1 (s) and rows 2-3 (t) over the column pairs
  // 01, 02, 03, 12, 13, 23.
  const int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  float s[6], t[6];
  for (int k = 0; k < 6; ++k) {
    const int a = pairs[k][0], b = pairs[k][1];
    s[k] = m[0][a] * m[1][b] - m[0][b] * m[1][a];
    t[k] = m[2][a] * m[3][b] - m[2][b] * m[3][a];
  }
  const float det =
      s[0] * t[5] - s[1] * t[4] + s[2] * t[3] + s[3] * t[2] - s[4] * t[1] + s[5] * t[0];
  if (det_out != 0) guest::store_f32(base, det_out, det);
  if (det == 0.0f) {
    ctx.r3 = 0;
    return;
  }
  const float adj[16] = {
      m[1][1] * t[5] - m[1][2] * t[4] + m[1][3] * t[3],
      -m[0][1] * t[5] + m[0][2] * t[4] - m[0][3] * t[3],
      m[3][1] * s[5] - m[3][2] * s[4] + m[3][3] * s[3],
      -m[2][1] * s[5] + m[2][2] * s[4] - m[2][3] * s[3],
      -m[1][0] * t[5] + m[1][2] * t[2] - m[1][3] * t[1],
      m[0][0] * t[5] - m[0][2] * t[2] + m[0][3] * t[1],
      -m[3][0] * s[5] + m[3][2] * s[2] - m[3][3] * s[1],
      m[2][0] * s[5] - m[2][2] * s[2] + m[2][3] * s[1],
      m[1][0] * t[4] - m[1][1] * t[2] + m[1][3] * t[0],
      -m[0][0] * t[4] + m[0][1] * t[2] - m[0][3] * t[0],
      m[3][0] * s[4] - m[3][1] * s[2] + m[3][3] * s[0],
      -m[2][0] * s[4] + m[2][1] * s[2] - m[2][3] * s[0],
      -m[1][0] * t[3] + m[1][1] * t[1] - m[1][2] * t[0],
      m[0][0] * t[3] - m[0][1] * t[1] + m[0][2] * t[0],
      -m[3][0] * s[3] + m[3][1] * s[1] - m[3][2] * s[0],
      m[2][0] * s[3] - m[2][1] * s[1] + m[2][2] * s[0],
  };
  const float inv = 1.0f / det;
  float result[16];
  for (int i = 0; i < 16; ++i) result[i] = adj[i] * inv;
  store_matrix(base, out, result);
  ctx.r3 = out;
}

// Translation matrix: r3 = destination, f1, f2, f3 = x, y, z. Rows 0 to 2 of
// the identity and row 3 = (x, y, z, w) with w the float at 0x820021E4 of the
// image. Returns r3.
PPC_FUNC_IMPL(__imp__sub_8278E0F8) {
  const uint32_t out = r32(ctx.r3);
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t c = 0; c < 4; ++c)
      guest::store_f32(base, out + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
  }
  guest::store_f32(base, out + 48, static_cast<float>(ctx.f1));
  guest::store_f32(base, out + 52, static_cast<float>(ctx.f2));
  guest::store_f32(base, out + 56, static_cast<float>(ctx.f3));
  guest::store_u32(base, out + 60, guest::load_u32(base, 0x820021E4));
}

// Rotation about the x axis: r3 = destination, f1 = angle in radians; returns r3.
PPC_FUNC_IMPL(__imp__sub_8278E218) { rotation(ctx, base, 0); }

// Rotation about the y axis: r3 = destination, f1 = angle in radians.
PPC_FUNC_IMPL(__imp__sub_8278E4A0) { rotation(ctx, base, 1); }

// Rotation about the z axis: r3 = destination, f1 = angle in radians.
PPC_FUNC_IMPL(__imp__sub_8278E728) { rotation(ctx, base, 2); }
