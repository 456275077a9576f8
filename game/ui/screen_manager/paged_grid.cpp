// Paged item grids of the vacation-mode screens: the list step that turns
// pages with two buttons or at the first and last row and hands in-page moves
// to the grid cursor step, the wrapping page-turn step, the cursor fix-up
// after a page or count change, and the staggered row slide of a page turn.
// Input comes from the first menu input user and its pad record.
#include <algorithm>
#include <cstddef>

#include "guest.h"
#include "ui/screen_manager/menu_input.h"
#include "velra_pch.h"

namespace {

using guest::be;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using velra::game::screens::kMenuInputUsers;

// The caller's record of a paged grid.
struct PagedGridState {
  be<uint16_t> columns;
  be<uint16_t> rows;  // rows in use over all pages
  be<int32_t> count;
  uint8_t wrap_horizontal;
  uint8_t wrap_vertical;
  uint8_t interval;
  uint8_t delay;
  uint8_t directions;  // 0x02 left/right, 0x01 up/down
  uint8_t pad13[3];
  be<uint32_t> layout;  // byte +21 columns, +22 rows, +23 cells per page
  be<uint16_t> cursor;
  uint8_t pad22[2];
  uint8_t turned;
  uint8_t list_pages;
  uint8_t turn_pages;
  int8_t page;
  int8_t next_page;
  int8_t turn_page;
  int8_t turn_next_page;
  int8_t list_direction;
  int8_t turn_direction;
};
static_assert(offsetof(PagedGridState, layout) == 16 && offsetof(PagedGridState, cursor) == 20 &&
              offsetof(PagedGridState, turned) == 24 &&
              offsetof(PagedGridState, turn_direction) == 32);

constexpr uint32_t kPageBack = 0x80, kPageForward = 0x40;      // list step
constexpr uint32_t kTurnBack = 0x4000, kTurnForward = 0x8000;  // page-turn step
constexpr int32_t kSlideDistance = 600;
constexpr uint32_t kDivideTrap = 6;  // the guest's divide-by-zero check

struct Layout {
  uint32_t columns, rows, cells;
};
Layout layout_of(const uint8_t* base, const PagedGridState& s) {
  const uint32_t l = s.layout.get();
  return {load_u8(base, l + 21), load_u8(base, l + 22), load_u8(base, l + 23)};
}

uint32_t pressed(PPCContext& ctx, uint8_t* base) {
  const uint32_t record =
      velra::game::screens::pad_record(ctx, base, load_u8(base, kMenuInputUsers));
  return load_u32(base, record + 8);
}

bool repeat(PPCContext& ctx, uint8_t* base, PPCFunc* test, const PagedGridState& s) {
  ctx.r3 = kMenuInputUsers;
  ctx.r4 = s.interval;
  ctx.r5 = s.delay;
  test(ctx, base);
  return r32(ctx.r3) != 0;
}

void fill_header(PagedGridState& s, int32_t count, uint32_t columns, uint8_t interval,
                 uint8_t delay) {
  s.wrap_horizontal = 0;
  s.wrap_vertical = 0;
  s.count = count;
  s.columns = static_cast<uint16_t>(columns);
  s.directions = 3;
  s.interval = interval;
  s.delay = delay;
  s.rows = static_cast<uint16_t>(guest::divw(count - 1, static_cast<int32_t>(columns)) + 1);
}

int32_t rem(int32_t a, int32_t b) { return a - guest::divw(a, b) * b; }

// Moves left from `n` one cell at a time, at most `steps` times, to the first
// existing item; count - 1 when none is found.
int32_t left_to_item(int32_t n, int32_t steps, int32_t count) {
  for (int32_t k = 0; k < steps; ++k) {
    --n;
    if (n < count) return n;
  }
  return count - 1;
}

}  // namespace

