// The joint particle effect's step: emission only on an odd phase, the draws
// of an emission (one raw word for the joint, then five floats), a selector
// that names no joint, and the advance of live particles whether or not one
// is emitted.
#include <limits>

#include "particle_effect_test.h"

namespace velra::test {
namespace {

constexpr float kSpread = 2, kRise = 3, kKick = 0.5f, kFall = -0.125f;

class JointParticleEffectTest : public ParticleEffectTest {
 protected:
  void SetUp() override {
    ParticleEffectTest::SetUp();
    put_f32(0x821CD510, kSpread);
    put_f32(0x8228A4F4, kRise);
    put_f32(0x821CE3C0, kKick);
    put_f32(0x8228996C, kFall);
  }
  void step() {
    ctx.r3 = kActor;
    sub_82552D98(ctx, base);
  }
  // The generator's read position.
  uint32_t position() const { return u32(kRandom + 2500); }
};

TEST_F(JointParticleEffectTest, OnlyAnOddPhaseEmitsButEveryPhaseAdvances) {
  struct Case {
    float phase;
    bool emits;
  } cases[] = {{3.0f, true},
               {3.9f, true},  // truncated to 3
               {4.0f, false},
               {-1.0f, true},
               {std::numeric_limits<float>::quiet_NaN(), false}};  // 0x80000000
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    for (uint32_t i = 0; i < 100; ++i) put_u32(record(kColouredPool, i) + 64, 0);
    put_particle(kColouredPool, 50, 3, 10, {0, 0, 0, 0}, {1, 0, 0, 0});
    start_effect(3);
    put_f32(kSceneFrame, c.phase);
    draws({});
    step();
    EXPECT_EQ(active_count(kColouredPool), c.emits ? 2u : 1u);
    EXPECT_EQ(life(kColouredPool, 50), 9);
    EXPECT_EQ(f32(record(kColouredPool, 50)), 1.0f);
    EXPECT_EQ(u32(kColouredLive), c.emits ? 2u : 1u);
  }
}

TEST_F(JointParticleEffectTest, ARandomJointTakesOneRawWordThenFiveFloats) {
  start_effect(4, 2);
  draws({kHeads, kQuarter, kHalf, kThreeQuarters, kQuarter, kThreeQuarters});
  step();
  const uint32_t r = record(kColouredPool, 0);
  ASSERT_NE(u32(r + 64), 0u);
  EXPECT_EQ(u32(r + 96), 11u) << "the raw word's bit 0 picks the second joint";
  // Spawn point: joint 11 (-10, 40, -30) + (K1 (u3 - c3), K2 u2, K1 (u1 - c3));
  // velocity (K3 (u5 - c3), c0, K3 (u4 - c3)); moved once by it.
  EXPECT_FLOAT_EQ(f32(r), -10 + kSpread * 0.25f + kKick * 0.25f);
  EXPECT_FLOAT_EQ(f32(r + 4), 40 + kRise * 0.5f);
  EXPECT_FLOAT_EQ(f32(r + 8), -30 + kSpread * -0.25f + kKick * -0.25f);
  EXPECT_FLOAT_EQ(f32(r + 32), kKick * 0.25f);
  EXPECT_FLOAT_EQ(f32(r + 36), kFall) << "the acceleration added once";
  EXPECT_FLOAT_EQ(f32(r + 52), kFall);
  EXPECT_EQ(u32(r + 88), 4u);
  EXPECT_EQ(life(kColouredPool, 0), 39);
}

TEST_F(JointParticleEffectTest, ASelectorThatNamesNoJointEmitsNothing) {
  for (const int32_t selector : {3, -1}) {
    SCOPED_TRACE(selector);
    put_particle(kColouredPool, 7, 4, 5);
    start_effect(4, selector);
    draws({kHeads, kQuarter, kHalf, kThreeQuarters, kQuarter, kThreeQuarters});
    const uint32_t before = position();
    step();
    EXPECT_EQ(position(), before) << "nothing drawn from the generator";
    EXPECT_EQ(active_count(kColouredPool), 1u);
    EXPECT_EQ(life(kColouredPool, 7), 4) << "live particles still advance";
  }
}

TEST_F(JointParticleEffectTest, WithSpawningOffOrInGameModeOne) {
  put_particle(kColouredPool, 0, 3, 0);  // its life has run out
  put_particle(kColouredPool, 1, 3, 8, {0, 0, 0, 0}, {0, 2, 0, 0});
  start_effect(3);
  put_u32(kEnable, 0);
  step();
  EXPECT_EQ(u32(record(kColouredPool, 0) + 64), 0u) << "freed";
  EXPECT_EQ(f32(record(kColouredPool, 1) + 4), 2.0f) << "moved";
  EXPECT_EQ(active_count(kColouredPool), 1u);
  EXPECT_EQ(u32(kColouredLive), 1u);

  put_u32(kGameMode, 1);
  put_u32(kEnable, 1);
  step();
  EXPECT_EQ(life(kColouredPool, 1), 7) << "nothing advances in game mode 1";
  EXPECT_EQ(active_count(kColouredPool), 1u);
  EXPECT_EQ(u32(kColouredLive), 1u) << "the count is kept";
}

}  // namespace
}  // namespace velra::test
