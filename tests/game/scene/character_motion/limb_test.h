// A fixture character for the bone routines: one body record (slot 0), its
// bone matrices, a pose, a skeleton and a blend skeleton, one limb
// descriptor, a matrix stack and the image constants, with host matrices in
// the row-vector convention to state the expected bones.
#pragma once

#include <algorithm>

#include "bone_test.h"

namespace velra::test {

class LimbTest : public BoneTest {
 protected:
  static constexpr uint32_t kBody = 0x8342CA30;  // slot 0
  static constexpr uint32_t kLimb = kBody + 60;
  static constexpr uint32_t kBones = 0x833B5310;
  static constexpr uint32_t kWork = 0x834C1230;
  static constexpr uint32_t kPose = 0x83E20000;
  static constexpr uint32_t kSkeleton = 0x83E20400;
  static constexpr uint32_t kBlendSkeleton = 0x83E20800;
  static constexpr uint32_t kDesc = 0x83E20C00;
  static constexpr uint32_t kStack = 0x83E21000;
  static constexpr uint32_t kStackHeader = 0x83986368;
  static constexpr uint32_t kStackCapacity = 4;
  static constexpr uint32_t kGroundFn = 0x82500040;
  static constexpr uint32_t kSceneTable = 0x83E21400;

  // Descriptor bones and pose indices of the fixture limb.
  static constexpr uint8_t kEnd = 7, kParent = 0, kUpper = 3, kLower = 5, kExtra = 9;
  static constexpr uint8_t kTargetIndex = 10, kEndAngleIndex = 13, kPoleIndex = 16;
  static constexpr uint8_t kExtraAngleIndex = 19;

  static constexpr float kGroundReach = 0.25f;  // also the bend limit
  static constexpr float kBlendPerLevel = 1.0f / 32.0f;
  static constexpr float kTwistUnit = 0.0625f;
  static constexpr float kShortReach = 0.001f;

  static constexpr float kA = 0.5f, kB = 0.375f;  // segment lengths
  static constexpr float kBlendA = 0.625f, kBlendB = 0.25f;

  void SetUp() override {
    BoneTest::SetUp();
    put_f32(0x82064494, kGroundReach);
    put_f32(0x821CE8EC, kBlendPerLevel);
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x8228B9A4, kTwistUnit);
    put_f32(0x8228A57C, kShortReach);
    put_f32(0x823EBB2C, 1e-6f);
    put_u32(0x82BE30A0, kBlendSkeleton);
    put_u32(kStackHeader, kStack);
    put_u32(kStackHeader + 4, kStackCapacity);
    put_u32(kStackHeader + 8, kStackCapacity);
    // The scene answers the ground query through this slot.
    put_u32(0x82E2DB50, kSceneTable);
    put_u32(kSceneTable + 44, kGroundFn);
    put_u8(0x833B851B, 1);  // a game mode without ground adjustment

    put_u32(kBody + 40, kSkeleton);
    put_u32(kLimb + 32, kDesc);
    put_f32(kLimb + 36, kA);
    put_f32(kLimb + 40, kB);
    put_f32(kLimb + 44, kBlendA);
    put_f32(kLimb + 48, kBlendB);
    put_f32(kLimb + 52, kA + kB);
    put_f32(kLimb + 56, kA * kA - kB * kB);
    put_f32(kLimb + 60, kBlendA + kBlendB);
    put_f32(kLimb + 64, kBlendA * kBlendA - kBlendB * kBlendB);
    const uint8_t desc[24] = {kEnd,
                              kParent,
                              kUpper,
                              kLower,
                              0xFF,
                              kTargetIndex,
                              11,
                              12,
                              kEndAngleIndex,
                              14,
                              15,
                              kPoleIndex,
                              17,
                              kExtraAngleIndex,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              1,
                              1,
                              0,
                              0};
    put_bytes(kDesc, desc, sizeof desc);
    for (uint32_t b = 0; b < 32; ++b) {
      set_offset(kSkeleton, b, {0.125 * (b % 3), 0.25 - 0.0625 * (b % 5), 0.03125 * (b % 4)});
      set_offset(kBlendSkeleton, b, {-0.25 * (b % 2), 0.125 * (b % 3), 0.5});
    }
    // The root: a turn about y at (1, 0, 2); the base's parent: a roll and
    // a pitch at (1.25, 1, 2.5). Every other bone starts as the identity.
    for (uint32_t b = 0; b < 32; ++b) put_matrix(kBones + 64 * b, HostMatrix::identity());
    root = HostMatrix::rotation(1, 0.4) * HostMatrix::translation(1, 0, 2);
    parent = HostMatrix::rotation(2, 0.3) * HostMatrix::rotation(0, -0.2) *
             HostMatrix::translation(1.25, 1, 2.5);
    put_matrix(kBones + 64 * 15, root);
    put_matrix(kBones + 64 * kParent, parent);
    pelvis = HostMatrix::rotation(0, 0.1) * HostMatrix::translation(1, 0.5, 2);
    put_matrix(kBones + 64 * 2, pelvis);
  }

  void set_offset(uint32_t table, uint32_t bone, Vec v) {
    for (int k = 0; k < 3; ++k) put_f32(table + 16 * bone + 4 * k, static_cast<float>(v[k]));
  }
  Vec offset(uint32_t table, uint32_t bone) const {
    return {f32(table + 16 * bone), f32(table + 16 * bone + 4), f32(table + 16 * bone + 8)};
  }
  void set_pose(uint32_t index, double v) {
    put_f32(kPose + 12 + 4 * index, static_cast<float>(v));
  }
  HostMatrix bone(uint32_t b) const { return matrix(kBones + 64 * b); }
  Vec vec(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8)}; }

  // Places the target (world) by choosing the pose point in the root's frame.
  void aim_at(const Vec& world) {
    // The root is a turn about y and a move: undo them.
    const Vec local = sub(world, {1, 0, 2});
    const double c = std::cos(0.4), s = std::sin(0.4);
    // world = (x c + z s, y, -x s + z c) for a turn by 0.4 about y.
    set_pose(kTargetIndex, local[0] * c - local[2] * s);
    set_pose(kTargetIndex + 1, local[1]);
    set_pose(kTargetIndex + 2, local[0] * s + local[2] * c);
  }
  Vec base_joint() const {
    return parent.point(offset(kSkeleton, kUpper)[0], offset(kSkeleton, kUpper)[1],
                        offset(kSkeleton, kUpper)[2]);
  }

  void call(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = kBody;
    ctx.r4 = kBones;
    ctx.r5 = kPose;
    ctx.r6 = kLimb;
    fn(ctx, base);
  }
  // The three limb routines in the order of the blend step.
  void solve() {
    call(sub_825141F0);
    call(sub_82514BC8);
    call(sub_82514FD8);
  }

  static void expect_vec(const Vec& got, const Vec& want, double tolerance = 2e-5) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "component " << k;
  }

  HostMatrix root, parent, pelvis;
};

}  // namespace velra::test
