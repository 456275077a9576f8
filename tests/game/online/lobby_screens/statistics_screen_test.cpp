// The statistics screen: its enter (selection, caption, board) and the
// input steps of the ranked list and the user list.
#include <string>
#include <vector>

#include "statistics_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kCaptionLine = 0x83DC939C;  // the caption's dialogue-line request
constexpr uint32_t kKind = 0x82A79620, kUserListKind = 0x825652F0;
constexpr uint32_t kPad = 0x834A3508;  // the active user's pad state (index 0)
constexpr uint32_t kBit40 = 0x40, kAccept = 0x10, kBackButton = 0x20;
constexpr uint32_t kJumpStart = 0x00100000, kJumpEnd = 0x00200000;
constexpr uint32_t kPageUp = 0x00800000, kPageDown = 0x00400000;

class StatisticsScreenTest : public StatisticsFixture {
 protected:
  void SetUp() override {
    StatisticsFixture::SetUp();
    put_u32(on::kActivePadIndex, 0);
    stats().view_kind = kKind;
    stats().board = 11;
    fake(kKind, [this](PPCContext& c, uint8_t*) { restarts.push_back({c.r3, c.r4}); });
    fake(kUserListKind, [this](PPCContext& c, uint8_t*) { restarts.push_back({c.r3, c.r4}); });
  }
  void ranked(uint32_t total, uint32_t extra = 0) {
    view().total = total;
    view().extra_rows = extra;
  }
  void input(int32_t vertical, int32_t horizontal, uint32_t pressed = 0, uint32_t held = 0) {
    // Left and right are the bits 0x4 and 0x8 of the pad's direction words
    // (low layout), down and up the bits 0x2 and 0x1 of its word +16.
    const uint32_t sideways = horizontal > 0 ? 0x8u : horizontal < 0 ? 0x4u : 0u;
    const uint32_t upright = vertical > 0 ? 0x2u : vertical < 0 ? 0x1u : 0u;
    put_u32(kPad, sideways);
    put_u32(kPad + 8, pressed);
    put_u32(kPad + 16, held | sideways | upright);
  }
  // 1 when a go-back request was filed with the screen manager since the
  // last look, else 0; the manager is emptied.
  size_t back_requests() {
    auto& m = on::screen_stack(base);
    const size_t filed = m.pending_kind == on::kBackTransition ? 1 : 0;
    m.pending_kind = 0;
    m.pending_next = 0;
    return filed;
  }
  void step_ranked() { run(sub_8255D7A0, kScreen); }
  void step_user_list() { run(sub_8255DE68, kScreen); }
  void reset_observations() {
    clear_calls();
    back_requests();
    restarts.clear();
    sounds.forget();
  }

  std::vector<std::pair<uint64_t, uint64_t>> restarts;  // {view, leaderboard id}
};

TEST_F(StatisticsScreenTest, RankedSelectionMovesWithinTheWindowOrMovesTheWindowByEight) {
  // The view's window (its first rank) moves by eight when the selection
  // leaves the shown rows; a window that cannot move keeps the selection
  // inside the rows shown. A moved window is read again (the view loads).
  struct Case {
    int32_t selection;
    uint32_t first;       // first row shown
    uint32_t view_first;  // the view's first rank
    int32_t vertical;
    int32_t expected;
    uint32_t view_first_after;
    std::vector<uint32_t> sounds;
    size_t switches;
  };
  const Case cases[] = {
      {8, 1, 1, 1, 9, 9, {kPageSound}, 1},  // down past the window
      {5, 1, 1, 1, 6, 1, {kMoveSound}, 0},
      {1, 1, 1, -1, 1, 1, {}, 0},      // up at the first rank
      {20, 13, 13, 1, 20, 13, {}, 0},  // down at the last rank
      {9, 9, 1, -1, 8, 1, {}, 0},      // the window could not move
      {12, 9, 9, -1, 11, 9, {kMoveSound}, 0},
  };
  ranked(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selection << " from " << c.first);
    reset_observations();
    view().state = game::online::kViewReady;
    view().first_rank = c.view_first;
    stats().selection = c.selection;
    stats().first_shown = c.first;
    input(c.vertical, 0);
    step_ranked();
    EXPECT_EQ(stats().selection.get(), c.expected);
    EXPECT_EQ(view().first_rank.get(), c.view_first_after);
    EXPECT_EQ(sounds.take_cues(), c.sounds);
    EXPECT_EQ(back_requests(), c.switches);
    EXPECT_EQ(view().state.get(),
              c.switches ? game::online::kViewLoading : game::online::kViewReady);
  }
}

