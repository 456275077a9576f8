// Drawing of the settings option menu: its panel, the rows in a two-column
// grid below a centred first row, each row's value, the scroll marks and the
// cursor box. Row 4 is re-targeted every frame to the descriptor variant that
// the settings select.
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;

// Draws one frame by loading guest registers and calling guest routines, with the menu record at M
// as shared state. The draw routine copies the layout into a Grid, then goes through the panel,
// the scroll marks, the built rows and last the cursor box. Each row gets its fades first, then
// its frame and value, and the settings field it holds, not its row number, picks the special
// cases.
constexpr uint32_t M = kSettingsMenu;

uint32_t settings_field(PPCContext& ctx, uint8_t* base, uint32_t field) {
  ctx.r3 = M;
  ctx.r4 = field;
  sub_824CC348(ctx, base);
  return r32(ctx.r3);
}

struct Grid {
  int32_t rows, x0, w, p, s;
  // Column of row k: row 0 and an odd last row alone in the centre.
  int32_t column_x(int32_t k) const {
    // Results are column centres. With 8 rows, row 7 is odd and last, so it sits at 640, while
    // rows 1, 3 and 5 go left and rows 2, 4 and 6 right.
    int32_t column = 1;
    if (k == 0 || ((k & 1) != 0 && rows == k + 1)) {
      column = 2;
    } else if ((k & 1) != 0) {
      column = 0;
    }
    if (column == 0) return x0 + w / 2 + 40;
    if (column == 1) return x0 + w + w / 2 + 80;
    return 640;
  }
  // Rows 1 and 2 share a line, as do 3 and 4: (k + 1) / 2 gives 0, 1, 1, 2, 2. Half a pitch moves
  // the result to the line's centre.
  int32_t row_y(int32_t k) const { return s + p / 2 + ((k + 1) / 2) * p; }
};

float edge_fade(PPCContext& ctx, uint8_t* base, int32_t y) {
  ctx.r3 = M;
  ctx.r4 = guest::sign_extend(low16(y));
  sub_824CC828(ctx, base);
  return static_cast<float>(ctx.f1);
}

void draw_icon(PPCContext& ctx, uint8_t* base, int32_t x, int32_t y, uint32_t icon, float f1,
               float f2, float f3) {
  ctx.r3 = guest::sign_extend(x);
  ctx.r4 = guest::sign_extend(y);
  ctx.r5 = 2;
  ctx.r7 = 0;
  ctx.r9 = icon;
  ctx.f1 = f1;
  ctx.f2 = f2;
  ctx.f3 = f3;
  sub_824C7858(ctx, base);
}

}  // namespace

