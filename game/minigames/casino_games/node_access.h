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
inline __m128 vec(const uint8_t* at) {
  return _mm_castsi128_ps(
      engine::lanes::swap_words(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
}
inline void put_vec(uint8_t* at, __m128 v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), engine::lanes::swap_words(_mm_castps_si128(v)));
}

// One quad vertex {x, y, z, ARGB, u, v} (x and y from lanes 0 and 1 of p)
// at guest address `at`, big-endian.
inline void put_vertex(uint8_t* base, uint32_t at, __m128 p, float z, uint32_t colour, float u,
                       float v) {
  alignas(16) float xyz[4];
  _mm_store_ps(xyz, p);
  if (low(at, 24)) {
    uint8_t* h = base + at;
    put_f32(h + 0, xyz[0]);
    put_f32(h + 4, xyz[1]);
    put_f32(h + 8, z);
    put_u32(h + 12, colour);
    put_f32(h + 16, u);
    put_f32(h + 20, v);
    return;
  }
  guest::store_f32(base, at + 0, xyz[0]);
  guest::store_f32(base, at + 4, xyz[1]);
  guest::store_f32(base, at + 8, z);
  guest::store_u32(base, at + 12, colour);
  guest::store_f32(base, at + 16, u);
  guest::store_f32(base, at + 20, v);
}

}  // namespace velra::game::casino_games::node_access
