// The session code's small records: the clears of the inline lists, the
// erase of an id from the three-id list, the Matchmaker's sub-record, the
// handle word close and the Matchmaker's exit-time release.
#include <vector>

#include "network_session_fixture.h"

namespace velra::test {
namespace {

// Checks small record routines on guest memory laid out by hand. The tests fill a record with
// known values, pass its address in r3, and then look at the words that must change and at the
// neighbours that must not. The exit release works on blocks from the guest allocator instead of
// fixed addresses, because it has to give up arrays and lists that the record owns.
constexpr uint32_t kList = 0x83E40000;

class InlineListsTest : public NetworkSessionFixture {
 protected:
  uint32_t allocate(uint32_t size) {
    ctx.r3 = size;
    sub_829A5078(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(InlineListsTest, ClearsZeroOnlyTheCountAfterTheElements) {
  struct Case {
    void (*clear)(PPCContext&, uint8_t*);
    uint32_t count_at;
  } cases[] = {{sub_82523508, 12}, {sub_82523578, 40}, {sub_825235E8, 120}};
  // The count offset differs per routine, and the words on both sides of it catch a clear that is
  // too wide. The 160 filled bytes reach past the furthest one checked, at 124.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count_at);
    guest::fill_guest(base, kList, 0x5A, 160);
    put_u32(kList + c.count_at, 3);
    ctx.r3 = kList;
    c.clear(ctx, base);
    EXPECT_EQ(u32(kList + c.count_at), 0u);
    EXPECT_EQ(u32(kList + c.count_at - 4), 0x5A5A5A5Au) << "the elements keep their bytes";
    EXPECT_EQ(u32(kList + c.count_at + 4), 0x5A5A5A5Au);
  }
}

TEST_F(InlineListsTest, EraseRemovesTheFirstOccurrenceOnly) {
  constexpr uint32_t kRecord = 0x83E41000;
  // Three 8-byte ids take 24 bytes, so the count follows at 6896 + 24 = 6920.
  constexpr uint32_t kIds = kRecord + 6896, kCount = kRecord + 6920;
  struct Case {
    const char* what;
    std::vector<uint64_t> ids;
    uint32_t count;
    uint64_t erase;
    // Lists all three slots, including those past the new count. Erasing kA from {kA, kB, kA}
    // moves two ids down and leaves the last slot as it was, giving {kB, kA, kA} with count 2.
    std::vector<uint64_t> after;
    uint32_t count_after;
  } cases[] = {
      {"twice: the first goes", {kA, kB, kA}, 3, kA, {kB, kA, kA}, 2},
      {"the last only lowers the count", {kA, kB, kC}, 3, kC, {kA, kB, kC}, 2},
      {"absent: nothing", {kA, kB, 0}, 2, kC, {kA, kB, 0}, 2},
      {"beyond the count: not seen", {kA, kB, kC}, 2, kC, {kA, kB, kC}, 2},
      {"a count word above three reads three", {kA, kB, kC}, 9, kB, {kA, kC, kC}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 3; ++i) put_u64(kIds + 8 * i, c.ids[i]);
    put_u32(kCount, c.count);
    put_u64(kCount + 4, 0x7777);  // the words after the list stay
    ctx.r3 = kRecord;
    ctx.r4 = c.erase;
    sub_82525838(ctx, base);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u64(kIds + 8 * i), c.after[i]) << i;
    EXPECT_EQ(u32(kCount), c.count_after);
    EXPECT_EQ(u64(kCount + 4), 0x7777u);
  }
}

TEST_F(InlineListsTest, SubRecordIsClearedAndItsLateWordsOnlyWhenSet) {
  for (uint32_t flag : {0u, 5u}) {
    SCOPED_TRACE(flag);
    guest::fill_guest(base, kList, 0x5A, 64);
    // The word at +56 decides about the one at +60: with 0 the latter keeps its 0x5A bytes, with 5
    // both end as 0.
    put_u32(kList + 56, flag);
    ctx.r3 = kList;
    sub_825257D8(ctx, base);
    EXPECT_EQ(u64(kList), 0u);
    EXPECT_EQ(u32(kList + 8), 0u);
    EXPECT_EQ(u32(kList + 12), 0u);
    EXPECT_EQ(u32(kList + 40), 0u) << "the three-id list at +16 is cleared (count at +40)";
    EXPECT_EQ(u32(kList + 36), 0x5A5A5A5Au) << "its ids keep their bytes";
    EXPECT_EQ(u32(kList + 56), 0u);
    EXPECT_EQ(u32(kList + 60), flag == 0 ? 0x5A5A5A5Au : 0u);
  }
}

TEST_F(InlineListsTest, HandleWordCloseAnswersOneWhenClosedAlready) {
  // All bits set marks this handle word as closed, whereas the friends and presence handles read 0
  // once closed.
  put_u32(kList, 0xFFFFFFFFu);
  ctx.r3 = kList;
  sub_82525778(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kList), 0xFFFFFFFFu);

  put_u32(kList, 0x1234);
  ctx.r3 = kList;
  sub_82525778(ctx, base);
  EXPECT_EQ(u32(kList), 0xFFFFFFFFu) << "closed and marked";
}

TEST_F(InlineListsTest, MatchmakerExitReleasesItsArraysAndLists) {
  constexpr uint32_t kMatchmaker = 0x83E42000;
  for (uint32_t at : {6960u, 6976u, 6992u}) {
    // The array at 6976 gets a null start, so its three words are 0, 8 and 32. The release must
    // accept that and still zero all of them.
    const uint32_t block = at == 6976 ? 0 : allocate(32);
    put_u32(kMatchmaker + at + 4, block);
    put_u32(kMatchmaker + at + 8, block + 8);
    put_u32(kMatchmaker + at + 12, block + 32);
  }
  for (uint32_t at : {228u, 6948u}) {
    const uint32_t sentinel = allocate(12);
    // Both links of the sentinel point back to itself, which makes an empty circular list.
    put_u32(sentinel, sentinel);
    put_u32(sentinel + 4, sentinel);
    put_u32(kMatchmaker + at + 4, sentinel);
  }
  ctx.r3 = kMatchmaker;
  sub_82525908(ctx, base);
  for (uint32_t at : {6960u, 6976u, 6992u}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(u32(kMatchmaker + at + 4), 0u);
    EXPECT_EQ(u32(kMatchmaker + at + 8), 0u);
    EXPECT_EQ(u32(kMatchmaker + at + 12), 0u);
  }
  EXPECT_EQ(u32(kMatchmaker + 228 + 4), 0u) << "the deletion list is destroyed";
  EXPECT_EQ(u32(kMatchmaker + 6948 + 4), 0u) << "the membership list is destroyed";
}

}  // namespace
}  // namespace velra::test
