// Euler rotation orders against host references, and the transform records
// built on them.
#include <cmath>
#include <numbers>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::engine::Mat4;
using game::engine::Vec4;

// Guest functions that turn three angles into a matrix, and back, are checked against products
// computed on the host in double precision. Angles travel in vector register 1 and composed
// matrices through guest memory at kOut, while decomposers take the matrix as an argument. The
// later tests reach the same functions through two tables of guest function addresses, from which
// a transform record's mode word picks. The constants and table entries the guest code reads must
// be stored in memory before a call.
constexpr uint32_t kL0 = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kOut = 0x40010000;
constexpr double kPi = std::numbers::pi;

struct DMat {
  double m[4][4];
};
// Vectors are rows here, so in a product the left factor acts first. The result must start at zero
// because the loop adds into it.
DMat mul(const DMat& a, const DMat& b) {
  DMat r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}
// Positive angles turn X towards Y, Y towards Z and Z towards X: with which = 2 and 90 degrees the
// first row becomes (0, 1, 0), so X lands on Y.
DMat axis(int which, double a) {
  const double s = std::sin(a), c = std::cos(a);
  if (which == 0) return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
  if (which == 1) return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

class EulerOrdersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    // The decomposers copy this word into lane 3 of their answer, so tests that expect 0 there
    // depend on it.
    put_f32(kL0, 0.0f);
    put_f32(kUnit, 1.0f);
  }
  Mat4 compose(PPCFunc* fn, Vec4 angles) {
    ctx.r3 = kOut;
    game::engine::set_vreg(ctx, 1, angles);
    fn(ctx, base);
    EXPECT_EQ(ctx.r3, kOut);
    return game::engine::load_mat4(base, kOut);
  }
  // The matrix goes in as argument 0 and the angles come back in vector register 1, the register
  // compose uses for its input.
  Vec4 decompose(PPCFunc* fn, const Mat4& m) {
    game::engine::pass_matrix(ctx, base, m, 0);
    fn(ctx, base);
    return game::engine::vreg(ctx, 1);
  }
};

struct Order {
  PPCFunc* composer;
  int factors[3];  // result = R[f0] x R[f1] x R[f2]
  PPCFunc* decomposer;
};
// Three orders have no decomposer and are skipped by the round trip.
const Order kOrders[] = {
    {sub_82743238, {0, 1, 2}, sub_82744168}, {sub_827434C0, {0, 2, 1}, nullptr},
    {sub_82743748, {1, 0, 2}, sub_827442D0}, {sub_827439D0, {1, 2, 0}, nullptr},
    {sub_82743C58, {2, 0, 1}, sub_82744218}, {sub_82743EE0, {2, 1, 0}, nullptr},
};

// Angles about X, Y, Z: zeros, quadrant edges and values near them.
const Vec4 kAngles[] = {
    {0, 0, 0, 0},           {0.5f, -0.25f, 1.0f, 0},     {float(kPi / 2), 0.3f, -float(kPi / 2), 0},
    {-2.5f, 1.2f, 3.0f, 0}, {3.1f, -1.5f, -3.1f, 0},     {-float(kPi / 2), 1.5f, float(kPi / 2), 0},
    {1.0f, 0.0f, 2.9f, 0},  {-0.001f, 0.001f, -1.7f, 0},
};

TEST_F(EulerOrdersTest, ComposersMatchTheHostProductForEveryOrder) {
  for (const Order& order : kOrders) {
    for (const Vec4& a : kAngles) {
      const Mat4 got = compose(order.composer, a);
      // The factor number also picks the lane, as angles stay in X, Y, Z lanes whatever the order:
      // {2, 0, 1} gives Rz(a[2]) x Rx(a[0]) x Ry(a[1]).
      const DMat want = mul(mul(axis(order.factors[0], a[order.factors[0]]),
                                axis(order.factors[1], a[order.factors[1]])),
                            axis(order.factors[2], a[order.factors[2]]));
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          EXPECT_NEAR(got.m[i][j], want.m[i][j], 2e-6) << i << "," << j << " angle " << a[0];
    }
  }
}

