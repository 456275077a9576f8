// Drawers of the front-end menu window: the value texts of menu list 0 (the
// adjustable row-3 value with its arrows, the play time of row 7), the prompt
// panel over the menu, and the animated overlay with its fades.
#include "ui/text_messages/front_end_menu.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::text_messages;
namespace ui_text = velra::game::ui_text;
using guest::fma;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kRow3Value = 43;  // save-data byte, 13 to 99
constexpr int32_t kRow3Lowest = 13;
constexpr int32_t kRow3Highest = 99;
constexpr uint32_t kPlayTimeFormat = 0x823BCF10;
constexpr uint32_t kMaxHours = 999;
// Limit handed to the formatter. The buffer starts at 0xB0 of a 0x140-byte frame, which leaves 144
// bytes, so raising this means enlarging the frame too.
constexpr uint32_t kTextUnits = 64;

constexpr uint32_t kPromptStep = 0x8228A5C0;
constexpr uint32_t kPromptX = 0x821E30F4;
constexpr uint32_t kPromptY = 0x823EB98C;
constexpr uint32_t kChoiceIds = 0x82200B44;

constexpr uint32_t kDisplayStyle = 0x834A3250;

// `row` must be 0 to 9, as there is no check and ten values belong to each layer; row 3 is at byte
// 12.
float layer0_row(const uint8_t* base, int32_t row) { return cf(base, kRowValues + 4 * row); }

// Reads as 0 while the save-data pointer is null.
uint8_t save_byte(const uint8_t* base, uint32_t offset) {
  const uint32_t save = load_u32(base, ui_text::kSaveDataPointer);
  return save == 0 ? 0 : load_u8(base, save + offset);
}

void set_virtual(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

}  // namespace

// Value texts of menu list 0: r3 = its descriptor, r4 = the window, r5 = the
// selected row.
PPC_FUNC_IMPL(__imp__sub_824D4750) {
  const uint32_t desc = r32(ctx.r3), window = r32(ctx.r4);
  const int32_t selected = static_cast<int16_t>(r32(ctx.r5));
  const float progress = cf(base, window + 16);
  const MenuListDescriptor& d = descriptor(base, desc);
  // Integer halving drops the odd unit: a width of 301 gives 150.
  const int32_t x0 = d.x, y0 = d.y, sp = d.row_spacing, half = d.width / 2;
  const float fx0 = static_cast<float>(x0);
  const float s3 = layer0_row(base, 3), s7 = layer0_row(base, 7);
  const float extent = cf(base, 0x82200B2C);
  guest::Frame frame(ctx, base, 0x140);
  const uint32_t element = frame.local(0x60);
  const uint32_t run = frame.local(0x90);
  const uint32_t hours = frame.local(0xA0), minutes = frame.local(0xA4);
  const uint32_t buffer = frame.local(0xB0);

  const int32_t v = save_byte(base, kRow3Value);
  // The value is passed as an index from the lowest one: 13 gives 0 and 99 gives 86.
  ctx.r3 = guest::sign_extend(v - kRow3Lowest);
  ctx.r4 = 4;
  sub_825919B0(ctx, base);
  const uint32_t text = r32(ctx.r3);
  const float fade3 = row_fade(ctx, base, 3, 0, progress);
  const float row3_y = static_cast<float>(y0 + 3 * sp);
  // The offset from the list's x is multiplied by the row's scale, so the text keeps its relative
  // place when the row changes size. With x 640, width 400 and scale 1 it lands at 640 + 165 =
  // 805.
  draw_menu_text(ctx, base, element,
                 {text, fma(static_cast<float>(half - 35), s3, fx0), row3_y,
                  white_faded(ctx, base, fade3), 80, 3, 0x01, 0xF0, extent, s3, s3});

  // The arrows belong to the selected row only. The record built here is measured first, because
  // their distance from the text depends on its width.
  if (selected == 3) {
    store_u32(base, run + 0, 0);
    store_u32(base, run + 4, text);
    store_u8(base, run + 8, 1);
    store_u8(base, run + 9, 1);
    store_u8(base, run + 10, 1);
    store_u8(base, run + 11, 0);
    ctx.r3 = run;
    ctx.f1 = cf(base, kUnit);
    sub_824E2410(ctx, base);
    const float tw = static_cast<float>(ctx.f1);
    const float k = cf(base, kHalf);
    const float e = static_cast<float>(half - 35);
    const float y = static_cast<float>(y0 + 3 * sp + 2);
    const float scale = s3 * cf(base, 0x821CD678);
    const uint32_t colour = sprite_colour(base, fade3);
    // At an end of the range the arrow pointing past it is left out: 13 shows only sprite 330 and
    // 99 only sprite 329.
    if (v != kRow3Lowest) {
      const float x = fma(e - tw * k - cf(base, 0x822895F4), s3, fx0);
      draw_menu_sprite(ctx, base, element, {329, x, y, scale, scale, colour});
    }
    if (v != kRow3Highest) {
      const float x = fma(e + tw * k + cf(base, 0x821CE35C), s3, fx0);
      draw_menu_sprite(ctx, base, element, {330, x, y, scale, scale, colour});
    }
  }

  ctx.r3 = hours;
  ctx.r4 = minutes;
  // Cleared first so that the values are defined even if the call stores nothing.
  store_u32(base, hours, 0);
  store_u32(base, minutes, 0);
  sub_824D1138(ctx, base);
  uint32_t h = load_u32(base, hours), m = load_u32(base, minutes);
  // Minutes are capped together with hours: 1000:05 becomes 999:59, while 999:30 is kept.
  if (h > kMaxHours) {
    h = kMaxHours;
    m = 59;
  }
  ctx.r3 = buffer;
  ctx.r4 = kTextUnits;
  ctx.r5 = kPlayTimeFormat;
  ctx.r6 = h;
  ctx.r7 = m;
  sub_829EE9B8(ctx, base);
  draw_menu_text(
      ctx, base, element,
      {buffer, fma(static_cast<float>(half - 15), s7, fx0), static_cast<float>(y0 + 7 * sp),
       white_faded(ctx, base, row_fade(ctx, base, 7, 0, progress)), 144, 3, 0x01, 0xF0, extent, s7,
       s7});
}

