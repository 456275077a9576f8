// The list cursor record of menus: reset from its display element, and the
// cursor steps down and up that move inside the visible rows, start a scroll
// when more items than rows exist, or wrap at the ends.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

using namespace velra::game::ui;

// Resets the list r3 from its display element.
PPC_FUNC_IMPL(__imp__sub_824C6AF0) {
  uint32_t address = static_cast<uint32_t>(ctx.r3);
  auto& list = guest::at<UiList>(base, address);
  list.word4 = 0;
  list.row = 0;
  list.word16 = 0;
  list.word20 = 0;
  list.highlighted = 0;
  list.change = 0;
  list.owner = 0;
  uint32_t element = list.element;
  uint8_t rows = guest::load_u8(base, element + 23);
  int32_t count = list.count;
  uint8_t visible = rows;
  if (count <= int32_t{rows}) {
    list.mode = 0;
    visible = static_cast<uint8_t>(count);
  }
  list.visible = visible;
  list.visible_copy = visible;
  list.direction = 0;
  int32_t value = guest::to_s32(guest::load_f32(base, element + 16));
  if (value == 0) value = guest::to_s32(guest::load_f32(base, element + 12));
  list.value = static_cast<uint16_t>(value);
  list.offset_x = 0;
  list.offset_y = 0;
  list.word40 = 0;
  list.rest60 = rest_progress(base);
  list.position = static_cast<int16_t>(list.mode == 1 ? visible / 2 : 0);
  list.word48 = 0;
  list.word50 = 0;
  list.first = 0;
  list.byte32 = 0;
  list.scroll_from = full_progress(base);
  list.scroll_to = full_progress(base);
  list.timing64 = 10;
  list.timing66 = 3;
  list.timing68 = 5;
  list.byte33 = 1;
}

// Cursor down on the list r3; 1 when a scroll was started.
PPC_FUNC_IMPL(__imp__sub_824C6CE0) {
  auto& list = guest::at<UiList>(base, static_cast<uint32_t>(ctx.r3));
  int32_t visible = list.visible;
  int32_t count = list.count;
  int32_t row = list.row;
  if (row != visible - 1 && list.mode != 1) {
    list.row = row + 1;
    list.position = static_cast<int16_t>(row + 1);
    ctx.r3 = 0;
  } else if (visible < count) {
    list.scroll_from = rest_progress(base);
    list.scroll_to = full_progress(base);
    list.direction = 1;
    list.position = static_cast<int16_t>(visible);
    ctx.r3 = 1;
  } else {
    list.row = 0;
    list.position = 0;
    ctx.r3 = 0;
  }
}

// Cursor up on the list r3; r4 not 0 calls the change callback when the row
// changed. 1 when a scroll was started.
PPC_FUNC_IMPL(__imp__sub_824C6BF0) {
  uint32_t address = static_cast<uint32_t>(ctx.r3);
  bool notify = static_cast<uint32_t>(ctx.r4) != 0;
  auto& list = guest::at<UiList>(base, address);
  int32_t visible = list.visible;
  int32_t count = list.count;
  int32_t old_row = list.row;
  uint32_t scrolled = 0;
  if (old_row != 0 && list.mode != 1) {
    list.row = old_row - 1;
    list.position = static_cast<int16_t>(old_row - 1);
  } else if (visible < count) {
    list.direction = 0xFF;
    int32_t first = int32_t{list.first} - 1;
    list.first = static_cast<int16_t>(first < 0 ? count - 1 : first);
    list.scroll_from = full_progress(base);
    list.scroll_to = rest_progress(base);
    list.position = 0;
    scrolled = 1;
  } else {
    list.row = visible - 1;
    list.position = static_cast<int16_t>(visible - 1);
  }
  uint32_t change = list.change;
  if (list.row != old_row && change != 0 && notify) {
    ctx.r3 = address;
    ctx.r4 = uint32_t{list.owner};
    guest::call_indirect(ctx, base, change);
  }
  ctx.r3 = scrolled;
}
