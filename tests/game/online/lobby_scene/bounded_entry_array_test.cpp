// The bounded entry array: one 4-byte entry per request while next lies in
// [begin, begin + 4 x capacity) with the end taken in 32 bits; every request
// is counted, granted or not.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kArray = 0x83100000;
constexpr uint32_t kBegin = 0x83100100;

class BoundedEntryArrayTest : public GameTest {
 protected:
  void set_array(uint32_t begin, uint32_t capacity, uint32_t next, uint32_t requests) {
    put_u32(kArray, begin);
    put_u32(kArray + 4, capacity);
    put_u32(kArray + 8, next);
    put_u32(kArray + 12, requests);
  }
  uint32_t take(uint64_t r4 = 1) {
    ctx.r3 = kArray;
    ctx.r4 = r4;
    sub_82576818(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(BoundedEntryArrayTest, CapacityThreeGrantsThreeEntriesThenRefusesAndCountsEveryRequest) {
  set_array(kBegin, 3, kBegin, 0);
  EXPECT_EQ(take(), kBegin);
  EXPECT_EQ(take(5), kBegin + 4);  // the second argument has no effect
  EXPECT_EQ(take(), kBegin + 8);
  EXPECT_EQ(take(), 0u);
  EXPECT_EQ(u32(kArray + 8), kBegin + 12);
  EXPECT_EQ(u32(kArray + 12), 4u);

  // The owner's rewind: next back to begin, count 0; the next request gets begin.
  put_u32(kArray + 8, kBegin);
  put_u32(kArray + 12, 0);
  EXPECT_EQ(take(), kBegin);
  EXPECT_EQ(u32(kArray + 12), 1u);
}

TEST_F(BoundedEntryArrayTest, RefusedHeadersLeaveNextAndOnlyRaiseTheCount) {
  struct Case {
    const char* what;
    uint32_t begin, capacity, next;
  } cases[] = {
      {"never allocated", 0, 0, 0},
      {"capacity 0", kBegin, 0, kBegin},
      {"next below begin", kBegin, 8, kBegin - 4},
      // begin + 4 x 0x3FFFFFC1 = kBegin + 4 - 0x100 wraps below begin.
      {"end wraps in 32 bits", kBegin, 0x3FFFFFC1, kBegin},
      {"end wraps exactly to 0", 0x80000000, 0x20000000, 0x80000000},
      {"end wraps, next far above", kBegin, 0x3FFFFFFF, 0xF0000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_array(c.begin, c.capacity, c.next, 7);
    EXPECT_EQ(take(), 0u);
    EXPECT_EQ(u32(kArray + 8), c.next);
    EXPECT_EQ(u32(kArray + 12), 8u);
  }
}

TEST_F(BoundedEntryArrayTest, LargestCapacityThatDoesNotWrapStillGrants) {
  // begin 0x40000000 with 0x2FFFFFFF entries ends at 0xFFFFFFFC without a wrap.
  set_array(0x40000000, 0x2FFFFFFF, 0xFFFFFFF8, 0);
  EXPECT_EQ(take(), 0xFFFFFFF8u);
  EXPECT_EQ(take(), 0u);
}

}  // namespace
}  // namespace velra::test
