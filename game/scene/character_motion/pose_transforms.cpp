// Moving a PoseBlock into another frame before two poses are joined: raising
// or lowering every position channel, and turning the whole pose about the
// vertical axis (positions, direction yaws and the five rotation groups).
// Constants come from the game image.
#include "scene/character_motion/pose_blocks.h"
#include "scene/character_motion/work_matrix.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::r32;
using guest::store_f32;

constexpr uint32_t kAngleUnit = 0x823EB9AC;  // radians per 16-bit angle unit
constexpr uint32_t kIdentity = 0x82B77110;   // 64-byte identity matrix

// Calls visit(group, floats) for each of the 24 channel groups in order, with
// the guest address of the group's floats in the pose.
template <typename Visit>
void for_each_group(const uint8_t* base, uint32_t pose, Visit visit) {
  uint32_t floats = pose + kPoseChannels;
  for (uint32_t i = 0; i < kChannelGroups; ++i) {
    const ChannelGroup group = channel_group(base, i);
    visit(group, floats);
    floats += 4 * group.count;
  }
}

}  // namespace

// Adds f1 to the height of every position group of PoseBlock r3, whether or
// not the pose's mask marks the group present.
PPC_FUNC_IMPL(__imp__sub_825128D8) {
  const float dy = static_cast<float>(ctx.f1);
  for_each_group(base, r32(ctx.r3), [&](const ChannelGroup& group, uint32_t floats) {
    if (group.kind == kKindPosition) store_f32(base, floats + 4, load_f32(base, floats + 4) + dy);
  });
}

// Turns PoseBlock r3 about the vertical axis by r4 angle units (signed):
// positions turn in the ground plane, spherical directions gain the angle on
// their yaw, and the five rotation groups at their fixed offsets are turned
// through matrices. Other groups stay.
PPC_FUNC_IMPL(__imp__sub_82512A20) {
  const uint32_t pose = r32(ctx.r3);
  const int32_t units = static_cast<int32_t>(r32(ctx.r4));
  const float t = static_cast<float>(units) * load_f32(base, kAngleUnit);
  guest::Frame frame(ctx, base, 112);
  const uint32_t sine_at = frame.local(80), cosine_at = frame.local(84);
  ctx.f1 = t;
  ctx.r4 = sine_at;
  ctx.r5 = cosine_at;
  sub_8262C240(ctx, base);
  const float s = load_f32(base, sine_at), c = load_f32(base, cosine_at);
  for_each_group(base, pose, [&](const ChannelGroup& group, uint32_t floats) {
    if (group.kind == kKindPosition) {
      const float x = load_f32(base, floats), z = load_f32(base, floats + 8);
      store_f32(base, floats, guest::fma(z, s, x * c));
      store_f32(base, floats + 8, guest::fma(z, c, -(s * x)));
    } else if (group.kind == kKindDirection) {
      store_f32(base, floats + 4, load_f32(base, floats + 4) + t);
    }
  });
  for (uint32_t offset : kPoseRotationGroups) {
    ctx.r3 = pose + offset;
    ctx.f1 = s;
    ctx.f2 = c;
    sub_82512D90(ctx, base);
  }
}

// Turns the three rotation angles (x, y, z radians) at r3 about the vertical
// axis by the angle whose sine is f1 and cosine f2, through the current
// matrix, which keeps the result.
PPC_FUNC_IMPL(__imp__sub_82512D90) {
  const uint32_t angles = r32(ctx.r3);
  const float s = static_cast<float>(ctx.f1), c = static_cast<float>(ctx.f2);
  guest::copy_guest(base, kWorkMatrix, kIdentity, kMatrixBytes);
  for (uint32_t j = 0; j < 4; ++j) {
    const float r0 = load_f32(base, kWorkMatrix + 4 * j);
    const float r2 = load_f32(base, kWorkMatrix + 32 + 4 * j);
    store_f32(base, kWorkMatrix + 4 * j, guest::fma(c, r0, -(s * r2)));
    store_f32(base, kWorkMatrix + 32 + 4 * j, guest::fma(s, r0, c * r2));
  }
  guest::Frame frame(ctx, base, 160);
  WorkMatrix(ctx, base, frame.local(80)).rotate_zyx_by(angles);
  ctx.r3 = 0;
  ctx.r4 = angles;
  sub_8262CB70(ctx, base);
}
