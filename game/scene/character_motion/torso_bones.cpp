// The root matrix of a character body and the torso chain hanging from it:
// bone 15 from the root position, angles and pivot; bones 2, 23 and 0 down
// the spine from the pose's angles and the skeleton's offsets, and bones 21
// and 18 from bone 0. Every step multiplies onto the work matrix.
#include "scene/character_motion/character_body.h"
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::r32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kIdentity = 0x82B77110;
// CharacterState: the body offset applied after the root.
constexpr uint32_t kBodyOffset = 132;

// A bone hanging from bone 0: current = Rz x Ry x T(offset) x bone 0.
void hang_from_bone0(WorkMatrix& c, uint8_t* base, uint32_t skeleton, uint32_t bones, uint32_t pose,
                     uint32_t bone, uint32_t angle_z, uint32_t angle_y) {
  c.load(bone_matrix(bones, 0));
  c.translate_by(bone_offset(skeleton, bone));
  c.rotate_y(load_f32(base, pose + angle_y));
  c.rotate_z(load_f32(base, pose + angle_z));
  c.store(bone_matrix(bones, bone));
}

}  // namespace

// Root matrix: r3 = CharacterBody, r4 = BoneMatrixSet. Bone 15 =
// T(pivot) x Rz(roll) x Rx(pitch) x Ry(second heading) x Ry(heading) x
// T(position).
PPC_FUNC_IMPL(__imp__sub_82513308) {
  const uint32_t body_at = r32(ctx.r3), bones = r32(ctx.r4);
  const CharacterBody& body = guest::at<CharacterBody>(base, body_at);
  guest::Frame frame(ctx, base, 160);
  WorkMatrix c(ctx, base, frame.local(80));
  c.load(kIdentity);
  c.translate(body.position[0], body.position[1], body.position[2]);
  c.rotate_y(body.heading);
  c.rotate_y(body.secondHeading);
  c.rotate_x(body.pitch);
  c.rotate_z(body.roll);
  c.translate(body.pivot[0], body.pivot[1], body.pivot[2]);
  c.store(bone_matrix(bones, kRootBone));
}

// Torso chain: r3 = CharacterBody, r4 = BoneMatrixSet, r5 = PoseBlock. Bone 2
// carries the character's body offset, the root and the pose height; bones
// 23 and 0 follow down the spine, each Rx x Ry x Rz x T(offset) x parent;
// bones 21 and 18 hang from bone 0.
PPC_FUNC_IMPL(__imp__sub_82513430) {
  const uint32_t body_at = r32(ctx.r3), bones = r32(ctx.r4), pose = r32(ctx.r5);
  const CharacterBody& body = guest::at<CharacterBody>(base, body_at);
  const uint32_t skeleton = body.skeleton;
  const uint32_t state = character_state(body.slot);
  guest::Frame frame(ctx, base, 160);
  const uint32_t scratch = frame.local(80);
  WorkMatrix c(ctx, base, scratch);
  c.load(kIdentity);
  c.translate_by(state + kBodyOffset);
  guest::copy_guest(base, scratch, bone_matrix(bones, kRootBone), kMatrixBytes);
  c.apply(scratch);
  const float k = load_f32(base, kZero);
  c.translate(k, load_f32(base, pose + 16), k);
  c.rotate_zyx_by(pose + 24);
  c.store(bone_matrix(bones, 2));
  c.translate_by(bone_offset(skeleton, 23));
  c.rotate_zyx_by(pose + 188);
  c.store(bone_matrix(bones, 23));
  c.translate_by(bone_offset(skeleton, 0));
  c.rotate_zyx_by(pose + 36);
  c.store(bone_matrix(bones, 0));
  hang_from_bone0(c, base, skeleton, bones, pose, 21, 212, 216);
  hang_from_bone0(c, base, skeleton, bones, pose, 18, 220, 224);
}
