// Rotation about an axis and the arc about a centre built on it: the rows of
// a quarter turn, the axis's length, a zero axis, and the arc's turned
// direction, its same-point shortcut and its opposite directions.
#include <cmath>
#include <numbers>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::engine::Vec4;

constexpr uint32_t kOut = 0x83E10000;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kTolerance = 0x821CB0B8;

class AxisArcTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    // The zeros of the matrix are exact: an image zero of 7 would show.
    put_f32(kZero, 7.0f);
  }
  std::array<float, 16> rotation(Vec4 axis, double angle) {
    game::engine::set_vreg(ctx, 1, axis);
    ctx.f1 = angle;
    ctx.r3 = kOut;
    sub_82460D20(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    std::array<float, 16> m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(kOut + 4 * i);
    return m;
  }
  Vec4 arc(Vec4 p, Vec4 q, Vec4 c, float d, float s) {
    game::engine::set_vreg(ctx, 1, p);
    game::engine::set_vreg(ctx, 2, q);
    game::engine::set_vreg(ctx, 3, c);
    ctx.f1 = d;
    ctx.f2 = s;
    sub_8246F1F0(ctx, base);
    return game::engine::vreg(ctx, 1);
  }
};

void expect_near4(const Vec4& got, const Vec4& want, float tol = 2e-6f) {
  for (int l = 0; l < 4; ++l) EXPECT_NEAR(got[l], want[l], tol) << "lane " << l;
}

TEST_F(AxisArcTest, QuarterTurnAboutZAndExactLastColumn) {
  const auto m = rotation({0, 0, 1, 9}, std::numbers::pi / 2);
  const float want[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], want[i], 1e-6) << "entry " << i;
  for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(m[i], 0.0f) << "exact zero " << i;
  EXPECT_EQ(m[15], 1.0f);
}

TEST_F(AxisArcTest, AxisLengthDoesNotMatterAndRowsFollowTheAxisFormula) {
  const double angle = 0.7;
  const auto short_axis = rotation({1, 2, 3, 0}, angle);
  const auto long_axis = rotation({2, 4, 6, 5}, angle);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(short_axis[i], long_axis[i]) << "entry " << i;
  // Turning (1, 0, 0) about the unit axis n by the angle (Rodrigues) gives row 0;
  // a turn of a point about an axis keeps its component along the axis.
  const double n[3] = {1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)};
  const double c = std::cos(angle), s = std::sin(angle);
  const double row0[3] = {c + (1 - c) * n[0] * n[0], (1 - c) * n[0] * n[1] + s * n[2],
                          (1 - c) * n[0] * n[2] - s * n[1]};
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(short_axis[j], row0[j], 2e-6) << "row 0 lane " << j;
  const double row1_z = (1 - c) * n[1] * n[2] + s * n[0];
  EXPECT_NEAR(short_axis[6], row1_z, 2e-6);
  const double row2_x = (1 - c) * n[0] * n[2] + s * n[1];
  EXPECT_NEAR(short_axis[8], row2_x, 2e-6);
}

TEST_F(AxisArcTest, ZeroAxisGivesTheCosineOnTheDiagonal) {
  const auto m = rotation({0, 0, 0, 0}, 1.0);
  const float c = static_cast<float>(std::cos(1.0));
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(m[4 * r + j], r == j ? c : 0.0f, 2e-6) << "row " << r << " lane " << j;
}

TEST_F(AxisArcTest, ArcTurnsTheStartTowardsTheEnd) {
  put_f32(kZero, 0.0f);
  put_f32(kTolerance, 1e-3f);
  const float r = static_cast<float>(std::sqrt(2.0));
  struct Case {
    const char* what;
    Vec4 p, q, c;
    float d, s;
    Vec4 want;
  } cases[] = {
      // Half way between the x and y directions, at distance 2; w = C.w + d.
      {"half way", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 3}, 2, 0.5f, {r, r, 0, 5}},
      // The points' z are put on the plane first, so a raised start keeps its direction.
      {"start raised off the plane", {4, 1, 6, 0}, {1, 4, -2, 0}, {1, 1, 0, 0}, 1, 0, {2, 1, 0, 1}},
      {"end direction", {4, 1, 6, 0}, {1, 4, -2, 0}, {1, 1, 0, 0}, 3, 1, {1, 4, 0, 3}},
      // Opposite directions: no axis, the turn only scales a by the cosine.
      {"through the centre", {3, 0, 0, 0}, {-1, 0, 0, 0}, {1, 0, 0, 0}, 2, 0.5f, {1, 0, 0, 2}},
      {"start at the centre", {1, 1, 0, 0}, {3, 2, 0, 0}, {1, 1, 0, 2}, 4, 0.5f, {1, 1, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_near4(arc(c.p, c.q, c.c, c.d, c.s), c.want);
  }
}

TEST_F(AxisArcTest, NearlyEqualEndsReturnTheStartOnThePlane) {
  put_f32(kZero, -2.0f);
  put_f32(kTolerance, 0.25f);
  // Within the tolerance in x, y, z (w not compared): the start, z replaced.
  const Vec4 got = arc({5, 6, 7, 8}, {5.25f, 5.75f, 7.2f, -40}, {0, 0, 0, 0}, 3, 0.5f);
  EXPECT_EQ(got, (Vec4{5, 6, -2, 8}));
  // Just past it in one lane: a real arc (the point lies at the distance from C).
  const Vec4 moved = arc({5, 6, 7, 8}, {5.25f, 5.7f, 7, 8}, {0, 0, 0, 0}, 3, 0.5f);
  EXPECT_NEAR(std::hypot(moved[0], moved[1], moved[2]), 3.0f, 1e-5);
}

TEST_F(AxisArcTest, ParallelDirectionsAtDifferentDistancesStayANumber) {
  put_f32(kZero, 0.0f);
  put_f32(kTolerance, 1e-3f);
  // Same direction from the centre: the angle is 0 even where rounding puts
  // the dot product a hair above one.
  // These single-precision directions of (x, y) and 5 (x, y) dot to 1 + 2^-23.
  const float x = 0.1f * 2, y = 0.37f * 2 + 0.05f;
  const Vec4 got = arc({x, y, 0, 0}, {5 * x, 5 * y, 0, 0}, {0, 0, 0, 0}, 2, 0.5f);
  const float n = std::hypot(x, y);
  expect_near4(got, {2 * x / n, 2 * y / n, 0, 2}, 1e-5f);
}

}  // namespace
}  // namespace velra::test