TEST_F(StatisticsScreenTest, PagesMoveTheSelectionByAHundredRanks) {
  struct Case {
    uint32_t held_bit, total;
    int32_t selection;
    uint32_t view_first;
    int32_t expected;
    uint32_t view_first_after;
  };
  const Case cases[] = {
      {kPageUp, 400, 150, 150, 50, 50},
      {kPageUp, 400, 90, 90, 1, 1},
      {kPageUp, 400, 102, 102, 2, 2},
      {kPageUp, 400, 150, 1, 150, 1},  // the window is at the first rank: nothing moves
      {kPageDown, 400, 97, 97, 197, 197},
      // The window stops at the last rows; the selection stops at the last rank.
      {kPageDown, 105, 97, 97, 105, 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selection << " total " << c.total);
    reset_observations();
    ranked(c.total);
    view().state = game::online::kViewReady;
    view().first_rank = c.view_first;
    stats().selection = c.selection;
    input(0, 0, 0, c.held_bit);
    step_ranked();
    const bool moved = c.view_first_after != c.view_first;
    EXPECT_EQ(stats().selection.get(), c.expected);
    EXPECT_EQ(view().first_rank.get(), c.view_first_after);
    EXPECT_EQ(view().state.get(), moved ? game::online::kViewLoading : game::online::kViewReady);
    EXPECT_EQ(back_requests(), moved ? 1u : 0u);
  }
}

TEST_F(StatisticsScreenTest, JumpsRestartTheEnumerationAtTheFirstOrTheLastRank) {
  struct Case {
    uint32_t bit;
    uint32_t state, request;
    uint32_t first_rank, request_rank, state_after;
    int32_t selection;
  };
  const Case cases[] = {
      {kJumpStart, 2, kRequest, 1, 1, 1, 1},
      {kJumpEnd, 2, kRequest, 294, 294, 1, 301},  // the last window: 300 + 1 - 7
      {kJumpStart | kJumpEnd, 2, kRequest, 1, 1, 1, 1},
      {kJumpEnd, 1, kRequest, 17, 0xEE, 3, 301},  // not ready: stopped
      {kJumpStart, 2, 0, 17, 0xEE, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    reset_observations();
    ranked(300, 1);
    view().state = c.state;
    view().request = c.request;
    view().first_rank = 17;
    guest::fill_guest(base, kRequest, 0, 76);
    put_u32(kRequest + 72, 0xEE);
    stats().selection = 40;
    input(0, 0, c.bit);
    step_ranked();
    EXPECT_EQ(view().first_rank.get(), c.first_rank);
    EXPECT_EQ(u32(kRequest + 72), c.request_rank);
    EXPECT_EQ(view().state.get(), c.state_after);
    EXPECT_EQ(stats().selection.get(), c.selection);
    EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kPageSound});
    EXPECT_EQ(back_requests(), 1u);
  }
  // Without a total there is nothing to jump to: the local user's own row
  // alone keeps the list open for the other buttons.
  reset_observations();
  ranked(0, 1);
  stats().selection = 1;
  input(0, 0, kJumpEnd);
  step_ranked();
  EXPECT_EQ(stats().selection.get(), 1);
  EXPECT_EQ(back_requests(), 0u);
}

