// Runs and rows of big-endian floats moved between guest memory and host
// values in one pass: a run of floats that lies on one side of the high
// region's shift is reached through one host address, and on processors with
// the fused multiply-add a row of four floats moves to or from a vector
// register with one byte shuffle. Floats move by bit pattern, as guest loads
// and stores move them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "guest.h"

namespace velra::game::matrix_rows {

// n floats from or to guest memory.
inline void load_floats(const uint8_t* base, uint32_t address, float* out, uint32_t n) {
  if (guest::crosses_high_region(address, 4 * n)) {
    for (uint32_t i = 0; i < n; ++i) out[i] = guest::load_f32(base, address + 4 * i);
    return;
  }
  const uint8_t* p = guest::host_ptr(base, address);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t word;
    std::memcpy(&word, p + 4 * i, 4);
    out[i] = std::bit_cast<float>(__builtin_bswap32(word));
  }
}

inline void store_floats(uint8_t* base, uint32_t address, const float* in, uint32_t n) {
  if (guest::crosses_high_region(address, 4 * n)) {
    for (uint32_t i = 0; i < n; ++i) guest::store_f32(base, address + 4 * i, in[i]);
    return;
  }
  uint8_t* p = guest::host_ptr(base, address);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t word = __builtin_bswap32(std::bit_cast<uint32_t>(in[i]));
    std::memcpy(p + 4 * i, &word, 4);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Guest row at host address p: lane j holds element j.
__attribute__((target("fma"))) inline __m128 load_row(const uint8_t* p) {
  const __m128i swap = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  return _mm_castsi128_ps(
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), swap));
}

__attribute__((target("fma"))) inline void store_row(uint8_t* p, __m128 v) {
  const __m128i swap = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(_mm_castps_si128(v), swap));
}
#endif

}  // namespace velra::game::matrix_rows
