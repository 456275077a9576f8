// The statistics view (0x83C24AA0): one page of a leaderboard read through a
// StatsRequest of the network layer. Its starts read the page around the
// local player or the rows of the local player and the online user's
// friends; its poll takes the result once a frame; the window of ranks it
// shows scrolls by rows and pages and is re-requested. A page shows eight
// rows, so the last first rank is total - 7, one further when the local
// player's own row needs an extra line.
#include <algorithm>

#include "online/lobby_screens/statistics_screen.h"
#include "online/network/network_root.h"
#include "online/network/online_stats.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kBoardIdRoutine = 0x821E3660;  // word: routine giving the local player's id
constexpr uint32_t kFriendRecordSize = 196;       // platform friend record, u64 id first
constexpr int32_t kPageRows = 8;
constexpr uint32_t kIdListLimit = 0x1FFFFFFF;  // more ids than this cannot be sized in 32 bits

// Temporary-buffer descriptor the row sort receives (on the poll's stack).
constexpr uint32_t kSortBuffer = 4, kSortCapacity = 16, kSortDescriptorSize = 20;

StatisticsView& view_at(uint8_t* base, uint32_t board) {
  return guest::at<StatisticsView>(base, board);
}
StatsRequest& request_of(uint8_t* base, const StatisticsView& view) {
  return guest::at<StatsRequest>(base, view.request);
}

void free_block(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_829EE200(ctx, base);
}

void free_id_list(PPCContext& ctx, uint8_t* base, uint32_t board) {
  if (const uint32_t list = view_at(base, board).id_list) {
    free_block(ctx, base, list);
    view_at(base, board).id_list = 0;
  }
}

// The board's request reset for a new read, or a new one created. A board
// whose request cannot be created keeps none (+4 = 0); the read's calls
// then find no request.
void reset_or_create_request(PPCContext& ctx, uint8_t* base, uint32_t board) {
  if (const uint32_t request = view_at(base, board).request) {
    ctx.r3 = request;
    sub_82523B38(ctx, base);
    return;
  }
  sub_82525340(ctx, base);
  view_at(base, board).request = guest::r32(ctx.r3);
}

void select_board(PPCContext& ctx, uint8_t* base, uint32_t board) {
  ctx.r3 = view_at(base, board).request;
  ctx.r4 = view_at(base, board).board;
  sub_825253A8(ctx, base);
}

// The read of the page at the first rank (+20) started again on a reset
// request.
void request_page(PPCContext& ctx, uint8_t* base, uint32_t board) {
  ctx.r3 = view_at(base, board).request;
  sub_82523B38(ctx, base);
  select_board(ctx, base, board);
  StatisticsView& view = view_at(base, board);
  request_of(base, view).first_rank = view.first_rank;
  ctx.r3 = view.request;
  sub_825239A8(ctx, base);
  view_at(base, board).state = kViewLoading;
}

uint64_t board_local_player(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, guest::load_u32(base, kBoardIdRoutine));
  return ctx.r3;
}

// Without a request there is no read to act on: the board's starts and
// polls treat it as failed.
bool start_read_prepared(PPCContext& ctx, uint8_t* base, uint32_t board, uint32_t id) {
  reset_or_create_request(ctx, base, board);
  StatisticsView& view = view_at(base, board);
  view.board = id;
  view.total = 0;
  view.rows_held = 0;
  view.first_rank = 0;
  if (view.request != 0) return true;
  view.state = kViewStopped;
  return false;
}

// The rows of a user-list result ordered by rank through the row sort,
// with a temporary buffer of (count + 1) / 2 rows that the sort allocates
// and this frees.
void sort_rows(PPCContext& ctx, uint8_t* base, uint32_t rows, uint32_t count) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t descriptor = frame.local(0x50);
  guest::fill_guest(base, descriptor, 0, kSortDescriptorSize);
  guest::store_u32(base, descriptor, descriptor + kSortBuffer);
  guest::store_u32(base, descriptor + kSortCapacity, (count + 1) / 2);
  ctx.r3 = rows;
  ctx.r4 = rows + kStatsRowSize * count;
  ctx.r5 = count;
  ctx.r6 = descriptor;
  sub_82565438(ctx, base);
  if (const uint32_t buffer = guest::load_u32(base, descriptor + kSortBuffer))
    free_block(ctx, base, buffer);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Starts a read of the leaderboard page around the local player: r3 =
// board, r4 = leaderboard id. The request is reset (or created), a user
// list of an earlier read freed, the totals cleared; the reset left the
// request's start rank at 0, which asks for the rows around the player.
PPC_FUNC_IMPL(__imp__sub_82564FC0) {
  const uint32_t board = guest::r32(ctx.r3), id = guest::r32(ctx.r4);
  free_id_list(ctx, base, board);
  if (!start_read_prepared(ctx, base, board, id)) return;
  select_board(ctx, base, board);
  ctx.r3 = view_at(base, board).request;
  sub_825239A8(ctx, base);
  StatisticsView& view = view_at(base, board);
  view.extra_rows = 0;
  view.state = kViewLoading;
}

