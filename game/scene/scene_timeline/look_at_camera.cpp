// The look-at camera builder: an eye, a target, a roll and lens values become
// a camera record. Pitch and yaw come from the eye-to-target direction, the
// world matrix from the three axis rotations and the eye position, and the
// engine's camera-record builder takes it from there.
#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

using namespace velra::game::engine;
using velra::game::scene_timeline::CameraView;

namespace {

Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t scratch,
              void (*build)(PPCContext&, uint8_t*), float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  build(ctx, base);
  return load_mat4(base, scratch);
}

}  // namespace

// ---- Look-at camera record: r3 = camera record, v1 = eye, v2 = target,
// f1 = field of view, f2 = roll, f3 = lens factor, f4 and f5 = the two depth
// values. Derives pitch and yaw from eye and target (a pose block on the
// stack through the orbit service), builds W = (Z(roll) x X(pitch) x Y(yaw))
// with the eye in row 3, and hands the record builder the field of view
// times the lens factor and K1 over the lens factor as aspect value. No
// result.
PPC_FUNC_IMPL(__imp__sub_82419F68) {
  const uint32_t record = guest::r32(ctx.r3);
  const Vec4 eye = vreg(ctx, 1), target = vreg(ctx, 2);
  const float fov = static_cast<float>(ctx.f1), roll = static_cast<float>(ctx.f2);
  const float lens = static_cast<float>(ctx.f3);
  const double near_depth = ctx.f4, far_depth = ctx.f5;

  guest::Frame frame(ctx, base, 0x140);
  const uint32_t block = frame.local(0x50);
  const uint32_t scratch = frame.local(0x90);
  const uint32_t world = frame.local(0xD0);
  store_vec4(base, block, eye);
  store_vec4(base, block + 16, target);
  guest::fill_guest(base, block + 32, 0, 16);
  guest::store_f32(base, block + 48, fov);
  guest::store_f32(base, block + 52, roll);
  velra::game::scene_timeline::orbit_pose(ctx, base, block, 1);
  const auto& pose = guest::at<CameraView>(base, block);

  const Mat4 z = rotation(ctx, base, scratch, sub_82417B28, roll);
  const Mat4 x = rotation(ctx, base, scratch, sub_82417988, pose.pitch);
  const Mat4 y = rotation(ctx, base, scratch, sub_82417A58, pose.yaw);
  Mat4 translation{};
  for (int i = 0; i < 4; ++i) translation.m[i][i] = 1.0f;
  translation.m[3][0] = eye[0], translation.m[3][1] = eye[1], translation.m[3][2] = eye[2];
  store_mat4(base, world, multiply(multiply(multiply(z, x), y), translation));

  ctx.r3 = record;
  ctx.r4 = world;
  ctx.f1 = fov * lens;
  ctx.f2 = guest::load_f32(base, kK1) / lens;
  ctx.f3 = near_depth;
  ctx.f4 = far_depth;
  sub_82742210(ctx, base);
}
