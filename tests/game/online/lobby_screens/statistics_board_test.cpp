// The statistics view's board: scrolling of the window of ranks, the starts
// of both reads, the poll of a result (user-list order and the local
// player's extra line, the last page asked for after an empty page) and the
// board's tear-down; and the stable row sort with buffers of every size.
#include <algorithm>
#include <random>
#include <vector>

#include "online/lobby_screens/statistics_screen.h"
#include "online/network/network_root.h"
#include "online/network/online_stats.h"
#include "online_screen_fixture.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

using game::online::StatisticsView;
using game::online::StatsRequest;

class StatisticsBoardTest : public OnlineScreenFixture {
 protected:
  static constexpr uint32_t kBoard = 0x83E40000;
  static constexpr uint32_t kIdCode = 0x82A79640;
  static constexpr uint64_t kLocal = 0x0009000000000077ull;

  void SetUp() override {
    OnlineScreenFixture::SetUp();
    put_u32(0x821E3660, kIdCode);
    fake(kIdCode, [this](PPCContext& c, uint8_t*) {
      ++id_calls;
      c.r3 = kLocal;
    });
  }

  StatisticsView& board() { return guest::at<StatisticsView>(base, kBoard); }
  StatsRequest& request() { return guest::at<StatsRequest>(base, board().request); }
  uint32_t heap(uint32_t size) { return crt::heap_allocate(base, size); }

  // A request whose read has completed with one view of `rows` rows
  // (ids and ranks given) of a board of `total` rows.
  uint32_t completed_read(uint32_t total, const std::vector<std::pair<uint64_t, uint32_t>>& rows) {
    const uint32_t req = heap(sizeof(StatsRequest));
    guest::fill_guest(base, req, 0, sizeof(StatsRequest));
    const uint32_t result = heap(16 + 16 + 48 * static_cast<uint32_t>(rows.size() + 1));
    put_u32(result, 1);
    put_u32(result + 4, result + 16);
    put_u32(result + 20, total);
    put_u32(result + 24, static_cast<uint32_t>(rows.size()));
    put_u32(result + 28, result + 32);
    for (uint32_t i = 0; i < rows.size(); ++i) {
      put_u64(result + 32 + 48 * i, rows[i].first);
      put_u32(result + 32 + 48 * i + 8, rows[i].second);
      put_u32(result + 32 + 48 * i + 12, 0xA00 + i);  // marks the row's identity
    }
    guest::at<StatsRequest>(base, req).results = result;
    guest::at<StatsRequest>(base, req).state = game::online::kStatsReading;
    board().request = req;
    board().state = game::online::kViewLoading;
    return result + 32;
  }
  uint32_t poll() { return run(sub_82565040, kBoard); }

  int id_calls = 0;
};

TEST_F(StatisticsBoardTest, ScrollClampsToTheLastFirstRankAndToOne) {
  struct Case {
    uint32_t state, total, extra, first;
    int32_t delta;
    uint32_t moved, expected;
  };
  const Case cases[] = {
      {2, 5, 0, 3, 8, 1, 1},       // limit -2: every scroll lands on 1
      {2, 5, 0, 1, 8, 0, 1},       // already there
      {2, 100, 0, 1, 8, 1, 9},     //
      {2, 100, 0, 93, 8, 0, 93},   // limit 93: stays, answer 0
      {2, 100, 1, 93, 8, 1, 94},   // the extra line allows 94
      {2, 100, 0, 50, -60, 1, 1},  // below 2 becomes 1
      {2, 100, 0, 50, -48, 1, 2},  //
      {1, 100, 0, 50, 8, 0, 50},   // a read in flight does not scroll
      {3, 100, 0, 50, 8, 0, 50},   //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << "+" << c.extra << " from " << c.first);
    board().state = c.state;
    board().total = c.total;
    board().extra_rows = c.extra;
    board().first_rank = c.first;
    EXPECT_EQ(run(sub_82565290, kBoard, guest::sign_extend(c.delta)), c.moved);
    EXPECT_EQ(board().first_rank.get(), c.expected);
  }
}

TEST_F(StatisticsBoardTest, RankReadStartsAroundThePlayerAndFreesAnOldIdList) {
  board().id_list = heap(16);
  board().total = 40;
  board().first_rank = 17;
  board().extra_rows = 1;
  run(sub_82564FC0, kBoard, 11);
  ASSERT_NE(board().request.get(), 0u);
  EXPECT_EQ(board().id_list.get(), 0u);
  EXPECT_EQ(board().board.get(), 11u);
  EXPECT_EQ(board().total.get(), 0u);
  EXPECT_EQ(board().first_rank.get(), 0u);
  EXPECT_EQ(board().extra_rows.get(), 0u);
  EXPECT_EQ(board().state.get(), 1u);
  EXPECT_EQ(request().first_rank.get(), 0u);
}

TEST_F(StatisticsBoardTest, UserListReadTakesTheLocalIdThenTheFriendsIds) {
  const uint32_t friends = heap(196 * 3);
  for (uint32_t i = 0; i < 3; ++i) put_u64(friends + 196 * i, 0x1000 + i);
  root().friends.buffer = friends;
  root().friends.count = 3;
  for (uint32_t succeeded : {1u, 0u}) {
    SCOPED_TRACE(succeeded);
    root().friends.succeeded = succeeded;
    run(sub_825652F0, kBoard, 12);
    const uint32_t list = board().id_list;
    ASSERT_NE(list, 0u);
    EXPECT_EQ(request().user_ids.get(), list);
    EXPECT_EQ(request().rows.get(), 4u);
    EXPECT_EQ(u64(list), kLocal);
    for (uint32_t i = 0; i < 3; ++i) {
      // Without a finished enumeration only the local id is filled in.
      if (succeeded) {
        EXPECT_EQ(u64(list + 8 * (i + 1)), 0x1000u + i);
      }
    }
    EXPECT_EQ(board().board.get(), 12u);
    EXPECT_EQ(board().state.get(), 1u);
  }
}

