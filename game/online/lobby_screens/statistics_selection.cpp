// The statistics screen's choice of board, its frame step, the placing of
// the highlighted line and the first visible line on the local player, and
// the player id of the highlighted line.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/statistics_screen.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kPlayerListRead = 0x825652F0;  // rows of the local player and the members
constexpr uint32_t kRankRead = 0x82564FC0;        // page of ranks around the local player
constexpr uint32_t kFirstBoard = 11, kSecondBoard = 12;
constexpr uint32_t kChosenBoard = 44;  // menu node: the board id it stands for
constexpr uint32_t kDecideCue = 448;
constexpr uint32_t kSoundTable = 0x839866A0;
constexpr uint32_t kMenuItemStep = 19;
constexpr int32_t kNone = -1;
constexpr uint32_t kVisibleLines = 8;

bool player_list(uint8_t* base, uint32_t s) {
  return statistics_screen(base, s).view_kind == kPlayerListRead;
}

// Rows of the ready page: its row array and their count, none otherwise.
struct PageRows {
  uint32_t rows = 0;
  uint32_t count = 0;
};
PageRows page_rows(uint8_t* base) {
  const uint32_t rows = statistics_rows(base);
  if (rows == 0) return {};
  return {rows, statistics_view(base).rows_held.get()};
}

uint32_t rank_of(uint8_t* base, uint32_t rows, uint32_t i) {
  return guest::load_u32(base, rows + kStatsRowSize * i + kStatsRowRank);
}
uint64_t id_of(uint8_t* base, uint32_t rows, uint32_t i) {
  return guest::load_u64(base, rows + kStatsRowSize * i + kStatsRowUserId);
}

// The first line that shows row r of a player list of `count` rows: row r
// five lines down, the window kept inside the list.
uint32_t first_line_for(uint32_t r, uint32_t count) {
  if (count <= kVisibleLines || r <= 4) return 0;
  return count < r + 4 ? count - kVisibleLines : r - 4;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Board choice of statistics menu node r3 with read routine r4: the decide
// cue unless it is still playing; for board 11 or 12 and a read routine the
// statistics screen takes the board and the routine, starts the read and
// has no highlight yet; then the node's item step (slot 19).
PPC_FUNC_IMPL(__imp__sub_8255D0E8) {
  const uint32_t node = guest::r32(ctx.r3);
  const uint32_t read = guest::r32(ctx.r4);
  ctx.r3 = guest::load_u32(base, guest::load_u32(base, kSoundTable) + kDecideCue);
  sub_826696D0(ctx, base);
  if (guest::r32(ctx.r3) == 0) flow::play_menu_sound(ctx, base, kDecideCue);
  const uint32_t board = guest::load_u32(base, node + kChosenBoard);
  if (read != 0 && (board == kFirstBoard || board == kSecondBoard)) {
    StatisticsScreen& scr = statistics_screen(base, kStatisticsScreen);
    scr.board = board;
    scr.view_kind = read;
    ctx.r3 = kStatisticsView;
    ctx.r4 = board;
    guest::call_indirect(ctx, base, read);
    statistics_screen(base, kStatisticsScreen).selection = kNone;
  }
  guest::call_virtual(ctx, base, node, kMenuItemStep);
}

// Board choice of node r3 as a player-list read.
PPC_FUNC_IMPL(__imp__sub_8255D1A0) {
  ctx.r4 = kPlayerListRead;
  sub_8255D0E8(ctx, base);
}

// Board choice of node r3 as a rank read.
PPC_FUNC_IMPL(__imp__sub_8255D1B0) {
  ctx.r4 = kRankRead;
  sub_8255D0E8(ctx, base);
}

// Frame step of the statistics screen r3: the session-state reaction and
// input; while no screen request is pending the board is polled, a board
// that is no longer ready makes the screen go back, and the view routine of
// the read runs (in that frame too).
PPC_FUNC_IMPL(__imp__sub_8255D700) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255C6C8(ctx, base);
  if (online_screen_manager(base).pending_kind != kNoTransition) return;
  ctx.r3 = kStatisticsView;
  sub_82565040(ctx, base);
  if (guest::r32(ctx.r3) != kViewReady) {
    ctx.r3 = s;
    sub_8255AD40(ctx, base);
  }
  ctx.r3 = s;
  if (player_list(base, s)) {
    sub_8255DE68(ctx, base);
  } else {
    sub_8255D7A0(ctx, base);
  }
}

// Places the highlighted line (+168) and the first visible line (+164) of
// statistics screen r3 on the local player: on the extra line when the
// local player has no row, else on the local player's row of the ready
// page (a player list keeps its window when the row is already visible);
// with no such row the first line is 0 and the highlight stays.
PPC_FUNC_IMPL(__imp__sub_8255E268) {
  const uint32_t s = guest::r32(ctx.r3);
  const bool list = player_list(base, s);
  const StatisticsView& view = statistics_view(base);
  if (view.extra_rows != 0) {
    StatisticsScreen& scr = statistics_screen(base, s);
    if (list) {
      const uint32_t rows = view.rows_held;
      scr.selection = static_cast<int32_t>(rows);
      scr.first_shown = rows > 7 ? rows - 7 : 0;
    } else {
      const uint32_t h = view.total + 1;
      scr.selection = static_cast<int32_t>(h);
      scr.first_shown = h > 8 ? h - 7 : 1;
    }
    return;
  }
  const PageRows page = page_rows(base);
  for (uint32_t r = 0; r < page.count; ++r) {
    if (id_of(base, page.rows, r) != stats_local_player(ctx, base)) continue;
    StatisticsScreen& scr = statistics_screen(base, s);
    if (!list) {
      scr.selection = static_cast<int32_t>(rank_of(base, page.rows, r));
      scr.first_shown = rank_of(base, page.rows, 0);
      return;
    }
    const int32_t previous = scr.selection;
    const uint32_t first = scr.first_shown;
    scr.selection = static_cast<int32_t>(r);
    if (previous != kNone && first <= r && r < first + kVisibleLines) return;
    scr.first_shown = first_line_for(r, page.count);
    return;
  }
  statistics_screen(base, s).first_shown = 0;
}

// The 64-bit player id of the highlighted line of statistics screen r3, or
// 0: the highlighted row of a player list, the row of the highlighted rank
// in a rank read, or the local player on the extra line after a page that
// ends the board (or an empty ready page).
PPC_FUNC_IMPL(__imp__sub_8255E558) {
  const uint32_t s = guest::r32(ctx.r3);
  const StatisticsScreen& scr = statistics_screen(base, s);
  const PageRows page = page_rows(base);
  const uint32_t highlight = static_cast<uint32_t>(scr.selection.get());
  uint64_t id = 0;
  if (player_list(base, s)) {
    if (highlight < page.count) id = id_of(base, page.rows, highlight);
  } else {
    const uint32_t k = highlight - scr.first_shown;
    const StatisticsView& view = statistics_view(base);
    if (k < page.count) {
      id = id_of(base, page.rows, k);
    } else if (view.extra_rows != 0 && page.rows != 0 &&
               (page.count == 0 || rank_of(base, page.rows, page.count - 1) == view.total)) {
      id = network_root(base).user.player_id;
    }
  }
  ctx.r3 = id;
}
