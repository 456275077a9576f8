// The leaderboard request: the read and the enumeration with their defaults,
// the write into the statistics session, the poll, reset and close, the
// descriptor lookup and the value of a result row's column 1.
#include "online_stats_fixture.h"

namespace velra::test {
namespace {

using game::online::StatsRequest;

// No test here writes anything at these two addresses. They only have to be nonzero and
// recognisable, since the requests are checked for passing the pointers on unchanged.
constexpr uint32_t kQueries = 0x83E52000;
constexpr uint32_t kViews = 0x83E52400;

class StatsRequestTest : public OnlineStatsFixture {
 protected:
  // Returns the guest address that the routine leaves in r3. Fields are then reached through
  // request(), and raw offsets from this address are used for the handle at +0 and the completion
  // block at +4.
  uint32_t create() {
    sub_82525340(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The routine answers the state in r3. The poll test compares that answer with the stored field
  // too, so the two must not drift apart.
  uint32_t poll(uint32_t at) {
    ctx.r3 = at;
    sub_82523BB8(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// A read takes two platform calls: the first asks how large the results are, the second fills a
// buffer allocated to that size. Both must carry the same title, user and queries, so the loop
// checks the shared arguments and the lines after it check what differs.
TEST_F(StatsRequestTest, ReadWithoutUsersReadsTheOnlineUserIntoABufferOfTheAskedSize) {
  const uint32_t r = create();
  ASSERT_NE(r, 0u);
  request(r).count = 2;
  request(r).queries = kQueries;
  answer_reads(300);
  ctx.r3 = r;
  sub_825238A8(ctx, base);
  const auto reads = calls_of(kStatsRead);
  ASSERT_EQ(reads.size(), 2u);
  for (const Call& c : reads) {
    EXPECT_EQ(c.r[0], 0u) << "title";
    EXPECT_EQ(c.r[1], 1u) << "one user";
    EXPECT_EQ(c.r[2], game::online::kLocalPlayer) << "the online user's id";
    EXPECT_EQ(c.r[3], 2u);
    EXPECT_EQ(c.r[4], kQueries);
  }
  EXPECT_EQ(reads[0].r[6], 0u) << "the size query has no buffer";
  EXPECT_EQ(reads[0].r[7], 0u);
  EXPECT_EQ(reads[1].r[6], request(r).results.get());
  // Only the second call gets the completion block at +4, the one a later poll reads. State 2
  // below marks this read as running.
  EXPECT_EQ(reads[1].r[7], r + 4u);
  EXPECT_GE(crt::heap_block_size(base, request(r).results), 300u);
  EXPECT_EQ(request(r).results_size, 300u);
  EXPECT_EQ(request(r).state, 2u);
}

TEST_F(StatsRequestTest, StartsWithoutQueriesOrViewsOrSessionOrWithARefusalFail) {
  struct Case {
    const char* what;
    uint32_t queries, views, session;
    void (*start)(PPCContext&, uint8_t*);
  };
  // The two "refused" rows have their queries but install no answer for the platform call, so the
  // console's default refusal applies. The other rows lack an input. All six must end in state 6,
  // the failed state.
  const Case cases[] = {
      {"read without queries", 0, 0, kSession, sub_825238A8},
      {"read refused", kQueries, 0, kSession, sub_825238A8},
      {"enumeration without queries", 0, 0, kSession, sub_825239A8},
      {"enumeration refused", kQueries, 0, kSession, sub_825239A8},
      {"write without views", 0, 0, kSession, sub_82523A80},
      {"write without session", 0, kViews, 0, sub_82523A80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The session is set on the root and not on the request, because a write takes it from there
    // when it starts.
    root().matchmaker.session = c.session;
    const uint32_t r = create();
    request(r).count = 1;
    request(r).queries = c.queries;
    request(r).views = c.views;
    ctx.r3 = r;
    c.start(ctx, base);
    EXPECT_EQ(request(r).state, 6u);
    EXPECT_EQ(request(r).results, 0u) << "no buffer for a refused read";
  }
}

TEST_F(StatsRequestTest, EnumerationDefaultsToEightRowsAroundTheUserOrStartsAtTheRank) {
  for (uint32_t rank : {0u, 41u}) {
    SCOPED_TRACE(rank);
    // The call log outlives a pass of the loop. Without clearing it, the second rank would also
    // count the first pass's call and break the sum of one checked below.
    recorded.clear();
    const uint32_t r = create();
    request(r).count = 1;
    request(r).queries = kQueries;
    request(r).first_rank = rank;
    // r8 and r9 are the sixth and seventh arguments, r[5] and r[6] in the log. The answer writes
    // the buffer size 800 through r8 and the handle through r9. As r9 is the request's own
    // address, the handle lands directly in the enumerator field.
    const Answer created = [this](PPCContext& c, uint8_t*) {
      put_u32(guest::r32(c.r8), 800);
      put_u32(guest::r32(c.r9), 0xE0A1);
      c.r3 = 0;
    };
    record(kEnumerateAroundUser, created);
    record(kEnumerateByRank, created);
    ctx.r3 = r;
    sub_825239A8(ctx, base);
    const auto around = calls_of(kEnumerateAroundUser), by_rank = calls_of(kEnumerateByRank);
    ASSERT_EQ(around.size() + by_rank.size(), 1u);
    const Call& c = rank == 0 ? around.at(0) : by_rank.at(0);
    // The second argument depends on the call: rank 0 centres the rows on the local user's id,
    // while rank 41 is passed on as the starting rank.
    EXPECT_EQ(c.r[1], rank == 0 ? kLocalId : 41u);
    EXPECT_EQ(c.r[2], 8u) << "rows";
    EXPECT_EQ(c.r[6], r + 0u) << "the handle goes to +0";
    EXPECT_EQ(request(r).enumerator, 0xE0A1u);
    EXPECT_GE(crt::heap_block_size(base, request(r).results), 800u);
    EXPECT_EQ(request(r).results_size, 800u);
  }
}

TEST_F(StatsRequestTest, WriteGoesToTheSessionForTheFirstUser) {
  const uint32_t r = create();
  const uint32_t ids = 0x83E52800;
  put_u64(ids, 0x0123456789ABCDEFull);
  request(r).user_ids = ids;
  request(r).views = kViews;
  request(r).count = 3;
  put_u32(r + 4, 0x5A5A5A5A);
  // 997 is the platform's code for a pending operation. The write must treat it as a successful
  // start and go to state 4, not to the failed state 6.
  record(kStatsWrite, [](PPCContext& c, uint8_t*) { c.r3 = 997; });
  ctx.r3 = r;
  sub_82523A80(ctx, base);
  const auto writes = calls_of(kStatsWrite);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].r[0], kSession);
  EXPECT_EQ(writes[0].r[1], 0x0123456789ABCDEFull);
  EXPECT_EQ(writes[0].r[2], 3u);
  EXPECT_EQ(writes[0].r[3], kViews);
  EXPECT_EQ(writes[0].r[4], r + 4u);
  EXPECT_EQ(u32(r + 4), 0u) << "the block is cleared before the write";
  EXPECT_EQ(request(r).session, kSession);
  EXPECT_EQ(request(r).state, 4u);
}

// The offline console refuses the write; the session is taken and the block
// cleared before the platform is asked.
TEST_F(StatsRequestTest, WriteTakesTheSessionAndClearsTheBlockBeforeTheRefusal) {
  const uint32_t r = create();
  request(r).views = kViews;
  request(r).count = 3;
  put_u32(r + 4, 0x5A5A5A5A);
  // Offset 24 in the block is the extended error that a poll reads. Marking it as well as the
  // status shows that the clearing reaches past the first word.
  put_u32(r + 4 + 24, 0x5A5A5A5A);
  ctx.r3 = r;
  sub_82523A80(ctx, base);
  EXPECT_EQ(u32(r + 4), 0u) << "the block is cleared before the write";
  EXPECT_EQ(u32(r + 4 + 24), 0u);
  EXPECT_EQ(request(r).session, kSession);
  EXPECT_EQ(request(r).state, 6u);
}

TEST_F(StatsRequestTest, PollMovesOnlyACompletedRequestAndKeepsARefusalFailed) {
  struct Case {
    const char* what;
    uint32_t state, status, error, expected;
    bool handle_closed;
  };
  // States 2 and 3 are a running read and a running enumeration. Status 997 leaves them alone,
  // success gives 1 and an error gives 6. Only a finished enumeration closes its handle: the read
  // rows hold the same handle value and must keep it. The last row has a block that looks
  // successful, yet state 6 must stay.
  const Case cases[] = {
      {"pending", 3, 997, 0, 3, false},
      {"enumeration done", 3, 0, 0, 1, true},
      {"read done", 2, 0, 0, 1, false},
      {"read failed", 2, 1223, 0x800704C7, 6, false},
      {"refused start, stale block", 6, 0, 0, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t r = create();
    request(r).state = c.state;
    request(r).enumerator = 0xE0A1;
    request(r).owned_buffer = heap(136);
    put_u32(r + 4, c.status);
    put_u32(r + 4 + 24, c.error);
    EXPECT_EQ(poll(r), c.expected);
    EXPECT_EQ(request(r).state, c.expected);
    EXPECT_EQ(request(r).enumerator, c.handle_closed ? 0u : 0xE0A1u);
    EXPECT_EQ(request(r).owned_buffer == 0, c.status != 997) << "the queries go once it is done";
  }
}

TEST_F(StatsRequestTest, ResetKeepsHandleAndBlockAndCloseCancelsAndReleasesAll) {
  const uint32_t r = create();
  // Fills the eleven words from +32 to +72 with nonzero values, for example 0x1020 at +32, so each
  // zero seen later comes from the reset. The pattern goes in before the real heap blocks, so it
  // cannot overwrite their addresses.
  for (uint32_t at = 32; at < 76; at += 4) put_u32(r + at, 0x1000 + at);
  request(r).results = heap(64);
  request(r).owned_buffer = heap(136);
  request(r).enumerator = 0xE0A1;
  put_u32(r + 4, 997);
  ctx.r3 = r;
  sub_82523B38(ctx, base);
  for (uint32_t at = 32; at < 76; at += 4) EXPECT_EQ(u32(r + at), 0u) << at;
  EXPECT_EQ(request(r).enumerator, 0xE0A1u);
  EXPECT_EQ(u32(r + 4), 997u);

  // Closing needs a running enumeration with a buffer, so both are put back after the reset. The
  // handle and the pending status 997 are still there from before it.
  request(r).state = 3;
  request(r).results = heap(64);
  ctx.r3 = r;
  sub_82523820(ctx, base);
  EXPECT_EQ(u32(r + 4), 1223u) << "the pending enumeration is cancelled";
  EXPECT_EQ(request(r).results, 0u);
  EXPECT_EQ(request(r).enumerator, 0u);
}

TEST_F(StatsRequestTest, DescriptorLookupTakesTheFirstMatchingEntryOrChangesNothing) {
  using game::online::kStatsDescriptors;
  for (uint32_t i = 0; i < 13; ++i) put_u32(kStatsDescriptors + 144 * i, 100 + i);
  // Entry 9 changes from id 109 to 104, which entry 4 already has. Looking up 104 must therefore
  // give entry 4, at offset 576.
  put_u32(kStatsDescriptors + 144 * 9, 104);  // a second entry with id 104
  const uint32_t r = create();
  request(r).count = 7;
  request(r).queries = 0x1234;
  // The ids run from 100 to 112, so 113 is just past the table. A miss must leave the count 7 and
  // the queries pointer as they were.
  for (uint32_t id : {113u, 0u}) {  // past the last entry; no id 0
    ctx.r3 = r;
    ctx.r4 = id;
    sub_825253A8(ctx, base);
    EXPECT_EQ(request(r).count, 7u) << id;
    EXPECT_EQ(request(r).queries, 0x1234u) << id;
  }
  // Covers the first entry, the duplicated id and the last entry. A hit points the queries at the
  // table entry itself, with no copy, and sets the count to 1.
  for (uint32_t i : {0u, 4u, 12u}) {
    ctx.r3 = r;
    ctx.r4 = 100 + i;
    sub_825253A8(ctx, base);
    EXPECT_EQ(request(r).queries, kStatsDescriptors + 144 * i);
    EXPECT_EQ(request(r).count, 1u);
  }
}

TEST_F(StatsRequestTest, ColumnOneValueBySignExtendedTypeOrZero) {
  constexpr uint32_t kRow = 0x83E53000, kColumns = 0x83E53100;
  struct Column {
    uint16_t id;
    uint8_t type;
    uint64_t value;
  };
  struct Case {
    const char* what;
    std::vector<Column> columns;
    uint64_t expected;
  };
  // Guest memory is big-endian, so a 32-bit value occupies the upper half of the 64-bit slot:
  // 0x0000123400000000 reads as 0x1234. Type 1 is sign-extended, which turns an upper half of
  // 0xFFFFFFFF into a 64-bit -1. Type 2 is taken whole.
  const Case cases[] = {
      {"32-bit -1", {{1, 1, 0xFFFFFFFF00000000ull}}, 0xFFFFFFFFFFFFFFFFull},
      {"32-bit after another column", {{7, 2, 5}, {1, 1, 0x0000123400000000ull}}, 0x1234},
      {"64-bit", {{1, 2, 0x8000000000000001ull}}, 0x8000000000000001ull},
      {"other type", {{1, 3, 99}}, 0},
      {"no column 1", {{2, 2, 99}}, 0},
      {"no columns", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kRow + 40, static_cast<uint32_t>(c.columns.size()));
    put_u32(kRow + 44, kColumns);
    // Columns are 24 bytes apart, with the id at +0, the type at +8 and the value at +16. The row
    // holds their count at +40 and their address at +44.
    for (uint32_t i = 0; i < c.columns.size(); ++i) {
      put_u16(kColumns + 24 * i, c.columns[i].id);
      put_u8(kColumns + 24 * i + 8, c.columns[i].type);
      put_u64(kColumns + 24 * i + 16, c.columns[i].value);
    }
    ctx.r3 = kRow;
    sub_82525408(ctx, base);
    // Compares the full 64-bit register. Narrowing it with r32 would hide a missing sign
    // extension.
    EXPECT_EQ(ctx.r3, c.expected);
  }
}

}  // namespace
}  // namespace velra::test
