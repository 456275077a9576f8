// The leaderboard request: the read and the enumeration with their defaults,
// the write into the statistics session, the poll, reset and close, the
// descriptor lookup and the value of a result row's column 1.
#include "online_stats_fixture.h"

namespace velra::test {
namespace {

using game::online::StatsRequest;

constexpr uint32_t kQueries = 0x83E52000;
constexpr uint32_t kViews = 0x83E52400;

class StatsRequestTest : public OnlineStatsFixture {
 protected:
  uint32_t create() {
    sub_82525340(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t poll(uint32_t at) {
    ctx.r3 = at;
    sub_82523BB8(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(StatsRequestTest, StartsWithoutQueriesOrViewsOrSessionOrWithARefusalFail) {
  struct Case {
    const char* what;
    uint32_t queries, views, session;
    void (*start)(PPCContext&, uint8_t*);
  };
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

// The offline console refuses the write; the session is taken and the block
// cleared before the platform is asked.
TEST_F(StatsRequestTest, WriteTakesTheSessionAndClearsTheBlockBeforeTheRefusal) {
  const uint32_t r = create();
  request(r).views = kViews;
  request(r).count = 3;
  put_u32(r + 4, 0x5A5A5A5A);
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
  put_u32(kStatsDescriptors + 144 * 9, 104);  // a second entry with id 104
  const uint32_t r = create();
  request(r).count = 7;
  request(r).queries = 0x1234;
  for (uint32_t id : {113u, 0u}) {  // past the last entry; no id 0
    ctx.r3 = r;
    ctx.r4 = id;
    sub_825253A8(ctx, base);
    EXPECT_EQ(request(r).count, 7u) << id;
    EXPECT_EQ(request(r).queries, 0x1234u) << id;
  }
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
    for (uint32_t i = 0; i < c.columns.size(); ++i) {
      put_u16(kColumns + 24 * i, c.columns[i].id);
      put_u8(kColumns + 24 * i + 8, c.columns[i].type);
      put_u64(kColumns + 24 * i + 16, c.columns[i].value);
    }
    ctx.r3 = kRow;
    sub_82525408(ctx, base);
    EXPECT_EQ(ctx.r3, c.expected);
  }
}

}  // namespace
}  // namespace velra::test
