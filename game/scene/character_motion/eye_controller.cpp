// A character's eye controller and its two eye bones: the gaze target moves
// by the gaze script or the gaze path, both eyes are aimed at it inside the
// eye range, small random movements are added, and the eye bones 17 and 16
// are built as children of the head bone from the pose's eye angles.
#include "scene/character_motion/character_body.h"
#include "scene/character_motion/gaze_record.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kJitterOff = 0x834A390C;  // word: 1 = no eye jitter

// CharacterBody fields.
constexpr uint32_t kBodyBoneOffsets = 40;  // u32, BoneOffsetTable
constexpr uint32_t kBodySlot = 398;        // u8, the body's own slot

constexpr uint32_t kHeadBone = 1;

// PoseBlock eye angles.
constexpr uint32_t kPosePitch17 = 236, kPoseYaw17 = 240, kPosePitch16 = 244, kPoseYaw16 = 248;

// One eye bone: the head bone, moved to the eye's offset, turned by the
// pose's yaw and then its pitch.
void eye_bone(PPCContext& ctx, uint8_t* base, uint32_t bones, uint32_t offsets, uint32_t pose,
              uint32_t bone, uint32_t pitch, uint32_t yaw) {
  guest::Frame frame(ctx, base, 160);
  WorkMatrix c(ctx, base, frame.local(80));
  c.load(bone_matrix(bones, kHeadBone));
  c.translate_by(bone_offset(offsets, bone));
  c.rotate_y(load_f32(base, pose + yaw));
  c.rotate_x(load_f32(base, pose + pitch));
  c.store(bone_matrix(bones, bone));
}

}  // namespace

// Eye controller of slot r3 with PoseBlock r4 (0 = none): a loaded gaze
// script moves the gaze target, a running or requested gaze path overrides
// it (the path point mirrors the target while no path runs); when either ran,
// both eyes are aimed and kept in range and their angles go into the pose.
// The jitter then adds its offsets while a jitter style is set.
PPC_FUNC_IMPL(__imp__sub_82519910) {
  const uint32_t slot = r32(ctx.r3), pose = r32(ctx.r4);
  const uint32_t gaze = gaze_record(slot);
  const auto& state = guest::at<GazePathState>(base, gaze_path_state(slot));
  const uint32_t point = gaze_path_point(slot);
  bool run = false;
  if (load_u32(base, gaze + offsetof(GazeRecord, points)) != 0) {
    ctx.r3 = slot;
    sub_82519638(ctx, base);
    run = true;
  }
  if (state.active == 0 && state.request == 0) {
    guest::copy_guest(base, point, gaze, 16);
  } else {
    ctx.r3 = slot;
    sub_82518958(ctx, base);
    guest::copy_guest(base, gaze, point, 16);
    run = true;
  }
  if (run) {
    ctx.r3 = gaze;
    ctx.r4 = slot;
    sub_82518C50(ctx, base);
    ctx.r3 = gaze;
    ctx.r4 = slot;
    sub_82519728(ctx, base);
    if (pose != 0) {
      const auto& e = guest::at<GazeRecord>(base, gaze);
      guest::store_f32(base, pose + kPosePitch17, e.pitch17);
      guest::store_f32(base, pose + kPoseYaw17, e.yaw17);
      guest::store_f32(base, pose + kPosePitch16, e.pitch16);
      guest::store_f32(base, pose + kPoseYaw16, e.yaw16);
    }
  }
  if (guest::load_u8(base, gaze + offsetof(GazeRecord, jitterStyle)) != 0 &&
      load_u32(base, kJitterOff) != 1) {
    ctx.r3 = gaze;
    ctx.r4 = slot;
    ctx.r5 = pose;
    sub_82518F40(ctx, base);
  }
}

// Eye bones of CharacterBody r3 into BoneMatrixSet r4 from PoseBlock r5:
// runs the eye controller of the body's slot, then builds bone 17 and bone 16
// from the head bone.
PPC_FUNC_IMPL(__imp__sub_82515DB0) {
  const uint32_t body = r32(ctx.r3), bones = r32(ctx.r4), pose = r32(ctx.r5);
  ctx.r3 = guest::load_u8(base, body + kBodySlot);
  ctx.r4 = pose;
  sub_82519910(ctx, base);
  const uint32_t offsets = load_u32(base, body + kBodyBoneOffsets);
  eye_bone(ctx, base, bones, offsets, pose, 17, kPosePitch17, kPoseYaw17);
  eye_bone(ctx, base, bones, offsets, pose, 16, kPosePitch16, kPoseYaw16);
}
