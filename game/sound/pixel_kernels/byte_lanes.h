// Sixteen guest bytes on a host SSE2 register, for the pixel kernels' row
// loops: lane i holds the byte at address + i (memory order), so a big-endian
// halfword or word is byte-swapped in its lanes before arithmetic. The loads
// and stores take any address; a run of bytes inside one 4 KiB page is one
// host access (the high region's shift and the 2^32 wrap fall on page
// boundaries), a run across a page boundary goes byte by byte.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::pixel_kernels::lanes {

// True when the `bytes` bytes from address lie in one page.
inline bool within_page(uint32_t address, uint32_t bytes) {
  return (address & 0xFFFu) <= 0x1000u - bytes;
}

// The 16 bytes from address.
inline __m128i load_bytes(const uint8_t* base, uint32_t address) {
  if (within_page(address, 16)) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, address)));
  }
  alignas(16) uint8_t bytes[16];
  for (uint32_t i = 0; i < 16; ++i) bytes[i] = guest::load_u8(base, address + i);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

// The first `count` lanes of v (1..16) to the bytes from address.
inline void store_first(uint8_t* base, uint32_t address, __m128i v, uint32_t count) {
  if (count == 16 && within_page(address, 16)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(guest::host_ptr(base, address)), v);
    return;
  }
  if (count == 8 && within_page(address, 8)) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(guest::host_ptr(base, address)), v);
    return;
  }
  alignas(16) uint8_t bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), v);
  for (uint32_t i = 0; i < count; ++i) guest::store_u8(base, address + i, bytes[i]);
}

// Whether the 16 bytes at address are `expected`.
inline bool bytes_equal(const uint8_t* base, uint32_t address, __m128i expected) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(load_bytes(base, address), expected)) == 0xFFFF;
}

// Big-endian halfwords or words to host values and back (the same swap).
inline __m128i swap_halfwords(__m128i v) {
  return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}
inline __m128i swap_words(__m128i v) {
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
  return swap_halfwords(v);
}

// Single-precision lanes: a lane whose exponent bits are all zero (a denormal
// or a zero) becomes the zero of its sign, as the guest's vector unit gives.
inline __m128 flush(__m128 v) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 normal = _mm_cmpnlt_ps(_mm_andnot_ps(sign, v), _mm_set1_ps(0x1p-126f));
  return _mm_and_ps(v, _mm_or_ps(normal, sign));
}

// Float lanes converted to words (`converted`: cvtps or cvttps, which give
// 0x80000000 for NaN and out of range) with the guest's saturation: 2^31
// and up to 0x7FFFFFFF, NaN to 0.
inline __m128i saturate_words(__m128 v, __m128i converted) {
  const __m128i high = _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(2147483648.0f)));
  const __m128i number = _mm_castps_si128(_mm_cmpord_ps(v, v));
  return _mm_and_si128(_mm_xor_si128(converted, high), number);
}

}  // namespace velra::game::pixel_kernels::lanes
