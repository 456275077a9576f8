// Matrix loads and products of the node hierarchy classes' inner loops, in
// forms the compiler keeps in registers: the same values as engine::load_mat4
// and engine::multiply, bit for bit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::location_scenes {

// The 4x4 matrix of big-endian floats at `address`, as engine::load_mat4
// reads it.
inline engine::Mat4 load_matrix(const uint8_t* base, uint32_t address) {
  if (guest::crosses_high_region(address, 64)) return engine::load_mat4(base, address);
  uint32_t words[16];
  std::memcpy(words, guest::host_ptr(base, address), sizeof words);
  engine::Mat4 m;
  for (int k = 0; k < 16; ++k) m.m[k / 4][k % 4] = std::bit_cast<float>(guest::byteswap(words[k]));
  return m;
}

// A x B as engine::multiply forms it: element (i, j) is
// ((a_i0 b_0j + a_i1 b_1j) + a_i2 b_2j) + a_i3 b_3j, each product and sum
// rounded on its own, the result's denormals flushed to a zero of their sign.
// The four columns of a row are formed side by side.
inline engine::Mat4 multiply_matrices(const engine::Mat4& a, const engine::Mat4& b) {
  engine::Mat4 out;
  for (int i = 0; i < 4; ++i) {
    float s[4];
    for (int j = 0; j < 4; ++j) s[j] = a.m[i][0] * b.m[0][j];
    for (int k = 1; k < 4; ++k)
      for (int j = 0; j < 4; ++j) s[j] = s[j] + a.m[i][k] * b.m[k][j];
    for (int j = 0; j < 4; ++j) {
      const uint32_t bits = std::bit_cast<uint32_t>(s[j]);
      out.m[i][j] = (bits & 0x7F800000u) == 0 ? std::bit_cast<float>(bits & 0x80000000u) : s[j];
    }
  }
  return out;
}

}  // namespace velra::game::location_scenes
