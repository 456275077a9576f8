// The block transform kernels whose addresses the decoder stores per picture
// and in an instance's decoding-state block: the per-macroblock transform
// steps, the DC-only transform and the full 8x8 inverse transform of the
// dequantised coefficient blocks into signed 16-bit sample blocks.
#include <array>
#include <bit>
#include <cmath>

#include "sound/pixel_kernels/byte_lanes.h"
#include "sound/video_decoder/decoder_tables.h"
#include "velra_pch.h"

namespace {

using velra::game::video_decoder::DecodingStateBlock;

// Sixteen bytes of a vector register in memory order.
using VectorBytes = std::array<uint8_t, 16>;

// The left-aligned partial transfers: a load takes the bytes from the
// address to the end of its 16-byte block and zeroes the rest; a store writes
// the first bytes of the vector up to the end of the block.
VectorBytes load_left(const uint8_t* base, uint32_t address) {
  VectorBytes v{};
  const uint32_t count = 16 - (address & 15);
  for (uint32_t i = 0; i < count; ++i) v[i] = guest::load_u8(base, address + i);
  return v;
}
void store_left(uint8_t* base, uint32_t address, const VectorBytes& v) {
  const uint32_t count = 16 - (address & 15);
  for (uint32_t i = 0; i < count; ++i) guest::store_u8(base, address + i, v[i]);
}

uint32_t word_of(const VectorBytes& v, int i) {
  return (uint32_t{v[4 * i]} << 24) | (uint32_t{v[4 * i + 1]} << 16) |
         (uint32_t{v[4 * i + 2]} << 8) | v[4 * i + 3];
}
void set_word(VectorBytes& v, int i, uint32_t w) {
  for (int k = 0; k < 4; ++k) v[4 * i + k] = static_cast<uint8_t>(w >> (24 - 8 * k));
}

using Floats4 = std::array<float, 4>;
Floats4 floats_of(const VectorBytes& v) {
  Floats4 f;
  for (int i = 0; i < 4; ++i) f[i] = guest::flush_denormal(std::bit_cast<float>(word_of(v, i)));
  return f;
}

// Byte i of the result is byte (k[i] mod 16) of a, or of b when bit 4 is set.
VectorBytes permute(const VectorBytes& a, const VectorBytes& b, const VectorBytes& k) {
  VectorBytes r;
  for (int i = 0; i < 16; ++i) r[i] = (k[i] & 0x10) ? b[k[i] & 15] : a[k[i] & 15];
  return r;
}
VectorBytes merge_words(const VectorBytes& a, const VectorBytes& b, int first) {
  VectorBytes r;
  set_word(r, 0, word_of(a, first));
  set_word(r, 1, word_of(b, first));
  set_word(r, 2, word_of(a, first + 1));
  set_word(r, 3, word_of(b, first + 1));
  return r;
}

// Single-precision vector arithmetic: each product and sum rounded, denormal
// results taken as zero, the four products summed left to right.
float dot4(const float* x, const Floats4* rows, int m) {
  auto mul = [](float a, float b) { return guest::flush_denormal(a * b); };
  float s = guest::flush_denormal(mul(x[0], rows[0][m]) + mul(x[1], rows[1][m]));
  s = guest::flush_denormal(s + mul(x[2], rows[2][m]));
  return guest::flush_denormal(s + mul(x[3], rows[3][m]));
}

// Round to nearest, halves to even, then to a signed word with the vector
// unit's saturation (NaN gives 0).
uint32_t round_to_word(float value) {
  if (std::isnan(value)) return 0;
  const float r = std::nearbyint(value);
  if (r >= 2147483648.0f) return 0x7FFFFFFFu;
  if (r < -2147483648.0f) return 0x80000000u;
  return static_cast<uint32_t>(static_cast<int32_t>(r));
}
VectorBytes to_words(const float (&v)[4]) {
  VectorBytes r;
  for (int i = 0; i < 4; ++i) set_word(r, i, round_to_word(v[i]));
  return r;
}

struct TransformConstants {
  Floats4 even[4], odd[4];
  VectorBytes narrow, merge_high, merge_low;
};

// One block: rows of the even/odd butterfly across, then down, then the
// narrowing permutes that transpose the result into row-major samples.
void transform_block(uint8_t* base, const TransformConstants& k, uint32_t coef, uint32_t dest) {
  float x[64];
  for (int i = 0; i < 16; ++i) {
    const Floats4 row = floats_of(load_left(base, coef + 16 * i));
    for (int j = 0; j < 4; ++j) x[4 * i + j] = row[j];
  }
  // First pass: y[q] holds S[q][l] in columns l = 0..3 and D[q][l] in 4..7.
  float y[8][8];
  for (int q = 0; q < 8; ++q) {
    for (int l = 0; l < 4; ++l) {
      const float e = dot4(&x[4 * q], k.even, l);
      const float o = dot4(&x[32 + 4 * q], k.odd, l);
      y[q][l] = guest::flush_denormal(e + o);
      y[q][4 + l] = guest::flush_denormal(e - o);
    }
  }
  // Second pass per column: plus[c] and minus[c] are the sum and difference
  // vectors (SP_l, SM_l for c = l; DP_l, DM_l for c = 4 + l).
  VectorBytes plus[8], minus[8];
  for (int c = 0; c < 8; ++c) {
    const float col[8] = {y[0][c], y[1][c], y[2][c], y[3][c], y[4][c], y[5][c], y[6][c], y[7][c]};
    float p[4], m[4];
    for (int r = 0; r < 4; ++r) {
      const float e2 = dot4(&col[0], k.even, r);
      const float o2 = dot4(&col[4], k.odd, r);
      p[r] = guest::flush_denormal(o2 + e2);
      m[r] = guest::flush_denormal(e2 - o2);
    }
    plus[c] = to_words(p);
    minus[c] = to_words(m);
  }
  const VectorBytes* sp = plus;
  const VectorBytes* dp = plus + 4;
  const VectorBytes* sm = minus;
  const VectorBytes* dm = minus + 4;
  VectorBytes w[8];
  w[0] = permute(sp[3], dp[0], k.narrow);
  w[1] = permute(sp[1], dp[2], k.narrow);
  w[2] = permute(sp[2], dp[1], k.narrow);
  w[3] = permute(sp[0], dp[3], k.narrow);
  w[4] = permute(sm[3], dm[0], k.narrow);
  w[5] = permute(sm[1], dm[2], k.narrow);
  w[6] = permute(sm[2], dm[1], k.narrow);
  w[7] = permute(sm[0], dm[3], k.narrow);
  VectorBytes u[8];
  u[0] = permute(w[3], w[2], k.merge_high);
  u[1] = permute(w[1], w[0], k.merge_high);
  u[2] = permute(w[3], w[2], k.merge_low);
  u[3] = permute(w[1], w[0], k.merge_low);
  u[4] = permute(w[7], w[6], k.merge_low);
  u[5] = permute(w[5], w[4], k.merge_low);
  u[6] = permute(w[7], w[6], k.merge_high);
  u[7] = permute(w[5], w[4], k.merge_high);
  VectorBytes rows[8];
  rows[0] = merge_words(u[0], u[1], 0);
  rows[2] = merge_words(u[0], u[1], 2);
  rows[4] = merge_words(u[2], u[3], 0);
  rows[6] = merge_words(u[2], u[3], 2);
  rows[3] = merge_words(u[4], u[5], 0);
  rows[1] = merge_words(u[4], u[5], 2);
  rows[7] = merge_words(u[6], u[7], 0);
  rows[5] = merge_words(u[6], u[7], 2);
  for (uint32_t r = 0; r < 8; ++r) store_left(base, dest + 16 * r, rows[r]);
}

// The same transform four lanes at a time, for the controls the image holds
// (which make the permute network a plain transpose into rows) and aligned
// blocks. Each lane does the scalar form's operations in the same order:
// every product and sum rounded and flushed, inputs flushed.
namespace fast {

namespace lanes = velra::game::pixel_kernels::lanes;

// A lane whose exponent bits are all zero becomes +0. The scalar form keeps
// the zero's sign; here it cannot matter: a sum, difference or product that
// takes a zero differs by that zero's sign only in the sign of a zero result,
// and every result ends as a rounded word, where both zeros give 0.
[[gnu::always_inline]] inline __m128 flush(__m128 v) {
  const __m128i bits = _mm_castps_si128(v);
  const __m128i exponent = _mm_and_si128(bits, _mm_set1_epi32(0x7F800000));
  return _mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(exponent, _mm_setzero_si128()), bits));
}
[[gnu::always_inline]] inline __m128 mul(__m128 a, __m128 b) { return flush(_mm_mul_ps(a, b)); }
[[gnu::always_inline]] inline __m128 add(__m128 a, __m128 b) { return flush(_mm_add_ps(a, b)); }
[[gnu::always_inline]] inline __m128 sub(__m128 a, __m128 b) { return flush(_mm_sub_ps(a, b)); }
template <int kLane>
[[gnu::always_inline]] inline __m128 splat(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
}

