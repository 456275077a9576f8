// SplineSegment: control points set directly and from a closed list, the
// point on the segment and its tangent.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSegment = 0x83E50000;
constexpr uint32_t kPoints = 0x83E50100;
constexpr uint32_t kResult = 0x83E50200;

class SplineSegmentTest : public GameTest {
 protected:
  // Point k of the list: (k + 1, 10 (k + 1), -(k + 1), 1).
  void put_list(uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
      const float v = static_cast<float>(k + 1);
      const float point[4] = {v, 10 * v, -v, 1};
      for (uint32_t e = 0; e < 4; ++e) put_f32(kPoints + 16 * k + 4 * e, point[e]);
    }
  }
  void set_from_list(int32_t i, uint32_t n) {
    ctx.r3 = kSegment;
    ctx.r4 = guest::sign_extend(i);
    ctx.r5 = kPoints;
    ctx.r6 = n;
    sub_825D9E60(ctx, base);
  }
  float control(uint32_t k) { return f32(kSegment + 16 + 16 * k); }
  void put_coefficients(float c0, float c1, float c2, float c3) {
    const float c[4] = {c0, c1, c2, c3};
    for (uint32_t k = 0; k < 4; ++k) put_f32(0x822A7640 + 4 * k, c[k]);
  }
  void put_control_x(const float (&x)[4]) {
    for (uint32_t k = 0; k < 4; ++k)
      for (uint32_t e = 0; e < 4; ++e)
        put_f32(kSegment + 16 + 16 * k + 4 * e, e == 0 ? x[k] : 0.0f);
  }
  float evaluate(PPCFunc* routine, double t) {
    ctx.r3 = kSegment;
    ctx.r4 = kResult;
    ctx.f1 = t;
    routine(ctx, base);
    return f32(kResult);
  }
};

TEST_F(SplineSegmentTest, ClosedListWindowsWrapAroundBothEnds) {
  put_list(4);
  struct Case {
    int32_t i;
    float first[4];  // x of P0..P3
  };
  const Case cases[] = {{0, {4, 1, 2, 3}}, {3, {3, 4, 1, 2}}, {5, {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    set_from_list(c.i, 4);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(control(k), c.first[k]) << c.i << " P" << k;
    EXPECT_EQ(f32(kSegment + 16 + 4), 10 * c.first[0]);
  }
  // An empty list leaves the segment as it was.
  set_from_list(2, 0);
  EXPECT_EQ(control(0), 1.0f);
  // Direct control points: the four vectors as given.
  ctx.r3 = kSegment;
  ctx.r4 = kPoints + 16;
  sub_825D9E20(ctx, base);
  EXPECT_EQ(bytes(kSegment + 16, 64), bytes(kPoints + 16, 64));
}

TEST_F(SplineSegmentTest, PointRunsFromP1ToP2WithTheCatmullRomWeights) {
  put_control_x({0, 1, 3, 4});
  put_coefficients(-2.5f, 1.5f, -2.0f, -0.5f);
  EXPECT_EQ(evaluate(sub_825D9C00, 0.0), 1.0f);
  EXPECT_EQ(evaluate(sub_825D9C00, 1.0), 3.0f);
  EXPECT_EQ(evaluate(sub_825D9C00, 0.5), 2.0f);
  // t = 0 gives P1 whatever the coefficients.
  put_coefficients(7.0f, -3.0f, 11.0f, 0.25f);
  EXPECT_EQ(evaluate(sub_825D9C00, 0.0), 1.0f);
}

TEST_F(SplineSegmentTest, TangentAtZeroIsTheStartSlope) {
  put_control_x({0, 1, 3, 7});
  for (const auto& [address, value] :
       {std::pair{0x820BD90Cu, 0.5f}, std::pair{0x821CE4A4u, 3.0f}, std::pair{0x821CB16Cu, 2.0f},
        std::pair{0x82200274u, -3.0f}}) {
    put_f32(address, value);
  }
  EXPECT_EQ(evaluate(sub_825D9CC0, 0.0), 1.5f);  // m1 = A (P2 - P0)
  // m2 = 3; k1 = 3 (6 - 3 - 4.5 - 3) = -13.5; k2 = 2 (1.5 + 3 + 3 - 9) = -3.
  EXPECT_EQ(evaluate(sub_825D9CC0, 1.0), 1.5f - 13.5f - 3.0f);
}

}  // namespace
}  // namespace velra::test
