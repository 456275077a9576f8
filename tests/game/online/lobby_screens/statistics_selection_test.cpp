// The statistics screen's board choice, frame step, highlight placing and
// the player id of the highlighted line.
#include <vector>

#include "statistics_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kPlayerList = 0x825652F0, kRankRead = 0x82564FC0;
constexpr uint32_t kNode = 0x83E63000;
constexpr uint32_t kNodeItemCode = 0x82A796B0;

class StatisticsSelectionTest : public StatisticsFixture {
 protected:
  void SetUp() override {
    StatisticsFixture::SetUp();
    for (uint32_t kind : {kPlayerList, kRankRead})
      fake(kind, [this](PPCContext& c, uint8_t*) { reads.push_back({c.r3, c.r4}); });
    put_u32(kTable + 4 * 19, kNodeItemCode);
    fake(kNodeItemCode,
         [this](PPCContext& c, uint8_t*) { item_steps.push_back(guest::r32(c.r3)); });
  }
  void place() { run(sub_8255E268, kScreen); }
  uint64_t highlighted_id() {
    ctx.r3 = kScreen;
    sub_8255E558(ctx, base);
    return ctx.r3;
  }
  // A ready page of `count` rows; rows other than the local player's get
  // ids 0x300 + i and ranks first_rank + i.
  void page(uint32_t count, int32_t local_row, uint32_t first_rank = 1) {
    ready_view(count);
    for (uint32_t i = 0; i < count; ++i)
      put_row(i, static_cast<int32_t>(i) == local_row ? kLocalId : 0x300 + i, first_rank + i);
  }

  std::vector<std::pair<uint64_t, uint64_t>> reads;
  std::vector<uint32_t> item_steps;
};

TEST_F(StatisticsSelectionTest, PlayerListHighlightOnTheLocalRow) {
  struct Case {
    uint32_t rows, local;
    int32_t selection;
    uint32_t first;
    int32_t selection_after;
    uint32_t first_after;
  };
  const Case cases[] = {
      {20, 2, -1, 9, 2, 0},    {20, 10, -1, 9, 10, 6},
      {20, 18, -1, 9, 18, 12}, {20, 10, 3, 5, 10, 5},  // already visible: the window stays
      {20, 13, 3, 5, 13, 9},                           // just below the window
      {6, 5, -1, 3, 5, 0},                             // eight rows or fewer start at 0
  };
  stats().view_kind = kPlayerList;
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    page(c.rows, static_cast<int32_t>(c.local));
    stats().selection = c.selection;
    stats().first_shown = c.first;
    place();
    EXPECT_EQ(stats().selection.get(), c.selection_after);
    EXPECT_EQ(stats().first_shown.get(), c.first_after);
  }
}

TEST_F(StatisticsSelectionTest, ExtraLineAndRankReads) {
  struct Case {
    uint32_t kind, rows, total, extra;
    int32_t local;
    int32_t selection_after;
    uint32_t first_after;
  };
  const Case cases[] = {
      {kPlayerList, 7, 0, 1, -1, 7, 0},  // seven rows and the extra line
      {kPlayerList, 12, 0, 1, -1, 12, 5},
      {kRankRead, 8, 100, 1, -1, 101, 94},  // the extra line after the last rank
      {kRankRead, 3, 3, 1, -1, 4, 1},
      {kRankRead, 8, 100, 0, 2, 42, 40},  // the local row's rank, the page's first
      {kRankRead, 8, 100, 0, -1, 5, 0},   // no local row: first line 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    stats().view_kind = c.kind;
    page(c.rows, c.local, 40);
    view().total = c.total;
    view().extra_rows = c.extra;
    stats().selection = 5;
    stats().first_shown = 9;
    place();
    EXPECT_EQ(stats().selection.get(), c.selection_after);
    EXPECT_EQ(stats().first_shown.get(), c.first_after);
  }
}

