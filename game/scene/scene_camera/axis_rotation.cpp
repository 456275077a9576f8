// Rotation about a unit axis, an angle and rotation routine of the scene
// camera and pose blending code that the engine's orientation routines call.
#include "scene/scene_timeline/camera_math.h"

namespace {

constexpr auto vmul = velra::game::scene_timeline::lane_mul;
constexpr auto vadd = velra::game::scene_timeline::lane_add;

}  // namespace

// ---- Rotation about a unit axis: r3 = 64-byte destination, v1 = axis (x, y,
// z; not normalised here), f1 = angle. With s and c the sine and cosine of the
// angle and t = K - c (K = the float at 0x82063DE0), writes the rows
// (t·x² + c, t·x·y + s·z, t·x·z − s·y, 0), (t·x·y − s·z, t·y² + c, t·y·z + s·x,
// 0), (t·x·z + s·y, t·y·z − s·x, t·z² + c, 0) and (0, 0, 0, 1): the squares as
// (t·a)·a, the mixed terms as t·(a·b). Returns r3.
PPC_FUNC_IMPL(__imp__sub_8242CAB0) {
  const uint32_t dest = static_cast<uint32_t>(ctx.r3);
  const float x = guest::v128_element(ctx.v[1], 0), y = guest::v128_element(ctx.v[1], 1),
              z = guest::v128_element(ctx.v[1], 2);
  float s, c;
  {
    guest::Frame frame(ctx, base, 160);
    ctx.r3 = frame.local(80);
    ctx.r4 = frame.local(84);
    sub_82417BF8(ctx, base);
    s = guest::load_f32(base, frame.local(80));
    c = guest::load_f32(base, frame.local(84));
  }
  const float t = guest::load_f32(base, 0x82063DE0) - c;
  const float txy = vmul(t, vmul(x, y)), tyz = vmul(t, vmul(y, z)), tzx = vmul(t, vmul(z, x));
  const float sx = vmul(s, x), sy = vmul(s, y), sz = vmul(s, z);
  const float rows[4][4] = {{vadd(vmul(vmul(t, x), x), c), vadd(txy, sz), vadd(tzx, -sy), 0.0f},
                            {vadd(txy, -sz), vadd(vmul(vmul(t, y), y), c), vadd(tyz, sx), 0.0f},
                            {vadd(tzx, sy), vadd(tyz, -sx), vadd(vmul(vmul(t, z), z), c), 0.0f},
                            {0.0f, 0.0f, 0.0f, 1.0f}};
  for (int r : {3, 0, 1, 2})
    for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, dest + 16 * r + 4 * j, rows[r][j]);
  ctx.r3 = dest;
}
