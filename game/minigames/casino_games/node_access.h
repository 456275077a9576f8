// Big-endian access to one pool node through its host address, for the
// effects' per-frame loops over full pools: the same values as the guest
// loads and stores, without the per-access address translation. Only for a
// node that lies wholly below the high region (where host = base + guest).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "core/engine/matrix_lanes.h"
#include "guest.h"

namespace velra::game::casino_games::node_access {

inline bool low(uint32_t address, uint32_t size) {
  return uint64_t{address} + size <= guest::kHighRegionStart;
}

inline uint32_t u32(const uint8_t* at) {
  uint32_t raw;
  std::memcpy(&raw, at, 4);
  return __builtin_bswap32(raw);
}
inline void put_u32(uint8_t* at, uint32_t value) {
  const uint32_t raw = __builtin_bswap32(value);
  std::memcpy(at, &raw, 4);
}
inline float f32(const uint8_t* at) {
  const uint32_t bits = u32(at);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
inline void put_f32(uint8_t* at, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  put_u32(at, bits);
}
// The byte order of every 32-bit lane reversed in one shuffle, on processors
// that have it (the per-frame loops choose once per call, see kShuffles).
__attribute__((target("ssse3"))) inline __m128i swap_words_shuffled(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
}
inline bool detect_shuffles() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}
inline const bool kShuffles = detect_shuffles();

// Four big-endian floats as lanes and back; with kShuffle the one-shuffle
// byte swap, to be taken only inside a function built for it.
template <bool kShuffle = false>
inline __m128 vec(const uint8_t* at) {
  const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  if constexpr (kShuffle) return _mm_castsi128_ps(swap_words_shuffled(raw));
  return _mm_castsi128_ps(engine::lanes::swap_words(raw));
}
template <bool kShuffle = false>
inline void put_vec(uint8_t* at, __m128 v) {
  __m128i raw = _mm_castps_si128(v);
  if constexpr (kShuffle)
    raw = swap_words_shuffled(raw);
  else
    raw = engine::lanes::swap_words(raw);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), raw);
}

// The four vertices {x_i, y_i, z_i, ARGB, u_i, v_i} of one quad (96 bytes) at
// guest address `at`, big-endian, vertex i from lane i of x, y and z.
inline void put_quad(uint8_t* base, uint32_t at, __m128 x, __m128 y, __m128 z, uint32_t colour,
                     const float (&u)[4], const float (&v)[4]) {
  __m128 c = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(colour)));
  _MM_TRANSPOSE4_PS(x, y, z, c);
  const __m128 rows[4] = {x, y, z, c};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t vertex = at + 24 * i;
    if (low(vertex, 24)) {
      uint8_t* h = base + vertex;
      put_vec(h, rows[i]);
      put_f32(h + 16, u[i]);
      put_f32(h + 20, v[i]);
      continue;
    }
    alignas(16) float xyzc[4];
    _mm_store_ps(xyzc, rows[i]);
    for (uint32_t k = 0; k < 4; ++k) guest::store_f32(base, vertex + 4 * k, xyzc[k]);
    guest::store_f32(base, vertex + 16, u[i]);
    guest::store_f32(base, vertex + 20, v[i]);
  }
}

}  // namespace velra::game::casino_games::node_access
