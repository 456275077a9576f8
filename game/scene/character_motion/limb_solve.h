// What the limb, twist and head bone routines share: the work-matrix steps
// they build bones with, the image constants and the event attachments.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::character_motion {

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
