// The lobby's vector math: the four-lane sine (reduction halves to even,
// the series coefficients in their places), the matrix-to-quaternion
// conversion (branch choice, ties, signs) and the quaternion blend (shorter
// way, linear weights near parallel, which weights are read).
#include <bit>
#include <cmath>
#include <limits>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::engine::Mat4;
using game::engine::set_vreg;
using game::engine::Vec4;
using game::engine::vreg;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class LobbyVectorMathTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_sine_cosine_constants(base);
  }
  Vec4 sine(const Vec4& x) {
    set_vreg(ctx, 1, x);
    sub_8256A488(ctx, base);
    return vreg(ctx, 1);
  }
  Vec4 quaternion_of(const Mat4& m) {
    game::engine::pass_matrix(ctx, base, m, 0);
    sub_8256A668(ctx, base);
    return vreg(ctx, 1);
  }
  Vec4 slerp(const Vec4& q0, const Vec4& q1, const Vec4& t) {
    set_vreg(ctx, 1, q0);
    set_vreg(ctx, 2, q1);
    set_vreg(ctx, 3, t);
    sub_8256A560(ctx, base);
    return vreg(ctx, 1);
  }
};

void expect_near(const Vec4& got, const Vec4& want, float tolerance) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

// The rotation of unit quaternion q for row vectors.
Mat4 rotation_of(const Vec4& q) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  Mat4 m{};
  m.m[0][0] = static_cast<float>(1 - 2 * (y * y + z * z));
  m.m[1][1] = static_cast<float>(1 - 2 * (x * x + z * z));
  m.m[2][2] = static_cast<float>(1 - 2 * (x * x + y * y));
  m.m[0][1] = static_cast<float>(2 * (x * y + z * w));
  m.m[1][0] = static_cast<float>(2 * (x * y - z * w));
  m.m[0][2] = static_cast<float>(2 * (x * z - y * w));
  m.m[2][0] = static_cast<float>(2 * (x * z + y * w));
  m.m[1][2] = static_cast<float>(2 * (y * z + x * w));
  m.m[2][1] = static_cast<float>(2 * (y * z - x * w));
  m.m[3][3] = 1;
  return m;
}

Vec4 normalised(Vec4 q) {
  const double n = std::sqrt(double{q[0]} * q[0] + double{q[1]} * q[1] + double{q[2]} * q[2] +
                             double{q[3]} * q[3]);
  for (float& e : q) e = static_cast<float>(e / n);
  return q;
}

TEST_F(LobbyVectorMathTest, SineFollowsTheSeriesOverOnePeriod) {
  // Angles beyond one period and negative ones, against the host sine; the
  // unused constant elements hold NaN.
  put_f32(0x820502A0, kNaN);
  put_f32(0x82050330, kNaN);
  put_f32(0x82050338, kNaN);
  const Vec4 x{0.5f, -2.0f, 7.0f, -20.0f};
  const Vec4 s = sine(x);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], std::sin(double{x[i]}), 2e-6) << x[i];

  const Vec4 bad = sine({kNaN, std::numeric_limits<float>::infinity(), 0, 0});
  EXPECT_TRUE(std::isnan(bad[0]));
  EXPECT_TRUE(std::isnan(bad[1]));
}

TEST_F(LobbyVectorMathTest, SineReducesHalvesToEvenAndReadsEachCoefficientInItsPlace) {
  // Period 1: 2.5 takes away 2 and 3.5 takes away 4 (halves to even), so r is
  // 0.5 and -0.5. With one coefficient c_n = 1 the sine is r + r^(2n+1).
  put_f32(0x82050334, 1.0f);
  put_f32(0x8205033C, 1.0f);
  for (int n : {1, 3, 4, 8, 11}) {
    SCOPED_TRACE(n);
    for (uint32_t k = 1; k <= 11; ++k) put_f32(0x820502A0 + 4 * k, k == uint32_t(n) ? 1.0f : 0.0f);
    const float power = std::ldexp(1.0f, -(2 * n + 1));
    EXPECT_EQ(sine({2.5f, 3.5f, 0.5f, 1.0f}), (Vec4{0.5f + power, -0.5f - power, 0.5f + power, 0}));
  }
}

TEST_F(LobbyVectorMathTest, IdentityGivesTheUnitQuaternionFromTheStoredArgument) {
  Mat4 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {9, 8, 7, 6}}};
  EXPECT_EQ(quaternion_of(m), (Vec4{0, 0, 0, 1}));
  // The eight argument registers went to the caller's area at r1 + 16.
  EXPECT_EQ(game::engine::load_mat4(base, guest::r32(ctx.r1) + 16).m[3][3], 6.0f);
  EXPECT_EQ(f32(guest::r32(ctx.r1) + 16), 1.0f);
}

