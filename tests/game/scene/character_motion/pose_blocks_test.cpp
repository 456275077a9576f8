// Pose block copies, the combine of two poses and the per-kind blends, over a
// small channel table placed by the fixture.
#include <cmath>
#include <limits>
#include <numbers>

#include "game_test.h"
#include "scene/character_motion/pose_blocks.h"

namespace velra::test {
namespace {

using namespace velra::game::character_motion;

constexpr float kTwoPi = static_cast<float>(2 * std::numbers::pi);
constexpr float kPiF = static_cast<float>(std::numbers::pi);

// Runs the pose functions on two source poses, kA and kB, and a destination, kD, with the channel
// table deciding how the floats are grouped and blended. The helpers only load the argument
// registers and make the call, so each test sets up its poses first.
class PoseBlockTest : public GameTest {
 protected:
  static constexpr uint32_t kA = 0x83E10000, kB = 0x83E10200, kD = 0x83E10400;
  // Groups: 0 position (mask 1) at +12, 1 angle (mask 2) at +24, 2 position
  // (mask 4) at +28, 3 a kind-6 pair (mask 8) at +40, 4 direction sum
  // (mask 16) at +48, 5 spherical direction (mask 32) at +56; the rest empty.
  void SetUp() override {
    GameTest::SetUp();
    const uint32_t groups[][3] = {{1, 0, 3}, {2, 5, 1},  {4, 0, 3},
                                  {8, 6, 2}, {16, 3, 2}, {32, 2, 2}};
    // An entry holds the group's mask bit, its kind at +8 and its float count at +12. The offsets
    // listed above are the running sum of the counts from +12: three floats put group 1 at +24,
    // and one more puts group 2 at +28.
    for (uint32_t i = 0; i < kChannelGroups; ++i) {
      const uint32_t entry = kChannelTable + 16 * i;
      const bool used = i < std::size(groups);
      put_u32(entry, used ? groups[i][0] : 0);
      put_u32(entry + 8, used ? groups[i][1] : 0);
      put_u32(entry + 12, used ? groups[i][2] : 0);
    }
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823EB8E8, 0.0f);
    put_f32(0x82064320, kPiF);
    put_f32(0x821E0854, kTwoPi);
    guest::store_f64(base, 0x823EB7E8, 2 * std::numbers::pi);
    for (uint32_t i = 0; i < 63; ++i) {
      put_u32(kA + 4 * i, 0);
      put_u32(kB + 4 * i, 0);
      // Marks the destination, so a float that a call does not write still reads -99.
      put_f32(kD + 4 * i, -99.0f);
    }
  }
  void fill(uint32_t pose, uint32_t mask, float first) {
    put_u32(pose + kPoseMask, mask);
    // Ten floats from +12 cover groups 0 to 3 and the first float of group 4. The values rise by
    // 1, so a float copied from the wrong place shows.
    for (uint32_t i = 0; i < 10; ++i) put_f32(pose + 12 + 4 * i, first + static_cast<float>(i));
  }
  // Mode 0 takes the whole of A, mode 1 the whole of B, and mode 2 decides group by group from the
  // two masks and the weight.
  void combine(uint32_t mode, float w, float second = 0.0f) {
    ctx.r3 = kD;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.r6 = mode;
    ctx.f1 = w;
    ctx.f2 = second;
    sub_825121A0(ctx, base);
  }
  void blend(uint32_t mask, float w, float second) {
    ctx.r3 = kD;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.r6 = mask;
    ctx.f1 = w;
    ctx.f2 = second;
    sub_82512260(ctx, base);
  }
};

// Which pose each of groups 0 to 2 comes from: 'A', 'B' or '*' for a blend.
TEST_F(PoseBlockTest, CombineTakesGroupsFromOneSideAtTheWeightLimitsAndBlendsBetween) {
  struct Case {
    float w;
    const char* sources;
  };
  // A holds groups 0 and 1, B holds 1 and 2, so only group 1 depends on the weight: 0 or less and
  // NaN give A, 1 or more gives B. At 0.5 its angle is halfway between 3.25 and 3.75, which is
  // 3.5.
  const Case cases[] = {
      {0.0f, "AAB"}, {-0.5f, "AAB"}, {std::numeric_limits<float>::quiet_NaN(), "AAB"},
      {1.0f, "ABB"}, {1.5f, "ABB"},  {0.5f, "A*B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    fill(kA, 0x3, 0.25f);
    fill(kB, 0x6, 0.75f);
    // Nonzero header words in A prove that mode 2 clears them in the result instead of copying
    // them; the mask becomes the union, 0x3 | 0x6 = 0x7.
    put_u32(kA, 0x11);
    put_u32(kA + 8, 0x100);
    combine(2, c.w);
    EXPECT_EQ(u32(kD), 0u);
    EXPECT_EQ(u32(kD + kPoseMask), 0x7u);
    EXPECT_EQ(u32(kD + kPoseFlags), 0u);
    const uint32_t group_floats[3][2] = {{0, 3}, {3, 1}, {4, 3}};
    for (uint32_t g = 0; g < 3; ++g) {
      for (uint32_t k = group_floats[g][0]; k < group_floats[g][0] + group_floats[g][1]; ++k) {
        const float got = f32(kD + 12 + 4 * k);
        const float from_a = f32(kA + 12 + 4 * k), from_b = f32(kB + 12 + 4 * k);
        const float expected = c.sources[g] == 'A'   ? from_a
                               : c.sources[g] == 'B' ? from_b
                                                     : 0.5f * (from_a + from_b);
        EXPECT_FLOAT_EQ(got, expected) << g;
      }
    }
    EXPECT_EQ(f32(kD + 40), -99.0f);  // groups neither pose holds stay
  }
}

TEST_F(PoseBlockTest, CombineModesZeroAndOneCopyWholePoses) {
  fill(kA, 0x3, 1.0f);
  fill(kB, 0x6, 2.0f);
  put_u32(kB + 8, 0x55);
  // Weight 0 would favour A in mode 2; here the mode alone decides. The words are compared as
  // bits, including those of groups outside B's mask.
  combine(1, 0.0f);
  EXPECT_EQ(u32(kD + kPoseMask), 0x6u);
  EXPECT_EQ(u32(kD + kPoseFlags), 0x55u);
  for (uint32_t k = 0; k < 60; ++k) EXPECT_EQ(u32(kD + 12 + 4 * k), u32(kB + 12 + 4 * k));
  combine(0, 1.0f);
  for (uint32_t k = 0; k < 60; ++k) EXPECT_EQ(u32(kD + 12 + 4 * k), u32(kA + 12 + 4 * k));
}

TEST_F(PoseBlockTest, MaskedCopyTakesSelectedGroupsAndOnlyTheFullMaskTheHeader) {
  fill(kA, 0x3F, 5.0f);
  put_u32(kA, 0xAB);
  // A mask that A does not have, to show that a partial copy leaves the destination's header
  // alone.
  put_u32(kD + kPoseMask, 0x1234);
  ctx.r3 = kD;
  ctx.r4 = kA;
  ctx.r5 = 0x5;  // groups 0 and 2
  sub_82512030(ctx, base);
  for (uint32_t k = 0; k < 10; ++k) {
    const bool copied = k < 3 || (k >= 4 && k < 7);
    EXPECT_EQ(f32(kD + 12 + 4 * k), copied ? 5.0f + static_cast<float>(k) : -99.0f) << k;
  }
  EXPECT_EQ(u32(kD + kPoseMask), 0x1234u);
  ctx.r3 = kD;
  ctx.r4 = kA;
  // The full mask also copies what no group of the table covers: the last float, at +248, changes
  // from -99 to A's 0.
  ctx.r5 = 0xFFFF;
  sub_82512030(ctx, base);
  EXPECT_EQ(u32(kD), 0xABu);
  EXPECT_EQ(u32(kD + kPoseMask), 0x3Fu);
  EXPECT_EQ(f32(kD + 12 + 4 * 59), 0.0f);
}

TEST_F(PoseBlockTest, PositionWeightsOneWeightNormalisedTwoWeightsAddHorizontally) {
  for (uint32_t i = 0; i < 3; ++i) {
    put_f32(kA + 12 + 4 * i, 1.0f + static_cast<float>(i));  // 1, 2, 3
    put_f32(kB + 12 + 4 * i, 5.0f + static_cast<float>(i));  // 5, 6, 7
  }
  // With a second weight of 0 the first one interpolates from A to B: 1 + 0.25 * (5 - 1) = 2.
  blend(0x1, 0.25f, 0.0f);
  EXPECT_EQ(f32(kD + 12), 2.0f);
  EXPECT_EQ(f32(kD + 16), 3.0f);
  EXPECT_EQ(f32(kD + 20), 4.0f);
  blend(0x1, 1.0f, 1.0f);  // weights 1 and 1: x and z add, height stays between
  EXPECT_EQ(f32(kD + 12), 6.0f);
  EXPECT_EQ(f32(kD + 16), 4.0f);
  EXPECT_EQ(f32(kD + 20), 10.0f);
}

// Kind 5 interpolates the angle the shorter way round, across 0 either way.
TEST_F(PoseBlockTest, SingleAngleGoesTheShortWay) {
  struct Case {
    float a, b, w, expected;
  };
  // From 0.1 to 6.2 the direct way is 6.1, more than half a turn, so the target becomes 6.2 - 2
  // pi, about -0.083. The result is not brought back into 0 to 2 pi: 6.2 to 0.1 ends at about
  // 6.383.
  const Case cases[] = {
      {0.1f, 6.2f, 1.0f, 6.2f - kTwoPi}, {0.1f, 6.2f, 0.5f, 0.1f + 0.5f * (6.2f - kTwoPi - 0.1f)},
      {6.2f, 0.1f, 1.0f, 0.1f + kTwoPi}, {1.0f, 2.0f, 0.5f, 1.5f},
      {2.0f, 1.0f, 0.5f, 1.5f},          {0.0f, 7.0f, 1.0f, 7.0f - kTwoPi},
      {0.5f, 0.5f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " by " << c.w);
    put_f32(kA + 24, c.a);
    put_f32(kB + 24, c.b);
    blend(0x2, c.w, 0.0f);
    EXPECT_NEAR(f32(kD + 24), c.expected, 1e-5f);
  }
}

TEST_F(PoseBlockTest, DirectionsBlendAndEqualOrParallelOnesKeepTheirSide) {
  // Kind 3 with equal directions copies B's bits; kind 2 with equal ones keeps A.
  put_f32(kA + 48, 0.3f);
  put_f32(kA + 52, 1.2f);
  put_f32(kB + 48, 0.3f);
  put_f32(kB + 52, 1.2f);
  put_f32(kA + 56, 0.2f);
  put_f32(kA + 60, -0.4f);
  put_f32(kB + 56, 0.2f);
  put_f32(kB + 60, -0.4f);
  blend(0x30, 0.5f, 0.0f);
  // Compared exactly because kind 3 copies the bits here; the kind 2 results below are allowed a
  // small tolerance.
  EXPECT_EQ(f32(kD + 48), 0.3f);
  EXPECT_EQ(f32(kD + 52), 1.2f);
  EXPECT_NEAR(f32(kD + 56), 0.2f, 1e-6f);
  EXPECT_NEAR(f32(kD + 60), -0.4f, 1e-6f);
  // Two level directions a quarter turn apart meet halfway in both kinds.
  put_f32(kA + 48, 0.0f);
  put_f32(kA + 52, 0.0f);
  put_f32(kB + 48, 0.0f);
  // The second float of each pair is the turn about the vertical axis, so 0 and pi / 2 must meet
  // at pi / 4 while the first float stays 0.
  put_f32(kB + 52, kPiF / 2);
  put_f32(kA + 56, 0.0f);
  put_f32(kA + 60, 0.0f);
  put_f32(kB + 56, 0.0f);
  put_f32(kB + 60, kPiF / 2);
  blend(0x30 | 0x8, 0.5f, 0.0f);
  EXPECT_NEAR(f32(kD + 48), 0.0f, 1e-6f);
  EXPECT_NEAR(f32(kD + 52), kPiF / 4, 1e-6f);
  EXPECT_NEAR(f32(kD + 56), 0.0f, 1e-6f);
  EXPECT_NEAR(f32(kD + 60), kPiF / 4, 1e-6f);
  EXPECT_EQ(f32(kD + 40), -99.0f);  // kind 6 is never blended
}

}  // namespace
}  // namespace velra::test
