// The online entry list: up to eight rows of the online entry table with an
// icon, name, count pair, status text, value column and separators, the
// selected row highlighted and blinking scroll arrows; and the copy of one
// entry into the detail record the screens show for the chosen entry.
#include "guest.h"
#include "ui/window_manager/ui_menu.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

constexpr uint32_t kList = 0x833BB400;
constexpr uint32_t kDetail = 0x82E238E4;
constexpr uint32_t kEntrySize = 176;
constexpr uint32_t kRowSize = 44;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kRounding = 0x820BD90C;
constexpr uint32_t kHeaderScale = 0x821CD814;
constexpr uint32_t kRowTextScale = 0x82064468;
constexpr uint32_t kSeparatorText = 0x823BCE08;
constexpr uint32_t kEmptyEntryText = 0x823BCE9C;
constexpr uint32_t kThemeWords = 0x83C29A58 + 32;  // not 0: the theme's row colours

float cf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int16_t s16(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

// A text element through the row text drawer; the stack words it reads
// (width limit and size) are given explicitly.
struct RowText {
  uint32_t text;
  int32_t x, y;
  uint32_t layer;
  uint32_t colour;
  uint32_t anchor;
  uint64_t flag;
  float fade, scale_x, scale_y;
  int32_t width;
};

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t sp, const RowText& t) {
  ctx.r3 = t.text;
  ctx.r4 = guest::sign_extend(t.x);
  ctx.r5 = guest::sign_extend(t.y);
  ctx.r6 = t.layer;
  ctx.r8 = t.colour;
  ctx.r9 = t.anchor;
  ctx.r10 = t.flag;
  ctx.f1 = t.fade;
  ctx.f2 = t.scale_x;
  ctx.f3 = t.scale_y;
  guest::set_stack_arg(base, sp, 9, static_cast<int64_t>(static_cast<int16_t>(t.width)));
  guest::set_stack_arg(base, sp, 10, uint64_t{0});
  sub_824C8FC8(ctx, base);
}

void copy_text(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t src) {
  ctx.r3 = dest;
  ctx.r4 = 16;
  ctx.r5 = src;
  sub_829EBD18(ctx, base);
}

}  // namespace