// Prompt panel over the menu: r3 = the window, r4 = the shown list number.
PPC_FUNC_IMPL(__imp__sub_824D4CC0) {
  const uint32_t window = r32(ctx.r3);
  const uint32_t n = r32(ctx.r4);
  // Draws only on page 0 with lists 2 to 6. The size, title, offset and choices live in globals,
  // so list 3, which sets none of them, redraws what an earlier list left.
  if (load_u32(base, kFlowPage) != 0 || n < 2 || n > 6) return;
  const float unit = cf(base, kUnit);
  switch (n) {
    case 2: {
      // List 2 grows the panel by one step per frame up to the unit value, and list 6 shrinks it
      // by the same step down to zero with its last title and choices still showing.
      const float f = cf(base, kPromptSize) + cf(base, kPromptStep);
      store_f32(base, kPromptSize, f > unit ? unit : f);
      store_u32(base, kPromptTitle, 863);
      store_u16(base, kPromptOffset, 20);
      store_u8(base, kPromptChoices, 1);
      break;
    }
    case 4:
      store_u32(base, kPromptTitle, 864);
      store_u8(base, kPromptChoices, 1);
      store_u16(base, kPromptOffset, 20);
      break;
    case 5:
      store_u16(base, kPromptOffset, 0);
      store_u32(base, kPromptTitle, 1434);
      store_u8(base, kPromptChoices, 0);
      break;
    case 6: {
      const float f = cf(base, kPromptSize) - cf(base, kPromptStep);
      const float zero = cf(base, kZero);
      store_f32(base, kPromptSize, f < zero ? zero : f);
      break;
    }
    default: break;
  }
  const float f = cf(base, kPromptSize);
  const float px = cf(base, kPromptX), py = cf(base, kPromptY);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t rect = frame.local(0x60);
  const uint32_t element = frame.local(0x90);

  store_f32(base, rect + 0, px);
  store_f32(base, rect + 4, py);
  // Only the two size fields follow f; the position stays put while the panel grows.
  store_f32(base, rect + 8, cf(base, 0x823EC7BC) * f);
  store_f32(base, rect + 12, cf(base, 0x82200B4C) * f);
  store_u32(base, rect + 16, 0xCC505050);
  store_u32(base, rect + 20, 0xFFFFFFFF);
  store_u32(base, rect + 24, 0);
  const uint8_t tail[7] = {1, 1, 80, 255, 255, 0, 0};
  for (uint32_t i = 0; i < 7; ++i) store_u8(base, rect + 28 + i, tail[i]);
  ctx.r3 = rect;
  sub_824E48C0(ctx, base);

  const float title_scale = cf(base, 0x821CE348) * f;
  const float offset = static_cast<float>(s16_at(base, kPromptOffset));
  const uint32_t title_colour = white_faded(ctx, base, cf(base, window + 16));
  draw_menu_text(ctx, base, element,
                 {ui_text::localized_text(base, static_cast<int32_t>(load_u32(base, kPromptTitle)),
                                          ui_text::language_column(base, 0xFF)),
                  px, py - offset * f, title_colour, 80, 1, 0x01, 0xF0, cf(base, 0x823EC8A0),
                  title_scale, title_scale});

  if (load_u8(base, kPromptChoices) == 0) return;
  // The highlight comes from the shown list's own saved row; a row other than 0 or 1 highlights
  // neither choice.
  const int32_t chosen = s16_at(base, kSavedRows + 2 * n);
  const float y = fma(f, cf(base, 0x821E2778), py);
  for (int32_t i = 0; i < 2; ++i) {
    // Scaled by f below, so at half size the choices sit 50 units either side of the panel's x
    // instead of 100.
    const float o = i == 0 ? -100.0f : 100.0f;
    const int32_t id = static_cast<int32_t>(load_u32(base, kChoiceIds + 4 * i));
    const bool on = i == chosen;
    ctx.r3 = on ? 0xFFFFFF80u : 0xFFFFFFFFu;
    ctx.f1 = unit;
    ctx.f2 = unit;
    sub_824C48C8(ctx, base);
    const uint32_t colour = r32(ctx.r3);
    const float scale = on ? f * cf(base, 0x821CD7D4) : f;
    draw_menu_text(ctx, base, element,
                   {ui_text::localized_text(base, id, ui_text::language_column(base, 0xFF)),
                    fma(o, f, px), y, colour, 80, 1, 0x01, 0xF0, cf(base, kZero), scale, scale});
  }
}

