// The joint-anchored particle pool: emission by mode, the full pool, odd
// frames only, landing and companions, the pause, and the draw parameters of
// the trail pass.
#include <cmath>
#include <limits>

#include "particle_effect_test.h"

namespace {

using velra::test::Vec;

constexpr float kSpread = 4, kRise = 8, kKick = 2, kFall3 = -0.25f, kFall1 = -0.5f;
constexpr float kHalfSize = 3, kStep34 = 0.1f, kStep1 = 0.25f, kStep2 = 0.0625f, kLand = 1;
constexpr float kCompanionRise = 6, kCompanionSpread = 12;
constexpr uint32_t kMergeTexture = 0x834563A4, kMergeWord = 0x834566CC;

class JointParticlePoolTest : public velra::test::ParticleEffectTest {
 protected:
  void SetUp() override {
    ParticleEffectTest::SetUp();
    put_f32(0x8228BAEC, kSpread);
    put_f32(0x821CE3C0, kRise);
    put_f32(0x821CB0C0, kKick);
    put_f32(0x823EC160, kFall3);
    put_f32(0x8207AB34, kFall1);
    put_f32(0x823EC15C, kHalfSize);
    put_f32(0x820021F0, kStep34);
    put_f32(0x823EB984, kStep1);
    put_f32(0x8228A5C0, kStep2);
    put_f32(0x821CE4B8, kLand);
    put_f32(0x821CD79C, kCompanionRise);
    put_f32(0x821D0DBC, kCompanionSpread);
    put_f32(0x821CD7A4, 0.75f);
    put_f32(0x82064494, 5.0f);
    put_f32(0x821CE4A4, 7.0f);
    put_vec(kSideOffsets, {1, 2, 3, 0});
    put_vec(kSideOffsets + 16, {-1, -2, -3, 0});
    put_u32(kTrailTexture, 0x83210000);
  }
  void step(Vec centre = {100, 200, 300, 1}) {
    ctx.r3 = kActor;
    set_v(1, centre);
    sub_82551A00(ctx, base);
  }
  // Steps on even scene frames (no emission) and returns the live counts.
  std::vector<uint32_t> run_frames(int n) {
    put_f32(kSceneFrame, 2.0f);
    std::vector<uint32_t> counts;
    for (int i = 0; i < n; ++i) {
      step();
      counts.push_back(u32(kJointLive));
    }
    return counts;
  }
  static int counted(const std::vector<uint32_t>& counts) {
    int n = 0;
    for (uint32_t c : counts) n += c != 0;
    return n;
  }
};

TEST_F(JointParticlePoolTest, ModesPlaceTheirParticlesAtTheCentreOrTheJoint) {
  // Mode 1: u1 = 0.25, u2 = 0.75 around the centre, the selector as the side.
  start_effect(1, 1);
  draws({kQuarter, kThreeQuarters});
  step();
  uint32_t r = record(kJointPool, 0);
  // Emitted and advanced once in the same frame: the move uses the velocity
  // before this frame's acceleration.
  const Vec p = vec(r);
  EXPECT_FLOAT_EQ(p.x, 100 + kSpread * 0.25f);
  EXPECT_FLOAT_EQ(p.y, 200);
  EXPECT_FLOAT_EQ(p.z, 300 + kSpread * -0.25f);
  EXPECT_FLOAT_EQ(f32(r + 36), kFall1) << "velocity y after one frame";
  EXPECT_EQ(life(kJointPool, 0), 19);
  EXPECT_EQ(u32(r + 84), 20u);
  EXPECT_EQ(u32(r + 88), 1u);
  EXPECT_EQ(u32(r + 92), 1u);
  EXPECT_EQ(u32(r + 96), 11u);
  EXPECT_EQ(f32(r + 76), kHalfSize);

  // Mode 4 with the selector 2: the coin toss picks side 1 and joint 11.
  start_effect(4, 2);
  draws({kHeads, kQuarter, kHalf, kThreeQuarters, kQuarter, kThreeQuarters});
  step();
  r = record(kJointPool, 1);
  EXPECT_FLOAT_EQ(f32(r), -10 + kSpread * 0.25f + kKick * 0.25f) << "u3 and u5";
  EXPECT_FLOAT_EQ(f32(r + 4), 40 + kRise * 0.5f) << "u2";
  EXPECT_FLOAT_EQ(f32(r + 8), -30 + kSpread * -0.25f + kKick * -0.25f) << "u1 and u4";
  EXPECT_FLOAT_EQ(f32(r + 32), kKick * 0.25f) << "u5";
  EXPECT_EQ(u32(r + 88), 4u);
  EXPECT_EQ(u32(r + 92), 1u);
  EXPECT_EQ(u32(r + 96), 11u);
  EXPECT_EQ(life(kJointPool, 1), 29);
}

TEST_F(JointParticlePoolTest, NothingIsEmittedOffOddFramesOrOutsideTheModes) {
  struct Case {
    float frame;
    int32_t mode;
    uint32_t enable;
    uint32_t emitted;
  };
  const Case cases[] = {
      {3.0f, 3, 1, 1}, {2.0f, 3, 1, 0}, {std::numeric_limits<float>::quiet_NaN(), 3, 1, 0},
      {3.9f, 1, 1, 1},  // truncated to 3
      {3.0f, 2, 1, 0}, {3.0f, 3, 0, 0},
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 100; ++i) put_u32(record(kJointPool, i) + 64, 0);
    start_effect(c.mode);
    put_u32(kEnable, c.enable);
    put_f32(kSceneFrame, c.frame);
    lay_out();
    step();
    EXPECT_EQ(active_count(kJointPool), c.emitted) << c.frame << " mode " << c.mode;
    EXPECT_EQ(u32(kJointLive), c.emitted);
    EXPECT_EQ(queued(), c.emitted) << "the pass is requested only with live particles";
    EXPECT_EQ(merge_requests(), c.emitted);
  }
}

