// Float animation: a reaction looked up by its key, blended in over 5 or 2
// frames, played to its length and ended into the bob; ripples on the
// reaction's first frame while the list has room; the idle bob's energy and
// amplitude decay.
#include "pool_state_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace pf = position_field;

constexpr uint32_t kReactions = 0x82AE1DC0;
constexpr uint32_t kFrames = 0x40001000;  // keyframe arrays: A0, A1, B0, B1
constexpr uint32_t kRippleCount = 0x8398548C, kRipples = 0x83985490;
constexpr uint16_t kKey = 100, kSplashKey = 0x2205;
constexpr float kZeroValue = 0.25f;

class PoolFloatAnimationTest : public PoolStateFixture {
 protected:
  static constexpr uint32_t kRec = 0x83952DE0 + 96 + 160 * 3;  // course A, position 3

  void SetUp() override {
    PoolStateFixture::SetUp();
    put_f32(0x823E9434, kZeroValue);
    put_f32(0x82063DE0, 1.0f);
    // Reactions: the splash key, the plain key, the end.
    reaction(0, kSplashKey);
    reaction(1, kKey);
    put_u16(kReactions + 56, 0xFFFF);
    // Frame f of array j: (4f + j, 1, -f).
    for (uint32_t j = 0; j < 4; ++j) {
      for (uint32_t f = 0; f < 8; ++f) {
        put_f32(kFrames + 0x100 * j + 12 * f, 4.0f * f + j);
        put_f32(kFrames + 0x100 * j + 12 * f + 4, 1.0f);
        put_f32(kFrames + 0x100 * j + 12 * f + 8, -1.0f * f);
      }
    }
    for (const auto& [a, v] :
         {std::pair{0x821CE7D4u, 2.0f}, {0x821E0854u, 3.0f}, {0x823EBE90u, 0.5f}}) {
      put_f32(a, v);  // pose B scales: x3 in all
    }
    put_f32(0x821CE540, 2.0f);  // ripple strength
    put_f32(0x82194838, 5.0f);  // splash keys
    for (uint32_t l = 0; l < 4; ++l) {
      put_f32(kRec + pf::kPoseA + 4 * l, 2.0f);
      put_f32(kRec + pf::kPoseB + 4 * l, 6.0f);
    }
    put_f32(kRec + pf::kPoint + 0, 100.0f);
    put_f32(kRec + pf::kPoint + 4, 200.0f);
    put_f32(kRec + pf::kPoint + 8, 300.0f);
  }
  void reaction(uint32_t k, uint16_t key) {
    const uint32_t at = kReactions + 28 * k;
    put_u16(at, key);
    put_u32(at + 4, 3);  // variant 0 length
    put_u32(at + 8, 4);  // variant 1 length
    for (uint32_t j = 0; j < 4; ++j) put_u32(at + 12 + 4 * j, kFrames + 0x100 * j);
  }
  void start(uint32_t key, uint32_t variant) {
    ctx.r3 = kState;
    ctx.r4 = kRec;
    ctx.r5 = key;
    ctx.r6 = variant;
    sub_82698838(ctx, base);
  }
  void step() {
    ctx.r3 = kState;
    ctx.r4 = kRec;
    sub_82698900(ctx, base);
  }
  int32_t at(uint32_t f) const { return static_cast<int32_t>(u32(kRec + f)); }
};

