// The craft orientation quaternion of three Euler angles, as the placement and
// the orientation target build it: qy * qx * qz of the half angles.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace velra::game::watercraft {

// `half` holds the half angles (x, y, z; w goes through the sine unused);
// their sines and cosines go through the 16-byte guest locals `sines` and
// `cosines`.
inline engine::Vec4 half_angle_quaternion(PPCContext& ctx, uint8_t* base, uint32_t sines,
                                          uint32_t cosines, const engine::Vec4& half) {
  const auto flush = [](float v) { return guest::flush_denormal(v); };
  engine::set_vreg(ctx, 1, half);
  ctx.r3 = sines;
  ctx.r4 = cosines;
  sub_8243FEC0(ctx, base);
  const engine::Vec4 s = engine::load_vec4(base, sines);
  const engine::Vec4 c = engine::load_vec4(base, cosines);
  return {
      flush(flush(flush(c[0] * s[1]) * s[2]) + flush(flush(s[0] * c[1]) * c[2])),
      flush(flush(flush(c[0] * s[1]) * c[2]) - flush(flush(s[0] * c[1]) * s[2])),
      flush(flush(flush(c[0] * c[1]) * s[2]) - flush(flush(s[0] * s[1]) * c[2])),
      flush(flush(flush(c[0] * c[1]) * c[2]) + flush(flush(s[0] * s[1]) * s[2])),
  };
}

}  // namespace velra::game::watercraft