// List step: r3 = grid, r5 = interval, r6 = delay, r7 = item count. Turns the
// page with button 0x80 or 0x40, or with up or down at the page's first or
// last row, and otherwise lets the grid cursor step move inside the list.
// r3 = the new cursor.
PPC_FUNC_IMPL(__imp__sub_8259D5D8) {
  const uint32_t address = r32(ctx.r3);
  auto& s = guest::at<PagedGridState>(base, address);
  const auto interval = static_cast<uint8_t>(ctx.r5), delay = static_cast<uint8_t>(ctx.r6);
  const auto count = static_cast<int32_t>(r32(ctx.r7));
  const Layout l = layout_of(base, s);
  const int32_t c = s.cursor.get();
  if (l.cells == 0) guest::trap(ctx, kDivideTrap);
  const int32_t m = rem(c, static_cast<int32_t>(l.cells));
  if (count <= 0) {
    ctx.r3 = static_cast<uint32_t>(c);
    return;
  }
  s.turned = 0;
  if (l.columns == 0 || l.rows == 0) {
    ctx.r3 = static_cast<uint32_t>(c);
    return;
  }
  fill_header(s, count, l.columns, interval, delay);
  const int32_t columns = static_cast<int32_t>(l.columns);
  const int32_t v = static_cast<int32_t>(std::min(l.columns, l.cells));
  const int32_t p = s.page, last = s.list_pages - 1;
  const uint32_t buttons = pressed(ctx, base);

  int32_t direction = 0;
  bool by_button = false;
  if (p > 0 && (buttons & kPageBack)) {
    direction = -1;
    by_button = true;
  } else if (p < last && (buttons & kPageForward)) {
    direction = 1;
    by_button = true;
  } else {
    const int32_t row = guest::divw(m, v);
    if (row == 0 && p > 0 && repeat(ctx, base, sub_8258ED90, s))
      direction = -1;
    else if (row == guest::divw(static_cast<int32_t>(l.cells), v) - 1 && p < last &&
             repeat(ctx, base, sub_8258EE40, s))
      direction = 1;
  }
  if (direction != 0) {
    s.list_direction = static_cast<int8_t>(direction);
    s.turned = 1;
    s.next_page = static_cast<int8_t>(p + direction);
    if (!by_button) s.directions = 1;
  }

  int32_t result;
  if (by_button) {
    int32_t n = static_cast<int16_t>(c + direction * static_cast<int32_t>(l.rows) * columns);
    if (n < 0) {
      result = c;
    } else if (n < count) {
      result = n;
    } else {
      result = -1;
      for (int32_t k = 0; k < guest::divw(m, columns) && result < 0; ++k) {
        n -= columns;
        if (n < count) result = n;
      }
      if (result < 0) result = left_to_item(n, rem(c, columns), count);
    }
  } else {
    ctx.r3 = kMenuInputUsers;
    ctx.r4 = static_cast<uint32_t>(c);
    ctx.r5 = address;
    sub_8259D3C0(ctx, base);
    const auto n = static_cast<int32_t>(r32(ctx.r3));
    result = n;
    if (direction == 1 && n == c && c + columns >= count)
      result = left_to_item(c + columns, rem(c, columns), count);
  }
  ctx.r3 = static_cast<uint32_t>(result);
}