TEST_F(StatisticsScreenTest, LeaderboardSwitchAndBack) {
  struct Case {
    uint32_t total;
    int32_t horizontal;
    uint32_t pressed;
    uint32_t board, board_after;
    std::vector<uint32_t> sounds;
    uint32_t back_target;  // 0: unchanged
  };
  const Case cases[] = {
      {0, 1, 0, 12, 11, {kMoveSound}, 0},  // empty list: the move sound
      {20, -1, 0, 11, 12, {kPageSound}, 0},
      {20, 1, 0, 13, 13, {kPageSound}, 0},  // another id stays
      {0, 0, kBackButton, 11, 11, {kBackSound}, 0x82E28920},
      {20, 0, kBackButton, 11, 11, {kBackSound}, 0x82E28920},
      {0, 0, kAccept | kBit40, 11, 11, {}, 0},  // empty: nothing else acts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    reset_observations();
    ranked(c.total);
    stats().board = c.board;
    stats().selection = 5;
    object(kScreen).back = 0;
    input(0, c.horizontal, c.pressed);
    step_ranked();
    EXPECT_EQ(stats().board.get(), c.board_after);
    EXPECT_EQ(sounds.take_cues(), c.sounds);
    EXPECT_EQ(object(kScreen).back.get(), c.back_target);
    const bool switched = c.horizontal != 0;
    EXPECT_EQ(restarts.size(), switched ? 1u : 0u);
    if (switched) {
      EXPECT_EQ(restarts[0].first, kView);
      EXPECT_EQ(restarts[0].second, c.board_after);
      EXPECT_EQ(stats().selection.get(), -1);
    }
    EXPECT_EQ(back_requests(), switched || c.back_target != 0 ? 1u : 0u);
  }
}

TEST_F(StatisticsScreenTest, GamerCardOfTheSelectedUserOnlyWithRows) {
  // The offline console refuses the gamer card at once; what shows is that
  // the accept is taken (its cue) only with rows.
  for (bool user_list : {false, true}) {
    for (uint32_t rows_held : {3u, 0u}) {
      SCOPED_TRACE(testing::Message() << user_list << " " << rows_held);
      reset_observations();
      ranked(20);
      view().rows_held = rows_held;
      stats().view_kind = user_list ? kUserListKind : kKind;
      input(0, 0, kAccept);
      user_list ? step_user_list() : step_ranked();
      EXPECT_EQ(sounds.take_cues(),
                rows_held != 0 ? std::vector<uint32_t>{kAcceptSound} : std::vector<uint32_t>{});
      EXPECT_EQ(back_requests(), 0u);
    }
  }
}

TEST_F(StatisticsScreenTest, Bit40RestartsTheRankedViewWhenTheFirstRowChanged) {
  ranked(20);
  for (uint32_t changed : {0u, 1u}) {
    SCOPED_TRACE(changed);
    reset_observations();
    // The local player's row (rank 12) follows a page that starts at rank
    // 9 (the first line stays) or at rank 5 (it changes).
    ready_view(2);
    put_row(0, 0x700, changed ? 5 : 9);
    put_row(1, kLocalId, 12);
    stats().first_shown = 9;
    stats().selection = 12;
    input(0, 0, kBit40 | kBackButton);
    step_ranked();
    EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kAcceptSound});
    EXPECT_EQ(restarts.size(), changed);
    EXPECT_EQ(stats().selection.get(), changed ? -1 : 12);
    EXPECT_EQ(back_requests(), changed) << "the back button is not reached";
  }
}

TEST_F(StatisticsScreenTest, UserListSelectionStartAndEnd) {
  struct Case {
    uint32_t count;
    int32_t selection;
    uint32_t first;
    int32_t vertical;
    uint32_t pressed;
    int32_t expected;
    uint32_t first_after;
    bool move_sound;
  };
  const Case cases[] = {
      {5, 2, 0, 0, kJumpEnd, 4, 0, false},
      {5, 2, 0, 0, 0x00400000, 4, 0, false},
      {20, 3, 0, 0, kJumpEnd, 19, 12, false},
      {20, 15, 12, 0, 0x00800000, 0, 0, false},
      {20, 15, 12, 0, kJumpStart | kJumpEnd, 0, 0, false},  // the start wins
      {20, 7, 0, 1, 0, 8, 1, true},
      {20, 8, 1, -1, 0, 7, 1, true},
      {20, 1, 1, -1, 0, 0, 0, true},
      {20, 19, 12, 1, 0, 19, 12, false},
      {5, 4, 0, 1, 0, 4, 0, false},
      {5, -1, 0, 1, 0, 0, 0, true},
      {0, -1, 0, 1, kJumpEnd, -1, 0, false},  // no rows: the selection stays
      {0, -1, 0, 0, kJumpStart, -1, 0, false},
  };
  stats().view_kind = kUserListKind;
  for (uint32_t i = 0; i < 20; ++i) put_row(i, 0x400 + i, 1 + i, "u");
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    reset_observations();
    view().rows_held = c.count;
    stats().selection = c.selection;
    stats().first_shown = c.first;
    mark_board_lines();
    input(c.vertical, 0, c.pressed);
    step_user_list();
    EXPECT_EQ(stats().selection.get(), c.expected);
    EXPECT_EQ(stats().first_shown.get(), c.first_after);
    const bool redrawn = line_kind(0) != 0xEEu;
    EXPECT_EQ(redrawn, c.first_after != c.first);
    if (redrawn) {
      EXPECT_EQ(line_rank(0), 1 + c.first_after);
    }
    EXPECT_EQ(sounds.take_cues(),
              c.move_sound ? std::vector<uint32_t>{kMoveSound} : std::vector<uint32_t>{});
  }
}

