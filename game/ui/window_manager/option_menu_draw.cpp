// Drawing of the settings option menu: its panel, the rows in a two-column
// grid below a centred first row, each row's value, the scroll marks and the
// cursor box. Row 4 is re-targeted every frame to the descriptor variant that
// the settings select.
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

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
  const int32_t cursor = static_cast<int16_t>(ctx.r4);
  const float fade = static_cast<float>(ctx.f1);
  const float full = cf(base, kFull), c2 = cf(base, 0x82064468);
  const Grid grid{ld16(base, M + kMenuRowsBuilt), ld16(base, M + kMenuLeftX),
                  ld16(base, M + kMenuRowWidth), ld16(base, M + kMenuPitch),
                  ld16(base, M + kMenuScrollNow)};
  const auto row_item = [&](int32_t k) { return load_u32(base, M + kMenuRows + 4 * k); };

  ctx.r3 = kPanel;
  ctx.f1 = fade;
  sub_824CB4C0(ctx, base);

  const float cursor_fade =
      cf(base, M + kMenuFade) * edge_fade(ctx, base, grid.row_y(cursor)) * fade;
  if (load_u8(base, M + kMenuChanged) != 0) {
    ctx.r3 = row_item(cursor);
    ctx.r4 = guest::sign_extend(grid.column_x(cursor));
    ctx.r5 = guest::sign_extend(grid.row_y(cursor));
    ctx.f1 = full;
    ctx.f2 = cursor_fade;
    sub_824CAFA0(ctx, base);
  }

  const int32_t mark_x = guest::to_s32(
      guest::fma(cf(base, kPanel + kPanelBar + 8), cf(base, kHalf), cf(base, 0x823EC9B4)));
  const float style = cf(base, M + kMenuStyle) * c2;
  if (ld16(base, M + kMenuFirstRow) > 0) {
    draw_icon(ctx, base, mark_x, ld16(base, M + kMenuBandTop) + 15, 0, c2, style, cursor_fade);
  }
  if (ld16(base, M + kMenuScrollRow) < ld16(base, M + kMenuRowCount) - 1) {
    draw_icon(ctx, base, mark_x, ld16(base, M + kMenuBandBottom) - 15, 1, c2, style, cursor_fade);
  }

  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t block = frame.local(0x50);
  for (int32_t k = 0; k < grid.rows; ++k) {
    const uint32_t item = row_item(k);
    const uint32_t sel = load_u32(base, item + kItemField);
    const float r = k == cursor ? cf(base, M + kMenuFade) : cf(base, kHalf);
    const float a = edge_fade(ctx, base, grid.row_y(k)) * r;
    const float b = r * a;
    const int32_t x = grid.column_x(k), y = grid.row_y(k);
    if (sel == 4) {
      const uint32_t variant = settings_field(ctx, base, 3);
      const uint32_t value = settings_field(ctx, base, 4);
      ctx.r3 = item;
      ctx.r4 = 0x82C0A458 + 112 * variant;
      ctx.r5 = value;
      sub_824C9DC8(ctx, base);
    }
    store_u32(base, item + kItemState, 1);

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

    if (sel == 2) {
      const uint32_t entry = load_u32(base, M + kMenuNameEntry);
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
      ctx.r3 = block;
      ctx.r4 = name;
      ctx.r5 = 1;
      ctx.r6 = guest::sign_extend(x);
      ctx.r7 = guest::sign_extend(y);
      ctx.r8 = 3;
      sub_82432818(ctx, base);
      store_f32(base, block + 0x1C, cf(base, item + kItemScale));
      store_f32(base, block + 0x20, cf(base, item + kItemScale));
      store_f32(base, block + 0x18, cf(base, 0x823EC140));
      store_u8(base, block + 0x14, 80);
      store_u8(base, block + 0x16, static_cast<uint8_t>(load_u8(base, block + 0x16) | 0x01));
      store_u8(base, block + 0x17,
               static_cast<uint8_t>((load_u8(base, block + 0x17) & ~0x20) | 0x08));
      store_u32(base, block + 0x10, (uint32_t{byte_of(b * cf(base, kByteScale))} << 24) | 0xFFFFFF);
      ctx.r3 = block;
      ctx.r4 = 0;
      sub_824DF368(ctx, base);
      continue;
    }

    const uint32_t value = settings_field(ctx, base, sel);
    const uint32_t desc = load_u32(base, item + kItemDesc);
    const uint32_t callback = desc == 0 ? 0 : load_u32(base, desc + kDescCallback);
    if (callback == 0) {
      const bool dim = sel == 6 || (sel == 7 && (load_u32(base, kDisplayStyle) & 1) != 0);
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
      guest::fill_guest(base, block, 0, 32);
      store_u32(base, block + 0x00, value);
      store_u16(base, block + 0x08, static_cast<uint16_t>(x));
      store_u16(base, block + 0x0A, static_cast<uint16_t>(y + 15));
      store_u8(base, block + 0x0C, 3);
      store_f32(base, block + 0x10, b);
      store_f32(base, block + 0x14, full);
      store_u32(base, block + 0x18, load_u32(base, desc + 0x04));
      ctx.r3 = 4;
      ctx.r4 = item;
      ctx.r5 = block;
      guest::call_indirect(ctx, base, callback);
    }
    ctx.r3 = item;
    ctx.r4 = value;
    ctx.r5 = guest::sign_extend(x);
    ctx.r6 = guest::sign_extend(y);
    ctx.f1 = b;
    ctx.f2 = full;
    sub_824CA210(ctx, base);
  }

  const uint32_t item = row_item(cursor);
  ctx.r3 = guest::sign_extend(grid.column_x(cursor) - ld16(base, item + kItemWidth) / 2);
  ctx.r4 = guest::sign_extend(grid.row_y(cursor) - ld16(base, item + kItemHeight) / 2);
  ctx.r5 = guest::sign_extend(ld16(base, item + kItemWidth));
  ctx.r6 = guest::sign_extend(ld16(base, item + kItemHeight));
  ctx.f1 = fade;
  sub_824D0D10(ctx, base);
  store_u8(base, M + kMenuChanged, 0);
}
