// Vector transforms of the platform's D3DX library: three floats through a
// 64-byte matrix of big-endian floats, row-major, for row vectors.
#include <emmintrin.h>

#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::r32;

// Row i of the matrix at m as four host floats: one 16-byte load with its
// words byte-swapped, or word by word where the row crosses into the high
// region.
__m128 matrix_row(const uint8_t* base, uint32_t m, uint32_t i) {
  const uint32_t row = m + 16 * i;
  if (guest::crosses_high_region(row, 16)) {
    return _mm_setr_ps(guest::load_f32(base, row), guest::load_f32(base, row + 4),
                       guest::load_f32(base, row + 8), guest::load_f32(base, row + 12));
  }
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, row)));
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
  return _mm_castsi128_ps(_mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)));
}

// r3 = destination (3 floats), r4 = source, r5 = matrix: x·row0 + y·row1 +
// z·row2, plus row3 for a point; each product and sum rounded on its own,
// the three columns side by side.
void transform(PPCContext& ctx, uint8_t* base, bool point) {
  const uint32_t dest = r32(ctx.r3), src = r32(ctx.r4), m = r32(ctx.r5);
  const float x = guest::load_f32(base, src), y = guest::load_f32(base, src + 4),
              z = guest::load_f32(base, src + 8);
  __m128 v = _mm_mul_ps(_mm_set1_ps(x), matrix_row(base, m, 0));
  v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(y), matrix_row(base, m, 1)));
  v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(z), matrix_row(base, m, 2)));
  if (point) v = _mm_add_ps(v, matrix_row(base, m, 3));
  alignas(16) float out[4];
  _mm_store_ps(out, v);
  for (uint32_t j = 0; j < 3; ++j) guest::store_f32(base, dest + 4 * j, out[j]);
}

}  // namespace

// Direction transform: r3 = destination (3 floats), r4 = source, r5 = matrix:
// x·row0 + y·row1 + z·row2.
PPC_FUNC_IMPL(__imp__sub_8278D880) { transform(ctx, base, false); }

// Point transform without division: x·row0 + y·row1 + z·row2 + row3.
PPC_FUNC_IMPL(__imp__sub_8278D910) { transform(ctx, base, true); }

// Four-component transform: r3 = destination (4 floats), r4 = source, r5 =
// matrix: x·row0 + y·row1 + z·row2 + w·row3, the four columns side by side.
// The source is read whole before anything is written, so r3 may equal r4.
PPC_FUNC_IMPL(__imp__sub_8278DB18) {
  const uint32_t dest = r32(ctx.r3), src = r32(ctx.r4), m = r32(ctx.r5);
  float in[4];
  for (uint32_t j = 0; j < 4; ++j) in[j] = guest::load_f32(base, src + 4 * j);
  __m128 v = _mm_mul_ps(_mm_set1_ps(in[0]), matrix_row(base, m, 0));
  for (uint32_t i = 1; i < 4; ++i)
    v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(in[i]), matrix_row(base, m, i)));
  alignas(16) float out[4];
  _mm_store_ps(out, v);
  for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, dest + 4 * j, out[j]);
}
