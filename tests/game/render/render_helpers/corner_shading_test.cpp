// Four-corner lobe shading: the block's groups against values worked out here
// from the geometry of an unturned quad, the degenerate group of zero weights,
// and the words the routine leaves to its caller.
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kSource = 0x83700000, kParams = 0x83710000, kOut = 0x83720000;
constexpr uint32_t kKeys = 0x83740000;  // one key per curve
constexpr float kCa = -1.0f, kCb = 1.0f;

struct V3 {
  double x, y, z;
};
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 unit(V3 v) {
  const double l = std::sqrt(dot(v, v));
  return {v.x / l, v.y / l, v.z / l};
}

class CornerShadingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // K
    put_f32(0x82063DE0, 1.0f);  // c0
    put_f32(0x820BD90C, 0.5f);  // c
    put_f32(0x821CE034, kCa);
    put_f32(0x821CE610, kCb);
    put_f32(0x823EB9B8, 0.0f), put_f32(0x8228B9A4, 0.0f);  // both lobes along A
    put_f32(0x8228B9B0, 1.0f);
    put_f32(0x82064320, 0.0f);
    put_f64(0x823EB870, 1.0);  // g
    put_f64(0x823EB800, 0.25);
    place_sine_cosine_constants(base);
    place_linear_arc_cosine(base);
    // The source: front +z (no heading), no roll; the parameters: A at (0, 0, 3).
    put_f32(kSource + 8, 1.0f);
    put_f32(kParams + 64 + 8, 3.0f);
    put_f32(kParams + 468, 1.0f);
    curves(0.5f, 0.25f, 0.75f, 0.125f, 1.0f);
    for (uint32_t w : {36u, 60u, 64u, 84u, 88u}) put_f32(kOut + w, 99.0f);
  }
  // Constant curves W0, W1, C2, C3 and the exponent curve E.
  void curves(float w0, float w1, float c2, float c3, float e) {
    const float values[5] = {w0, w1, c2, c3, e};
    for (uint32_t k = 0; k < 5; ++k) {
      put_f32(kKeys + 8 * k, -1000.0f);
      put_f32(kKeys + 8 * k + 4, values[k]);
      put_u32(kParams + 108 + 8 * k, kKeys + 8 * k);
      put_u32(kParams + 112 + 8 * k, 1);
    }
  }
  void run() {
    ctx.r3 = 0x1234;
    ctx.r4 = kSource;
    ctx.r5 = kParams;
    ctx.r6 = kOut;
    sub_82753CF8(ctx, base);
  }
};

TEST_F(CornerShadingTest, GroupsFollowTheLobesOfAnUnturnedQuad) {
  run();
  EXPECT_EQ(ctx.r3, 0x1234u);
  // Corners (ca, 0, cb), (cb, 0, cb), (ca, 0, ca), (cb, 0, ca); A = (0, 0, 3),
  // both lobe directions are A's; E = 1 and g = 1 make the lobes linear.
  const V3 corners[4] = {{kCa, 0, kCb}, {kCb, 0, kCb}, {kCa, 0, kCa}, {kCb, 0, kCa}};
  const V3 l = unit({0, 0, 3});
  double p[4], p2[4];
  for (int j = 0; j < 4; ++j) {
    p[j] = (dot(unit(corners[j]), l) + 1.0) * 0.5;
    p2[j] = (p[j] + 1.0) * 0.5;
  }
  // The sector factor is c0 = 1: a0 equals K and a1 the open-sector value.
  const uint32_t slots[4][4] = {
      {0, 4, 16, 20}, {24, 28, 40, 44}, {52, 56, 68, 72}, {76, 80, 92, 96}};
  const double weights[4] = {0.5, 0.25, 0.5, 0.25};
  for (int group = 0; group < 4; ++group) {
    double sum = 0, total = 0;
    for (int j = 0; j < 4; ++j) sum += p[j] * weights[group], total += p2[j] * weights[group];
    for (int j = 0; j < 4; ++j) {
      double v = total / sum * p[j] * weights[group];
      if (v - 1.0 >= 0) v = 1.0;
      EXPECT_NEAR(f32(kOut + slots[group][j]), v, 1e-5) << group << " " << j;
    }
  }
  for (uint32_t mid : {8u, 32u}) {
    EXPECT_FLOAT_EQ(f32(kOut + mid), (f32(kOut + mid - 8) + f32(kOut + mid - 4)) * 0.5f);
  }
  EXPECT_EQ(f32(kOut + 12), 0.75f);
  EXPECT_EQ(f32(kOut + 48), 0.125f);
  for (uint32_t w : {36u, 60u, 64u, 84u, 88u}) EXPECT_EQ(f32(kOut + w), 99.0f) << w;
}

TEST_F(CornerShadingTest, ZeroWeightsGiveTheLowerSaturationValue) {
  // S = T = 0: the ratio is not a number and every corner of both groups
  // takes the lower value 0.25 (below the upper threshold c0).
  curves(0.0f, 0.0f, 0.75f, 0.125f, 1.0f);
  run();
  for (uint32_t slot :
       {0u, 4u, 16u, 20u, 24u, 28u, 40u, 44u, 52u, 56u, 68u, 72u, 76u, 80u, 92u, 96u})
    EXPECT_EQ(f32(kOut + slot), 0.25f) << slot;
  EXPECT_EQ(f32(kOut + 8), 0.25f);
  EXPECT_EQ(f32(kOut + 32), 0.25f);
}

TEST_F(CornerShadingTest, ValuesAboveTheThresholdTakeTheUpperValue) {
  // A sector factor F1 of 100 (a1 differs from the open-sector value and the
  // turned Pv agrees less with V than Pv itself) lifts every corner to g.
  put_f32(kParams + 12, 100.0f);
  put_f32(kParams + 4, 1.0f);
  put_f32(kParams + 32 + 8, 1.0f);  // Pv along +z, V = (0, 0, 1)
  run();
  for (uint32_t slot : {0u, 4u, 16u, 20u, 76u, 80u, 92u, 96u}) EXPECT_EQ(f32(kOut + slot), 1.0f);
}

TEST_F(CornerShadingTest, CornerAtThePointLooksItsWeightUpAtZero) {
  // A on corner 0: its distance is 0, and W0 is 1 at x = 0 only (0 from
  // 0.001 on), so group A weighs corner 0 alone. Its lobes there are 1 (N0 is
  // A's direction), the ratio p3 / p1 is 1 and the corner reaches g.
  put_f32(kParams + 64, kCa), put_f32(kParams + 64 + 8, kCb);
  put_f32(kKeys + 0x100, 0.0f), put_f32(kKeys + 0x104, 1.0f);
  put_f32(kKeys + 0x108, 0.001f), put_f32(kKeys + 0x10C, 0.0f);
  put_u32(kParams + 108, kKeys + 0x100), put_u32(kParams + 112, 2);
  run();
  EXPECT_EQ(f32(kOut + 0), 1.0f);
  for (uint32_t slot : {4u, 16u, 20u}) EXPECT_EQ(f32(kOut + slot), 0.0f) << slot;
  EXPECT_EQ(f32(kOut + 8), 0.5f);
}

}  // namespace
}  // namespace velra::test