TEST_F(EulerOrdersTest, LaneThreeDoesNotChangeAComposedMatrix) {
  for (const Order& order : kOrders) {
    const Mat4 a = compose(order.composer, {0.4f, -0.7f, 1.3f, 0.0f});
    const Mat4 b = compose(order.composer, {0.4f, -0.7f, 1.3f, 123.0f});
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
  }
}

TEST_F(EulerOrdersTest, DecomposersUndoTheirComposers) {
  for (const Order& order : kOrders) {
    if (!order.decomposer) continue;
    // At a middle angle of a quarter turn the outer two angles are no longer distinct, and beyond
    // it another triple gives the same matrix. So {pi/2, 0.3, -pi/2} is tried for X, Y, Z, where
    // the middle is 0.3, but skipped for Y, X, Z, where it is pi/2.
    for (const Vec4& a : kAngles) {
      // The middle factor's angle must lie strictly inside (-pi/2, pi/2).
      if (std::fabs(a[order.factors[1]]) >= kPi / 2) continue;
      const Vec4 got = decompose(order.decomposer, compose(order.composer, a));
      for (int l = 0; l < 3; ++l) EXPECT_NEAR(got[l], a[l], 2e-5) << "lane " << l;
      EXPECT_EQ(got[3], 0.0f);
    }
  }
}

TEST_F(EulerOrdersTest, IdentityGivesANegativeZeroAndLaneThreeFromTheImage) {
  put_f32(kL0, 2.5f);
  const Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const Vec4 v = decompose(sub_82744168, identity);
  EXPECT_EQ(v[0], 0.0f);
  // EXPECT_EQ takes -0 and +0 as equal, so only the sign bit can tell them apart.
  EXPECT_FALSE(std::signbit(v[0]));
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_TRUE(std::signbit(v[1]));
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(v[3], 2.5f);
}

TEST_F(EulerOrdersTest, DecomposersReadOnlyTheUpperLeftBlock) {
  Mat4 m = compose(sub_82743238, {0.2f, 0.3f, 0.4f, 0});
  const Vec4 before = decompose(sub_82744168, m);
  // Row 3 and column 3 are overwritten with 7 to 10, corner included; the rotation block stays as
  // composed.
  for (int k = 0; k < 4; ++k) m.m[3][k] = m.m[k][3] = 7.0f + k;
  // Two of these extractors belong to other orders and do not return the composed angles. That
  // does not matter, as only bit equality between the clean and the altered matrix is compared.
  for (PPCFunc* fn : {sub_82744168, sub_82744218, sub_827442D0}) {
    Mat4 clean = compose(sub_82743238, {0.2f, 0.3f, 0.4f, 0});
    const Vec4 a = decompose(fn, clean), b = decompose(fn, m);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
  }
  EXPECT_NEAR(before[0], 0.2f, 1e-6);
}

TEST_F(EulerOrdersTest, ZeroVector) {
  game::engine::set_vreg(ctx, 1, {1, 2, 3, 4});
  sub_82744390(ctx, base);
  for (int l = 0; l < 4; ++l) EXPECT_EQ(game::engine::vreg(ctx, 1)[l], 0.0f);
}

// ---- Transform records ----

constexpr uint32_t kRecord = 0x40020000;
constexpr uint32_t kRecord2 = 0x40020100;

