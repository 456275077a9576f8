// Starting values of the camera shake block, the view-volume block and a
// slot's steering channels.
#include <cmath>
#include <cstring>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x83E20000;

class CurveStartTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.25f);  // K0, non-zero so its lanes show
    put_f32(0x82063DE0, 1.0f);   // K1
  }
  void fill(uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) put_u8(kBlock + i, 0xCD);
  }
  static uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
  }
};

TEST_F(CurveStartTest, ShakeBlockTakesTheAmplitudesAndFixedPeriods) {
  fill(128);
  ctx.r3 = kBlock;
  ctx.f1 = 0.1, ctx.f2 = -0.2, ctx.f3 = 0.3;  // offset amplitude x, y and decay
  ctx.f4 = 1.1, ctx.f5 = -1.2, ctx.f6 = 1.3;  // angle amplitude x, y and decay
  ctx.r7 = 77;                                // not a period
  const uint32_t sp = guest::r32(ctx.r1);
  sub_82417270(ctx, base);

  const float angle[] = {1.1f, -1.2f, 0.25f, 0.25f};
  const float offset[] = {0.1f, -0.2f, 0.25f, 0.25f};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f32(kBlock + 4 * i), angle[i]) << i;
    EXPECT_EQ(f32(kBlock + 16 + 4 * i), offset[i]) << i;
  }
  EXPECT_EQ(f32(kBlock + 32), 1.3f);
  EXPECT_EQ(f32(kBlock + 36), 0.3f);
  EXPECT_EQ(u32(kBlock + 40), 3u);
  EXPECT_EQ(u32(kBlock + 44), 8u);
  EXPECT_EQ(bytes(kBlock + 48, 72), std::vector<uint8_t>(72, 0));  // targets, shakes, frames
  EXPECT_EQ(bytes(kBlock + 120, 8), std::vector<uint8_t>(8, 0xCD));
  EXPECT_EQ(u32(sp + 52), 77u);  // r7 only kept in the caller's argument area
}

TEST_F(CurveStartTest, ViewVolumeSlopesAreExactNegations) {
  // The tangent's argument is the stored double (0.1 is not a single).
  const double angles[] = {0.1, 0.0, -1.0};
  put_f32(0x823EBE58, 1.7f);
  for (const double angle : angles) {
    put_f64(0x823EBBD0, angle);
    fill(64);
    ctx.r3 = kBlock;
    const uint32_t sp = guest::r32(ctx.r1);
    sub_82417D68(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r1), sp);

    EXPECT_EQ(bytes(kBlock, 16), std::vector<uint8_t>(16, 0)) << angle;
    const float second[] = {0.25f, 0.25f, 0.25f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(kBlock + 16 + 4 * i), second[i]) << angle;
    const float g = static_cast<float>(std::tan(angle));
    const float g2 = 1.7f * g;
    EXPECT_EQ(bits(f32(kBlock + 32)), bits(g)) << angle;
    EXPECT_EQ(bits(f32(kBlock + 36)), bits(g) ^ 0x80000000u) << angle;  // -0.0 for a zero
    EXPECT_EQ(bits(f32(kBlock + 40)), bits(g2)) << angle;
    EXPECT_EQ(bits(f32(kBlock + 44)), bits(g2) ^ 0x80000000u) << angle;
    EXPECT_EQ(bytes(kBlock + 48, 16), std::vector<uint8_t>(16, 0xCD)) << angle;
  }
}

TEST_F(CurveStartTest, SteeringResetKeepsStepAndGain) {
  // The block sits at slot +3776; its last two words are slot +4128, +4132.
  fill(360);
  for (uint32_t k = 0; k < 9; ++k) {
    put_f32(kBlock + 24 * k + 8, 2.0f + k);   // maxStep
    put_f32(kBlock + 24 * k + 12, 3.0f + k);  // gain
  }
  ctx.r3 = kBlock;
  sub_82417E28(ctx, base);
  for (uint32_t k = 0; k < 9; ++k) {
    const uint32_t c = kBlock + 24 * k;
    EXPECT_EQ(f32(c), 0.25f) << k;      // value = K0
    EXPECT_EQ(f32(c + 4), 0.25f) << k;  // target = K0
    EXPECT_EQ(f32(c + 8), 2.0f + k) << k;
    EXPECT_EQ(f32(c + 12), 3.0f + k) << k;
    EXPECT_EQ(u32(c + 16), 0u) << k;
    EXPECT_EQ(u32(c + 20), 0u) << k;
  }
  EXPECT_EQ(bytes(kBlock + 216, 136), std::vector<uint8_t>(136, 0xCD));
  EXPECT_EQ(u32(kBlock + 352), 0u);
  EXPECT_EQ(u32(kBlock + 356), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velra::test
