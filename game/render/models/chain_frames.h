// Points and directions of the chain routines through a 4x4 matrix of a
// model slot, formed lane by lane in single precision with each product and
// each sum rounded on its own, and the slot's matrix pick by index.
#pragma once

#include <cstdint>

#include "render/model_slots/model_slot_math.h"

namespace velra::game::model_slots {

// x*row0 + y*row1 + z*row2 (no translation), all four lanes.
inline Vec4 direction_through_rows(const engine::Mat4& m, const Vec4& v) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    float e = flush(v[2] * m.m[2][l]);
    e = flush(e + flush(v[1] * m.m[1][l]));
    out[l] = flush(e + flush(v[0] * m.m[0][l]));
  }
  return out;
}

// ((z*row2 + row3) + y*row1) + x*row0, all four lanes.
inline Vec4 point_through_rows(const engine::Mat4& m, const Vec4& v) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    float e = flush(flush(v[2] * m.m[2][l]) + m.m[3][l]);
    e = flush(e + flush(v[1] * m.m[1][l]));
    out[l] = flush(e + flush(v[0] * m.m[0][l]));
  }
  return out;
}

}  // namespace velra::game::model_slots