// Page-turn step: r3 = grid, r5 = interval, r6 = delay, r7 = item count.
// Turns with button 0x4000 or 0x8000, or with left or right at a row's end,
// wrapping over the pages; the cursor moves to the other end of its row.
// r3 = 1 when the page was turned.
PPC_FUNC_IMPL(__imp__sub_8259DBE8) {
  auto& s = guest::at<PagedGridState>(base, r32(ctx.r3));
  const auto interval = static_cast<uint8_t>(ctx.r5), delay = static_cast<uint8_t>(ctx.r6);
  const auto count = static_cast<int32_t>(r32(ctx.r7));
  if (s.turn_pages < 2) {
    ctx.r3 = 0;
    return;
  }
  const Layout l = layout_of(base, s);
  fill_header(s, count, l.columns, interval, delay);
  const auto columns = static_cast<int32_t>(l.columns);
  const uint32_t buttons = pressed(ctx, base);
  int32_t cursor = s.cursor.get();
  const int32_t column = rem(cursor, columns);
  int32_t d = 0;
  if (buttons & kTurnBack) {
    d = -1;
  } else if (buttons & kTurnForward) {
    d = 1;
  } else if (repeat(ctx, base, sub_8258EEF0, s)) {
    if (count <= 0) {
      d = -1;
    } else if (column == 0) {
      d = -1;
      cursor += columns - 1;
    }
  } else if (repeat(ctx, base, sub_8258EFA0, s)) {
    if (count <= 0) {
      d = 1;
    } else if (column == columns - 1) {
      cursor = cursor - columns + 1;
      d = 1;
    } else if (cursor == count - 1) {
      cursor -= column;
      d = 1;
    }
  }
  s.cursor = static_cast<uint16_t>(cursor);
  if (d == 0) {
    ctx.r3 = 0;
    return;
  }
  s.turn_direction = static_cast<int8_t>(d);
  ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(s.turn_page));
  ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(d));
  ctx.r5 = s.turn_pages;
  sub_82597938(ctx, base);
  s.turn_next_page = static_cast<int8_t>(ctx.r3);
  ctx.r3 = 1;
}

// Cursor fix-up: r3 = grid, r4 = item count. Puts the cursor on the current
// page at the same in-page cell, then onto the nearest existing item: left in
// its row, else up in its column, else the last item.
PPC_FUNC_IMPL(__imp__sub_8259DA08) {
  auto& s = guest::at<PagedGridState>(base, r32(ctx.r3));
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  if (count <= 0) return;
  const Layout l = layout_of(base, s);
  const auto columns = static_cast<int32_t>(l.columns);
  const auto cells = static_cast<int32_t>(l.columns * l.rows);
  const int32_t start = s.page * cells;
  const int32_t offset = rem(s.cursor.get(), cells);
  const int32_t first = offset + start;
  int32_t n = first;
  s.cursor = static_cast<uint16_t>(n);
  for (int32_t k = rem(n, columns); n >= count && k > 0; --k) --n;
  if (n >= count) {
    n = first;
    for (int32_t k = guest::divw(offset, columns); n >= count && k > 0; --k) n -= columns;
  }
  while (n >= count) --n;
  if (n < start || n > count - 1) n = std::max(std::min(n, count - 1), start);
  s.cursor = static_cast<uint16_t>(n);
}

// Row slide: r3 = grid (its list-step direction), r4 = 0 slides the twelve
// rows out, else in, r6 = frame, r7 = twelve halfwords of offsets. Rows start
// one frame apart, leading in the turn's direction. r3 = 1 once the last row
// has finished (frame above 21).
PPC_FUNC_IMPL(__imp__sub_8259DDE8) {
  const int32_t k = guest::at<PagedGridState>(base, r32(ctx.r3)).list_direction;
  const bool slide_in = r32(ctx.r4) != 0;
  const auto t = static_cast<int32_t>(r32(ctx.r6));
  const uint32_t out = r32(ctx.r7);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t pair = frame.local(0x50);
  guest::store_u16(base, pair, static_cast<uint16_t>(slide_in ? kSlideDistance * k : 0));
  guest::store_u16(base, pair + 2, static_cast<uint16_t>(slide_in ? 0 : -kSlideDistance * k));
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t f = std::max(k > 0 ? t - i : t + i - 11, 0);
    ctx.r3 = static_cast<uint32_t>(f);
    ctx.r4 = 10;
    ctx.r5 = pair;
    ctx.r6 = 0;
    if (slide_in)
      sub_824C4738(ctx, base);
    else
      sub_8259FF90(ctx, base);
    guest::store_u16(base, out + 2 * i, static_cast<uint16_t>(ctx.r3));
  }
  ctx.r3 = t > 21 ? 1 : 0;
}
