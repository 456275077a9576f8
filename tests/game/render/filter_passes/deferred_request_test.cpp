// The glare and colour-levels requests against a nearly full command area:
// the parameters are stored first, the command fits with exactly 16 free
// bytes, and every attempt counts its 16 bytes.
#include "render/effect_passes/pass_requests_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kArenaBytes = 0x100;
constexpr uint32_t kBlock = 0x83104000;

// Sets how much room the command area has left, issues a request and checks three things apart:
// the stored parameters, the queued command and the count of bytes asked for.
class DeferredRequestTest : public PassRequestTest {
 protected:
  // The command area with `free_bytes` left behind its cursor.
  void leave_free(uint32_t free_bytes) {
    lay_out(kArenaBytes);
    record(0).next = kArena + kArenaBytes - free_bytes;
    // A start other than zero shows that the count is added to: 100 + 16 = 116, accepted or
    // refused.
    record(0).requests = 100;
  }
};

TEST_F(DeferredRequestTest, SixteenFreeBytesAcceptAndFifteenRefuseButBothCount) {
  // The second request takes its float from this address, so it is seeded with 1 here.
  put_f32(0x82063DE0, 1.0f);
  // Fifteen distinct words, 60 bytes, which is three channels of five values.
  for (uint32_t i = 0; i < 15; ++i) put_u32(kBlock + 4 * i, 0x100 + i);
  struct Case {
    uint32_t free_bytes;
    bool queued;
  } cases[] = {{16, true}, {15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free_bytes);
    leave_free(c.free_bytes);
    const uint32_t cursor = record(0).next;
    ctx.r3 = kBlock, ctx.r5 = 0x40003000, ctx.f1 = 0.5;
    sub_825456D8(ctx, base);
    EXPECT_EQ(u32(0x83456760), 0x40003000u) << "stored whether or not it is queued";
    EXPECT_EQ(f32(0x83456724), 0.5f);
    // This request keeps only the first five words of the block, whereas the one below copies all
    // 60 bytes.
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(u32(0x83456710 + 4 * i), 0x100 + i);
    EXPECT_EQ(uint32_t{record(0).requests}, 116u);
    ASSERT_EQ(queued(), c.queued ? 1u : 0u);
    if (c.queued) {
      // The cursor starts at 0xF0, so 16 bytes bring it exactly to the end of the area at 0x100.
      EXPECT_EQ(uint32_t{record(0).next}, kArena + kArenaBytes);
      EXPECT_EQ(command(0), cursor);
      expect_command(cursor, 0, 0x825457E0);
    } else {
      EXPECT_EQ(uint32_t{record(0).next}, cursor);
    }

    // The first request changed the cursor and the count, so both are set again for the second
    // one.
    leave_free(c.free_bytes);
    put_f32(0x83456724, 7.0f);
    ctx.r3 = kBlock;
    sub_82545810(ctx, base);
    // This request clears the second texture's word.
    EXPECT_EQ(u32(0x83456760), 0u);
    EXPECT_EQ(f32(0x83456724), 1.0f) << "the image's one, whatever was there";
    EXPECT_EQ(bytes(0x83456764, 60), bytes(kBlock, 60));
    EXPECT_EQ(uint32_t{record(0).requests}, 116u);
    ASSERT_EQ(queued(), c.queued ? 1u : 0u);
    if (c.queued) expect_command(command(0), 0, 0x82545918);
  }
}

// There is room for the bytes, but no slot for the command. The cursor ends where it began, while
// the 16 bytes stay in the count and the parameters stay stored.
TEST_F(DeferredRequestTest, RefusedSlotGivesTheBytesBack) {
  lay_out(kArenaBytes, 0);
  ctx.r3 = 0x40001000, ctx.r4 = 5, ctx.r6 = 9;
  sub_82540C80(ctx, base);
  EXPECT_EQ(u32(0x834563A4), 0x40001000u);
  EXPECT_EQ(u32(0x834566CC), 9u);
  EXPECT_EQ(uint32_t{record(0).next}, kArena);
  EXPECT_EQ(uint32_t{record(0).requests}, 16u);
  EXPECT_EQ(queued(), 0u);
}

}  // namespace
}  // namespace velra::test
