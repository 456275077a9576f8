// Orientation matrices: facing, direction-to-direction turn and blend.
#include <cmath>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace {

using namespace velra::game::engine;

// Runs guest routines that write a 4x4 matrix to the address in r3 and compares the result with
// hand-worked values. Facing and turn take their vectors in v1 and v2; the blend takes two
// matrices by value and a weight in f1. The fixture writes the image constants first, so a test
// can change one to move a branch. Later calls in a test reuse vector registers set for earlier
// ones, so their order matters.
constexpr uint32_t kDest = 0x83100000;

class OrientationTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, 0.5f);
    // Threshold of the turn: the dot product of the two directions plus 1 must exceed it, or the
    // fallback matrix is written.
    put_f32(0x823EBBF0, 1e-5f);
    velra::test::place_scalar_sine_cosine(base);
    store_vec4(base, 0x823E9600, {1, 1, 1, 1});
    store_vec4(base, 0x823E95F0, {-1, -1, -1, 0});
    store_vec4(base, 0x823E9610, {0, 0, 0, 1});
  }
  void expect_matrix(const float (&m)[16], float tolerance = 1e-5f) {
    for (uint32_t i = 0; i < 16; ++i) EXPECT_NEAR(f32(kDest + 4 * i), m[i], tolerance) << i;
  }
};

TEST_F(OrientationTest, FacingAlongZIsIdentityAndCoincidentPointsGiveZeros) {
  ctx.r3 = kDest;
  set_vreg(ctx, 1, {3, 4, 9, 1});
  set_vreg(ctx, 2, {3, 4, 5, 1});
  sub_82742AF8(ctx, base);
  expect_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1});

  ctx.r3 = kDest;
  // v2 still holds the position from the first call. The points coincide in x, y and z, so the
  // direction is zero whatever w holds.
  set_vreg(ctx, 1, {3, 4, 5, 7});
  sub_82742AF8(ctx, base);
  expect_matrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 5, 1}, 0.0f);

  // Facing straight up: row 0 has no length, row 1 is zero too.
  ctx.r3 = kDest;
  set_vreg(ctx, 1, {3, 9, 5, 1});
  sub_82742AF8(ctx, base);
  expect_matrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 4, 5, 1});
}

TEST_F(OrientationTest, TurnRotatesAIntoBAndFallsBackWhenOpposite) {
  const float s = std::sqrt(0.5f);
  const Vec4 a{1, 0, 0, 0}, b{s, s, 0, 0};
  ctx.r3 = kDest;
  set_vreg(ctx, 1, a);
  set_vreg(ctx, 2, b);
  sub_82742C08(ctx, base);
  const Mat4 m = load_mat4(base, kDest);
  // Vectors are rows: a times m must give b.
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(a[0] * m.m[0][j] + a[1] * m.m[1][j] + a[2] * m.m[2][j], b[j], 1e-5f) << j;
  }
  EXPECT_EQ(f32(kDest + 60), 1.0f) << "row 3 from the image";

  ctx.r3 = kDest;
  set_vreg(ctx, 2, a);
  sub_82742C08(ctx, base);
  expect_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

  ctx.r3 = kDest;
  set_vreg(ctx, 2, {-1, 0, 0, 0});
  sub_82742C08(ctx, base);
  expect_matrix({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 0.0f);

  // e + 1 exactly at the threshold is not above it: the fallback; just above: the turn.
  put_f32(0x823EBBF0, 0.5f);
  ctx.r3 = kDest;
  set_vreg(ctx, 2, {-0.5f, 0, 0, 0});
  sub_82742C08(ctx, base);
  expect_matrix({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 0.0f);
  ctx.r3 = kDest;
  // The sum is now 1 - 0.25 = 0.75. The vectors are parallel, so the cross terms vanish and the
  // dot product is left on the diagonal.
  set_vreg(ctx, 2, {-0.25f, 0, 0, 0});
  sub_82742C08(ctx, base);
  expect_matrix({-0.25f, 0, 0, 0, 0, -0.25f, 0, 0, 0, 0, -0.25f, 0, 0, 0, 0, 1}, 0.0f);
}

class BlendTest : public OrientationTest {
 protected:
  // Calls the blend the way a caller passes two matrices by value.
  void blend(const Mat4& a, const Mat4& b, float t) {
    guest::Frame frame(ctx, base, 176);
    const uint32_t sp = frame.sp();
    uint64_t words[8];
    store_mat4(base, sp + 200, a);
    for (uint32_t i = 0; i < 8; ++i) words[i] = u64(sp + 200 + 8 * i);
    // The destination takes r3, so seven of the eight doublewords of a fit in r4 to r10; the last
    // goes to sp + 88, right before b at sp + 96.
    ctx.r4 = words[0], ctx.r5 = words[1], ctx.r6 = words[2], ctx.r7 = words[3];
    ctx.r8 = words[4], ctx.r9 = words[5], ctx.r10 = words[6];
    put_u64(sp + 88, words[7]);
    store_mat4(base, sp + 96, b);
    ctx.r3 = kDest;
    ctx.f1 = t;
    sub_82742F10(ctx, base);
  }
  static Mat4 rot_z(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Mat4{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  }
};

TEST_F(BlendTest, HalfwayBetweenTwoTurnsAboutZ) {
  blend(rot_z(0.2f), rot_z(1.0f), 0.5f);
  const Mat4 expected = rot_z(0.6f);
  const Mat4 got = load_mat4(base, kDest);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], expected.m[i][j], 1e-5f) << i << j;
}

TEST_F(BlendTest, ZeroWeightAndEqualRotationsGiveA) {
  const Mat4 a = rot_z(0.7f);
  // Equal rotations leave no axis to turn about, where dividing by a zero length would give NaN.
  for (auto [b, t] : {std::pair{rot_z(1.5f), 0.0f}, {rot_z(0.7f), 0.5f}}) {
    blend(a, b, t);
    const Mat4 got = load_mat4(base, kDest);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        EXPECT_FALSE(std::isnan(got.m[i][j]));
        EXPECT_NEAR(got.m[i][j], a.m[i][j], 1e-5f) << i << j;
      }
  }
}

}  // namespace