TEST_F(JointParticlePoolTest, AFullPoolEmitsNothingAndNoCompanion) {
  for (uint32_t i = 0; i < 100; ++i) put_particle(kJointPool, i, 3, 10, {0, 0, 0, 0}, {1, 0, 0, 0});
  start_effect(3);
  put_u32(kCompanion, 1);
  step();
  for (uint32_t i = 0; i < 100; ++i) {
    ASSERT_EQ(u32(record(kJointPool, i) + 88), 3u) << i;
    ASSERT_EQ(life(kJointPool, i), 9) << i;
    ASSERT_EQ(f32(record(kJointPool, i)), 1.0f) << "advanced once";
  }
  EXPECT_EQ(u32(kJointLive), 100u);

  // One free record: the main particle takes it, the companion is dropped.
  put_u32(record(kJointPool, 42) + 64, 0);
  step();
  EXPECT_EQ(active_count(kJointPool), 100u);
  EXPECT_EQ(u32(record(kJointPool, 42) + 88), 3u);
  EXPECT_EQ(life(kJointPool, 42), 29);
}

TEST_F(JointParticlePoolTest, AFallingParticleLivesTwentyFramesOrLandsAndCallsCompanions) {
  // Joint 5 far below: the particle never lands.
  put_joint(5, {0, -1000, 0, 1});
  start_effect(1, 0);
  step();
  std::vector<uint32_t> counts{u32(kJointLive)};
  std::vector<float> fades{f32(record(kJointPool, 0) + 72)};
  put_f32(kSceneFrame, 2.0f);
  for (int i = 0; i < 21; ++i) {
    step();
    counts.push_back(u32(kJointLive));
    fades.push_back(f32(record(kJointPool, 0) + 72));
  }
  EXPECT_EQ(counted(counts), 20);
  for (int frame = 0; frame < 20; ++frame) {
    const int32_t life_before = 20 - frame;
    EXPECT_EQ(fades[frame], life_before <= 3 ? life_before * kStep1 : 1.0f) << frame;
  }
  EXPECT_EQ(active_count(kJointPool), 0u);
  EXPECT_EQ(u32(kCompanion), 0u);

  // Joint 5 above the centre: the particle lands in its first frame.
  put_joint(5, {0, 500, 0, 1});
  start_effect(1, 0);
  step();
  EXPECT_EQ(life(kJointPool, 0), 2);
  EXPECT_EQ(f32(record(kJointPool, 0) + 72), 3 * kStep1);
  EXPECT_EQ(u32(kCompanion), 1u);
  EXPECT_EQ(counted(run_frames(4)), 2) << "counted in the landing frame and two more";
}

TEST_F(JointParticlePoolTest, FreeParticlesFadeOverTheirLastEightFrames) {
  // 8 x STEP34 is not FULL: the eighth-last frame shows which rule it took.
  put_particle(kJointPool, 0, 3, 10);
  put_particle(kJointPool, 1, 4, 10);
  put_f32(kSceneFrame, 2.0f);
  for (int32_t life_before = 10; life_before > 0; --life_before) {
    step();
    const float fade = life_before <= 8 ? static_cast<float>(life_before) * kStep34 : 1.0f;
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(f32(record(kJointPool, i) + 72), fade)
          << "record " << i << ", life " << life_before;
      EXPECT_EQ(life(kJointPool, i), life_before - 1);
    }
    EXPECT_EQ(u32(kJointLive), 2u);
  }
  step();
  EXPECT_EQ(active_count(kJointPool), 0u) << "life 0 ends the particle uncounted";
  EXPECT_EQ(u32(kJointLive), 0u);
}

