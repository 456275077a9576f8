// Pass requests of the third part: the wave request keeps its parameters
// when dropped, the fit rule of the shared queuing step, and the bits and
// marks each callback sets.
#include "../effect_passes/pass_requests_test.h"

namespace velra::test {
namespace {

// Checks how pass requests enter the queue and what their callbacks write when run. A request is
// queued if its bytes fit in the arena, but its parameter words are stored either way. The
// callbacks are called directly here, so their bits in the shared flag word can be read without
// running the queue.
TEST_F(PassRequestTest, WaveRequestFitsWithSixteenBytesAndStoresItsWordsEvenWhenDropped) {
  struct Case {
    uint32_t left;
    bool fits;
  } cases[] = {{16, true}, {15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    lay_out(0x400);
    // Leaves exactly c.left bytes before the arena's end: 16 puts the cursor at kArena + 0x3F0, 15
    // at kArena + 0x3F1.
    const uint32_t cursor = kArena + 0x400 - c.left;
    record(0).next = cursor;
    record(0).requests = 0;
    put_u32(0x834BD824, 0x1234);
    put_u32(0x8346AE84, 0);
    put_u32(0x8346AE88, 0);
    ctx.r3 = 0x5678;
    sub_82555B30(ctx, base);
    EXPECT_EQ(uint32_t{record(0).requests}, 16u);
    EXPECT_EQ(queued(), c.fits ? 1u : 0u);
    EXPECT_EQ(u32(0x8346AE88), 0x5678u);
    EXPECT_EQ(u32(0x8346AE84), 0x1234u);
  }
}

TEST_F(PassRequestTest, CallbacksSetTheirBitsAndMarks) {
  struct Case {
    void (*callback)(PPCContext&, uint8_t*);
    uint32_t bit;
    uint32_t callback_ran;
  } cases[] = {{sub_82548178, 0x4, 1},
               {sub_8254B0E8, 0x8000, 0},
               {sub_82555C18, 0x200, 1},
               {sub_8254AFE8, 0x4000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    put_u32(0x83984EA8, 0x1);
    put_u32(0x83DC53EC, 0);
    put_u32(0x82E2DD40, 0);
    ctx.r3 = 1;
    ctx.r4 = 0;
    c.callback(ctx, base);
    // The second call would clear the bit if the callback toggled it.
    c.callback(ctx, base);
    EXPECT_EQ(u32(0x83984EA8), 0x1u | c.bit) << "a bit set stays set";
    EXPECT_EQ(u32(0x83DC53EC), 1u);
    EXPECT_EQ(u32(0x82E2DD40), c.callback_ran);
  }
}

TEST_F(PassRequestTest, FrameEndFilterRequestQueuesItsCallback) {
  ctx.r3 = 0;
  sub_8254AF18(ctx, base);
  ASSERT_EQ(queued(), 1u);
  // This is the callback tested above with bit 0x4000, the bit that the frame-end filter's tests
  // need for a draw.
  expect_command(command(0), 0, 0x8254AFE8);
}

}  // namespace
}  // namespace velra::test
