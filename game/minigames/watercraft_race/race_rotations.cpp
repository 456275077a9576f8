// Rotations of the race's physics: the rotation matrix of a rotation triple
// and the rotation triple of a matrix.
#include "core/engine/shader_state.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kFrameSize = 0x120;
constexpr uint32_t kYawLocal = 0x50;  // three 64-byte matrices, 16-byte aligned
constexpr uint32_t kPitchLocal = 0x90;
constexpr uint32_t kRollLocal = 0xD0;

}  // namespace

// Rotation matrix: r3 = 64-byte output, v1 = (pitch, yaw, roll, w unused).
// M = (Z x X) x Y of the single-axis builders, so that a row vector is turned
// by the roll first, then the pitch, then the yaw. r3 is kept.
PPC_FUNC_IMPL(__imp__sub_82644E68) {
  const uint32_t out = guest::r32(ctx.r3);
  const engine::Vec4 angles = engine::vreg(ctx, 1);
  engine::Mat4 m;
  {
    guest::Frame frame(ctx, base, kFrameSize);
    const auto build = [&](PPCFunc* builder, uint32_t local, float angle) {
      ctx.r3 = frame.local(local);
      ctx.f1 = angle;
      builder(ctx, base);
    };
    build(sub_82417A58, kYawLocal, angles[1]);
    build(sub_82417988, kPitchLocal, angles[0]);
    build(sub_82417B28, kRollLocal, angles[2]);
    const engine::Mat4 y = engine::load_mat4(base, frame.local(kYawLocal));
    const engine::Mat4 x = engine::load_mat4(base, frame.local(kPitchLocal));
    const engine::Mat4 z = engine::load_mat4(base, frame.local(kRollLocal));
    m = engine::multiply(engine::multiply(z, x), y);
  }
  engine::store_mat4(base, out, m);
  ctx.r3 = out;
}

// Euler angles of the matrix at r3 into v1, the heading chosen near f1.
PPC_FUNC_IMPL(__imp__sub_826538E0) { velra::game::unbuilt_routine(ctx, base, 0x826538E0); }