[[gnu::always_inline]] inline __m128 load_floats(const uint8_t* base, uint32_t address) {
  return flush(_mm_castsi128_ps(lanes::swap_words(lanes::load_bytes(base, address))));
}

struct Basis {
  __m128 even[4], odd[4];              // rows, for the first pass
  __m128 even_at[4][4], odd_at[4][4];  // [m][j]: element m of row j in every lane
  bool finite;                         // no infinity or NaN among the 32 entries
};

// Whether every lane of v is +0 (the only zero the flush above leaves).
[[gnu::always_inline]] inline bool all_zero(__m128 v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(v), _mm_setzero_si128())) == 0xFFFF;
}

// Fills k in place (the caller's basis is large; no copy of it per call).
void load_basis(Basis& k, const uint8_t* base, uint32_t even, uint32_t odd) {
  for (uint32_t j = 0; j < 4; ++j) {
    k.even[j] = load_floats(base, even + 16 * j);
    k.odd[j] = load_floats(base, odd + 16 * j);
  }
  const __m128i exponent = _mm_set1_epi32(0x7F800000);
  __m128i special = _mm_setzero_si128();
  for (int j = 0; j < 4; ++j) {
    for (const __m128 row : {k.even[j], k.odd[j]}) {
      const __m128i e = _mm_and_si128(_mm_castps_si128(row), exponent);
      special = _mm_or_si128(special, _mm_cmpeq_epi32(e, exponent));
    }
  }
  k.finite = _mm_movemask_epi8(special) == 0;
  for (int j = 0; j < 4; ++j) {
    k.even_at[0][j] = splat<0>(k.even[j]), k.odd_at[0][j] = splat<0>(k.odd[j]);
    k.even_at[1][j] = splat<1>(k.even[j]), k.odd_at[1][j] = splat<1>(k.odd[j]);
    k.even_at[2][j] = splat<2>(k.even[j]), k.odd_at[2][j] = splat<2>(k.odd[j]);
    k.even_at[3][j] = splat<3>(k.even[j]), k.odd_at[3][j] = splat<3>(k.odd[j]);
  }
}

