// A character slot with a fixture skeleton, pose block and body for the body
// routines, and a plain host model of their matrices to check them against.
#pragma once

#include "bone_test.h"

namespace velra::test {

class BodyFixture : public BoneTest {
 protected:
  static constexpr uint32_t kSlot = 1;
  static constexpr uint32_t kSkeleton = 0x83E21000, kPose = 0x83E21400;
  static constexpr uint32_t kState = 0x833B8520 + 152 * kSlot;
  static constexpr uint32_t kBody = 0x8342CA30 + 412 * kSlot;
  static constexpr uint32_t kBones = 0x833B5310 + 2048 * kSlot;

  void SetUp() override {
    BoneTest::SetUp();
    for (uint32_t b = 0; b < 32; ++b) {
      for (uint32_t k = 0; k < 3; ++k)
        put_f32(kSkeleton + 16 * b + 4 * k, 0.125f * static_cast<float>(b) - 0.5f * k + 0.25f);
    }
    for (uint32_t i = 0; i < 60; ++i)
      put_f32(kPose + 12 + 4 * i, 0.03125f * static_cast<float>(i % 13) - 0.15f);
    put_u32(kBody + 40, kSkeleton);
    put_u8(kBody + 398, kSlot);
    for (uint32_t i = 0; i < 2048; ++i) put_u8(kBones + i, 0xEE);
  }
  HostMatrix bone_offset(uint32_t bone) const {
    return HostMatrix::translation(f32(kSkeleton + 16 * bone), f32(kSkeleton + 16 * bone + 4),
                                   f32(kSkeleton + 16 * bone + 8));
  }
  double pose(uint32_t offset) const { return f32(kPose + offset); }
  void expect_matrix(uint32_t at, const HostMatrix& expected, double tolerance = 1e-4) const {
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c)
        EXPECT_NEAR(f32(at + 16 * r + 4 * c), expected.m[r][c], tolerance) << r << "," << c;
  }
};

}  // namespace velra::test