TEST_F(StatisticsBoardTest, UserListTooLongForMemoryFailsWithoutARead) {
  // 0x20000000 friends need more than 32 bits of bytes; so does the count
  // whose n + 1 would wrap to an empty list.
  for (uint32_t n : {0x20000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(n);
    root().friends.count = n;
    run(sub_825652F0, kBoard, 12);
    EXPECT_EQ(board().id_list.get(), 0u);
    EXPECT_EQ(board().state.get(), 3u);
    EXPECT_EQ(id_calls, 0);
  }
}

TEST_F(StatisticsBoardTest, UserListResultSortsByRankUnrankedLastAndMarksTheExtraLine) {
  struct Case {
    std::vector<std::pair<uint64_t, uint32_t>> rows;
    std::vector<uint32_t> order;  // row identities after the sort
    uint32_t extra;
  };
  const Case cases[] = {
      // The local player without a rank sorts last; its row is there: 0.
      {{{kLocal, 0}, {5, 40}, {6, 3}, {7, 40}}, {0xA02, 0xA01, 0xA03, 0xA00}, 0},
      // No row of the local player: the extra line.
      {{{5, 0}, {6, 9}, {7, 0}}, {0xA01, 0xA00, 0xA02}, 1},
  };
  for (const Case& c : cases) {
    const uint32_t rows = completed_read(120, c.rows);
    board().id_list = heap(8);
    EXPECT_EQ(poll(), 2u);
    EXPECT_EQ(board().id_list.get(), 0u);
    EXPECT_EQ(board().total.get(), 120u);
    EXPECT_EQ(board().rows_held.get(), c.rows.size());
    EXPECT_EQ(board().extra_rows.get(), c.extra);
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < c.rows.size(); ++i) order.push_back(u32(rows + 48 * i + 12));
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(StatisticsBoardTest, EmptyRankPageOfANonEmptyBoardAsksForTheLastPage) {
  completed_read(100, {});
  board().board = 11;
  EXPECT_EQ(poll(), 1u);
  EXPECT_EQ(board().first_rank.get(), 94u);  // total + extra line - 7
  EXPECT_EQ(board().extra_rows.get(), 1u);
  EXPECT_EQ(request().first_rank.get(), 94u);
}

TEST_F(StatisticsBoardTest, RankPageTakesItsFirstRankAndAFailedReadStops) {
  completed_read(300, {{5, 41}, {6, 42}});
  EXPECT_EQ(poll(), 2u);
  EXPECT_EQ(board().first_rank.get(), 41u);
  EXPECT_EQ(board().extra_rows.get(), 0u);
  EXPECT_EQ(id_calls, 0);

  completed_read(300, {{5, 41}});
  request().state = game::online::kStatsFailed;
  EXPECT_EQ(poll(), 3u);
  board().state = 0;
  EXPECT_EQ(poll(), 0u);
}

TEST_F(StatisticsBoardTest, ReRequestNeedsAReadyPageWithARequest) {
  completed_read(300, {{5, 41}});
  board().state = 2;
  board().first_rank = 57;
  run(sub_82565218, kBoard);
  EXPECT_EQ(board().state.get(), 1u);
  EXPECT_EQ(request().first_rank.get(), 57u);

  run(sub_82565218, kBoard);  // not ready
  EXPECT_EQ(board().state.get(), 3u);
}

TEST_F(StatisticsBoardTest, DestroyClosesAndFreesEverythingAndClearsTheRecord) {
  completed_read(300, {{5, 41}});
  board().id_list = heap(8);
  board().total = 9;
  run(sub_82564F48, kBoard);
  for (uint32_t k = 0; k < 32; k += 4) EXPECT_EQ(u32(kBoard + k), 0u) << k;
}

// The row sort through buffers of every size, in place at capacity 0:
// the same order as a host stable sort by the key.
TEST_F(StatisticsBoardTest, RowSortIsStableWhateverTheBufferHolds) {
  constexpr uint32_t kRows = 0x83E48000, kDescriptor = 0x83E47F00;
  std::mt19937 random(7);
  for (uint32_t count : {2u, 31u, 33u, 97u, 150u}) {
    for (uint32_t capacity : {0u, 1u, 7u, (count + 1) / 2, count}) {
      SCOPED_TRACE(testing::Message() << count << " rows, buffer " << capacity);
      std::vector<std::pair<uint32_t, uint32_t>> expected;  // key, identity
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t rank = random() % 12;  // many ties, some unranked
        put_u32(kRows + 48 * i + 8, rank);
        put_u32(kRows + 48 * i + 44, i);
        expected.push_back({rank == 0 ? 0xFFFFFFFFu : rank, i});
      }
      std::stable_sort(expected.begin(), expected.end(),
                       [](auto& a, auto& b) { return a.first < b.first; });
      guest::fill_guest(base, kDescriptor, 0, 20);
      put_u32(kDescriptor + 16, capacity);
      ctx.r3 = kRows;
      ctx.r4 = kRows + 48 * count;
      ctx.r5 = count;
      ctx.r6 = kDescriptor;
      sub_82565438(ctx, base);
      for (uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(u32(kRows + 48 * i + 44), expected[i].second) << i;
      EXPECT_FALSE(logged("cpu", "trap"));
    }
  }
}

}  // namespace
}  // namespace velra::test