// ((x0 r0 + x1 r1) + x2 r2) + x3 r3 with the four x of one coefficient row.
[[gnu::always_inline]] inline __m128 dot_rows(__m128 x, const __m128 (&r)[4]) {
  __m128 s = add(mul(splat<0>(x), r[0]), mul(splat<1>(x), r[1]));
  s = add(s, mul(splat<2>(x), r[2]));
  return add(s, mul(splat<3>(x), r[3]));
}
// The same down four first-pass vectors with the scalars of column m.
[[gnu::always_inline]] inline __m128 dot_columns(const __m128* y, const __m128 (&r)[4]) {
  __m128 s = add(mul(y[0], r[0]), mul(y[1], r[1]));
  s = add(s, mul(y[2], r[2]));
  return add(s, mul(y[3], r[3]));
}

// Round halves to even and saturate to a word (NaN 0), as round_to_word.
[[gnu::always_inline]] inline __m128i to_words(__m128 v) {
  return lanes::saturate_words(v, _mm_cvtps_epi32(v));
}

// A sample row: the low 16 bits of the words of positions 0, 2, 4, 6 (lanes
// of `even_x`) and 7, 5, 3, 1 (lanes of `odd_x`), interleaved.
[[gnu::always_inline]] inline void store_row(uint8_t* base, uint32_t address, __m128i even_x,
                                             __m128i odd_x) {
  const __m128i reversed = _mm_shuffle_epi32(odd_x, _MM_SHUFFLE(0, 1, 2, 3));
  const auto low16 = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
  const __m128i first = low16(_mm_unpacklo_epi32(even_x, reversed));
  const __m128i second = low16(_mm_unpackhi_epi32(even_x, reversed));
  lanes::store_first(base, address, lanes::swap_halfwords(_mm_packs_epi32(first, second)), 16);
}

