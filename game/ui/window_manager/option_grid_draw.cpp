// Drawing of the option grid (the third option menu record): one item
// centred on top and two rows of two items below it, the selected item at
// full brightness with a cursor frame, the others dimmed.
#include "guest.h"
#include "ui/window_manager/ui_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

constexpr uint32_t kGrid = kBoundMenu;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kDimmed = 0x820BD90C;
constexpr uint32_t kSmallValueScale = 0x821CD814;
constexpr int32_t kGridCells = 5;  // the grid's row table places five items

int16_t low16(int32_t value) { return static_cast<int16_t>(value); }

struct GridLayout {
  int16_t column[3];
  int16_t row[kGridCells];
  int32_t count;
  int16_t x(int32_t i) const {
    if (i == 0 || (i == count - 1 && (i & 1) != 0)) return column[2];
    return column[(i + 1) % 2 == 0 ? 0 : 1];
  }
  int16_t y(int32_t i) const { return i >= 0 && i < kGridCells ? row[i] : 0; }
};

uint32_t grid_value(PPCContext& ctx, uint8_t* base, int32_t selector) {
  ctx.r3 = kGrid;
  ctx.r4 = guest::sign_extend(selector);
  sub_824CD388(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

// Draws the option grid with the selected item r4 and overall alpha f1: the
// menu frame, the selection flash when requested, each item's cell, caption,
// value (through its option's draw event when the option has a callback)
// and label, then the cursor around the selected item. Clears the flash
// request.
PPC_FUNC_IMPL(__imp__sub_824CD650) {
  const int16_t selected = static_cast<int16_t>(ctx.r4);
  const float alpha = static_cast<float>(ctx.f1);
  auto& menu = guest::at<UiMenu>(base, kGrid);
  const float unit = guest::load_f32(base, kUnit);
  const float focus = menu.fade;
  const auto item_at = [&](int32_t i) {
    return guest::load_u32(base, kGrid + 72 + 4 * static_cast<uint32_t>(i));
  };
  const int32_t x0 = menu.left;
  const int32_t wc = menu.row_width;
  const int32_t hc = menu.row_pitch;
  const int32_t y0 = low16(guest::to_s32(guest::at<UiMenuFrame>(base, kMenuFrame).content_y));
  GridLayout layout{};
  layout.count = menu.rows_built;
  layout.column[0] = low16(x0 + wc / 2 + 40);
  layout.column[1] = low16(x0 + wc / 2 + wc + 80);
  layout.column[2] = 640;
  layout.row[0] = low16(y0 + 45);
  layout.row[1] = layout.row[2] = low16(y0 + hc / 2 + 90);
  layout.row[3] = layout.row[4] = low16(y0 + hc / 2 + hc + 90);

  guest::at<UiMenuItem>(base, item_at(0)).height = 40;
  ctx.r3 = kMenuFrame;
  ctx.f1 = alpha;
  sub_824CB4C0(ctx, base);
  const uint32_t selected_item = item_at(selected);
  if (menu.changed == 1) {
    ctx.r3 = selected_item;
    ctx.r4 = guest::sign_extend(layout.x(selected));
    ctx.r5 = guest::sign_extend(layout.y(selected));
    ctx.r6 = 2;
    ctx.r9 = 0;
    ctx.f1 = unit;
    ctx.f2 = focus * alpha;
    sub_824CAFA0(ctx, base);
  }
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t block = frame.local(0x50);
  const int32_t placed = layout.count < kGridCells ? layout.count : kGridCells;
  for (int32_t i = 0; i < placed; ++i) {
    const uint32_t item = item_at(i);
    const int16_t x = layout.x(i);
    const int16_t y = layout.y(i);
    const float brightness = (i == selected ? focus : guest::load_f32(base, kDimmed)) * alpha;
    const auto place = [&]() {
      ctx.r3 = item;
      ctx.r4 = guest::sign_extend(x);
      ctx.r5 = guest::sign_extend(y);
    };
    place();
    ctx.r6 = 3;
    ctx.r10 = 16;
    ctx.f1 = brightness;
    ctx.f2 = unit;
    ctx.f3 = unit;
    sub_824C9F08(ctx, base);
    place();
    ctx.r6 = 3;
    ctx.r10 = 0;
    ctx.f1 = brightness;
    ctx.f3 = unit;
    sub_824CA050(ctx, base);
    const uint32_t option = guest::at<UiMenuItem>(base, item).desc;
    const auto value_call = [&](uint32_t value) {
      ctx.r3 = item;
      ctx.r4 = value;
      ctx.r5 = guest::sign_extend(x);
      ctx.r6 = guest::sign_extend(y);
    };
    if (option != 0 && guest::at<UiMenuOption>(base, option).callback != 0) {
      // The draw event's value block carries the selected item's value.
      const uint32_t value = grid_value(ctx, base, selected);
      auto& message = prepare_option_message(base, block, option, value);
      message.x = x;
      message.y = low16(y + 10);
      message.style = 3;
      message.fade = brightness;
      message.scale = unit;
      call_option_callback(ctx, base, kOptionDraw, item, option, block);
    } else {
      const float scale = guest::at<UiMenuItem>(base, item).field == 3
                              ? guest::load_f32(base, kSmallValueScale)
                              : unit;
      value_call(grid_value(ctx, base, i));
      ctx.r7 = 3;
      ctx.f1 = brightness;
      ctx.f2 = scale;
      sub_824CA7D0(ctx, base);
    }
    value_call(grid_value(ctx, base, i));
    ctx.r7 = 2;
    ctx.f1 = brightness;
    sub_824CA210(ctx, base);
  }
  const auto& cursor_item = guest::at<UiMenuItem>(base, selected_item);
  const int32_t w = cursor_item.width;
  const int32_t h = cursor_item.height;
  ctx.r3 = guest::sign_extend(low16(layout.x(selected) - w / 2));
  ctx.r4 = guest::sign_extend(low16(layout.y(selected) - h / 2));
  ctx.r5 = guest::sign_extend(w);
  ctx.r6 = guest::sign_extend(h);
  ctx.f1 = alpha;
  sub_824D0D10(ctx, base);
  menu.changed = 0;
  guest::store_u8(base, kGrid + 101, 0xFF);
}
