// Small pieces the frame and vertex kernels of the deformation jobs share: the
// mean factor of a group and a frame built from its rows.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace velra::game::soft_body_kernels {

// K1 / n as the kernels form a mean factor: n to double through single, the
// quotient in double, taken to single.
inline float mean_factor(float k1, uint32_t n) {
  return static_cast<float>(static_cast<double>(k1) / static_cast<double>(static_cast<float>(n)));
}

// A frame of four rows with the w lanes of rows 0 to 2 set to k0 and that of
// row 3 (the origin) to k1.
inline engine::Mat4 frame_from_rows(const engine::Vec4 (&rows)[4], float k0, float k1) {
  engine::Mat4 m;
  for (int r = 0; r < 4; ++r) {
    for (int l = 0; l < 3; ++l) m.m[r][l] = rows[r][l];
    m.m[r][3] = r == 3 ? k1 : k0;
  }
  return m;
}

}  // namespace velra::game::soft_body_kernels
