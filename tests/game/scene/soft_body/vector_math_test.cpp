// The lane-wise helpers of the soft-body stages round every product and sum
// on their own (no fused multiply-add), flush denormal results and keep a
// vector of squared length 0 at zero.
#include "scene/soft_body/vector_math.h"

#include <gtest/gtest.h>

#include <bit>

#include "guest.h"

namespace velra::test {
namespace {

namespace sb = ::velra::game::soft_body;
using sb::Vec4;

// Inputs whose fused and step-rounded sums of products differ.
constexpr float kA = 0x1.15c558p-1f, kB = 0x1.c0ef0ep+0f, kC = 0x1.262ebcp+0f;

float step_dot(const Vec4& a, const Vec4& b) {
  const float xx = a[0] * b[0], yy = a[1] * b[1], zz = a[2] * b[2];
  const float s = xx + yy;
  return s + zz;
}

TEST(SoftBodyVectorMath, DotProductRoundsEachProductAndSumInOrder) {
  const Vec4 v{kA, kB, kC, 7.0f};
  const float fused = guest::fma(kC, kC, guest::fma(kB, kB, kA * kA));
  ASSERT_NE(std::bit_cast<uint32_t>(fused), std::bit_cast<uint32_t>(step_dot(v, v)));
  EXPECT_EQ(std::bit_cast<uint32_t>(sb::dot3(v, v)), std::bit_cast<uint32_t>(step_dot(v, v)));
}

TEST(SoftBodyVectorMath, ReciprocalSquareRootIsTheEstimateRefinedOnceStepByStep) {
  for (const float s : {2.0f, 3.0f, step_dot({kA, kB, kC, 0}, {kA, kB, kC, 0}), 1e-3f}) {
    const float e = 1.0f / std::sqrt(s);
    const float half_s = 0.5f * s, ee = e * e;
    const float t = half_s * ee - 0.5f;
    const float et = e * t;
    EXPECT_EQ(std::bit_cast<uint32_t>(sb::refined_rsqrt(s)), std::bit_cast<uint32_t>(e - et)) << s;
  }
}

TEST(SoftBodyVectorMath, ZeroLengthStaysZeroAndDenormalsFlush) {
  const Vec4 n = sb::normalized({0.0f, 0.0f, 0.0f, 5.0f});
  for (float l : n) EXPECT_EQ(std::bit_cast<uint32_t>(l), 0u);
  EXPECT_EQ(sb::length3({0.0f, 0.0f, 0.0f, 5.0f}), 0.0f);
  // Squares below the smallest normal float flush to 0: the vector stays 0.
  const Vec4 tiny{1e-20f, 1e-20f, 1e-20f, 1.0f};
  EXPECT_EQ(sb::dot3(tiny, tiny), 0.0f);
  EXPECT_EQ(sb::normalized(tiny)[3], 0.0f);
  EXPECT_EQ(sb::add({1e-38f, 0, 0, 0}, {-0.5e-38f, 0, 0, 0})[0], 0.0f);
}

TEST(SoftBodyVectorMath, MatrixCarriesRoundEachMultiplyThenAdd) {
  sb::Mat4 m{};
  for (int r = 0; r < 4; ++r)
    for (int l = 0; l < 4; ++l) m.m[r][l] = (r == 3 ? kA : kB) * static_cast<float>(1 + r + l);
  const Vec4 p{kC, kA, kB, 9.0f};
  const Vec4 point = sb::transform_point_z_first(m, p),
             direction = sb::transform_direction_z_first(m, p);
  const Vec4 fused =
      sb::engine::transform_point(sb::engine::row(m, 0), sb::engine::row(m, 1),
                                  sb::engine::row(m, 2), sb::engine::row(m, 3), p[0], p[1], p[2]);
  ASSERT_NE(fused, point);
  for (int l = 0; l < 4; ++l) {
    const float z = p[2] * m.m[2][l], y = p[1] * m.m[1][l], x = p[0] * m.m[0][l];
    const float zt = z + m.m[3][l], zty = zt + y;
    EXPECT_EQ(std::bit_cast<uint32_t>(point[l]), std::bit_cast<uint32_t>(zty + x)) << l;
    const float zy = z + y;
    EXPECT_EQ(std::bit_cast<uint32_t>(direction[l]), std::bit_cast<uint32_t>(zy + x)) << l;
  }
}

// The two point forms differ only in summation order: with x*r0 = 1,
// y*r1 = 1e8 and r3 = -1e8, summing from x loses the 1 that summing from z
// keeps.
TEST(SoftBodyVectorMath, PointFormsDifferInSummationOrder) {
  sb::Mat4 m{};
  m.m[0][0] = 1.0f;
  m.m[1][0] = 1e8f;
  m.m[3][0] = -1e8f;
  const Vec4 p{1.0f, 1.0f, 0.0f, 0.0f};
  EXPECT_EQ(sb::transform_point_x_first(m, p)[0], 0.0f);
  EXPECT_EQ(sb::transform_point_z_first(m, p)[0], 1.0f);
}

}  // namespace
}  // namespace velra::test
