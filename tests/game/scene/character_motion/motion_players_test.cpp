// Motion players: set-up, the pose block cache and sampling at whole frames,
// mirrored and as the rest motion.
#include <algorithm>

#include "motion_player_test.h"

namespace velra::test {
namespace {

// The record is filled with 0xAB first, so a field that reads 0 afterwards was cleared by set-up
// and was not just zero in fresh memory.
TEST_F(MotionPlayerTest, SetUpBindsFixedBuffersAndFillsTheSlotsRestPose) {
  put_bytes(player_address(1), std::vector<uint8_t>(144, 0xAB).data(), 144);
  set_up_player(1);
  // Players lie two to a slot, so the second player of kSlot has index 2 * kSlot + 1. Its 756
  // bytes of pose blocks are three blocks of 252, which start out as the frame, next-frame and
  // output poses in that order.
  const uint32_t d = 2 * kSlot + 1;
  const uint32_t blocks = 0x8342B220 + 756 * d;
  cm::MotionPlayer& p = player(1);
  EXPECT_EQ(u32(0x83426FCC), player_address(1));
  EXPECT_EQ(p.poseBlocks.get(), blocks);
  EXPECT_EQ(p.channels.get(), 0x83427620 + 1920 * d);
  EXPECT_EQ(p.framePose.get(), blocks);
  EXPECT_EQ(p.nextFramePose.get(), blocks + 252);
  EXPECT_EQ(p.outputPose.get(), blocks + 504);
  EXPECT_EQ(p.finished, 1);
  EXPECT_EQ(p.slot, kSlot);
  // Everything else is cleared.
  EXPECT_EQ(p.motion.get(), 0);
  EXPECT_EQ(p.mirror, 0);
  EXPECT_EQ(p.time.get(), 0.0f);
  EXPECT_EQ(u32(player_address(1) + 140), 0u);
  EXPECT_TRUE(rest_pose_calls_were(
      {{blocks, kSkeleton1}, {blocks + 252, kSkeleton1}, {blocks + 504, kSkeleton1}}));
  const auto rest = rest_pose_of(kSkeleton1, std::vector<uint8_t>(252, 0));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(bytes(blocks + 252 * i, 252), rest) << i;
}

TEST_F(MotionPlayerTest, CacheReturnsTheKeyedBlockElseRecyclesTheSmallestKey) {
  struct Case {
    int32_t keys[3];
    int32_t key;
    uint32_t expected;
    bool recycled;
  };
  // A match is returned as it stands. Otherwise the smallest key loses its block, the first one on
  // a tie: {8, 2, 2} asked for 5 gives block 1. Keys compare as signed numbers: in {6, -1, -1} an
  // unsigned compare would pick block 0.
  const Case cases[] = {
      {{3, 7, 9}, 7, 1, false},   {{3, 7, 9}, 5, 0, true},  {{8, 2, 2}, 5, 1, true},
      {{-5, -5, -5}, 1, 0, true}, {{4, 9, 1}, 0, 2, true},  {{0, 6, 7}, 0, 0, false},
      {{6, -1, -1}, 2, 1, true},  {{1, 1, 0}, 1, 0, false},
  };
  set_up_player();
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(block(i), static_cast<uint32_t>(c.keys[i]));
      // This word tells a hit from a recycled block: a hit keeps 0x100 and recycling clears it. A
      // recycled block gets key 0, not the key asked for, so the caller has to store the key.
      put_u32(block(i) + 8, 0x100);
    }
    ctx.r3 = player_address();
    ctx.r4 = static_cast<uint32_t>(c.key);
    sub_825117E0(ctx, base);
    const uint32_t b = block(c.expected);
    ASSERT_EQ(static_cast<uint32_t>(ctx.r3), b) << c.key;
    EXPECT_EQ(static_cast<int32_t>(u32(b)), c.recycled ? 0 : c.key);
    EXPECT_EQ(u32(b + 8), c.recycled ? 0u : 0x100u);
  }
}