TEST_F(LobbyVectorMathTest, ARotationGivesItsQuaternionWithTheBranchElementNonNegative) {
  struct Case {
    Vec4 q;
    int branch;  // the element that the conversion takes from its root
  } cases[] = {
      {normalised({0.1f, 0.2f, 0.3f, 0.9f}), 3},     // w
      {normalised({0.7f, 0.1f, 0.1f, -0.7f}), 3},    // w, from -q
      {normalised({-0.8f, 0.6f, 0.05f, 0.0f}), 0},   // x, from -q
      {normalised({0.36f, -0.8f, 0.48f, 0.0f}), 1},  // y, from -q
      {normalised({0.1f, 0.6f, -0.79f, 0.01f}), 2},  // z, from -q
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branch);
    const Vec4 got = quaternion_of(rotation_of(c.q));
    EXPECT_GE(got[c.branch], 0.0f);
    const float sign = c.q[c.branch] < 0 ? -1.0f : 1.0f;
    expect_near(got, {sign * c.q[0], sign * c.q[1], sign * c.q[2], sign * c.q[3]}, 2e-6f);
  }
}

TEST_F(LobbyVectorMathTest, TheWBranchNeedsATraceOfTheSmallestNormalAndTiesGoFirstToX) {
  const float smallest = std::numeric_limits<float>::min();
  const float denormal = std::bit_cast<float>(0x00400000u);
  const float r3 = std::sqrt(3.0f) / 2, r2 = std::sqrt(2.0f) / 2;
  struct Case {
    const char* name;
    float m00, m11, m22;
    Vec4 want;
  } cases[] = {
      {"trace 0", 1.0f, -0.5f, -0.5f, {r3, 0, 0, 0}},
      {"trace of the smallest normal", smallest, 0, 0, {0, 0, 0, 0.5f}},
      {"a denormal trace is zero", denormal, 0, 0, {0.5f, 0, 0, 0}},
      {"x, y and z tie: x", 0, 0, 0, {0.5f, 0, 0, 0}},
      {"y and z tie: y", -1.0f, 0.5f, 0.5f, {0, r2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mat4 m{};
    m.m[0][0] = c.m00;
    m.m[1][1] = c.m11;
    m.m[2][2] = c.m22;
    expect_near(quaternion_of(m), c.want, 1e-6f);
  }
}

TEST_F(LobbyVectorMathTest, BlendingQWithMinusQGivesQ) {
  const Vec4 q{0.5f, -0.5f, 0.5f, 0.5f}, minus{-0.5f, 0.5f, -0.5f, -0.5f};
  for (float t : {0.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(slerp(q, minus, {t, t, t, t}), q);
  }
}

TEST_F(LobbyVectorMathTest, WeightsComeFromElementTwoForQ0AndThreeForQ1) {
  // Parallel rotations take the linear weights: 1 - 0.3 and 0.4.
  const Vec4 unit{0, 0, 0, 1};
  EXPECT_EQ(slerp(unit, unit, {0.1f, 0.2f, 0.3f, 0.4f}), (Vec4{0, 0, 0, (1.0f - 0.3f) + 0.4f}));

  // Apart by 2 theta, on the sphere: sin((1 - a) W) / sin W and sin(b W) / sin W
  // with W the angle between them; a negative dot product blends towards -q1.
  const double theta = 0.25;
  const Vec4 q1{0, 0, static_cast<float>(std::sin(theta)), static_cast<float>(std::cos(theta))};
  const Vec4 far{0, 0, -q1[2], -q1[3]};
  struct Case {
    Vec4 q1, t;
    double a, b, toward;
  } cases[] = {
      {q1, {0.1f, 0.2f, 0.3f, 0.4f}, 0.3, 0.4, 1},
      {q1, {0, 0, 0, 0}, 0, 0, 1},
      {q1, {1, 1, 1, 1}, 1, 1, 1},
      {far, {0.5f, 0.5f, 0.5f, 0.5f}, 0.5, 0.5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b);
    const double w0 = std::sin((1 - c.a) * theta) / std::sin(theta);
    const double w1 = std::sin(c.b * theta) / std::sin(theta);
    const Vec4 want{0, 0, static_cast<float>(w1 * c.toward * c.q1[2]),
                    static_cast<float>(w0 + w1 * c.toward * c.q1[3])};
    expect_near(slerp(unit, c.q1, c.t), want, 3e-6f);
  }
}

TEST_F(LobbyVectorMathTest, TheBlendLeavesTheUpperVectorRegistersAlone) {
  set_vreg(ctx, 32, {1, 2, 3, 4});
  set_vreg(ctx, 127, {5, 6, 7, 8});
  slerp({0, 0, 0, 1}, {0, 0.6f, 0, 0.8f}, {0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(vreg(ctx, 32), (Vec4{1, 2, 3, 4}));
  EXPECT_EQ(vreg(ctx, 127), (Vec4{5, 6, 7, 8}));
}

}  // namespace
}  // namespace velra::test