void transform_block(uint8_t* base, const Basis& k, uint32_t coef, uint32_t dest) {
  __m128 x[16];
  for (uint32_t i = 0; i < 16; ++i) x[i] = load_floats(base, coef + 16 * i);
  // First pass: lanes l of s[q] and d[q] are S[q][l] and D[q][l]. Under a
  // finite basis a product of a zero is a zero that the flush makes +0, and
  // sums of +0 are +0: so two zero rows give s[q] = d[q] = +0 without the
  // arithmetic, and so do four of them in the second pass below.
  __m128 s[8], d[8];
  bool upper_zero = k.finite;  // s[4..7] and d[4..7] are all +0
  for (int q = 0; q < 8; ++q) {
    if (k.finite && all_zero(_mm_or_ps(x[q], x[8 + q]))) {
      s[q] = d[q] = _mm_setzero_ps();
      continue;
    }
    const __m128 e = dot_rows(x[q], k.even), o = dot_rows(x[8 + q], k.odd);
    s[q] = add(e, o);
    d[q] = sub(e, o);
    if (q >= 4) upper_zero = false;
  }
  // Second pass, four columns at once: lane l holds element m of SP_l, SM_l
  // (columns of s) or DP_l, DM_l (columns of d); element m is row 2m of a
  // sum and row 7 - 2m of a difference.
  for (int m = 0; m < 4; ++m) {
    const __m128 se = dot_columns(s, k.even_at[m]), de = dot_columns(d, k.even_at[m]);
    __m128 so = _mm_setzero_ps(), dd = _mm_setzero_ps();
    if (!upper_zero) {
      so = dot_columns(s + 4, k.odd_at[m]);
      dd = dot_columns(d + 4, k.odd_at[m]);
    }
    store_row(base, dest + 16 * (2 * m), to_words(add(so, se)), to_words(add(dd, de)));
    store_row(base, dest + 16 * (7 - 2 * m), to_words(sub(se, so)), to_words(sub(de, dd)));
  }
}

// The constants of the general form that the four-lane form was given.
TransformConstants general_of(const Basis& k) {
  TransformConstants g;
  for (int j = 0; j < 4; ++j) {
    _mm_storeu_ps(g.even[j].data(), k.even[j]);
    _mm_storeu_ps(g.odd[j].data(), k.odd[j]);
  }
  g.narrow = {2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31};
  g.merge_high = {0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23};
  g.merge_low = {8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31};
  return g;
}

// Whether the three permute controls are the ones the image holds.
bool standard_controls(const uint8_t* base) {
  using namespace velra::game::video_decoder;
  return lanes::bytes_equal(
             base, kTransformNarrow,
             _mm_setr_epi8(2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31)) &&
         lanes::bytes_equal(
             base, kTransformMergeHigh,
             _mm_setr_epi8(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23)) &&
         lanes::bytes_equal(
             base, kTransformMergeLow,
             _mm_setr_epi8(8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31));
}

}  // namespace fast

void transform_step(PPCContext& ctx, uint8_t* base, bool coded_only) {
  using T = DecodingStateBlock;
  const uint32_t state = guest::r32(ctx.r3);
  const uint32_t first_bit = guest::load_u32(base, state + T::kLowest);
  const uint32_t stride = guest::load_u32(base, state + T::kWord36);
  uint32_t coef = guest::load_u32(base, state + T::kCoefBlocks);
  uint32_t dest = guest::load_u32(base, state + T::kDestTable);
  uint32_t bit = first_bit;                                    // block k's bit
  uint32_t keep = guest::load_u32(base, state + T::kHighest);  // every bit but block k's
  uint32_t handled = coded_only ? guest::load_u32(base, state + T::kIdctMask) : ~0u;
  uint32_t mask = 0;
  for (uint32_t k = 0; k < 6; ++k) {
    if (handled & 0x80000000u) {
      if (guest::load_u8(base, state + T::kFlags + k) != 0) {
        mask |= bit;
      } else {
        ctx.r3 = coef;
        ctx.r4 = guest::load_u32(base, dest);
        guest::call_indirect(ctx, base, guest::load_u32(base, state + T::kDcOnly));
        if (coded_only) {
          const uint32_t left = guest::load_u32(base, state + T::kIdctMask) & keep;
          guest::store_u32(base, state + T::kIdctMask, left);
        }
      }
    }
    coef += stride;
    dest += 4;
    bit >>= 1;
    keep = (keep >> 1) | first_bit;
    handled <<= 1;
  }
  if (coded_only) {
    mask = guest::load_u32(base, state + T::kIdctMask);
  } else if (mask != 0) {
    guest::store_u32(base, state + T::kIdctMask, mask);
  }
  if (mask == 0) return;
  guest::store_u32(base, state + T::kIdctDestTable, guest::load_u32(base, state + T::kDestTable));
  ctx.r3 = state;
  guest::call_indirect(ctx, base, guest::load_u32(base, state + T::kTransform));
}

}  // namespace

