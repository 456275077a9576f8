// The ranking board: the visible rows of the statistics view drawn into the
// board's lines, the order of the rows and the two board screens' enters.
#include <string>

#include "game_rows.h"
#include "statistics_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

class RankingRowsTest : public StatisticsFixture {
 protected:
  void draw(uint32_t first) {
    stats().first_shown = first;
    run(sub_8255E458, kScreen);
  }
};

TEST_F(RankingRowsTest, WindowOfAtMostEightRowsFromTheFirstShown) {
  struct Case {
    uint32_t held, first, lines;
  };
  // More than eight from the first row, fewer, none left, and a first row
  // past the rows held (the unsigned difference would wrap to eight lines).
  const Case cases[] = {{12, 2, 8}, {5, 2, 3}, {5, 5, 0}, {5, 7, 0}, {0, 0, 0}};
  for (uint32_t i = 0; i < 12; ++i) put_row(i, 0x100 + i, 100 + i, "p");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " held, first " << c.first);
    mark_board_lines();
    view().rows_held = c.held;
    draw(c.first);
    for (uint32_t k = 0; k < 8; ++k) {
      if (k < c.lines) {
        EXPECT_EQ(line_rank(k), 100 + c.first + k) << k;
      } else {
        EXPECT_EQ(line_kind(k), 0xEEu) << "line " << k << " untouched";
      }
    }
  }
}

TEST_F(RankingRowsTest, UnrankedRowsShowTheirNameAndTheLocalPlayerIsMarkedOnBothPaths) {
  view().rows_held = 4;
  put_row(0, 0x77, 5, "rival");
  put_row(1, kLocalId, 0, "me");  // unranked: the name alone
  put_row(2, 0x78, 6, "other");
  put_row(3, kLocalId, 9, "me too");
  mark_board_lines();
  draw(1);
  EXPECT_EQ(line_kind(0), 3u);
  EXPECT_EQ(line_name(0), "me");
  EXPECT_EQ(line_kind(1), 0u);
  EXPECT_EQ(line_rank(1), 6u);
  EXPECT_EQ(line_name(1), "other");
  EXPECT_EQ(line_rank(2), 9u);
  EXPECT_EQ(marked_line(), 2u) << "the last local row drawn keeps the mark";

  draw(0);
  EXPECT_EQ(marked_line(), 3u);
  put_row(3, 0x79, 9);
  put_row(1, kLocalId, 0, "me");
  draw(0);
  EXPECT_EQ(marked_line(), 1u) << "the name path marks too";
}

TEST_F(RankingRowsTest, ServiceNamesEndInsideTheirSixteenBytes) {
  view().rows_held = 2;
  // Sixteen letters and no terminator; the bytes behind (the column count)
  // are not part of the name.
  const std::string full = "ABCDEFGHIJKLMNOP";
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t row = kRows + 48 * i;
    put_u64(row, 0x300 + i);
    put_u32(row + 8, i == 0 ? 4 : 0);
    put_bytes(row + 24, full.data(), 16);
    put_u32(row + 40, 0x51525354);
  }
  draw(0);
  EXPECT_EQ(line_name(0), full.substr(0, 15));
  EXPECT_EQ(line_name(1), full.substr(0, 15));
  EXPECT_EQ(u8(kRows + 24 + 15), 'P') << "the result itself is left as it is";
}

TEST_F(RankingRowsTest, NoRowsWithoutAReadyResult) {
  view().rows_held = 3;
  for (uint32_t i = 0; i < 3; ++i) put_row(i, 0x200 + i, 1 + i);
  struct Case {
    uint32_t state, request;
  };
  for (const Case c : {Case{1, kRequest}, Case{3, kRequest}, Case{2, 0}}) {
    view().state = c.state;
    view().request = c.request;
    mark_board_lines();
    draw(0);
    EXPECT_EQ(line_kind(0), 0xEEu) << c.state;
  }
}

TEST_F(RankingRowsTest, RowsByRankUnrankedLastEqualRanksInTheirOrder) {
  // {user id, rank}: a rank with the high bit set still sorts below rank 0.
  const std::pair<uint64_t, uint32_t> rows[] = {{1, 3}, {2, 0},           {3, 1}, {4, 0}, {5, 3},
                                                {6, 2}, {7, 0x80000000u}, {8, 1}, {9, 0}};
  const uint64_t order[] = {3, 8, 6, 1, 5, 7, 2, 4, 9};
  for (uint32_t i = 0; i < 9; ++i) {
    put_row(i, rows[i].first, rows[i].second, "n" + std::to_string(i));
    put_u32(kRows + 48 * i + 44, 0xC0DE0000 + i);  // columns go with their row
  }
  on::order_statistics_rows(base, kRows, 9);
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t row = kRows + 48 * i;
    EXPECT_EQ(u64(row), order[i]) << i;
    EXPECT_EQ(u32(row + 44), 0xC0DE0000 + (order[i] - 1)) << i;
  }
}

TEST_F(RankingRowsTest, BoardScreensShowTheirListAndMode) {
  constexpr uint32_t kBoardScreen = 0x83E62000, kWidget = 0x83E63000, kSetup = 0x82A79610;
  struct Case {
    void (*enter)(PPCContext&, uint8_t*);
    uint32_t address, list, mode;
  };
  const Case cases[] = {{sub_8255E7E8, 0x8255E7E8, 0x83C24BA4, 1},
                        {sub_8255E858, 0x8255E858, 0x83C22674, 0}};
  ASSERT_EQ(game::rows::board_enters.size(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(std::ranges::any_of(game::rows::board_enters,
                                    [&](const auto& m) { return m.routine == c.address; }));
    make_object(kBoardScreen);
    put_u32(kBoardScreen + 156, kWidget);
    put_u32(kBoardScreen + 160, kSetup);
    put_u8(kBoardScreen + 168, 7);
    put_u32(0x83C24AC0, 0xEE);
    std::vector<std::pair<uint64_t, uint64_t>> setup;
    fake(kSetup, [&](PPCContext& x, uint8_t*) { setup.push_back({x.r3, x.r4}); });
    run(c.enter, kBoardScreen);
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(setup[0].first, 8u);
    EXPECT_EQ(setup[0].second, kWidget + 60u);
    EXPECT_EQ(u8(kBoardScreen + 168), 0);
    EXPECT_EQ(u32(0x83984128), c.list);
    EXPECT_EQ(u32(0x83C24AC0), c.mode);
  }
}

}  // namespace
}  // namespace velra::test