// Settings option menu draw: r4 = cursor row, f1 = menu fade.
PPC_FUNC_IMPL(__imp__sub_824CC8F8) {
  // Both arguments are copied out before the first call, because the calls below reuse the same
  // registers.
  const int32_t cursor = static_cast<int16_t>(ctx.r4);
  const float fade = static_cast<float>(ctx.f1);
  const float full = full_progress(base), c2 = cf(base, 0x82064468);
  UiOptionMenu& menu = guest::at<UiOptionMenu>(base, M);
  const Grid grid{menu.rows_built, menu.left, menu.row_width, menu.row_pitch, menu.scroll_pos};
  const auto row_item = [&](int32_t k) { return option_menu_row(base, M, k); };

  ctx.r3 = kPanelWindow;
  ctx.f1 = fade;
  sub_824CB4C0(ctx, base);

  const float cursor_fade = menu.fade * edge_fade(ctx, base, grid.row_y(cursor)) * fade;
  if (menu.changed != 0) {
    ctx.r3 = row_item(cursor);
    ctx.r4 = guest::sign_extend(grid.column_x(cursor));
    ctx.r5 = guest::sign_extend(grid.row_y(cursor));
    ctx.f1 = full;
    ctx.f2 = cursor_fade;
    sub_824CAFA0(ctx, base);
  }

  const int32_t mark_x =
      guest::to_s32(guest::fma(panel(base).bar.width, cf(base, kHalf), cf(base, 0x823EC9B4)));
  const float style = menu.style_a * c2;
  if (menu.band_first > 0) {
    draw_icon(ctx, base, mark_x, menu.band_top + 15, 0, c2, style, cursor_fade);
  }
  // With a row_count of 8 the lower mark shows up to scroll_row 6 and disappears at 7.
  if (menu.scroll_row < menu.row_count - 1) {
    draw_icon(ctx, base, mark_x, menu.band_bottom - 15, 1, c2, style, cursor_fade);
  }

  guest::Frame frame(ctx, base, 0xC0);
  // One stack block serves as text item or message block, so each row must fill it again before
  // use.
  const uint32_t block = frame.local(0x50);
  for (int32_t k = 0; k < grid.rows; ++k) {
    const uint32_t item = row_item(k);
    UiOptionItem& row = option_item(base, item);
    const uint32_t sel = row.field;
    const float r = k == cursor ? float{menu.fade} : cf(base, kHalf);
    const float a = edge_fade(ctx, base, grid.row_y(k)) * r;
    // The row factor counts twice here: with r = 0.5 and an edge fade of 1, a is 0.5 and b is
    // 0.25.
    const float b = r * a;
    const int32_t x = grid.column_x(k), y = grid.row_y(k);
    if (sel == 4) {
      const uint32_t variant = settings_field(ctx, base, 3);
      const uint32_t value = settings_field(ctx, base, 4);
      ctx.r3 = item;
      // Descriptors lie 112 bytes apart, so variant 2 is at 0x82C0A538. This has to come before
      // row.desc is read below.
      ctx.r4 = 0x82C0A458 + sizeof(UiOptionDesc) * variant;
      ctx.r5 = value;
      sub_824C9DC8(ctx, base);
    }
    row.state = 1;

    ctx.r3 = item;
    ctx.r4 = guest::sign_extend(x);
    ctx.r5 = guest::sign_extend(y);
    ctx.r6 = 3;
    ctx.f1 = a;
    ctx.f3 = full;
    sub_824C9F08(ctx, base);
    ctx.r3 = item;
    ctx.r4 = guest::sign_extend(x);
    ctx.r5 = guest::sign_extend(sel == 7 ? y - 4 : y);
    ctx.r6 = 3;
    ctx.f1 = b;
    ctx.f2 = full;
    ctx.f3 = full;
    sub_824CA050(ctx, base);

    // Both name paths end in continue, so this row skips the value and closing draws below. A null
    // name draws nothing.
    if (sel == 2) {
      const uint32_t entry = menu.name_entry;
      if (entry != 0) {
        ctx.r3 = item;
        ctx.r4 = entry;
        ctx.r5 = guest::sign_extend(x);
        ctx.r6 = guest::sign_extend(y);
        ctx.f1 = b;
        sub_824CA440(ctx, base);
        continue;
      }
      ctx.r3 = M;
      sub_824CC328(ctx, base);
      const uint32_t name = r32(ctx.r3);
      if (name == 0) continue;
      init_text(ctx, base, block, name, 1, x, y, 3);
      store_f32(base, block + 0x1C, row.scale);
      store_f32(base, block + 0x20, row.scale);
      store_f32(base, block + 0x18, cf(base, 0x823EC140));
      store_u8(base, block + 0x14, 80);
      store_u8(base, block + 0x16, static_cast<uint8_t>(load_u8(base, block + 0x16) | 0x01));
      // Clears 0x20 and sets 0x08 while keeping the other bits, so 0x21 becomes 0x09.
      store_u8(base, block + 0x17,
               static_cast<uint8_t>((load_u8(base, block + 0x17) & ~0x20) | 0x08));
      store_u32(base, block + 0x10, with_alpha(fade_alpha(base, b), 0xFFFFFF));
      draw_item(ctx, base, block);
      continue;
    }

    const uint32_t value = settings_field(ctx, base, sel);
    const uint32_t desc = row.desc;
    // Descriptor 0 means none, so it is tested before the callback is read through it; either zero
    // leads to the default value draw.
    const uint32_t callback =
        desc == 0 ? 0u : uint32_t{guest::at<UiOptionDesc>(base, desc).callback};
    if (callback == 0) {
      const bool dim = sel == 6 || (sel == 7 && (load_u32(base, kDisplayFlags) & 1) != 0);
      ctx.r3 = item;
      ctx.r4 = value;
      ctx.r5 = guest::sign_extend(x);
      ctx.r6 = guest::sign_extend(y);
      ctx.r7 = 3;
      ctx.r10 = 0;
      ctx.f1 = b;
      ctx.f2 = dim ? cf(base, 0x821CD814) : full;
      sub_824CA7D0(ctx, base);
    } else {
      UiOptionMessage& message = prepare_option_message(base, block, desc, value);
      message.x = static_cast<int16_t>(x);
      message.y = static_cast<int16_t>(y + 15);
      message.style = 3;
      message.fade = b;
      message.scale = full;
      call_option_callback(ctx, base, kOptionDraw, item, desc, block);
    }
    ctx.r3 = item;
    ctx.r4 = value;
    ctx.r5 = guest::sign_extend(x);
    ctx.r6 = guest::sign_extend(y);
    ctx.f1 = b;
    ctx.f2 = full;
    sub_824CA210(ctx, base);
  }

  const UiOptionItem& item = option_item(base, row_item(cursor));
  const int32_t width = item.width, height = item.height;
  // Grid positions are centres, so half the size is taken off: a 400 wide row at 640 starts at
  // 440.
  ctx.r3 = guest::sign_extend(grid.column_x(cursor) - width / 2);
  ctx.r4 = guest::sign_extend(grid.row_y(cursor) - height / 2);
  ctx.r5 = guest::sign_extend(width);
  ctx.r6 = guest::sign_extend(height);
  ctx.f1 = fade;
  sub_824D0D10(ctx, base);
  // Cleared only after the draw has used it, so the extra cursor row draw above stays off until
  // the flag is set again.
  menu.changed = 0;
}