// Transforms six blocks (all of them, or those set in idct_block_mask) of the
// transform state at r3: a handled block whose flag byte is 0 goes to
// dc_only_fn on its own (r3 = its coefficient block, r4 = its output
// address); the others are left in idct_block_mask for one call of idct_fn
// with the output table copied into idct_dest_table. The steps of all six
// blocks build the mask from 0 and store it only when some block is left; the
// coded-blocks step takes the DC-only blocks out of the mask in place.
PPC_FUNC_IMPL(__imp__sub_82A753B0) { transform_step(ctx, base, false); }
PPC_FUNC_IMPL(__imp__sub_82A75450) { transform_step(ctx, base, true); }
// Transform of a block with only its DC coefficient (r3): the coefficient is
// truncated to an integer (saturating; NaN gives the lowest value), its low
// 16 bits divided by 8 rounding halves away from zero, and the result fills
// the 64 samples of the block at r4.
PPC_FUNC_IMPL(__imp__sub_82A75508) {
  const int32_t whole = guest::to_s32(guest::load_f32(base, guest::r32(ctx.r3)));
  const int32_t d = static_cast<int16_t>(static_cast<uint16_t>(whole));
  const int32_t v = d >= 0 ? (d + 4) >> 3 : -((4 - d) >> 3);
  const uint32_t dest = guest::r32(ctx.r4);
  for (uint32_t i = 0; i < 64; ++i) guest::store_u16(base, dest + 2 * i, static_cast<uint16_t>(v));
}
// Full inverse transform of the blocks that the transform state at r3
// selects: block b (bit 31 - b of its mask) goes from coefficient block b to
// the sample block at word b of its output table. The basis tables and the
// permute controls are loaded once per call.
PPC_FUNC_IMPL(__imp__sub_82A755A0) {
  using namespace velra::game::video_decoder;
  const uint32_t state = guest::r32(ctx.r3);
  const uint32_t even = guest::load_u32(base, state + DecodingStateBlock::kEvenBasis);
  const uint32_t odd = guest::load_u32(base, state + DecodingStateBlock::kOddBasis);
  uint32_t mask = guest::load_u32(base, state + DecodingStateBlock::kIdctMask);
  const uint32_t coefs = guest::load_u32(base, state + DecodingStateBlock::kCoefBlocks);
  const uint32_t dests = guest::load_u32(base, state + DecodingStateBlock::kIdctDestTable);
  // Aligned tables and blocks under the image's controls take the four-lane
  // form; anything else the general one.
  const bool four_lanes = ((even | odd | coefs) & 15) == 0 && fast::standard_controls(base);
  TransformConstants k;
  fast::Basis basis;
  if (four_lanes) {
    fast::load_basis(basis, base, even, odd);
  } else {
    for (uint32_t j = 0; j < 4; ++j) {
      k.even[j] = floats_of(load_left(base, even + 16 * j));
      k.odd[j] = floats_of(load_left(base, odd + 16 * j));
    }
    k.narrow = load_left(base, kTransformNarrow);
    k.merge_high = load_left(base, kTransformMergeHigh);
    k.merge_low = load_left(base, kTransformMergeLow);
  }
  for (uint32_t b = 0; b < 6; ++b, mask <<= 1) {
    if ((mask & 0x80000000u) == 0) continue;
    const uint32_t dest = guest::load_u32(base, dests + 4 * b);
    if (four_lanes && (dest & 15) == 0) {
      fast::transform_block(base, basis, coefs + 256 * b, dest);
    } else {
      if (four_lanes) k = fast::general_of(basis);  // an unaligned output block
      transform_block(base, k, coefs + 256 * b, dest);
    }
  }
}