TEST_F(StatisticsScreenTest, UserListSwitchesTheLeaderboardSideways) {
  stats().view_kind = kUserListKind;
  view().rows_held = 4;
  stats().selection = 2;
  input(0, 1, kAccept);
  step_user_list();
  EXPECT_EQ(stats().board.get(), 12u);
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(restarts[0].second, 12u);
  EXPECT_EQ(stats().selection.get(), -1);
  EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kPageSound});
  EXPECT_EQ(back_requests(), 1u);
}

class StatisticsEnterTest : public StatisticsScreenTest {
 protected:
  void SetUp() override {
    StatisticsScreenTest::SetUp();
    put_u32(0x839848C4, 1);  // the board's windows are being restarted
  }
  void enter(uint32_t kind) {
    on::screen_stack(base).pending_kind = kind;
    run(sub_8255D320, kScreen);
  }
};

TEST_F(StatisticsEnterTest, ForwardEnterKeepsTheSelectionInsideTheHeldRanks) {
  struct Case {
    uint32_t total, extra, first_rank;
    int32_t selection, expected;
  };
  const Case cases[] = {
      {100, 0, 41, 30, 41}, {100, 0, 41, 60, 48},
      {100, 0, 41, 45, 45}, {100, 1, 93, 150, 101},  // the window ends the board: one row further
      {100, 1, 41, 60, 48},
  };
  view().rows_held = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    for (uint32_t i = 0; i < 8; ++i) put_row(i, 0x500 + i, c.first_rank + i);
    ranked(c.total, c.extra);
    stats().selection = c.selection;
    stats().first_shown = 0xEE;
    enter(on::kForwardTransition);
    EXPECT_EQ(stats().selection.get(), c.expected);
    EXPECT_EQ(stats().first_shown.get(), c.first_rank);
    EXPECT_EQ(stats().total.get(), c.total);
  }
  // No rows in the leaderboard: the first rank.
  ranked(0);
  view().rows_held = 0;
  stats().selection = 5;
  enter(on::kForwardTransition);
  EXPECT_EQ(stats().selection.get(), 1);
  EXPECT_EQ(stats().first_shown.get(), 1u);
  // No selection yet: the initial one, which finds no row of the local
  // player and starts at the first line.
  stats().selection = -1;
  enter(on::kForwardTransition);
  EXPECT_EQ(stats().selection.get(), -1);
  EXPECT_EQ(stats().first_shown.get(), 0u);
  // Entered back: the selection and the copied total stay.
  clear_calls();
  ranked(50);
  stats().selection = 7;
  stats().total = 3;
  on::caption_bar(base).list_b = 0x777;
  enter(on::kBackTransition);
  EXPECT_EQ(stats().selection.get(), 7);
  EXPECT_EQ(stats().total.get(), 3u);
  EXPECT_EQ(on::caption_bar(base).list_b.get(), 0x777u) << "the caption is left alone";
}