// Starts a read of the rows of the local player and the online user's
// friends: r3 = board, r4 = leaderboard id. The id list holds n + 1 ids,
// the local player's first, then those of the friends' records when the
// last friends enumeration succeeded. A list that cannot be allocated
// leaves the board failed (3) without a read.
PPC_FUNC_IMPL(__imp__sub_825652F0) {
  const uint32_t board = guest::r32(ctx.r3), id = guest::r32(ctx.r4);
  if (!start_read_prepared(ctx, base, board, id)) return;
  const FriendsList& friends = network_root(base).friends;
  const uint32_t n = friends.count;
  free_id_list(ctx, base, board);
  // The count of ids is taken in 64 bits: n + 1 must not wrap to an empty
  // list that entry 0 would then overrun.
  const uint64_t ids = uint64_t{n} + 1;
  ctx.r3 = ids > kIdListLimit ? 0xFFFFFFFFu : static_cast<uint32_t>(ids * 8);
  ctx.r4 = 0;
  sub_829EEC10(ctx, base);
  const uint32_t list = guest::r32(ctx.r3);
  view_at(base, board).id_list = list;
  if (list == 0) {
    view_at(base, board).state = kViewStopped;
    return;
  }
  guest::store_u64(base, list, board_local_player(ctx, base));
  const FriendsList& now = network_root(base).friends;
  if (now.succeeded != 0) {
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t friend_id = guest::load_u64(base, now.buffer + kFriendRecordSize * i);
      guest::store_u64(base, list + 8 * (i + 1), friend_id);
    }
  }
  select_board(ctx, base, board);
  StatisticsView& view = view_at(base, board);
  StatsRequest& request = request_of(base, view);
  request.rows = static_cast<uint32_t>(ids);
  request.user_ids = list;
  ctx.r3 = view.request;
  sub_825238A8(ctx, base);
  view_at(base, board).state = kViewLoading;
  view_at(base, board).extra_rows = 0;
}

// Requests the page at the board's first rank again: r3 = board. Only a
// board with a request and a ready page (2) reads again; any other ends
// failed (3).
PPC_FUNC_IMPL(__imp__sub_82565218) {
  const uint32_t board = guest::r32(ctx.r3);
  const StatisticsView& view = view_at(base, board);
  if (view.request == 0 || view.state != kViewReady) {
    view_at(base, board).state = kViewStopped;
    return;
  }
  request_page(ctx, base, board);
}

// Scrolls the board's window of ranks: r3 = board, r4 = signed row delta;
// r3 = 1 when the first rank changed, else 0. Only a ready page (2)
// scrolls. The first rank becomes the smaller of first + delta and the
// last first rank (total + extra line - 7, signed), and at least 1.
PPC_FUNC_IMPL(__imp__sub_82565290) {
  const uint32_t board = guest::r32(ctx.r3);
  const int32_t delta = static_cast<int32_t>(guest::r32(ctx.r4));
  StatisticsView& view = view_at(base, board);
  if (view.state != kViewReady) {
    ctx.r3 = 0;
    return;
  }
  const int32_t first = static_cast<int32_t>(view.first_rank.get());
  const int32_t target = first + delta;
  const int32_t limit =
      static_cast<int32_t>(view.total.get() + view.extra_rows.get()) - (kPageRows - 1);
  int32_t next = std::min(limit, target);
  if (next < 2) next = 1;
  if (next == first) {
    ctx.r3 = 0;
    return;
  }
  view.first_rank = static_cast<uint32_t>(next);
  ctx.r3 = 1;
}

// Polls the board's read once a frame: r3 = board; r3 = the board's state
// afterwards. A read in flight (1) becomes ready (2) with the first view's
// totals and first rank, or failed (3). A user-list result marks whether
// the local player has a row (+24 = 1 when not) and orders the rows by
// rank; an empty rank page of a non-empty board asks for the last page
// instead. A result without a view or without rows has no first rank to
// take: the first rank stays.
PPC_FUNC_IMPL(__imp__sub_82565040) {
  const uint32_t board = guest::r32(ctx.r3);
  if (view_at(base, board).state != kViewLoading || view_at(base, board).request == 0) {
    ctx.r3 = view_at(base, board).state;
    return;
  }
  ctx.r3 = view_at(base, board).request;
  sub_82523BB8(ctx, base);
  const uint32_t status = guest::r32(ctx.r3);
  if (status == kStatsFailed) {
    view_at(base, board).state = kViewStopped;
    ctx.r3 = kViewStopped;
    return;
  }
  if (status != kStatsDone) {
    ctx.r3 = kViewLoading;
    return;
  }
  uint32_t rows = 0, count = 0;
  {
    StatisticsView& view = view_at(base, board);
    const uint32_t results = request_of(base, view).results;
    const auto& read = guest::at<StatsReadResult>(base, results);
    if (results != 0 && read.view_count != 0 && read.views != 0) {
      const auto& first = guest::at<StatsResultView>(base, read.views);
      view.total = first.total;
      count = first.row_count;
      rows = first.rows;
      view.rows_held = count;
      if (count != 0 && rows != 0) view.first_rank = guest::load_u32(base, rows + kStatsRowRank);
    } else {
      view.total = 0;
      view.rows_held = 0;
    }
    view.state = kViewReady;
  }
  if (view_at(base, board).id_list != 0) {
    free_id_list(ctx, base, board);
    view_at(base, board).extra_rows = 1;
    for (uint32_t i = 0; i < count && rows != 0; ++i) {
      const uint64_t id = board_local_player(ctx, base);
      if (guest::load_u64(base, rows + kStatsRowSize * i + kStatsRowUserId) == id)
        view_at(base, board).extra_rows = 0;
    }
    if (count != 0 && rows != 0) sort_rows(ctx, base, rows, count);
  } else if (count == 0 && view_at(base, board).total != 0) {
    StatisticsView& view = view_at(base, board);
    view.first_rank = view.total;
    view.extra_rows = 1;
    ctx.r3 = board;
    ctx.r4 = 0;
    sub_82565290(ctx, base);
    request_page(ctx, base, board);
  }
  ctx.r3 = view_at(base, board).state;
}
