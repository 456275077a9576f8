// Two small vector routines shared by the craft physics, the rider code and
// the race events: the world matrix of a rigid body from its orientation
// quaternion and position, and the length limit that rescales a direction
// longer than a threshold. Both are leaves in single precision, each product
// and sum rounded on its own.
#include <cmath>

#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kRescaleLength = 0x82063DE0;  // the length a limited vector gets

}  // namespace

// Body matrix: r3 = 64-byte output, r4 = rigid body (+32 position, +64
// quaternion, used as stored: a quaternion off unit length is not normalised).
// Rows 0 to 2 are the rotation for row vectors, row 3 the position bit for
// bit, its w included. Every row goes to its own place in the output.
PPC_FUNC_IMPL(__imp__sub_826320E0) {
  const uint32_t out = static_cast<uint32_t>(ctx.r3);
  const uint32_t body = static_cast<uint32_t>(ctx.r4);
  const float x = guest::load_f32(base, body + 64);
  const float y = guest::load_f32(base, body + 68);
  const float z = guest::load_f32(base, body + 72);
  const float w = guest::load_f32(base, body + 76);
  const float x2 = x + x, y2 = y + y, z2 = z + z;
  const float rows[3][4] = {
      {(1.0f - y2 * y) - z2 * z, x * y2 + w * z2, x * z2 - w * y2, 0.0f},
      {x * y2 - w * z2, (1.0f - x2 * x) - z2 * z, y * z2 + w * x2, 0.0f},
      {x * z2 + w * y2, y * z2 - w * x2, (1.0f - x2 * x) - y2 * y, 0.0f},
  };
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t e = 0; e < 4; ++e) guest::store_f32(base, out + 16 * r + 4 * e, rows[r][e]);
  }
  guest::copy_guest(base, out + 48, body + 32, 16);
}

// Length limit: v1 = vector, f1 = threshold. When x*x + y*y + z*z exceeds
// f1*f1 (never for a value that is not a number), x, y and z are scaled by
// K(0x82063DE0) / sqrt of that sum, so the vector gets that length; w and a
// vector within the threshold stay as they are, bit for bit.
PPC_FUNC_IMPL(__imp__sub_826321E8) {
  float v[3];
  for (int i = 0; i < 3; ++i) v[i] = ctx.v[1].f32[3 - i];
  const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const float limit = static_cast<float>(ctx.f1);
  if (!(squared > limit * limit)) return;
  const float s = guest::load_f32(base, kRescaleLength) / std::sqrt(squared);
  for (int i = 0; i < 3; ++i) ctx.v[1].f32[3 - i] = v[i] * s;
}
