// The coloured particle pool: the colour blend, the three-colour ramp over a
// life of 40, and the per-frame step's emission and advance.
#include <cmath>

#include "particle_effect_test.h"

namespace {

using velra::test::Vec;

// Drives the coloured particle routines by writing their constants, pool records and live count
// into guest memory, calling them through the register context and reading the memory back. The
// blend and the single-record advance are checked alone first, then the per-frame step, which
// emits a particle and advances it in the same call. SetUp seeds the float constants before a
// routine runs, and the expected values are worked out from the same numbers. Within a test the
// pool and the live count carry over from call to call, so the order of the steps decides the
// numbers.
constexpr uint32_t kStart = 0x00FF0C68, kMiddle = 0x00FF0000, kEnd = 0x00FFB10C;
constexpr float kFade40 = 0.0625f, kSizeScale = 4, kSizeBase = 1.5f;
constexpr float kSpread = 2, kRise = 3, kKick = 0.5f, kFall = -0.125f;

// The blend as the routine defines it, channel by channel.
uint32_t expected_blend(uint32_t a, uint32_t b, float t) {
  uint32_t result = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const float at = static_cast<float>((a >> shift) & 0xFF) * t;
    // The product with a is rounded on its own and the fused step rounds once more, so a plain sum
    // of two products could fall on the other side of a whole number before the cut below.
    const float v = guest::fma(static_cast<float>((b >> shift) & 0xFF), 1.0f - t, at);
    // The cast cuts the fraction: green of kMiddle and kEnd at t = 0.05 is 177 x 0.95 = 168.15,
    // stored as 168.
    result = (result << 8) | static_cast<uint32_t>(static_cast<int32_t>(v));
  }
  return result;
}

