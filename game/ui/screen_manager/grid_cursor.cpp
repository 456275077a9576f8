// The in-page cursor of the paged item grids: a cursor over columns x rows
// cells filled row by row with the first `count` items, moved with the d-pad
// of the first menu input user (with auto-repeat), wrapping by row and column
// where the grid allows it.
#include "ppc/guest.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace {

// The caller's grid description.
struct GridCursorState {
  guest::be<uint16_t> columns;
  guest::be<uint16_t> rows;
  guest::be<uint32_t> count;
  uint8_t wrap_horizontal;
  uint8_t wrap_vertical;
  uint8_t interval;
  uint8_t delay;
  uint8_t directions;  // 0x02 left/right, 0x01 up/down
};

constexpr uint8_t kAllowHorizontal = 0x02;
constexpr uint8_t kAllowVertical = 0x01;

bool repeats(PPCContext& ctx, uint8_t* base, PPCFunc* test, const GridCursorState& grid) {
  ctx.r3 = velra::game::screens::menu_input_user(0);
  ctx.r4 = grid.interval;
  ctx.r5 = grid.delay;
  test(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

}  // namespace

// Grid cursor step: r4 = cursor, r5 = grid description. Left/right are tried
// before up/down in the same pass; a move that lands on an empty cell goes on
// in the same direction while a wrap lets it reach an item (after a
// horizontal wrap on a partly filled grid only horizontally). r3 = the new
// cursor, or the old one when no item was reached.
PPC_FUNC_IMPL(__imp__sub_8259D3C0) {
  const auto cursor = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto& grid = guest::at<GridCursorState>(base, guest::r32(ctx.r5));
  const int32_t columns = grid.columns;
  const int32_t rows = grid.rows;
  if (columns == 0 || rows == 0) {
    ctx.r3 = guest::sign_extend(cursor);
    return;
  }
  const uint32_t count = grid.count;
  const bool full = count == static_cast<uint32_t>(columns * rows);
  int32_t column = cursor % columns;
  int32_t row = cursor / columns;
  bool again = false;
  bool wrapped = false;
  uint32_t target = 0;
  // The passes repeat the same moves; once every (column, row, wrapped)
  // state has been seen no item can be reached any more, so the search ends
  // there instead of running on for ever over an empty last row.
  for (int32_t pass = 0; pass <= 2 * columns * rows; ++pass) {
    if (grid.directions & kAllowHorizontal) {
      bool moved = true;
      if (repeats(ctx, base, sub_8258EEF0, grid)) {
        if (--column < 0) {
          column = grid.wrap_horizontal ? columns - 1 : 0;
          wrapped = wrapped || grid.wrap_horizontal;
        }
      } else if (repeats(ctx, base, sub_8258EFA0, grid)) {
        if (++column >= columns) {
          column = grid.wrap_horizontal ? 0 : columns - 1;
          wrapped = wrapped || grid.wrap_horizontal;
        }
      } else {
        moved = false;
      }
      if (moved && grid.wrap_horizontal) again = true;
    }
    if ((grid.directions & kAllowVertical) && !(wrapped && !full)) {
      bool moved = true;
      if (repeats(ctx, base, sub_8258ED90, grid)) {
        if (--row < 0) row = grid.wrap_vertical ? rows - 1 : 0;
      } else if (repeats(ctx, base, sub_8258EE40, grid)) {
        if (++row >= rows) row = grid.wrap_vertical ? 0 : rows - 1;
      } else {
        moved = false;
      }
      if (moved && grid.wrap_vertical) again = true;
    }
    target = static_cast<uint32_t>(column + row * columns);
    if (target < count || !again) break;
  }
  ctx.r3 = target < count ? guest::sign_extend(static_cast<int32_t>(target))
                          : guest::sign_extend(cursor);
}
