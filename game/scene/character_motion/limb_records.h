// The records of the two-bone limbs of a character body and the work-matrix
// steps the limb, twist and head bones are built with.
//
// A LimbRecord (76 bytes, four inside each character body) holds the world
// target and pole of one limb, the segment lengths of the character's own
// skeleton and of the blend skeleton, and the distance to the target; a
// LimbDescriptor (24 bytes of constant game data, one per limb) names the
// limb's bones and the pose floats it reads.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::character_motion {

// ---- LimbRecord (76 bytes, guest memory, floats big-endian) ----
constexpr uint32_t kLimbTarget = 0;        // f32 x4: target point (world)
constexpr uint32_t kLimbPole = 16;         // f32 x4: pole direction (world)
constexpr uint32_t kLimbDescriptor = 32;   // u32: address of the LimbDescriptor
constexpr uint32_t kLimbUpper = 36;        // f32: upper segment length a
constexpr uint32_t kLimbLower = 40;        // f32: lower segment length b
constexpr uint32_t kLimbBlendUpper = 44;   // f32: a of the blend skeleton
constexpr uint32_t kLimbBlendLower = 48;   // f32: b of the blend skeleton
constexpr uint32_t kLimbSpan = 52;         // f32: a + b
constexpr uint32_t kLimbSpread = 56;       // f32: a*a - b*b
constexpr uint32_t kLimbBlendSpan = 60;    // f32: a + b of the blend skeleton
constexpr uint32_t kLimbBlendSpread = 64;  // f32: a*a - b*b of the blend skeleton
constexpr uint32_t kLimbDistance = 68;     // f32: base joint to target
constexpr uint32_t kLimbDistance2 = 72;    // f32: its square
constexpr uint32_t kLimbRecordSize = 76;

// ---- LimbDescriptor (constant bytes in game data) ----
constexpr uint32_t kDescEndBone = 0;
constexpr uint32_t kDescBaseParent = 1;
constexpr uint32_t kDescUpperBone = 2;
constexpr uint32_t kDescLowerBone = 3;
constexpr uint32_t kDescExtraBone = 4;  // 0xFF = none
constexpr uint32_t kDescTarget = 5;     // three pose float indices x, y, z
constexpr uint32_t kDescEndAngles = 8;  // three pose float indices about x, y, z
constexpr uint32_t kDescPolePitch = 11;
constexpr uint32_t kDescPoleHeading = 12;
constexpr uint32_t kDescExtraAngle = 13;
constexpr uint32_t kDescUpperTwist = 14;  // signed x, y, z
constexpr uint32_t kDescLowerTwist = 17;  // signed x, y, z
constexpr uint32_t kDescFollowsTransition = 20;
constexpr uint32_t kDescKeepsSign = 21;
constexpr uint32_t kDescArm = 22;
constexpr uint8_t kNoExtraBone = 0xFF;

// The pose float with descriptor index n.
constexpr uint32_t pose_float(uint32_t pose, uint32_t index) { return pose + 12 + 4 * index; }

// ---- Image constants and attachments shared by the limb routines ----
constexpr uint32_t kLimbZero = 0x823E9434;
constexpr uint32_t kLimbOne = 0x82063DE0;
constexpr uint32_t kBlendPerLevel = 0x821CE8EC;  // skeleton blend per level step
// Event attachments of the character being built this frame: arm limbs use
// the first, leg limbs the second (matrix and valid byte).
constexpr uint32_t kArmAttachment = 0x83C11810;
constexpr uint32_t kArmAttachmentValid = 0x83426F8B;
constexpr uint32_t kLegAttachment = 0x83C117D0;
constexpr uint32_t kLegAttachmentValid = 0x83426F8A;

// ---- Bone matrices ----
constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kWorkMatrix = 0x834C1230;  // the MatrixStack's current matrix
constexpr uint32_t kRootBone = 15;
constexpr uint32_t bone_matrix(uint32_t bones, uint32_t bone) {
  return bones + kMatrixBytes * bone;
}

// The work matrix C of a bone routine: each step composes C = X x C through
// the platform's matrix routines, X built in a 64-byte guest scratch.
class WorkMatrix {
 public:
  WorkMatrix(PPCContext& ctx, uint8_t* base, uint32_t scratch)
      : ctx_(ctx), base_(base), scratch_(scratch) {}

  void load(uint32_t matrix) { guest::copy_guest(base_, kWorkMatrix, matrix, kMatrixBytes); }
  void store(uint32_t matrix) { guest::copy_guest(base_, matrix, kWorkMatrix, kMatrixBytes); }
  // C = M x C.
  void apply(uint32_t matrix) {
    ctx_.r3 = kWorkMatrix;
    ctx_.r4 = matrix;
    ctx_.r5 = kWorkMatrix;
    sub_8278DBE0(ctx_, base_);
  }
  void translate(float x, float y, float z) {
    ctx_.r3 = scratch_;
    ctx_.f1 = x;
    ctx_.f2 = y;
    ctx_.f3 = z;
    sub_8278E0F8(ctx_, base_);
    apply(scratch_);
  }
  // C = T(x, y, z of the three floats at v) x C.
  void translate_by(uint32_t v) {
    translate(guest::load_f32(base_, v), guest::load_f32(base_, v + 4),
              guest::load_f32(base_, v + 8));
  }
  void rotate_x(float angle) { rotate(sub_8278E218, angle); }
  void rotate_y(float angle) { rotate(sub_8278E4A0, angle); }
  void rotate_z(float angle) { rotate(sub_8278E728, angle); }
  // C = Rx(x) x Ry(y) x Rz(z) x C: z first, then y, then x.
  void rotate_zyx(float x, float y, float z) {
    rotate_z(z);
    rotate_y(y);
    rotate_x(x);
  }

 private:
  void rotate(void (*build)(PPCContext&, uint8_t*), float angle) {
    ctx_.r3 = scratch_;
    ctx_.f1 = angle;
    build(ctx_, base_);
    apply(scratch_);
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t scratch_;
};

}  // namespace velra::game::character_motion
