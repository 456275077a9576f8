// Ordering, rating and sorting of the found sessions, and the probes of
// their hosts.
#include "online/network/search_results.h"
#include "platform/net/net.h"
#include "session_search_fixture.h"

namespace velra::test {
namespace {

using game::online::kQosComplete;
using game::online::kQosHostDisabled;

// The tests check the ordering rule alone through before(), and the whole step through
// finish_search_results, which waits for the probes, drops unusable hosts, sorts the rest and sets
// the state to 1.
class SearchResultOrderTest : public SessionSearchFixture {
 protected:
  bool before(uint32_t a, uint32_t b) {
    // The first argument is the candidate for the earlier place; a result other than 1 means it
    // does not go first.
    ctx.r3 = result_address(a);
    ctx.r4 = result_address(b);
    sub_825267D0(ctx, base);
    return guest::r32(ctx.r3) == 1;
  }
  std::vector<uint64_t> ids() {
    // Reads only up to the count, so a dropped result shows as a missing id even if its old record
    // is still in the array.
    std::vector<uint64_t> out;
    for (uint32_t i = 0; i < list().results.count; ++i) out.push_back(result(i).session_id);
    return out;
  }
};

TEST_F(SearchResultOrderTest, RuleTakesMedianThenByteThenFewerOpenThenMoreTotal) {
  struct Side {
    uint8_t flags;
    uint16_t median;
    uint8_t context6;
    uint32_t open_public, open_private, filled_public, filled_private;
  };
  struct Case {
    const char* what;
    Side a, b;
    bool a_first, b_first;
  };
  // Each row sets the later keys against the expected winner or makes them equal, so only the
  // named key can decide. For fewer open slots, A has 2 open of 2 and B 3 open of 3, so B would
  // win on the total. In the last row both have 1 open slot and 3 in all, split differently
  // between public and private.
  const Case cases[] = {
      {"lower median first even with worse later keys",
       {1, 40, 1, 3, 0, 0, 0},
       {1, 41, 0, 0, 0, 1, 1},
       true,
       false},
      {"an incomplete probe counts as 0xFFFF",
       {0, 10, 0, 0, 0, 1, 1},
       {1, 0xFFFE, 1, 3, 0, 0, 0},
       false,
       true},
      {"equal medians: byte 0 before 1",
       {1, 50, 0, 3, 0, 0, 0},
       {1, 50, 1, 0, 0, 1, 1},
       true,
       false},
      {"then fewer open slots (public + private)",
       {1, 50, 0, 1, 1, 0, 0},
       {1, 50, 0, 3, 0, 0, 0},
       true,
       false},
      {"then more slots in all", {1, 50, 0, 1, 0, 3, 0}, {1, 50, 0, 0, 1, 1, 0}, true, false},
      {"equal in all four keys: neither first",
       {1, 50, 0, 1, 0, 1, 1},
       {1, 50, 0, 0, 1, 2, 0},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_result(0, 1, c.a.open_public, c.a.open_private, c.a.filled_public, c.a.filled_private,
               c.a.context6);
    put_result(1, 2, c.b.open_public, c.b.open_private, c.b.filled_public, c.b.filled_private,
               c.b.context6);
    put_info(0, c.a.flags, c.a.median);
    put_info(1, c.b.flags, c.b.median);
    // Both directions are asked because a sort needs a strict order: two equal results must give
    // false each way, or their places would not be well defined.
    EXPECT_EQ(before(0, 1), c.a_first);
    EXPECT_EQ(before(1, 0), c.b_first);
  }
}

TEST_F(SearchResultOrderTest, NoInfoRecordHasKeyFFFF) {
  put_result(0, 1, 1, 0, 0, 0);
  put_result(1, 2, 3, 0, 0, 0);  // more open slots: loses the third key
  result(0).qos_info = 0;
  put_info(1, kQosComplete, 0xFFFF);
  EXPECT_TRUE(before(0, 1)) << "both keys are 0xFFFF, so the open slots decide";
  // One below the missing record's key is enough: the median now decides before the open slots are
  // looked at, and the order turns round.
  put_info(1, kQosComplete, 0xFFFE);
  EXPECT_FALSE(before(0, 1));
  EXPECT_TRUE(before(1, 0));
}

TEST_F(SearchResultOrderTest, StepWaitsForPendingProbes) {
  put_result(0, 1, 1, 0, 0, 0);
  put_info(0, kQosComplete, 20);
  list().results.count = 1;
  list().qos_results = kQosBlock;
  // A nonzero word at +4 of the block means probes are still running. The one result is already
  // complete with 20 ms, so this word alone holds the step back, and state and list must stay as
  // they were.
  put_u32(kQosBlock + 4, 1);
  set_mm_state(71);
  EXPECT_FALSE(game::online::finish_search_results(ctx, base, kMatchmaker));
  EXPECT_EQ(mm_state(), 71u);
  EXPECT_EQ(list().results.count, 1u);
}

TEST_F(SearchResultOrderTest, StepDropsRejectedAndSortsStably) {
  struct Row {
    uint64_t id;
    uint8_t flags;
    uint16_t median;
    uint32_t open, filled;
    bool info;
  };
  // Ids 11, 12 and 14 go; they match the cases that the connection-quality level rates 0. The
  // others sort by median: 16 (20 ms), then 13 and 15 (30 ms, equal in every key), then 17 and 10
  // (both 0xFFFF), where 0 open slots come before 1.
  const Row rows[] = {
      {10, 0, 0, 1, 1, true},                  // still measuring: stays, key 0xFFFF
      {11, kQosHostDisabled, 5, 1, 1, true},   // disabled host, probe not complete: goes
      {12, kQosComplete, 0xFFFF, 1, 1, true},  // complete without a median: goes
      {13, kQosComplete, 30, 2, 1, true},
      {14, kQosComplete, 30, 1, 1, false},  // no info record: goes
      {15, kQosComplete, 30, 2, 1, true},   // equivalent to 13: keeps its place after it
      {16, kQosComplete | kQosHostDisabled, 20, 3, 0, true},  // complete: the bit does not matter
      {17, 0, 0, 0, 1, true},                                 // measuring, fewer open than 10
  };
  for (uint32_t i = 0; i < 8; ++i) {
    put_result(i, rows[i].id, rows[i].open, 0, rows[i].filled, 0);
    put_info(i, rows[i].flags, rows[i].median);
    // Only the pointer is cleared. The record of id 14 still holds a good 30 ms, so its removal
    // can come only from the missing pointer.
    if (!rows[i].info) result(i).qos_info = 0;
  }
  list().results.count = 8;
  list().qos_results = kQosBlock;
  put_u32(kQosBlock + 4, 0);
  EXPECT_TRUE(game::online::finish_search_results(ctx, base, kMatchmaker));
  EXPECT_EQ(ids(), (std::vector<uint64_t>{16, 13, 15, 17, 10}));
  // Id 13 moved from index 3 to index 1 while the info records stayed in place. A pointer worked
  // out from the new index would give it the record of id 11.
  EXPECT_EQ(result(1).qos_info.get(), info_address(3)) << "records move with their info pointer";
  EXPECT_EQ(mm_state(), 1u);
}

TEST_F(SearchResultOrderTest, EmptyOrSingleListStillChangesState) {
  list().results.count = 0;
  EXPECT_TRUE(game::online::finish_search_results(ctx, base, kMatchmaker));
  EXPECT_EQ(mm_state(), 1u);
  put_result(0, 7, 1, 0, 0, 0);
  // A probe without any flag is still measuring, which is no reason to drop the result, so the
  // single entry survives.
  put_info(0, 0, 0);
  list().results.count = 1;
  EXPECT_TRUE(game::online::finish_search_results(ctx, base, kMatchmaker));
  EXPECT_EQ(ids(), (std::vector<uint64_t>{7}));
}

TEST_F(SearchResultOrderTest, ProbeOfAllHostsGivesEachResultItsHostsRecord) {
  for (uint32_t i = 0; i < 3; ++i) put_result(i, 100 + i, 1, 0, 0, 0);
  // Cleared first, so that the pointers checked below can only come from the lookup.
  for (uint32_t i = 0; i < 3; ++i) result(i).qos_info = 0;
  list().results.count = 3;
  // Host 0 answers in 20 ms, host 1 is disabled before its probe completes,
  // host 2 is beyond the answers: unreachable.
  platform::net::SetQosAnswer({{kQosComplete, 20, {}}, {kQosHostDisabled, 0xFFFF, {}}});
  ctx.r3 = kList;
  sub_82526940(ctx, base);
  const uint32_t block = list().qos_results;
  ASSERT_NE(block, 0u);
  EXPECT_EQ(u32(block), 3u) << "one lookup of all three hosts";
  // The block has an 8-byte head and then 24-byte records in the order of the results, so host 2
  // has its record at block + 56, even though it never answered.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(result(i).qos_info.get(), block + 8 + 24 * i) << i;
  EXPECT_EQ(u16(result(0).qos_info + 14), 20u);
  EXPECT_EQ(u8(result(1).qos_info), kQosHostDisabled);

  // A new probe replaces the block; the rating then keeps the reachable host.
  ctx.r3 = kList;
  sub_82526940(ctx, base);
  EXPECT_NE(list().qos_results.get(), 0u);
  // Of the three, only id 100 has a completed probe with a median; the disabled and the
  // unreachable host are dropped, which leaves a count of 1.
  EXPECT_TRUE(game::online::finish_search_results(ctx, base, kMatchmaker));
  EXPECT_EQ(ids(), (std::vector<uint64_t>{100}));

  ctx.r3 = kList;
  // The pointers must go with the block, or they would lead into released memory; a zero pointer
  // is simply read as having no info record.
  sub_82526A78(ctx, base);  // release: the block goes, the pointers into it too
  EXPECT_EQ(list().qos_results.get(), 0u);
  EXPECT_EQ(result(0).qos_info.get(), 0u);
}

}  // namespace
}  // namespace velra::test
