// Requests of the frame-end filter and volume slice passes: the commands they
// queue, two requests in one frame, and a full entry list that gives the
// command memory back without taking it below its start.
#include "../effect_passes/pass_requests_test.h"

namespace velra::test {
namespace {

TEST_F(PassRequestTest, TwoRequestsQueueTwoCommandsAndTheirCallbacksSetTheBit) {
  put_u32(0x83984EA8, 0);
  sub_8254AF18(ctx, base);
  sub_8254AF18(ctx, base);
  ASSERT_EQ(queued(), 2u);
  EXPECT_EQ(command(0), kArena);
  EXPECT_EQ(command(1), kArena + 16);
  expect_command(command(0), 0, 0x8254AFE8);
  expect_command(command(1), 0, 0x8254AFE8);
  EXPECT_EQ(uint32_t{record(0).requests}, 32u);
  for (uint32_t i = 0; i < 2; ++i) {
    ctx.r3 = 1;
    ctx.r4 = u32(command(i) + 8);
    sub_8254AFE8(ctx, base);
  }
  EXPECT_EQ(u32(0x83984EA8), 0x4000u);
}

TEST_F(PassRequestTest, TheVolumeSliceRequestCarriesItsKey) {
  sub_825480A0(ctx, base);
  ASSERT_EQ(queued(), 1u);
  expect_command(command(0), 9990, 0x82548178);
}

TEST_F(PassRequestTest, AFullEntryListGivesTheBytesBackNeverBelowTheBegin) {
  struct Case {
    uint32_t cursor, after;
  } cases[] = {{kArena + 0x40, kArena + 0x40}, {kArena - 8, kArena}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor - kArena);
    lay_out(0x400, 0);  // no room in any list
    record(0).next = c.cursor;
    sub_8254AF18(ctx, base);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(uint32_t{record(0).next}, c.after);
    EXPECT_EQ(uint32_t{record(0).requests}, 16u);
  }
}

}  // namespace
}  // namespace velra::test