// Draws the online entry list with the selected entry r4 and alpha f1: the
// four column headers and three header separators, then for each visible
// entry (at most eight, from the first visible one) its row, and the scroll
// arrows blinking every 30 frames when entries lie above or below the rows.
// Nothing is drawn without an entry table.
PPC_FUNC_IMPL(__imp__sub_824CE410) {
  const int16_t selected = static_cast<int16_t>(ctx.r4);
  const float a = static_cast<float>(ctx.f1);
  const uint32_t table = guest::load_u32(base, kList + 72);
  if (table == 0) return;
  const float unit = cf(base, kUnit);
  const float h = cf(base, kRounding);
  const auto round = [&](float v) { return guest::to_s32(v + h); };
  const float focus = cf(base, kList + 12);
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t sp = frame.sp();
  const uint32_t buffer = frame.local(0xA0);

  for (uint32_t i = 0; i < 4; ++i) {
    ctx.r3 = guest::load_u32(base, 0x82200E0C + 4 * i);
    sub_824C8828(ctx, base);
    const uint32_t text = guest::r32(ctx.r3);
    ctx.r3 = kList + 432;
    ctx.r4 = guest::sign_extend(round(cf(base, kList + 468 + 4 * i)));
    ctx.r5 = 1;
    ctx.r7 = guest::sign_extend(-1);
    ctx.r9 = text;
    ctx.r10 = guest::sign_extend(guest::to_s32(cf(base, kList + 484 + 4 * i)));
    ctx.f1 = a;
    ctx.f2 = cf(base, kHeaderScale);
    guest::set_stack_arg(base, sp, 8, uint64_t{80});
    sub_824C9A08(ctx, base);
  }
  const int32_t sep_a = s16(base, kList + 456);
  const int32_t sep_b = s16(base, kList + 458);
  const int32_t sep_c = s16(base, kList + 460);
  for (uint32_t j = 0; j < 3; ++j) {
    ctx.r7 = guest::sign_extend(sep_b);
    draw_text(ctx, base, sp,
              {kSeparatorText, round(cf(base, kList + 500 + 4 * j)) - sep_c / 2 + sep_a, sep_b + 1,
               1, 0xFFFFFFFF, 80, guest::sign_extend(sep_a), a, cf(base, kHeaderScale),
               cf(base, kHeaderScale), 0});
  }

  const int32_t first = s16(base, kList + 76);
  const int32_t count = s16(base, kList + 78);
  const int32_t rows = s16(base, kList + 0);
  const int32_t end = first + 8 < count ? first + 8 : count;
  const bool themed = guest::load_u32(base, kThemeWords) != 0;
  const float row_scale = cf(base, kRowTextScale);
  for (int32_t i = first; i < end; ++i) {
    const int32_t k = i - first;
    if (k >= rows || 18 + 54 * k >= 451) break;
    const bool is_selected = i == selected;
    const uint32_t background = is_selected
                                    ? (themed ? guest::load_u32(base, 0x82E238D4) : 0x80BBBBBB)
                                    : (themed ? guest::load_u32(base, 0x82E238D8) : 0x80333333);
    const uint32_t colour = is_selected ? 0xFFFFFFFF : 0xFF666666;
    const uint32_t mode = is_selected ? 1 : 3;
    const float row_alpha = is_selected ? a * focus : a;
    const uint32_t entry = table + kEntrySize * static_cast<uint32_t>(i);
    const uint32_t row = kList + 80 + kRowSize * static_cast<uint32_t>(k);

    ctx.r3 = buffer;
    ctx.r4 = 0x823BCE8C;
    ctx.r5 = guest::load_u8(base, entry + 169);
    ctx.r6 = guest::load_u8(base, entry + 168);
    sub_824D0F30(ctx, base);
    guest::store_u32(base, row + 14, is_selected ? 1 : 0);
    ctx.r3 = row;
    sub_824C9170(ctx, base);
    const float row_y = cf(base, row);
    const int32_t y = static_cast<int16_t>(guest::to_s32(row_y));
    guest::store_u16(base, row + 26, static_cast<uint16_t>(y));
    ctx.r3 = row;
    ctx.r4 = mode;
    ctx.r9 = background;
    ctx.f1 = row_alpha;
    ctx.f2 = ctx.f3 = ctx.f4 = unit;
    sub_824C9580(ctx, base);
    if (is_selected) {
      ctx.r3 = row;
      ctx.r6 = 80;
      ctx.f1 = static_cast<float>(s16(base, row + 24));
      ctx.f2 = row_y;
      ctx.f3 = cf(base, 0x823EC994);
      sub_824C9640(ctx, base);
    }
    const int32_t x0 = round(guest::at<UiMenuFrame>(base, kMenuFrame).content_x);
    guest::store_u16(base, row + 36, static_cast<uint16_t>(x0));
    const uint32_t sprite =
        guest::load_u32(base, 0x82200B98 + 4 * uint32_t{guest::load_u8(base, entry + 173)});
    if (sprite != 0xFFFFFFFF) {
      ctx.r3 = sprite;
      ctx.r4 = guest::sign_extend(x0 + 35);
      ctx.r5 = guest::sign_extend(y);
      ctx.r6 = mode;
      ctx.f1 = a;
      ctx.f2 = unit;
      ctx.f3 = row_alpha;
      guest::set_stack_arg(base, sp, 8, uint64_t{16});
      sub_824C8ED8(ctx, base);
    }
    draw_text(ctx, base, sp,
              {entry + 8, x0 + 99, y, mode, colour, 16, 1, a, row_alpha, row_alpha,
               guest::to_s32(cf(base, kList + 528))});
    ctx.r3 = buffer;
    ctx.r4 = guest::sign_extend(round(cf(base, kList + 516) + static_cast<float>(x0)));
    ctx.r5 = guest::sign_extend(y + 4);
    ctx.r6 = mode;
    ctx.r8 = colour;
    ctx.r9 = 80;
    ctx.r10 = guest::sign_extend(guest::to_s32(cf(base, kList + 532)));
    ctx.f1 = a;
    sub_824C90B8(ctx, base);
    const int32_t status = static_cast<int32_t>(
        guest::load_u32(base, 0x82200C30 + 4 * uint32_t{guest::load_u8(base, entry + 170)}));
    const uint32_t status_text = velra::game::ui_text::localized_text(
        base, status, velra::game::ui_text::player_language(base));
    if (status_text != 0) {
      draw_text(
          ctx, base, sp,
          {status_text, round(cf(base, kList + 520) + static_cast<float>(x0)), y + 3, mode, colour,
           80, ctx.r10, a, row_scale, row_scale, guest::to_s32(cf(base, kList + 536))});
    }
    ctx.r3 = row;
    ctx.r4 = mode;
    ctx.r7 = guest::load_u32(base, entry + 4);
    ctx.r8 = colour;
    ctx.f1 = a;
    ctx.f2 = row_scale;
    ctx.f3 = cf(base, kList + 540);
    ctx.f4 = cf(base, kList + 524);
    sub_824C94A0(ctx, base);
    for (uint32_t j = 0; j < 3; ++j) {
      draw_text(ctx, base, sp,
                {kSeparatorText, round(cf(base, kList + 544 + 4 * j) + static_cast<float>(x0)), y,
                 mode, colour, 80, ctx.r10, a, row_scale, row_scale, 0});
    }
  }

  const int32_t frames = static_cast<int32_t>(guest::load_u32(base, kList + 8));
  if ((frames / 30) % 2 == 0) return;
  const float arrow_alpha = a == unit ? focus : cf(base, 0x823E9434);
  const auto arrow = [&](uint32_t x, uint32_t mirrored) {
    ctx.r3 = 1174;
    ctx.r4 = x;
    ctx.r5 = 1;
    ctx.r9 = mirrored;
    ctx.f1 = unit;
    ctx.f2 = cf(base, kList + 64);
    ctx.f3 = arrow_alpha;
    sub_824C7858(ctx, base);
  };
  if (first != 0) arrow(130, 0);
  if (count > end) arrow(590, 1);
}