TEST_F(StatisticsSelectionTest, IdOfTheHighlightedLine) {
  constexpr uint64_t kOwnId = 0x0009000055550000ull;
  root().user.player_id = kOwnId;
  struct Case {
    uint32_t kind;
    int32_t selection;
    uint32_t first, last_rank, extra;
    bool ready;
    uint64_t id;
  };
  const Case cases[] = {
      {kPlayerList, 3, 0, 47, 0, true, 0x303},   {kPlayerList, 8, 0, 47, 0, true, 0},
      {kPlayerList, -1, 0, 47, 0, true, 0},      {kRankRead, 42, 40, 47, 0, true, 0x302},
      {kRankRead, 48, 40, 100, 1, true, kOwnId},  // the extra line after the last rank
      {kRankRead, 48, 40, 47, 1, true, 0},        // the page does not end the board
      {kRankRead, 42, 40, 47, 0, false, 0},       // no ready page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    stats().view_kind = c.kind;
    page(8, -1, 40);
    put_row(7, 0x307, c.last_rank);
    view().total = 100;
    view().extra_rows = c.extra;
    if (!c.ready) view().state = on::kViewLoading;
    stats().selection = c.selection;
    stats().first_shown = c.first;
    EXPECT_EQ(highlighted_id(), c.id);
  }
}

TEST_F(StatisticsSelectionTest, BoardChoiceStartsTheReadOfBoardsElevenAndTwelve) {
  make_object(kNode);
  struct Case {
    uint32_t board;
    void (*choice)(PPCContext&, uint8_t*);
    uint32_t read;
  };
  const Case cases[] = {
      {11, sub_8255D1A0, kPlayerList}, {12, sub_8255D1B0, kRankRead}, {7, sub_8255D1A0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    reads.clear();
    item_steps.clear();
    sounds.forget();
    put_u32(kNode + 44, c.board);
    stats().view_kind = 0;
    stats().board = 0;
    stats().selection = 4;
    run(c.choice, kNode);
    EXPECT_EQ(played(), std::vector<uint32_t>{kAcceptSound});
    EXPECT_EQ(item_steps, std::vector<uint32_t>{kNode});
    if (c.read != 0) {
      ASSERT_EQ(reads.size(), 1u);
      EXPECT_EQ(reads[0].first, kView);
      EXPECT_EQ(reads[0].second, c.board);
      EXPECT_EQ(stats().view_kind.get(), c.read);
      EXPECT_EQ(stats().board.get(), c.board);
      EXPECT_EQ(stats().selection.get(), -1);
    } else {
      EXPECT_TRUE(reads.empty());
      EXPECT_EQ(stats().selection.get(), 4);
    }
  }
}

TEST_F(StatisticsSelectionTest, FrameStepGoesBackWhenTheBoardIsNotReadyAndStillViews) {
  constexpr uint32_t kPad = 0x834A3508;  // the active user's pad state (index 0)
  stats().view_kind = kPlayerList;
  root().phase = 5;  // a session state the screens' reaction leaves alone
  for (uint32_t state : {2u, 1u}) {
    SCOPED_TRACE(state);
    clear_calls();
    on::screen_stack(base).pending_kind = 0;
    on::screen_stack(base).pending_next = 0;
    // Three rows, the first selected, down held; a loading board's read is
    // still in flight.
    page(3, -1);
    stats().selection = 0;
    view().state = state;
    put_u32(kRequest + 4, 997);
    put_u32(kRequest + 32, 2);
    put_u32(kPad + 16, 0x2);
    run(sub_8255D700, kScreen);
    EXPECT_EQ(on::screen_stack(base).pending_kind.get(),
              state == 2 ? 0u : static_cast<uint32_t>(on::kBackTransition));
    EXPECT_EQ(view().state.get(), state) << "the poll leaves the board as it is";
    EXPECT_EQ(stats().selection.get(), 1) << "the view routine runs";
  }
}

}  // namespace
}  // namespace velra::test
