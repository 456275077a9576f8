// A character slot with a fixture skeleton, pose block and body for the body
// routines, and a plain host model of their matrices to check them against.
#pragma once

#include <array>
#include <cmath>

#include "game_test.h"

namespace velra::test {

// Row-vector 4x4 matrices in double precision: A * B applies A first.
struct HostMatrix {
  std::array<std::array<double, 4>, 4> m{};
  static HostMatrix identity() {
    HostMatrix r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
  }
  static HostMatrix translation(double x, double y, double z) {
    HostMatrix r = identity();
    r.m[3] = {x, y, z, 1};
    return r;
  }
  // About axis 0 (x), 1 (y) or 2 (z).
  static HostMatrix rotation(int axis, double angle) {
    HostMatrix r = identity();
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    r.m[a][a] = std::cos(angle);
    r.m[a][b] = std::sin(angle);
    r.m[b][a] = -std::sin(angle);
    r.m[b][b] = std::cos(angle);
    return r;
  }
  HostMatrix operator*(const HostMatrix& o) const {
    HostMatrix r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
    return r;
  }
};

class BodyFixture : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 1;
  static constexpr uint32_t kSkeleton = 0x83E21000, kPose = 0x83E21400;
  static constexpr uint32_t kState = 0x833B8520 + 152 * kSlot;
  static constexpr uint32_t kBody = 0x8342CA30 + 412 * kSlot;
  static constexpr uint32_t kBones = 0x833B5310 + 2048 * kSlot;

  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(0x82B77110 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    put_f32(0x820021E4, 1.0f);  // w of a translation
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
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
