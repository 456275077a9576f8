// The body matrix and the length limit of craft_body.cpp as inline code, for
// the physics passes that run them for every craft several times a substep:
// the very operations of the two routines in the same order (single
// precision, no flushing), so the same bits as a call of either routine.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "core/engine/matrix_lanes.h"
#include "guest.h"

namespace velra::game::watercraft::body_math {

// 16 bytes from src to dest as they stand, as guest::copy_guest moves them.
inline void copy16(uint8_t* base, uint32_t dest, uint32_t src) {
  if (guest::crosses_high_region(dest, 16) || guest::crosses_high_region(src, 16)) {
    guest::copy_guest(base, dest, src, 16);
    return;
  }
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, src)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(guest::host_ptr(base, dest)), v);
}

// The body matrix of the rigid body at `body` (+32 position, +64 quaternion)
// into the 64 bytes at `out`: rows 0 to 2 first, then row 3 copied from the
// position, bit for bit.
inline void write_body_matrix(uint8_t* base, uint32_t out, uint32_t body) {
  namespace el = ::velra::game::engine::lanes;
  const __m128 q = el::load_vec(base, body + 64);
  const float x = _mm_cvtss_f32(q);
  const float y = _mm_cvtss_f32(_mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 1, 1, 1)));
  const float z = _mm_cvtss_f32(_mm_movehl_ps(q, q));
  const float w = _mm_cvtss_f32(_mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3)));
  const float x2 = x + x, y2 = y + y, z2 = z + z;
  const __m128 r0 = _mm_setr_ps((1.0f - y2 * y) - z2 * z, x * y2 + w * z2, x * z2 - w * y2, 0.0f);
  const __m128 r1 = _mm_setr_ps(x * y2 - w * z2, (1.0f - x2 * x) - z2 * z, y * z2 + w * x2, 0.0f);
  const __m128 r2 = _mm_setr_ps(x * z2 + w * y2, y * z2 - w * x2, (1.0f - x2 * x) - y2 * y, 0.0f);
  if (guest::crosses_high_region(out, 64) || guest::crosses_high_region(body + 32, 16)) {
    el::store_vec(base, out, r0);
    el::store_vec(base, out + 16, r1);
    el::store_vec(base, out + 32, r2);
    copy16(base, out + 48, body + 32);
    return;
  }
  uint8_t* const to = guest::host_ptr(base, out);
  const auto put = [&](int row, __m128 v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * row),
                     el::swap_words(_mm_castps_si128(v)));
  };
  put(0, r0);
  put(1, r1);
  put(2, r2);
  const __m128i position =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, body + 32)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), position);
}

// The length limit on v (element i in host lane i, as the routine finds it in
// its vector register): when x*x + y*y + z*z exceeds limit*limit, x, y and z
// are scaled by one / sqrt of that sum and true is returned; otherwise v
// stays as it is. Lane w is never touched.
inline bool limit_length(__m128& v, float limit, float one) {
  alignas(16) float e[4];
  _mm_store_ps(e, v);
  const float squared = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  if (!(squared > limit * limit)) return false;
  const float s = one / std::sqrt(squared);
  const __m128 scaled = _mm_mul_ps(v, _mm_set1_ps(s));
  const __m128 keep_w = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
  v = _mm_or_ps(_mm_andnot_ps(keep_w, scaled), _mm_and_ps(keep_w, v));
  return true;
}

}  // namespace velra::game::watercraft::body_math