TEST_F(PoolFloatAnimationTest, StartLooksTheReactionUpByTheLowHalfOfTheKey) {
  struct Case {
    uint32_t key, variant;
    int32_t length, index, phase, blend;
  };
  for (const Case c : {Case{0x10000u | kKey, 0, 3, 1, 1, 5}, Case{kKey, 1, 4, 1, 2, 2},
                       Case{kSplashKey, 1, 4, 0, 2, 2}}) {
    SCOPED_TRACE(c.key);
    start(c.key, c.variant);
    EXPECT_EQ(at(pf::kReactionLength), c.length);
    EXPECT_EQ(at(pf::kReactionIndex), c.index);
    EXPECT_EQ(at(pf::kReactionKey), static_cast<int32_t>(c.key & 0xFFFF));
    EXPECT_EQ(at(pf::kReactionPhase), c.phase);
    EXPECT_EQ(at(pf::kBlendLeft), c.blend);
    EXPECT_EQ(at(pf::kBlendLength), c.blend);
    EXPECT_EQ(at(pf::kPhaseCounter), static_cast<int32_t>(c.variant));
    EXPECT_EQ(f32(kRec + pf::kSavedA), 2.0f);
    EXPECT_EQ(f32(kRec + pf::kSavedB + 12), 6.0f);
  }
  // A key without a reaction only resets the bob counters.
  put_u32(kRec + pf::kPhaseCounter, 9);
  put_u32(kRec + pf::kEnergy, 9);
  put_u32(kRec + pf::kSecondPhase, 9);
  put_u32(kRec + pf::kReactionPhase, 0);
  start(555, 1);
  EXPECT_EQ(at(pf::kPhaseCounter), 1);
  EXPECT_EQ(at(pf::kEnergy), 0);
  EXPECT_EQ(at(pf::kSecondPhase), 0);
  EXPECT_EQ(at(pf::kReactionPhase), 0);
  EXPECT_EQ(at(pf::kReactionKey), kSplashKey);
}

// A list without its end key is searched through one record per possible key
// (65,536) and no further: a key in the last of them is found, one past them
// is not.
TEST_F(PoolFloatAnimationTest, SearchOfAListWithoutItsEndStopsAfterOneRecordPerKey) {
  put_u16(kReactions + 56, 0);
  reaction(0xFFFF, 700);
  put_u16(kReactions + 28 * 0x10000u, 701);
  start(700, 0);
  EXPECT_EQ(at(pf::kReactionIndex), 0xFFFF);
  EXPECT_EQ(at(pf::kReactionPhase), 1);
  put_u32(kRec + pf::kReactionPhase, 0);
  start(701, 0);
  EXPECT_EQ(at(pf::kReactionPhase), 0);
  EXPECT_EQ(at(pf::kReactionKey), 700);
}

TEST_F(PoolFloatAnimationTest, LandingBlendsOverTwoFramesThenEndsIntoTheBob) {
  start(kKey, 1);  // frames 1..3 of arrays A1 and B1, length 4
  step();          // t = 1: the saved pose
  EXPECT_EQ(f32(kRec + pf::kPoseA), 2.0f);
  EXPECT_EQ(f32(kRec + pf::kPoseB), 6.0f);
  step();  // t = 1/2 with frame 2: A (9, 1, -2, w0), B x3
  EXPECT_EQ(f32(kRec + pf::kPoseA + 0), 0.5f * 2.0f + 0.5f * 9.0f);
  EXPECT_EQ(f32(kRec + pf::kPoseA + 8), 0.5f * 2.0f + 0.5f * -2.0f);
  EXPECT_EQ(f32(kRec + pf::kPoseA + 12), 0.5f * 2.0f + 0.5f * kZeroValue);
  EXPECT_EQ(f32(kRec + pf::kPoseB + 0), 0.5f * 6.0f + 0.5f * 3.0f * 11.0f);
  EXPECT_EQ(f32(kRec + pf::kPoseB + 12), 0.5f * 6.0f + 0.5f * 3.0f * kZeroValue);
  EXPECT_EQ(at(pf::kReactionPhase), 2);
  step();  // frame 3 unblended; the frame index reaches the length
  EXPECT_EQ(f32(kRec + pf::kPoseA + 0), 13.0f);
  EXPECT_EQ(f32(kRec + pf::kPoseB + 0), 3.0f * 15.0f);
  EXPECT_EQ(f32(kRec + pf::kSavedA + 0), 13.0f);
  EXPECT_EQ(f32(kRec + pf::kSavedB + 0), 3.0f * 15.0f);
  EXPECT_EQ(at(pf::kReactionPhase), 0);
  EXPECT_EQ(at(pf::kReactionLength), 180);
  EXPECT_EQ(at(pf::kEnergy), 0);
  EXPECT_EQ(at(pf::kPhaseCounter), 0);
  EXPECT_EQ(u32(kRippleCount), 0u) << "a landing's frames start at 1";
}