// Copies the online entry r4 into the detail record with the byte r5: its
// name, codes and count pair, four emptied strings and four strings of which
// the first count-pair-a come from the entry and the rest are empty.
PPC_FUNC_IMPL(__imp__sub_824CEAF0) {
  const uint32_t entry = guest::r32(ctx.r4);
  guest::store_u8(base, kDetail + 72, static_cast<uint8_t>(ctx.r5));
  copy_text(ctx, base, kDetail + 74, entry + 8);
  const auto byte = [&](uint32_t offset) { return guest::load_u8(base, entry + offset); };
  const uint8_t bytes[12] = {byte(173), byte(169), byte(168), byte(170), 0,       byte(2),
                             byte(1),   byte(3),   byte(171), byte(0),   byte(7), 0};
  for (uint32_t i = 0; i < 12; ++i) guest::store_u8(base, kDetail + 106 + i, bytes[i]);
  const int32_t strings = static_cast<int8_t>(byte(169));
  for (int32_t i = 0; i < 4; ++i) {
    const uint32_t n = static_cast<uint32_t>(i);
    guest::store_u16(base, kDetail + 122 + 32 * n, 0);
    copy_text(ctx, base, kDetail + 250 + 32 * n,
              i < strings ? entry + 40 + 32 * n : kEmptyEntryText);
  }
}