// A record holds translation at 0, rotation angles at 16, scale at 32 and the mode word at 48. The
// mode indexes 4-byte entries in the composer table at 0x82AA5B90 and the decomposer table at
// 0x82AA5BA8, so a test must fill the entry of each mode it uses.
class TransformRecordTest : public EulerOrdersTest {
 protected:
  void SetUp() override {
    EulerOrdersTest::SetUp();
    put_u32(0x82AA5B90, 0x82743238);  // mode 0: XYZ angles
    put_u32(0x82AA5BA8, 0x82744168);
  }
  void put_record(uint32_t at, Vec4 t, Vec4 r, Vec4 s, uint32_t mode) {
    game::engine::store_vec4(base, at, t);
    game::engine::store_vec4(base, at + 16, r);
    game::engine::store_vec4(base, at + 32, s);
    put_u32(at + 48, mode);
  }
  Mat4 compose_record(uint32_t at) {
    ctx.r3 = kOut;
    ctx.r4 = at;
    sub_827425A8(ctx, base);
    return game::engine::load_mat4(base, kOut);
  }
  // The record address takes the first argument, so the matrix is passed from position 1. The
  // record's mode word is an input and must be stored before this call.
  void decompose_into(uint32_t at, const Mat4& m) {
    ctx.r3 = at;
    game::engine::pass_matrix(ctx, base, m, 1);
    sub_82742808(ctx, base);
  }
};

TEST_F(TransformRecordTest, ComposeIsScaleThenRotationThenTranslation) {
  // The fourth lanes, 99 and 77, must leave no trace: the expected matrix has 0, 0, 0, 1 in its
  // last column.
  put_record(kRecord, {1, 2, 3, 99}, {0.3f, -0.4f, 0.5f, 0}, {2, 3, 4, 77}, 0);
  const Mat4 got = compose_record(kRecord);
  DMat s{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}};
  DMat t{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
  const DMat r = mul(mul(axis(0, 0.3), axis(1, -0.4)), axis(2, 0.5));
  const DMat want = mul(mul(s, r), t);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-5);
}

TEST_F(TransformRecordTest, DecomposeRecoversTranslationRotationAndScale) {
  put_f32(kL0, 0.0f);
  put_record(kRecord, {-5, 0.5f, 8, 0}, {0.7f, 0.2f, -1.1f, 0}, {2.5f, 2.5f, 2.5f, 0}, 0);
  const Mat4 m = compose_record(kRecord);
  put_u32(kRecord2 + 48, 0);
  decompose_into(kRecord2, m);
  const Vec4 t = game::engine::load_vec4(base, kRecord2);
  const Vec4 r = game::engine::load_vec4(base, kRecord2 + 16);
  const Vec4 s = game::engine::load_vec4(base, kRecord2 + 32);
  // Translation is a plain copy of row 3, hence the exact comparison, but its lane 3 becomes 1
  // where the source record had 0.
  EXPECT_EQ(t, (Vec4{m.m[3][0], m.m[3][1], m.m[3][2], 1.0f}));
  EXPECT_NEAR(r[0], 0.7f, 1e-5);
  EXPECT_NEAR(r[1], 0.2f, 1e-5);
  EXPECT_NEAR(r[2], -1.1f, 1e-5);
  for (int l = 0; l < 3; ++l) EXPECT_NEAR(s[l], 2.5f, 1e-5);
  EXPECT_EQ(s[3], 0.0f);
  EXPECT_EQ(u32(kRecord2 + 48), 0u);
}

TEST_F(TransformRecordTest, DecomposeUsesTheModeForTheExtractorOnly) {
  // Mode 2 selects an extractor that answers a fixed rotation; the rebuilt
  // matrix still uses mode 0, and the mode word stays 2.
  put_u32(0x82AA5BA8 + 8, 0x82744390);  // zero vector
  // Mode 2 reads the entry 8 bytes into the table. Zero angles rebuilt with mode 0 give the
  // identity, which is the true rotation of this matrix, so the scale still comes out as 3.
  const Mat4 m{{{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {4, 5, 6, 1}}};
  put_u32(kRecord2 + 48, 2);
  decompose_into(kRecord2, m);
  EXPECT_EQ(game::engine::load_vec4(base, kRecord2), (Vec4{4, 5, 6, 1}));
  EXPECT_EQ(game::engine::load_vec4(base, kRecord2 + 16), (Vec4{0, 0, 0, 0}));
  const Vec4 s = game::engine::load_vec4(base, kRecord2 + 32);
  for (int l = 0; l < 3; ++l) EXPECT_NEAR(s[l], 3.0f, 1e-6);
  EXPECT_EQ(u32(kRecord2 + 48), 2u);
}

}  // namespace
}  // namespace velra::test
