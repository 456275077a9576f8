// The statistics screen: one of the two online leaderboards (11 and 12) as
// eight board lines over the statistics view, either a ranked list read in
// windows of rows around a rank or the rows of a fixed set of users held in
// full. Its enter step places the selection and fills the board; its two
// input steps move the selection, page, jump, switch the leaderboard, open
// a player's gamer card and leave.
#include <algorithm>

#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/statistics_screen.h"
#include "online/network/network_root.h"
#include "online/network/online_stats.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kReturnScreen = 0x82E28920;  // where the back button leads
constexpr uint32_t kUserListKind = 0x825652F0;  // view-kind routine of the user list
constexpr uint32_t kFirstBoard = 11, kSecondBoard = 12;
constexpr uint32_t kFirstBoardHelp = 1401, kSecondBoardHelp = 1402;
constexpr uint32_t kPromptsB = 0x82E2837C, kPromptsA = 0x82E283DC;
constexpr uint32_t kPromptsEmptyB = 0x82E28310;  // no rows: one list, no list A

// Sound-event table offsets of the menu sounds.
constexpr uint32_t kSoundMove = 444, kSoundAccept = 448, kSoundBack = 452, kSoundPage = 460;

// The UI's windows and the ranking board display record.
constexpr uint32_t kBoardRestart = 0x839848C4;  // 0: the board's windows are opened at enter
constexpr uint32_t kLayoutRecord = 0x833BB258;
constexpr uint32_t kBoardDisplay = 0x8341F4F8;
constexpr uint32_t kBoardMode = 520, kBoardId = 532, kBoardEnabled = 961, kBoardTotalWord = 964;
constexpr uint32_t kLocalUserName = 7092;  // NetworkRoot: the online user's name

// Pad bits read from the active user's pad state.
constexpr uint32_t kJumpStart = 0x00100000, kJumpEnd = 0x00200000;  // newly pressed
constexpr uint32_t kPageUp = 0x00800000, kPageDown = 0x00400000;    // ranked list: word +16
constexpr uint32_t kListStart = 0x00800000 | kJumpStart;            // user list: newly pressed
constexpr uint32_t kListEnd = 0x00400000 | kJumpEnd;

constexpr int32_t kWindowStep = 8, kPageStep = 100;

StatisticsScreen& stats(uint8_t* base, uint32_t s) { return statistics_screen(base, s); }

const PadState& pad(uint8_t* base) { return guest::at<PadState>(base, active_pad_address(base)); }

