// Rotation about a unit axis, an angle and rotation routine of the scene
// camera and pose blending code that the engine's orientation routines call.
#include "velra_pch.h"

// ---- Rotation about a unit axis: r3 = 64-byte destination, v1 = unit axis
// (x, y, z), f1 = angle. With s and c the sine and cosine of the angle and t =
// K - c (K = the float at 0x82063DE0), writes the rows (t·x² + c, t·x·y + s·z,
// t·x·z − s·y, 0), (t·x·y − s·z, t·y² + c, t·y·z + s·x, 0), (t·x·z + s·y,
// t·y·z − s·x, t·z² + c, 0) and (0, 0, 0, 1); returns r3.
PPC_FUNC_IMPL(__imp__sub_8242CAB0) {
  const uint32_t dest = static_cast<uint32_t>(ctx.r3);
  const float x = guest::v128_element(ctx.v[1], 0), y = guest::v128_element(ctx.v[1], 1),
              z = guest::v128_element(ctx.v[1], 2);
  float s, c;
  {
    guest::Frame frame(ctx, base, 112);
    ctx.r3 = frame.local(80);
    ctx.r4 = frame.local(84);
    sub_82417BF8(ctx, base);
    s = guest::load_f32(base, frame.local(80));
    c = guest::load_f32(base, frame.local(84));
  }
  const float t = guest::load_f32(base, 0x82063DE0) - c;
  const float m[16] = {t * x * x + c,
                       t * x * y + s * z,
                       t * x * z - s * y,
                       0.0f,
                       t * x * y - s * z,
                       t * y * y + c,
                       t * y * z + s * x,
                       0.0f,
                       t * x * z + s * y,
                       t * y * z - s * x,
                       t * z * z + c,
                       0.0f,
                       0.0f,
                       0.0f,
                       0.0f,
                       1.0f};
  for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, dest + 4 * i, m[i]);
  ctx.r3 = dest;
}