// Animated overlay while its mode is not 0: r3 = the window.
PPC_FUNC_IMPL(__imp__sub_824D4458) {
  const uint32_t window = r32(ctx.r3);
  const uint32_t mode = load_u32(base, kOverlayMode);
  if (mode == 0) return;
  // Kept so that the caller's virtual size can be put back after the overlay is drawn in 1280 x
  // 720.
  const uint32_t vw = load_u32(base, ui_text::kVirtualWidth);
  const uint32_t vh = load_u32(base, ui_text::kVirtualHeight);
  set_virtual(ctx, base, 1280, 720);

  const float unit = cf(base, kUnit), zero = cf(base, kZero);
  float a = unit;
  if (mode == 1 || mode == 3) {
    const int32_t t = static_cast<int32_t>(load_u32(base, kOverlayCounter));
    const float step = static_cast<float>(t) * cf(base, kOverlayStep);
    a = mode == 1 ? step : unit - step;
    // The frame where t reaches the length is still drawn, and then the mode moves on: 1 to 2, or
    // 3 to 0. A length of 10 thus takes 11 frames, and a length of 0 takes one.
    if (t < static_cast<int32_t>(load_u32(base, kOverlayLength))) {
      store_u32(base, kOverlayCounter, static_cast<uint32_t>(t + 1));
    } else {
      store_u32(base, kOverlayCounter, 0);
      store_u32(base, kOverlayMode, mode == 1 ? 2 : 0);
    }
    // sprite_colour does not clamp its input and shifts the result into the high byte, so the
    // range has to be enforced here.
    if (a < zero) a = zero;
    if (a > unit) a = unit;
  }
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x60);
  const float wide = (load_u32(base, kDisplayStyle) & 1) == 0 ? cf(base, 0x82E71AB4) : unit;
  const uint32_t colour = sprite_colour(base, cf(base, window + 16) * a);
  draw_menu_sprite(ctx, base, element,
                   {0x00140029, cf(base, 0x823EC07C), cf(base, 0x82E71AAC), wide, unit, colour});
  // The 32 pictures of the loop run from 0x00140009 to 0x00140028, just below the fixed one drawn
  // above. The frame number stands still while the mode is 0.
  const uint32_t s = load_u32(base, kOverlayFrame);
  draw_menu_sprite(
      ctx, base, element,
      {0x00140009 + s, cf(base, 0x82289464), cf(base, 0x823EC078), wide, unit, colour});
  store_u32(base, kOverlayFrame, s == 31 ? 0 : s + 1);
  set_virtual(ctx, base, vw, vh);
}