TEST_F(MotionPlayerTest, SamplingEvaluatesEachCubicOnceAndCachesTheFrame) {
  set_up_player();
  player().motionIndex = 3;
  for (uint32_t i = 0; i < 60; ++i) {
    cm::MotionChannel& c = channel(i);
    c.next = kDefaultStream;
    c.spanStart = static_cast<int32_t>(i % 5);
    c.spanEnd = 1000;  // the span covers every frame sampled here
    c.spanLength = 1000 - static_cast<int32_t>(i % 5);
    c.c[0] = 0.5f * static_cast<float>(i);
    c.c[1] = 0.1f;
    c.c[2] = -0.03f * static_cast<float>(i);
    c.c[3] = 0.0007f;
  }
  auto sample = [&](int32_t frame) {
    ctx.r3 = player_address();
    ctx.r4 = static_cast<uint32_t>(frame);
    sub_82511850(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  // Frames count from the start of the channel's span: channel 7 starts at 2, so frame 17 gives t
  // = 15 and a value of about -39.89. The fused steps matter because the results are compared
  // exactly, and separate multiplies and adds could round differently.
  auto expected = [&](uint32_t i, int32_t frame) {
    const cm::MotionChannel& c = channel(i);
    const float t = static_cast<float>(frame) - static_cast<float>(c.spanStart.get());
    return guest::fma(guest::fma(guest::fma(c.c[3].get(), t, c.c[2].get()), t, c.c[1].get()), t,
                      c.c[0].get());
  };
  const uint32_t b = sample(17);
  EXPECT_EQ(static_cast<int32_t>(u32(b)), 17);
  EXPECT_EQ(u32(b + 4), 0xFFFFu);
  EXPECT_EQ(u32(b + 8), 0u);
  // The values are kept because the coefficients change below, after which expected() would no
  // longer give what was cached.
  std::vector<float> first;
  for (uint32_t i = 0; i < 60; ++i) {
    first.push_back(expected(i, 17));
    EXPECT_EQ(pose_float(b, i), first.back()) << i;
  }
  // The same frame again: the cached block, whatever the cursors now say.
  for (uint32_t i = 0; i < 60; ++i) channel(i).c[0] = 1000.0f;
  EXPECT_EQ(sample(17), b);
  for (uint32_t i = 0; i < 60; ++i) EXPECT_EQ(pose_float(b, i), first[i]);
  // Another frame samples afresh into another block.
  const uint32_t b2 = sample(18);
  EXPECT_NE(b2, b);
  for (uint32_t i = 0; i < 60; ++i) EXPECT_EQ(pose_float(b2, i), expected(i, 18));
}

TEST_F(MotionPlayerTest, MirroringNegatesByTheGroupOperations) {
  set_up_player();
  player().motionIndex = 3;
  player().mirror = 1;
  use_raw_arrays(5);
  // Operations above 5 step over nothing; the operation after them works on
  // the same floats.
  const uint32_t ops[] = {0, 1, 2, 3, 4, 5, 6, 0, 99, 4};
  for (uint32_t k = 0; k < 24; ++k) put_u32(0x82BE2000 + 16 * k, k < 10 ? ops[k] : 99);
  // Floats missing from this list must keep their sign. That covers everything past the tenth
  // group, since groups 10 to 23 hold 99 and negate nothing.
  const std::vector<uint32_t> negated = {0, 4, 5, 7, 9, 10, 11, 13, 16, 17};
  ctx.r3 = player_address();
  ctx.r4 = 2;
  sub_82511850(ctx, base);
  const uint32_t b = static_cast<uint32_t>(ctx.r3);
  for (uint32_t i = 0; i < 60; ++i) {
    const bool neg = std::find(negated.begin(), negated.end(), i) != negated.end();
    EXPECT_EQ(pose_float(b, i), neg ? -value(i, 2) : value(i, 2)) << i;
  }
}

TEST_F(MotionPlayerTest, RestMotionAlwaysRebuildsFromSlotZerosCharacter) {
  set_up_player();
  player().motionIndex = cm::kRestMotion;
  for (uint32_t i = 0; i < 3; ++i) {
    put_bytes(block(i), std::vector<uint8_t>(252, 0).data(), 252);
    put_u32(block(i), 40 + i);
  }
  // Set-up has already logged its own rest pose calls; dropping them leaves just the call made by
  // sampling.
  unbuilt.clear();
  // Even the block keyed with the frame asked for is rebuilt.
  ctx.r3 = player_address();
  ctx.r4 = 41;
  sub_82511850(ctx, base);
  const uint32_t b = static_cast<uint32_t>(ctx.r3);
  EXPECT_EQ(b, block(1));
  std::vector<uint8_t> initial(252, 0);
  // The key is a big-endian word, so 41 sits in byte 3. The rebuild starts from the block with its
  // key in place and must not lose it.
  initial[3] = 41;
  EXPECT_TRUE(rest_pose_calls_were({{b, kSkeleton0}}));
  EXPECT_EQ(bytes(b, 252), rest_pose_of(kSkeleton0, initial));
}

}  // namespace
}  // namespace velra::test
