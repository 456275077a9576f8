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
constexpr uint32_t kRootBone = 15;
// CharacterState: the body offset applied after the root.
constexpr uint32_t kBodyOffset = 132;

void store_current(uint8_t* base, uint32_t bones, uint32_t bone) {
  guest::copy_guest(base, bone_matrix_at(bones, bone), kBodyWorkMatrix, kMatrixSize);
}
void load_current(uint8_t* base, uint32_t bones, uint32_t bone) {
  guest::copy_guest(base, kBodyWorkMatrix, bone_matrix_at(bones, bone), kMatrixSize);
}

// current = T(offset of bone) x current.
void translate_by_bone(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t skeleton,
                       uint32_t bone) {
  const uint32_t at = bone_offset(skeleton, bone);
  translate_current(ctx, base, scratch, load_f32(base, at), load_f32(base, at + 4),
                    load_f32(base, at + 8));
}

// current = Rx(x) x Ry(y) x Rz(z) x current, for the pose angles x, y, z at
// pose + angles; the innermost rotation is applied first.
void rotate_zyx(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t angles) {
  rotate_current(ctx, base, scratch, sub_8278E728, load_f32(base, angles + 8));
  rotate_current(ctx, base, scratch, sub_8278E4A0, load_f32(base, angles + 4));
  rotate_current(ctx, base, scratch, sub_8278E218, load_f32(base, angles));
}

// A bone hanging from bone 0: current = Rz x Ry x T(offset) x bone 0.
void hang_from_bone0(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t skeleton,
                     uint32_t bones, uint32_t pose, uint32_t bone, uint32_t angle_z,
                     uint32_t angle_y) {
  load_current(base, bones, 0);
  translate_by_bone(ctx, base, scratch, skeleton, bone);
  rotate_current(ctx, base, scratch, sub_8278E4A0, load_f32(base, pose + angle_y));
  rotate_current(ctx, base, scratch, sub_8278E728, load_f32(base, pose + angle_z));
  store_current(base, bones, bone);
}

}  // namespace

// Root matrix: r3 = CharacterBody, r4 = BoneMatrixSet. Bone 15 =
// T(pivot) x Rz(roll) x Rx(pitch) x Ry(second heading) x Ry(heading) x
// T(position).
PPC_FUNC_IMPL(__imp__sub_82513308) {
  const uint32_t body_at = r32(ctx.r3), bones = r32(ctx.r4);
  const CharacterBody& body = guest::at<CharacterBody>(base, body_at);
  guest::Frame frame(ctx, base, 160);
  const uint32_t scratch = frame.local(80);
  guest::copy_guest(base, kBodyWorkMatrix, kIdentity, kMatrixSize);
  translate_current(ctx, base, scratch, body.position[0], body.position[1], body.position[2]);
  rotate_current(ctx, base, scratch, sub_8278E4A0, body.heading);
  rotate_current(ctx, base, scratch, sub_8278E4A0, body.secondHeading);
  rotate_current(ctx, base, scratch, sub_8278E218, body.pitch);
  rotate_current(ctx, base, scratch, sub_8278E728, body.roll);
  translate_current(ctx, base, scratch, body.pivot[0], body.pivot[1], body.pivot[2]);
  store_current(base, bones, kRootBone);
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
  guest::copy_guest(base, kBodyWorkMatrix, kIdentity, kMatrixSize);
  translate_current(ctx, base, scratch, load_f32(base, state + kBodyOffset),
                    load_f32(base, state + kBodyOffset + 4),
                    load_f32(base, state + kBodyOffset + 8));
  guest::copy_guest(base, scratch, bone_matrix_at(bones, kRootBone), kMatrixSize);
  compose_current(ctx, base, scratch);
  const float k = load_f32(base, kZero);
  translate_current(ctx, base, scratch, k, load_f32(base, pose + 16), k);
  rotate_zyx(ctx, base, scratch, pose + 24);
  store_current(base, bones, 2);
  translate_by_bone(ctx, base, scratch, skeleton, 23);
  rotate_zyx(ctx, base, scratch, pose + 188);
  store_current(base, bones, 23);
  translate_by_bone(ctx, base, scratch, skeleton, 0);
  rotate_zyx(ctx, base, scratch, pose + 36);
  store_current(base, bones, 0);
  hang_from_bone0(ctx, base, scratch, skeleton, bones, pose, 21, 212, 216);
  hang_from_bone0(ctx, base, scratch, skeleton, bones, pose, 18, 220, 224);
}
