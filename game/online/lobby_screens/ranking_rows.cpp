// The ranking board of the statistics screens: the visible rows of the
// statistics view drawn into the board's eight lines, the order the rows are
// kept in, and the enter step of the two board screens (rows of
// board_enters.csv).
#include <algorithm>
#include <array>
#include <vector>

#include "online/lobby_screens/statistics_screen.h"
#include "online/network/online_stats.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kListShown = 0x83984128;  // word: the object the UI's list drawing shows
constexpr uint32_t kBoardMode = 0x83C24AC0;
constexpr uint32_t kBoardScreenList = 156;     // board screen: its list widget
constexpr uint32_t kBoardScreenSetup = 160;    // routine (8, list widget + 60)
constexpr uint32_t kBoardScreenCleared = 168;  // byte
constexpr uint32_t kListWidgetMenu = 60;

using Row = std::array<uint8_t, kStatsRowSize>;

// Ranks order the rows; an unranked row sorts as the largest rank.
uint32_t sort_key(const Row& row) {
  const uint32_t rank = static_cast<uint32_t>(row[kStatsRowRank]) << 24 |
                        static_cast<uint32_t>(row[kStatsRowRank + 1]) << 16 |
                        static_cast<uint32_t>(row[kStatsRowRank + 2]) << 8 | row[kStatsRowRank + 3];
  return rank == 0 ? 0xFFFFFFFFu : rank;
}

}  // namespace

uint32_t statistics_rows(uint8_t* base) {
  const StatisticsView& view = statistics_view(base);
  if (view.state != kViewReady || view.request == 0) return 0;
  const uint32_t results = guest::at<StatsRequest>(base, view.request).results;
  if (results == 0) return 0;
  const auto& read = guest::at<StatsReadResult>(base, results);
  if (read.view_count == 0 || read.views == 0) return 0;
  return guest::at<StatsResultView>(base, read.views).rows;
}

uint64_t stats_local_player(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, guest::load_u32(base, kLocalIdRoutine));
  return ctx.r3;
}

void draw_board_line(PPCContext& ctx, uint8_t* base, uint32_t row, uint32_t line, bool local,
                     bool whole_row) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t copy = frame.local(0x50);
  guest::copy_guest(base, copy, row, kStatsRowSize);
  bool ended = false;
  for (uint32_t i = 0; i < kStatsRowNameBytes && !ended; ++i)
    ended = guest::load_u8(base, copy + kStatsRowName + i) == 0;
  if (!ended) guest::store_u8(base, copy + kStatsRowName + kStatsRowNameBytes - 1, 0);
  ctx.r3 = whole_row ? copy : copy + kStatsRowName;
  ctx.r4 = line;
  ctx.r5 = local ? 1 : 0;
  if (whole_row) {
    sub_824E63E8(ctx, base);
  } else {
    sub_824E64A8(ctx, base);
  }
}

void order_statistics_rows(uint8_t* base, uint32_t rows, uint32_t count) {
  std::vector<Row> copies(count);
  for (uint32_t i = 0; i < count; ++i)
    guest::copy_from_guest(base, rows + kStatsRowSize * i, copies[i].data(), kStatsRowSize);
  std::stable_sort(copies.begin(), copies.end(),
                   [](const Row& x, const Row& y) { return sort_key(x) < sort_key(y); });
  for (uint32_t i = 0; i < count; ++i)
    guest::copy_to_guest(base, rows + kStatsRowSize * i, copies[i].data(), kStatsRowSize);
}

void board_enter(PPCContext& ctx, uint8_t* base, const BoardEnterRow& row) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255BC18(ctx, base);
  const uint32_t list = guest::load_u32(base, s + kBoardScreenList);
  ctx.r3 = kBoardLines;
  ctx.r4 = list + kListWidgetMenu;
  guest::call_indirect(ctx, base, guest::load_u32(base, s + kBoardScreenSetup));
  guest::store_u8(base, s + kBoardScreenCleared, 0);
  guest::store_u32(base, kListShown, row.list);
  guest::store_u32(base, kBoardMode, row.mode);
}

}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Draws the visible rows of the statistics view into the ranking board:
// r3 = the statistics screen, whose first shown row (+164) opens the window
// of at most eight rows. A ranked row fills its line, an unranked one shows
// its name; the local player's row is marked. A first row at or past the
// rows held draws nothing (the unsigned difference would wrap), and so does
// a view without a ready result.
PPC_FUNC_IMPL(__imp__sub_8255E458) {
  const uint32_t first = statistics_screen(base, guest::r32(ctx.r3)).first_shown;
  const uint32_t held = statistics_view(base).rows_held;
  if (first >= held) return;
  const uint32_t visible = std::min(held - first, kBoardLines);
  const uint32_t rows = statistics_rows(base);
  if (rows == 0) return;
  for (uint32_t k = 0; k < visible; ++k) {
    const uint32_t row = rows + kStatsRowSize * (first + k);
    const bool local = stats_local_player(ctx, base) == guest::load_u64(base, row);
    draw_board_line(ctx, base, row, k, local, guest::load_u32(base, row + kStatsRowRank) != 0);
  }
}
