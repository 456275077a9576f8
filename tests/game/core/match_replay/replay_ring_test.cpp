// The replay ring: recording wraps at 300, the first replay frame and its weights.
#include "core/main_loop/main_loop_test.h"
#include "core/match_replay/match_replay.h"

namespace velra::test {
namespace {

using namespace velra::game::replay;

// Guest address of the ring the tests record into. Records lie 772 bytes apart, so record n is at
// kRing + 772 * n, and the pointer checks below compare against that.
constexpr uint32_t kRing = 0xA0100000;

class ReplayRingTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    put_u32(kRingStorage.address, kRing);
    put_u32(0x834204BC, 1);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CB0B8, 0.01f);
    sub_82502528(ctx, base);
  }
};

// The index moves on by one per update and wraps at 300: 301 updates leave it at 301 - 300 = 1,
// while the count stops at 300.
TEST_F(ReplayRingTest, RecordingWrapsAndCountStaysAt300) {
  kMatchState(base) = 1;
  for (int i = 0; i < 301; ++i) sub_82502610(ctx, base);
  EXPECT_EQ(kFrameCount(base).get(), 300);
  EXPECT_EQ(kRingIndex(base).get(), 1);
  EXPECT_EQ(kCurrentRecord(base).get(), kRing + 772);
  EXPECT_EQ(kPhase(base).get(), 1);
  ctx.r3 = 2;
  ctx.r4 = 77;
  ctx.r5 = 5;
  for (int i = 0; i < 5; ++i) sub_82502E78(ctx, base);
  // Block 2, the number passed in r3, inside record 1: blocks are 48 bytes apart and the four
  // words checked start 16 bytes in.
  const uint32_t block = kRing + 772 + 48 * 2;
  for (uint32_t s = 0; s < 4; ++s) EXPECT_EQ(u32(block + 16 + 4 * s), 77u);
  kMatchState(base) = 9;
  sub_82502610(ctx, base);
  EXPECT_EQ(kPhase(base).get(), 4);
  EXPECT_EQ(kCurrentRecord(base).get(), kRing + 772) << "idle state keeps the pointers";
}

TEST_F(ReplayRingTest, FirstReplayFrameStartsAtTheOldestAndCollapsesTheWeights) {
  kMatchState(base) = 1;
  for (int i = 0; i < 299; ++i) sub_82502610(ctx, base);
  // Only 299 updates ran, so the count is raised by hand. With the newest record at 299, the
  // oldest is the one after it, wrapped to 0.
  kFrameCount(base) = 300;  // a full ring with the newest record at 299
  kMatchState(base) = 5;
  // A fraction of 0.5 would normally split the weights evenly; the first replay frame must give 0
  // and 1 instead.
  kPlayHead(base) = 3.5f;
  kPlayHeadWhole(base) = 3;
  sub_82502610(ctx, base);
  EXPECT_EQ(kOldestIndex(base).get(), 0);
  EXPECT_EQ(kRingIndex(base).get(), 3);
  EXPECT_EQ(kCurrentRecord(base).get(), kRing + 3 * 772);
  EXPECT_EQ(kNextWeight(base).get(), 0.0f);
  EXPECT_EQ(kCurrentWeight(base).get(), 1.0f);
  EXPECT_EQ(u8(0x833B8517), 1);
  // The next update half a frame on interpolates between records 4 and 5.
  kPlayHead(base) = 4.25f;
  kPlayHeadWhole(base) = 4;
  sub_82502610(ctx, base);
  EXPECT_EQ(u8(0x833B7451), 1);
  // The fraction of 4.25 weights the next record, 5, and the rest, 1 - 0.25 = 0.75, the current
  // one, 4.
  EXPECT_EQ(kNextWeight(base).get(), 0.25f);
  EXPECT_EQ(kCurrentWeight(base).get(), 0.75f);
  EXPECT_EQ(kNextRecord(base).get(), kRing + 5 * 772);
  EXPECT_EQ(kPreviousRecord(base).get(), kRing + 3 * 772);
}

}  // namespace
}  // namespace velra::test