TEST_F(PoolFloatAnimationTest, TakeOffRipplesOnItsFirstFrameWhileTheListHasRoom) {
  put_f32(0x823E9434, 0.0f);  // the rotation's zero entries
  place_scalar_sine_cosine(base);
  struct Case {
    uint16_t key;
    int32_t count;
    float strength;
  };
  for (const Case c : {Case{kKey, 3, 2.0f}, Case{kSplashKey, 0, 10.0f}, Case{kKey, 16, 0.0f}}) {
    SCOPED_TRACE(c.key);
    put_u32(kRippleCount, static_cast<uint32_t>(c.count));
    start(c.key, 0);
    step();  // frame 0 of array A0: (0 + 0, 1, 0) blended from (2, 2, 2) at t = 1
    const uint32_t ripple = kRipples + 32 * static_cast<uint32_t>(c.count);
    if (c.count == 16) {
      EXPECT_EQ(u32(kRippleCount), 16u);
      EXPECT_EQ(f32(ripple + 16), 0.0f);
      continue;
    }
    EXPECT_EQ(u32(kRippleCount), static_cast<uint32_t>(c.count + 1));
    // Heading 0: pose A plus the float's world position.
    EXPECT_EQ(f32(ripple + 0), 102.0f);
    EXPECT_EQ(f32(ripple + 4), 202.0f);
    EXPECT_EQ(f32(ripple + 8), 302.0f);
    EXPECT_EQ(f32(ripple + 16), c.strength);
    step();
    EXPECT_EQ(u32(kRippleCount), static_cast<uint32_t>(c.count + 1)) << "one ripple only";
    for (uint32_t l = 0; l < 4; ++l) put_f32(kRec + pf::kPoseA + 4 * l, 2.0f);
  }
}

TEST_F(PoolFloatAnimationTest, BobEnergyClimbsToFortyAndAmplitudesDecayByBand) {
  // Angles 0 that always wrap: cos 1, counters back to 0.
  for (const auto& [a, v] : {std::pair{0x82064494u, 1.0f},
                             {0x821CE4B8u, 0.0f},
                             {0x823EBE8Cu, 0.0f},
                             {0x82064320u, -1.0f},
                             {0x821E0854u, 0.0f},
                             {0x823EBD8Cu, 0.0f},
                             {0x823EBE88u, 0.0f},
                             {0x821CB190u, -1.0f},
                             {0x821D3E0Cu, 1.0f},
                             {0x821CE308u, 0.5f},
                             {0x823EBE84u, 0.25f}}) {
    put_f32(a, v);
  }
  for (const auto& [e, next] : {std::pair{5, 6}, {39, 40}, {40, 40}}) {
    SCOPED_TRACE(e);
    put_u32(kRec + pf::kEnergy, static_cast<uint32_t>(e));
    put_u32(kRec + pf::kPhaseCounter, 7);
    put_u32(kRec + pf::kSecondPhase, 7);
    const float saved[4] = {4.0f, 0.5f, -3.0f, 9.0f};
    for (uint32_t l = 0; l < 4; ++l) {
      put_f32(kRec + pf::kSavedA + 4 * l, saved[l]);
      put_f32(kRec + pf::kSavedB + 4 * l, -saved[l]);
    }
    step();
    EXPECT_EQ(at(pf::kEnergy), next);
    EXPECT_EQ(at(pf::kPhaseCounter), 1);
    EXPECT_EQ(at(pf::kSecondPhase), 1);
    const float decayed[4] = {2.0f, 0.125f, -1.5f, 9.0f};  // w keeps its value
    for (uint32_t l = 0; l < 4; ++l) {
      EXPECT_EQ(f32(kRec + pf::kPoseA + 4 * l), saved[l]) << l;
      EXPECT_EQ(f32(kRec + pf::kPoseB + 4 * l), -saved[l]) << l;
      EXPECT_EQ(f32(kRec + pf::kSavedA + 4 * l), decayed[l]) << l;
      EXPECT_EQ(f32(kRec + pf::kSavedB + 4 * l), -decayed[l]) << l;
    }
  }
}

}  // namespace
}  // namespace velra::test