bool pressed_test(PPCContext& ctx, uint8_t* base, void (*test)(PPCContext&, uint8_t*)) {
  test(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

int32_t vertical_input(PPCContext& ctx, uint8_t* base) {
  sub_8255B1E0(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

int32_t horizontal_input(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kScreenStack;
  sub_82564810(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

void sound(PPCContext& ctx, uint8_t* base, uint32_t event) {
  flow::play_menu_sound(ctx, base, event);
}

// The screen stack moves to the screen the statistics screen's back-target
// operation names.
void switch_screen(PPCContext& ctx, uint8_t* base, uint32_t s) {
  ctx.r3 = s;
  sub_8255AD40(ctx, base);
}

void restart_view(PPCContext& ctx, uint8_t* base, uint32_t s) {
  ctx.r3 = kStatisticsView;
  ctx.r4 = stats(base, s).board.get();
  guest::call_indirect(ctx, base, stats(base, s).view_kind);
}

// The other leaderboard (an id that is neither stays), the view restarted on
// it, no selection, the sound and the switch.
void switch_board(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t event) {
  StatisticsScreen& scr = stats(base, s);
  if (scr.board == kFirstBoard) {
    scr.board = kSecondBoard;
  } else if (scr.board == kSecondBoard) {
    scr.board = kFirstBoard;
  }
  restart_view(ctx, base, s);
  stats(base, s).selection = -1;
  sound(ctx, base, event);
  switch_screen(ctx, base, s);
}

void leave(PPCContext& ctx, uint8_t* base, uint32_t s) {
  sound(ctx, base, kSoundBack);
  stats(base, s).common.back = kReturnScreen;
  switch_screen(ctx, base, s);
}

// The view's window moved by `delta` ranks; false when it stayed.
bool move_window(PPCContext& ctx, uint8_t* base, int32_t delta) {
  ctx.r3 = kStatisticsView;
  ctx.r4 = guest::sign_extend(delta);
  sub_82565290(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

void re_request(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kStatisticsView;
  sub_82565218(ctx, base);
}

// The platform's gamer card of the selected row's user. Without rows there
// is no user to show, and a selection that names no row (id 0) opens none.
void gamer_card(PPCContext& ctx, uint8_t* base, uint32_t s) {
  if (statistics_view(base).rows_held == 0) return;
  sound(ctx, base, kSoundAccept);
  ctx.r3 = s;
  sub_8255E558(ctx, base);
  const uint64_t id = ctx.r3;
  if (id == 0) return;
  ctx.r3 = platform_user(base);
  ctx.r4 = id;
  sub_82780F40(ctx, base);
}

uint32_t row_rank(uint8_t* base, uint32_t rows, uint32_t i) {
  return guest::load_u32(base, rows + kStatsRowSize * i + kStatsRowRank);
}

// Forward enter: the selection kept inside the held window of ranks, the
// total copied and the caption's prompts and help text.
void place_selection(PPCContext& ctx, uint8_t* base, uint32_t s) {
  StatisticsScreen& scr = stats(base, s);
  const StatisticsView& view = statistics_view(base);
  const uint32_t total = view.total;
  if (scr.selection == -1) {
    ctx.r3 = s;
    sub_8255E268(ctx, base);
  } else if (total == 0) {
    scr.selection = 1;
    scr.first_shown = 1;
  } else if (const uint32_t rows = statistics_rows(base); rows != 0 && view.rows_held != 0) {
    const uint32_t first = row_rank(base, rows, 0);
    const uint32_t last_held = row_rank(base, rows, view.rows_held - 1);
    const int64_t last = int64_t{last_held} + (view.extra_rows != 0 && last_held == total ? 1 : 0);
    const int64_t selection = std::min<int64_t>(std::max<int64_t>(scr.selection, first), last);
    scr.selection = static_cast<int32_t>(selection);
    scr.first_shown = first;
  }
  stats(base, s).total = total;

  CaptionBar& caption = caption_bar(base);
  const uint32_t help = stats(base, s).board == kFirstBoard ? kFirstBoardHelp : kSecondBoardHelp;
  if (caption.text_id != help) {
    caption.text_id = help;
    caption.changed = caption.changed | (1u << kCaptionTextBit);
  }
  ctx.r3 = kCaptionBar;
  ctx.r4 = total != 0 ? kPromptsB : kPromptsEmptyB;
  ctx.r5 = total != 0 ? kPromptsA : 0;
  sub_8255AE90(ctx, base);
}

// The ranked rows of a ready view on the board, and the local user's own
// line after them when the window ends the leaderboard.
void fill_ranked_board(PPCContext& ctx, uint8_t* base) {
  const StatisticsView& view = statistics_view(base);
  if (view.state != kViewReady) return;
  const uint32_t rows = statistics_rows(base);
  const uint32_t held = rows != 0 ? view.rows_held.get() : 0;
  const uint32_t lines = std::min(held, kBoardLines);
  for (uint32_t i = 0; i < lines; ++i) {
    const uint32_t row = rows + kStatsRowSize * i;
    const bool local = stats_local_player(ctx, base) == guest::load_u64(base, row);
    draw_board_line(ctx, base, row, i, local, true);
  }
  if (held >= kBoardLines || statistics_view(base).extra_rows == 0) return;
  if (held != 0 && row_rank(base, rows, held - 1) != statistics_view(base).total) return;
  ctx.r3 = network_root_address(base) + kLocalUserName;
  ctx.r4 = held;
  ctx.r5 = 1;
  sub_824E64A8(ctx, base);
}

// Jump to the first rank or to the last window, through a new enumeration
// of the view's request; a view that is not ready is stopped instead.
void jump(PPCContext& ctx, uint8_t* base, uint32_t s, bool to_start) {
  sound(ctx, base, kSoundPage);
  StatisticsView& view = statistics_view(base);
  if (view.state == kViewReady && view.request != 0) {
    if (to_start) {
      view.first_rank = 1;
    } else {
      view.first_rank = view.total.get();
      move_window(ctx, base, 0);
    }
    const uint32_t request = statistics_view(base).request;
    ctx.r3 = request;
    sub_82523B38(ctx, base);
    ctx.r3 = request;
    ctx.r4 = statistics_view(base).board.get();
    sub_825253A8(ctx, base);
    guest::at<StatsRequest>(base, request).first_rank = statistics_view(base).first_rank.get();
    ctx.r3 = request;
    sub_825239A8(ctx, base);
    statistics_view(base).state = kViewLoading;
  } else {
    view.state = kViewStopped;
  }
  const StatisticsView& after = statistics_view(base);
  stats(base, s).selection =
      to_start ? 1 : static_cast<int32_t>(after.extra_rows.get() + after.total.get());
  switch_screen(ctx, base, s);
}

// The buttons of the ranked list; the first that applies ends the step.
void ranked_buttons(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t rows) {
  if (pressed_test(ctx, base, sub_8255B260)) {
    sound(ctx, base, kSoundAccept);
    const uint32_t before = stats(base, s).first_shown;
    ctx.r3 = s;
    sub_8255E268(ctx, base);
    if (stats(base, s).first_shown == before) return;
    restart_view(ctx, base, s);
    stats(base, s).selection = -1;
    switch_screen(ctx, base, s);
    return;
  }
  const uint32_t held = pad(base).held;
  if (held & kPageUp) {
    if (!move_window(ctx, base, -kPageStep)) return;
    StatisticsScreen& scr = stats(base, s);
    scr.selection = scr.selection > kPageStep + 1 ? scr.selection - kPageStep : 1;
    re_request(ctx, base);
    switch_screen(ctx, base, s);
    return;
  }
  if (held & kPageDown) {
    if (!move_window(ctx, base, kPageStep)) return;
    // The window stops at the last rows; so does the selection.
    StatisticsScreen& scr = stats(base, s);
    scr.selection =
        static_cast<int32_t>(std::min<int64_t>(int64_t{scr.selection} + kPageStep, rows));
    re_request(ctx, base);
    switch_screen(ctx, base, s);
    return;
  }
  const uint32_t pressed = pad(base).pressed;
  if ((pressed & (kJumpStart | kJumpEnd)) != 0 && statistics_view(base).total != 0) {
    jump(ctx, base, s, (pressed & kJumpStart) != 0);
    return;
  }
  if (pressed_test(ctx, base, sub_8255B2F0)) {
    gamer_card(ctx, base, s);
    return;
  }
  if (pressed_test(ctx, base, sub_8255B348)) leave(ctx, base, s);
}

void show_first(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t first) {
  if (stats(base, s).first_shown == first) return;
  stats(base, s).first_shown = first;
  ctx.r3 = s;
  sub_8255E458(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Enter of the statistics screen r3: the common enter step; entered forward,
// the selection is placed (the initial one, or kept inside the held window
// of ranks), the view's total copied to +160 and the caption set. The
// board's windows open unless they are being restarted; the ranking board
// is enabled for the leaderboard and gets the user list's visible rows or
// the ranked rows of a ready view, with the local user's own line after a
// window that ends the leaderboard.
PPC_FUNC_IMPL(__imp__sub_8255D320) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255BC18(ctx, base);
  if (screen_stack(base).pending_kind == kForwardTransition) place_selection(ctx, base, s);
  if (guest::load_u32(base, kBoardRestart) == 0) {
    ctx.r3 = 29;
    ctx.r4 = statistics_view(base).state.get();
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
    ctx.r3 = kLayoutRecord;
    ctx.r4 = 7;
    sub_824CB2D8(ctx, base);
    ctx.r3 = 24;
    ctx.r4 = 30;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
  }
  const uint32_t board = stats(base, s).board;
  guest::store_u8(base, kBoardDisplay + kBoardEnabled, 1);
  guest::store_u32(base, kBoardDisplay + kBoardId, board);
  if (board == kFirstBoard || board == kSecondBoard)
    guest::store_u32(base, kBoardDisplay + kBoardMode, board == kFirstBoard ? 0 : 1);
  guest::store_u32(base, kBoardDisplay + kBoardTotalWord,
                   s + static_cast<uint32_t>(offsetof(StatisticsScreen, total)));
  if (stats(base, s).view_kind == kUserListKind) {
    ctx.r3 = s;
    sub_8255E458(ctx, base);
  } else {
    fill_ranked_board(ctx, base);
  }
}

// Per-frame input of the ranked list, statistics screen r3, over the
// view's total plus its extra rows. Without rows only the leaderboard
// switch and the back button act. Up and down move the selected rank within
// the rows; past the window of eight the window moves by eight and the rows
// are requested again. Then the buttons: 0x40, page up and down by 100
// ranks, jump to the start or the end, the gamer card, back.
PPC_FUNC_IMPL(__imp__sub_8255D7A0) {
  const uint32_t s = guest::r32(ctx.r3);
  const StatisticsView& view = statistics_view(base);
  const uint32_t rows = view.total + view.extra_rows;
  const int32_t v = vertical_input(ctx, base);
  const int32_t h = horizontal_input(ctx, base);
  if (rows == 0) {
    if (h != 0) {
      switch_board(ctx, base, s, kSoundMove);
    } else if (pressed_test(ctx, base, sub_8255B348)) {
      leave(ctx, base, s);
    }
    return;
  }
  if (v != 0) {
    StatisticsScreen& scr = stats(base, s);
    const int64_t old = scr.selection;
    const int64_t selection = v > 0 ? (old < rows ? old + 1 : rows) : (old > 1 ? old - 1 : 1);
    scr.selection = static_cast<int32_t>(selection);
    const int64_t first = scr.first_shown;
    if (first <= selection && selection < first + kWindowStep) {
      if (selection != old) sound(ctx, base, kSoundMove);
    } else if (move_window(ctx, base, selection < first ? -kWindowStep : kWindowStep)) {
      sound(ctx, base, kSoundPage);
      re_request(ctx, base);
      switch_screen(ctx, base, s);
      return;
    }
  } else if (h != 0) {
    switch_board(ctx, base, s, kSoundPage);
    return;
  }
  ranked_buttons(ctx, base, s, rows);
}

// Per-frame input of the user list, statistics screen r3, over the rows the
// view holds: up and down move the selected index with the window of eight
// following it, left and right switch the leaderboard; then the buttons:
// 0x40, start, end, the gamer card, back. A list without rows keeps its
// selection.
PPC_FUNC_IMPL(__imp__sub_8255DE68) {
  const uint32_t s = guest::r32(ctx.r3);
  const int64_t count = statistics_view(base).rows_held;
  const int32_t v = vertical_input(ctx, base);
  const int32_t h = horizontal_input(ctx, base);
  if (v != 0) {
    const int64_t old = stats(base, s).selection;
    int64_t selection = old;
    if (v > 0 && selection < count - 1) ++selection;
    if (v < 0 && selection > 0) --selection;
    stats(base, s).selection = static_cast<int32_t>(selection);
    int64_t first = stats(base, s).first_shown;
    if (count <= kBoardLines) {
      first = 0;
    } else if (selection < first) {
      first = std::max<int64_t>(selection, 0);
    } else if (selection >= first + kBoardLines) {
      first = selection - (kBoardLines - 1);
    }
    show_first(ctx, base, s, static_cast<uint32_t>(first));
    if (selection != old) sound(ctx, base, kSoundMove);
  } else if (h != 0) {
    switch_board(ctx, base, s, kSoundPage);
    return;
  }
  if (pressed_test(ctx, base, sub_8255B260)) {
    sound(ctx, base, kSoundAccept);
    const uint32_t before = stats(base, s).first_shown;
    ctx.r3 = s;
    sub_8255E268(ctx, base);
    if (stats(base, s).first_shown != before) {
      ctx.r3 = s;
      sub_8255E458(ctx, base);
    }
    return;
  }
  const uint32_t pressed = pad(base).pressed;
  if (count > 0 && (pressed & kListStart) != 0) {
    stats(base, s).selection = 0;
    show_first(ctx, base, s, 0);
  } else if (count > 0 && (pressed & kListEnd) != 0) {
    stats(base, s).selection = static_cast<int32_t>(count - 1);
    show_first(ctx, base, s, count - 1 > 7 ? static_cast<uint32_t>(count - kBoardLines) : 0);
  }
  if (pressed_test(ctx, base, sub_8255B2F0)) {
    gamer_card(ctx, base, s);
  } else if (pressed_test(ctx, base, sub_8255B348)) {
    leave(ctx, base, s);
  }
}