class ColouredParticlesTest : public velra::test::ParticleEffectTest {
 protected:
  void SetUp() override {
    ParticleEffectTest::SetUp();
    put_f32(0x823EB9D8, kFade40);
    put_f32(0x82B81F88, kSizeScale);
    put_f32(0x82E72078, kSizeBase);
    put_f32(0x821CD510, kSpread);
    put_f32(0x8228A4F4, kRise);
    put_f32(0x821CE3C0, kKick);
    put_f32(0x8228996C, kFall);
  }
  uint32_t blend(uint32_t a, uint32_t b, float t) {
    ctx.r3 = a, ctx.r4 = b, ctx.f1 = t;
    sub_825541F0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void advance(uint32_t i) {
    ctx.r3 = record(kColouredPool, i);
    sub_825542E0(ctx, base);
  }
  void step() {
    ctx.r3 = kActor;
    sub_82552D98(ctx, base);
  }
};

TEST_F(ColouredParticlesTest, BlendWeighsTheFirstColourByT) {
  EXPECT_EQ(blend(kStart, kMiddle, 1.0f), kStart);
  EXPECT_EQ(blend(kStart, kMiddle, 0.0f), kMiddle);
  EXPECT_EQ(blend(0x00102030, 0x00FFFFFF, 0.0f), 0x00FFFFFFu);
  // Red 0x10 x 0.5 + 0xF0 x 0.5 = 0x80; green 0x21 x 0.5 + 0 = 16.5 -> 16.
  EXPECT_EQ(blend(0x00102100, 0x00F00000, 0.5f), 0x00801000u);
  EXPECT_EQ(blend(kMiddle, kEnd, 0.05f), expected_blend(kMiddle, kEnd, 0.05f));
}

// Above life 20 the weight is (life - 20) / 20, from 20 down it is life / 20, so life 21 gives
// 0.05 and life 20 starts the second pair at 1. The fade is life x 0.0625 held at 1: life 16 gives
// exactly 1, life 15 gives 0.9375.
TEST_F(ColouredParticlesTest, TheRampRunsThroughTwoPairsOverTheLife) {
  struct Case {
    int32_t life;
    uint32_t a, b;
    float t;
    float fade;
  };
  const Case cases[] = {
      {40, kStart, kMiddle, 1.0f, 1.0f},
      {21, kStart, kMiddle, 1.0f / 20.0f, 1.0f},
      {20, kMiddle, kEnd, 1.0f, 1.0f},
      {16, kMiddle, kEnd, 16.0f / 20.0f, 1.0f},
      {15, kMiddle, kEnd, 15.0f / 20.0f, 15 * kFade40},
      {1, kMiddle, kEnd, 1.0f / 20.0f, kFade40},
  };
  for (const Case& c : cases) {
    put_particle(kColouredPool, 0, 3, c.life, {1, 2, 3, 0}, {0.5f, 0, 0, 0}, {0, -1, 0, 0});
    put_u32(record(kColouredPool, 0) + 84, 40);
    // Starting from 7 shows that the routine adds one to the count instead of setting it.
    put_u32(kColouredLive, 7);
    advance(0);
    const uint32_t r = record(kColouredPool, 0);
    // Colour and fade follow the life before this call's decrement, not the life left in the
    // record.
    EXPECT_EQ(u32(r + 68), expected_blend(c.a, c.b, c.t)) << c.life;
    EXPECT_EQ(f32(r + 72), c.fade) << c.life;
    EXPECT_EQ(life(kColouredPool, 0), c.life - 1);
    EXPECT_EQ(u32(kColouredLive), 8u);
    EXPECT_EQ(f32(r), 1.5f) << "moved by the velocity before the acceleration";
    EXPECT_EQ(f32(r + 36), -1.0f);
  }
  // Life 0 frees the record and counts nothing.
  put_particle(kColouredPool, 0, 3, 0);
  put_u32(kColouredLive, 0);
  advance(0);
  EXPECT_EQ(u32(record(kColouredPool, 0) + 64), 0u);
  EXPECT_EQ(u32(kColouredLive), 0u);
}

TEST_F(ColouredParticlesTest, TheStepEmitsAtTheChosenJointAndAdvancesTypesThreeAndFour) {
  put_particle(kColouredPool, 0, 1, 10);  // a type the step does not advance
  start_effect(4, 1);
  draws({kQuarter, kHalf, kThreeQuarters, kQuarter, kThreeQuarters, kHalf});
  step();
  const uint32_t r = record(kColouredPool, 1);
  ASSERT_NE(u32(r + 64), 0u);
  // Joint 11 at (-10, 40, -30) plus the offsets of u1..u3, moved once by the
  // velocity of u4 and u5.
  EXPECT_FLOAT_EQ(f32(r), -10 + kSpread * 0.25f + kKick * 0.25f);
  // The fall does not show in the height yet, 40 + 1.5 = 41.5, because the move comes before the
  // acceleration.
  EXPECT_FLOAT_EQ(f32(r + 4), 40 + kRise * 0.5f);
  // The sideways draws are centred as 0.5 - u, so u3 = 0.75 gives -0.25 and z is -30 - 0.5 - 0.125
  // = -30.625.
  EXPECT_FLOAT_EQ(f32(r + 8), -30 + kSpread * -0.25f + kKick * -0.25f);
  EXPECT_FLOAT_EQ(f32(r + 36), kFall);
  EXPECT_EQ(u32(r + 96), 11u);
  EXPECT_EQ(u32(r + 88), 4u);
  EXPECT_EQ(u32(r + 84), 40u);
  EXPECT_EQ(life(kColouredPool, 1), 39);
  EXPECT_EQ(f32(r + 76), guest::fma(0.5f, kSizeScale, kSizeBase)) << "the sixth draw";
  EXPECT_EQ(u32(r + 68), kStart) << "the blend at life 40, t = 1";
  EXPECT_EQ(u32(kColouredLive), 1u);
  EXPECT_EQ(life(kColouredPool, 0), 10) << "type 1 is left alone";

  // Mode 3 tosses the coin for the joint; mode 1 emits nothing here.
  start_effect(3);
  draws({kHeads});
  step();
  EXPECT_EQ(u32(record(kColouredPool, 2) + 96), 11u);
  start_effect(1);
  step();
  EXPECT_EQ(active_count(kColouredPool), 3u);
  // The type 1 record is in use but not counted. The count starts afresh in each step; carried
  // over, it would be 1 + 2 + 2 = 5.
  EXPECT_EQ(u32(kColouredLive), 2u);
}

TEST_F(ColouredParticlesTest, AFullPoolOrAPauseEmitsNothing) {
  for (uint32_t i = 0; i < 100; ++i) put_particle(kColouredPool, i, 3, 30);
  start_effect(3);
  step();
  // A particle emitted over a used record would read 39 here.
  for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(life(kColouredPool, i), 29) << i;
  EXPECT_EQ(u32(kColouredLive), 100u);

  put_u8(kPause, 1);
  // Frees a record so that the pause, not a full pool, is what holds the emission back.
  put_u32(record(kColouredPool, 5) + 64, 0);
  step();
  EXPECT_EQ(u32(record(kColouredPool, 5) + 64), 0u);
  EXPECT_EQ(life(kColouredPool, 0), 29);
  EXPECT_EQ(u32(kColouredLive), 100u) << "the count is kept";
}

}  // namespace
