// Sine and cosine and the axis rotation matrices of the scene timeline
// player's matrix services, which the engine's camera publish, palette and
// rotation-order routines call.
#include <cmath>

#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

// Writes a rotation matrix for one axis from the sine/cosine pair of f1.
void axis_matrix(PPCContext& ctx, uint8_t* base, int axis) {
  const uint32_t dest = r32(ctx.r3);
  const double angle = ctx.f1;
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = frame.local(0x50);
  ctx.r4 = frame.local(0x54);
  ctx.f1 = angle;
  sub_82417BF8(ctx, base);
  const float s = guest::load_f32(base, frame.local(0x50));
  const float c = guest::load_f32(base, frame.local(0x54));
  const float l0 = guest::load_f32(base, kK0);
  Mat4 m{};
  m.m[3][3] = 1.0f;
  if (axis == 0) {
    m.m[0][0] = 1.0f;
    m.m[1][1] = c, m.m[1][2] = s;
    m.m[2][1] = -s, m.m[2][2] = c;
  } else if (axis == 1) {
    m.m[0][0] = c, m.m[0][1] = l0, m.m[0][2] = -s, m.m[0][3] = l0;
    m.m[1][1] = 1.0f;
    m.m[2][0] = s, m.m[2][1] = l0, m.m[2][2] = c, m.m[2][3] = l0;
  } else {
    m.m[0][0] = c, m.m[0][1] = s, m.m[0][2] = l0, m.m[0][3] = l0;
    m.m[1][0] = -s, m.m[1][1] = c, m.m[1][2] = l0, m.m[1][3] = l0;
    m.m[2][2] = 1.0f;
  }
  store_mat4(base, dest, m);
  ctx.r3 = dest;
}

}  // namespace

// ---- Sine and cosine pair: f1 = angle; s stored at r3, c at r4 (single floats).
PPC_FUNC_IMPL(__imp__sub_82417BF8) {
  guest::store_f32(base, r32(ctx.r3), static_cast<float>(std::sin(ctx.f1)));
  guest::store_f32(base, r32(ctx.r4), static_cast<float>(std::cos(ctx.f1)));
}

// ---- Rotation about X: r3 = 64-byte destination, f1 = angle.
PPC_FUNC_IMPL(__imp__sub_82417988) { axis_matrix(ctx, base, 0); }
// ---- Rotation about Y.
PPC_FUNC_IMPL(__imp__sub_82417A58) { axis_matrix(ctx, base, 1); }
// ---- Rotation about Z.
PPC_FUNC_IMPL(__imp__sub_82417B28) { axis_matrix(ctx, base, 2); }