TEST_F(StatisticsEnterTest, CaptionFollowsTheTotalAndTheLeaderboard) {
  struct Case {
    uint32_t total, board, old_text;
    uint32_t list_b, list_a, text;
    bool text_changed;
  };
  const Case cases[] = {
      {20, 11, 7, 0x82E2837C, 0x82E283DC, 1401, true},
      {0, 12, 7, 0x82E28310, 0, 1402, true},
      {20, 13, 1402, 0x82E2837C, 0x82E283DC, 1402, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    ranked(c.total);
    stats().board = c.board;
    stats().selection = -1;
    on::caption_bar(base).text_id = c.old_text;
    on::caption_bar(base).list_a = 0x999;
    on::caption_bar(base).list_b = 0x999;
    on::caption_bar(base).changed = 0;
    put_u32(kCaptionLine, 0x55);
    enter(on::kForwardTransition);
    EXPECT_EQ(on::caption_bar(base).list_b.get(), c.list_b);
    EXPECT_EQ(on::caption_bar(base).list_a.get(), c.list_a);
    EXPECT_EQ(on::caption_bar(base).text_id.get(), c.text);
    EXPECT_EQ(u32(kCaptionLine) != 0x55, c.text_changed) << "the message line issued";
    EXPECT_EQ(on::caption_bar(base).changed.get(), 0u);
  }
}

TEST_F(StatisticsEnterTest, BoardGetsTheRankedRowsAndTheLocalUsersOwnLine) {
  std::string name = "localname";
  for (size_t i = 0; i < name.size(); ++i) root().user.name[i] = name[i];
  struct Case {
    uint32_t board, mode;
    uint32_t held, last_rank, extra, state;
    int32_t own_line;  // -1 none
  };
  const Case cases[] = {
      {11, 0, 3, 100, 1, 2, 3},                                 // the window ends the board
      {12, 1, 3, 99, 1, 2, -1},                                 // it does not
      {11, 0, 3, 100, 0, 2, -1},                                // the local user has a row
      {11, 0, 0, 0, 1, 2, 0},                                   // no rows at all
      {13, 0xEE, 8, 100, 1, 2, -1}, {11, 0, 3, 100, 1, 1, -1},  // loading: nothing on the board
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    mark_board_lines();
    put_u8(kBoard + 961, 0);
    put_u32(kBoard + 520, 0xEE);
    ready_view(c.held);
    view().state = c.state;
    ranked(100, c.extra);
    for (uint32_t i = 0; i < c.held; ++i)
      put_row(i, i == 1 ? kLocalId : 0x600 + i, c.last_rank - (c.held - 1) + i, "r");
    stats().board = c.board;
    enter(on::kBackTransition);
    EXPECT_EQ(u8(kBoard + 961), 1);
    EXPECT_EQ(u32(kBoard + 532), c.board);
    EXPECT_EQ(u32(kBoard + 520), c.mode);
    EXPECT_EQ(u32(kBoard + 964), kScreen + 160);
    const uint32_t filled = c.state == 2 ? c.held : 0;
    for (uint32_t k = 0; k < 8; ++k) {
      if (k < filled) {
        EXPECT_EQ(line_kind(k), 0u) << k;
        EXPECT_EQ(line_rank(k), c.last_rank - (c.held - 1) + k) << k;
      } else if (static_cast<int32_t>(k) == c.own_line) {
        EXPECT_EQ(line_kind(k), 3u);
        EXPECT_EQ(line_name(k), name);
      } else {
        EXPECT_EQ(line_kind(k), 0xEEu) << k;
      }
    }
    if (c.own_line >= 0) {
      EXPECT_EQ(marked_line(), c.own_line) << "the own line is marked";
    } else if (filled > 1) {
      EXPECT_EQ(marked_line(), 1u);
    }
  }
}

TEST_F(StatisticsEnterTest, UserListEnterDrawsTheVisibleRows) {
  stats().view_kind = kUserListKind;
  ready_view(12);
  for (uint32_t i = 0; i < 12; ++i) put_row(i, 0x700 + i, 0, "user" + std::to_string(i));
  stats().first_shown = 4;
  mark_board_lines();
  enter(on::kBackTransition);
  for (uint32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(line_kind(k), 3u) << k;
    EXPECT_EQ(line_name(k), "user" + std::to_string(4 + k));
  }
}

}  // namespace
}  // namespace velra::test