TEST_F(JointParticlePoolTest, ACompanionRidesOnItsJointAndIsCutToFiveFramesInModeThree) {
  put_u32(kCompanion, 1);
  start_effect(3);
  // Coin 1 (side 1), five draws of the main particle, three of the companion.
  draws({kHeads, 0, 0, 0, 0, 0, kQuarter, kHalf, kThreeQuarters});
  step();
  const uint32_t c = record(kJointPool, 1);
  ASSERT_EQ(u32(c + 88), 2u);
  EXPECT_EQ(u32(c + 92), 1u);
  EXPECT_EQ(u32(c + 96), 11u);
  const Vec local = vec(c + 16);
  EXPECT_FLOAT_EQ(local.x, kCompanionSpread * 0.25f) << "u3";
  EXPECT_FLOAT_EQ(local.y, kCompanionRise * 0.5f) << "u2";
  EXPECT_FLOAT_EQ(local.z, kCompanionSpread * -0.25f) << "u1";
  const Vec expected = through_joint(11, {local.x - 1, local.y - 2, local.z - 3, 0});
  EXPECT_FLOAT_EQ(f32(c), expected.x);
  EXPECT_FLOAT_EQ(f32(c + 4), expected.y);
  EXPECT_FLOAT_EQ(f32(c + 8), expected.z);
  EXPECT_EQ(u32(c + 84), 90u);
  EXPECT_EQ(life(kJointPool, 1), 4) << "90 cut to 5 on the first advance";
  EXPECT_EQ(f32(c + 72), 5 * kStep2);

  // The joint moves: the companion follows; it is freed after five frames.
  put_joint(11, {0, 0, 0, 1});
  put_u32(kEnable, 0);
  run_frames(1);
  EXPECT_FLOAT_EQ(f32(c), 2 * (local.x - 1));
  run_frames(3);
  EXPECT_EQ(life(kJointPool, 1), 0);
  EXPECT_NE(u32(c + 64), 0u);
  run_frames(1);
  EXPECT_EQ(u32(c + 64), 0u);
}

TEST_F(JointParticlePoolTest, ASelectorWithoutASideEntryUsesSideZero) {
  put_u32(kCompanion, 1);
  start_effect(1, 2);
  step();
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(u32(record(kJointPool, i) + 92), 0u) << i;
    EXPECT_EQ(u32(record(kJointPool, i) + 96), 5u) << i;
  }
  // All draws 0: the companion's offset plus side 0's offset through joint 5.
  const Vec expected = through_joint(5, {kCompanionSpread * -0.5f + 1, 2, -6 + 3, 0});
  EXPECT_FLOAT_EQ(f32(record(kJointPool, 1)), expected.x);
  EXPECT_FLOAT_EQ(f32(record(kJointPool, 1) + 8), expected.z);
  // The companion keeps its life of 90 outside mode 3.
  EXPECT_EQ(life(kJointPool, 1), 89);
}

TEST_F(JointParticlePoolTest, WhilePausedNothingMovesAndTheLastCountStillDraws) {
  put_particle(kJointPool, 0, 4, 10, {0, 0, 0, 0}, {1, 0, 0, 0});
  put_f32(kSceneFrame, 2.0f);
  put_f32(0x839BC2B4, 9.0f);
  put_u32(kMergeWord, 0x5A5A5A5A);
  step();
  ASSERT_EQ(u32(kJointLive), 1u);
  // The trail texture goes to the blur-and-combine pass, with the value word
  // and the further word 0.
  ASSERT_EQ(queued(), 1u);
  expect_command(command(0), 0, kMergeCallback);
  EXPECT_EQ(u32(kMergeTexture), 0x83210000u);
  EXPECT_EQ(u32(kMergeWord), 0u);
  EXPECT_EQ(u32(0x83456410), 0u);
  EXPECT_EQ(f32(0x83456414), 9.0f);
  EXPECT_EQ(f32(0x83456418), 5.0f);
  EXPECT_EQ(f32(0x8345641C), 7.0f);
  EXPECT_EQ(f32(0x83456420), 1.0f);
  EXPECT_EQ(f32(0x83456430), 0.75f);
  EXPECT_EQ(f32(0x8345643C), 0.0f);
  EXPECT_EQ(f32(0x83456440), 1.0f);
  EXPECT_EQ(f32(0x83456450), 0.5f);
  EXPECT_EQ(u32(0x83DC9470), 7u);

  // The vectors are built once: a changed constant does not reach them.
  put_f32(0x821CD7A4, 0.125f);
  const std::pair<uint8_t, uint32_t> stops[] = {{1, 0}, {0, 1}};
  for (const auto& [paused, mode] : stops) {
    put_u8(kPause, paused);
    put_u32(kGameMode, mode);
    step();
    EXPECT_EQ(f32(record(kJointPool, 0)), 1.0f) << "not moved";
    EXPECT_EQ(u32(kJointLive), 1u) << "the count is kept";
  }
  EXPECT_EQ(merge_requests(), 3u) << "requested in every step with the kept count";
  EXPECT_EQ(f32(0x83456430), 0.75f);
}

}  // namespace
