// The statistics screens' records: the statistics view at 0x83C24AA0 (the
// rows of one leaderboard read through a StatsRequest), the statistics
// screen object at 0x82E28BBC, the rows of a statistics result and the
// ranking board lines they are drawn into. Big-endian guest memory; main
// guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/lobby_screens/online_screen.h"
#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::online {

constexpr uint32_t kStatisticsView = 0x83C24AA0;
constexpr uint32_t kStatisticsScreen = 0x82E28BBC;
constexpr uint32_t kLocalIdRoutine = 0x821E3678;  // word: routine giving the local player's id
constexpr uint32_t kBoardLines = 8;               // lines of the ranking board

// ---- statistics view ----
enum StatisticsViewState : uint32_t {
  kViewLoading = 1,
  kViewReady = 2,
  kViewStopped = 3,  // failed or stopped
};

struct StatisticsView {
  be<uint32_t> state;       // +0
  be<uint32_t> request;     // +4 its StatsRequest, 0 none
  be<uint32_t> board;       // +8 leaderboard id of the request
  be<uint32_t> total;       // +12 rows of the leaderboard
  be<uint32_t> rows_held;   // +16 ranked: rows of the window; user list: all rows
  be<uint32_t> first_rank;  // +20 of the window
  be<uint32_t> extra_rows;  // +24 the local user's own row after the ranked rows
  be<uint32_t> id_list;     // +28 u64 ids of a user-list read (local player first), 0 none
};
static_assert(sizeof(StatisticsView) == 32);
static_assert(offsetof(StatisticsView, rows_held) == 16);
static_assert(offsetof(StatisticsView, extra_rows) == 24);

inline StatisticsView& statistics_view(uint8_t* base) {
  return guest::at<StatisticsView>(base, kStatisticsView);
}

// ---- statistics screen ----
struct StatisticsScreen {
  OnlineScreen common;       // +0
  be<uint32_t> view_kind;    // +156 routine (view, leaderboard id) that (re)starts the view
  be<uint32_t> total;        // +160 rows of the view, copied at enter
  be<uint32_t> first_shown;  // +164
  be<int32_t> selection;     // +168 -1 none; ranked: a rank from 1; user list: an index
  be<uint32_t> board;        // +172 leaderboard id, 11 or 12
};
static_assert(sizeof(StatisticsScreen) == 176);
static_assert(offsetof(StatisticsScreen, first_shown) == 164);
static_assert(offsetof(StatisticsScreen, selection) == 168);

inline StatisticsScreen& statistics_screen(uint8_t* base, uint32_t address) {
  return guest::at<StatisticsScreen>(base, address);
}

// ---- rows of a statistics result (48 bytes each) ----
constexpr uint32_t kStatsRowSize = 48;
constexpr uint32_t kStatsRowUserId = 0;  // u64
constexpr uint32_t kStatsRowRank = 8;    // u32, 0 = no rank
constexpr uint32_t kStatsRowName = 24;   // 16 bytes from the service
constexpr uint32_t kStatsRowNameBytes = 16;

// The row array of the view's ready result (state 2 and a request, its first
// leaderboard), 0 when there is none.
uint32_t statistics_rows(uint8_t* base);

// The local player's 64-bit id from the routine named at 0x821E3678.
uint64_t stats_local_player(PPCContext& ctx, uint8_t* base);

// Board line `line` drawn from the row at `row`: with `whole_row` the line is
// filled from the row, else it gets the row's name alone; `local` marks it as
// the local player's. The board gets a copy of the row whose name ends inside
// its 16 bytes: the service's names need not be terminated.
void draw_board_line(PPCContext& ctx, uint8_t* base, uint32_t row, uint32_t line, bool local,
                     bool whole_row);

// Puts `count` rows from `rows` into the order the statistics screens keep:
// by ascending rank (unsigned), unranked rows (rank 0) last; rows of equal
// rank keep their order.
void order_statistics_rows(uint8_t* base, uint32_t rows, uint32_t count);

// ---- ranking board screens ----
// One board screen's enter: the list object the UI's list drawing shows and
// the board mode word.
struct BoardEnterRow {
  uint32_t list = 0;
  uint32_t mode = 0;
};
void board_enter(PPCContext& ctx, uint8_t* base, const BoardEnterRow& row);

}  // namespace velra::game::online
