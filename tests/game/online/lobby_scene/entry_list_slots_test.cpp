// The list-slot helper: one 4-byte slot per request while next lies inside
// the array; every request is counted, granted or not.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83100000;
constexpr uint32_t kBegin = 0x83100100;

using EntryListSlotsTest = GameTest;

TEST_F(EntryListSlotsTest, GrantsSlotsWhileNextLiesInsideTheArray) {
  struct Case {
    uint32_t capacity, next, slot, next_after;
  } cases[] = {
      {2, kBegin, kBegin, kBegin + 4},
      {2, kBegin + 4, kBegin + 4, kBegin + 8},   // the last slot
      {2, kBegin + 8, 0, kBegin + 8},            // full
      {2, kBegin - 4, 0, kBegin - 4},            // below the array
      {0, kBegin, 0, kBegin},                    // no slots at all
      {0x40000000, kBegin, kBegin, kBegin + 4},  // an end beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    put_u32(kRecord, kBegin);
    put_u32(kRecord + 4, c.capacity);
    put_u32(kRecord + 8, c.next);
    put_u32(kRecord + 12, 7);
    ctx.r3 = kRecord;
    ctx.r4 = 0xDEAD;
    sub_82576818(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.slot);
    EXPECT_EQ(u32(kRecord + 8), c.next_after);
    EXPECT_EQ(u32(kRecord + 12), 8u);
  }
}

}  // namespace
}  // namespace velra::test
