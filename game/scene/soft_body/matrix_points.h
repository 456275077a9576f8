// A point through the rows of a matrix for the soft-body stages' inner
// loops: engine::transform_point of the four rows (((z r2 + r3) + y r1) +
// x r0, each step fused, flushed at the end), four lanes at a time, with the
// matrix read as one block instead of float by float.
#pragma once

#include <cstdint>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"

namespace velra::game::soft_body {

inline engine::Vec4 point_through(const engine::Mat4& m, const engine::Vec4& p) {
  engine::Vec4 out;
  _mm_storeu_ps(out.data(), engine::lanes::transform_point(m, p[0], p[1], p[2]));
  return out;
}

// The same through the matrix at a guest address.
inline engine::Vec4 point_through(const uint8_t* base, uint32_t matrix, const engine::Vec4& p) {
  return point_through(engine::lanes::load_mat4(base, matrix), p);
}

}  // namespace velra::game::soft_body
