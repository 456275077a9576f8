// The per-channel blend of two packed colours, shared by the blend routine
// and the effects that colour their quads with it in their inner loops.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "fused_inline.h"
#include "guest.h"

namespace velra::game::casino_games {

// Each 8-bit channel a + (b - a) * t in one fused step, truncated with the
// guest's saturation (NaN and below the range the least integer, above it the
// greatest), its low 8 bits kept (t is not clamped, so a t outside 0..1 wraps
// the channel). The four channels go side by side in vector lanes.
inline uint32_t blend_colours(uint32_t from, uint32_t to, float t) {
  const __m128i zero = _mm_setzero_si128();
  const auto channels = [&](uint32_t colour) {
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(colour));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
  };
  const __m128 a = channels(from), b = channels(to);
  const __m128 c = guest::fma_inline(_mm_sub_ps(b, a), _mm_set1_ps(t), a);
  const __m128i over = _mm_castps_si128(_mm_cmpge_ps(c, _mm_set1_ps(2147483648.0f)));
  __m128i whole = _mm_cvttps_epi32(c);  // NaN and out of range: the least integer
  whole =
      _mm_or_si128(_mm_andnot_si128(over, whole), _mm_and_si128(over, _mm_set1_epi32(0x7FFFFFFF)));
  whole = _mm_and_si128(whole, _mm_set1_epi32(0xFF));
  return static_cast<uint32_t>(
      _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(whole, zero), zero)));
}

}  // namespace velra::game::casino_games
