// The option popup (the second option menu record): its build from the
// frame's content rectangle, its scroll-up step and the fade of rows outside
// its band.
#include "guest.h"
#include "ui/window_manager/ui_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

constexpr uint32_t kPopup = kSettingsMenu;
constexpr uint32_t kPopupItems = 0x833B9E78;
constexpr uint32_t kOptions = 0x82C0A298;  // option descriptors, 112 bytes each
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kRowScale = 0x823EB984;

float cf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int16_t low16(int32_t value) { return static_cast<int16_t>(value); }
uint32_t option(uint32_t n) { return kOptions + 112 * n; }

// One item of the popup's list, in slot order.
struct PopupItem {
  uint32_t text;
  uint32_t code;             // option code (+148)
  int32_t option;            // descriptor number; -1 plain item filled here
  uint32_t value_text;       // r10 (+144)
  bool by_focus = false;     // descriptor number + word +8 of the focused item
  bool by_language = false;  // descriptor number + the language option's index
  bool full_only = false;    // absent when the previous frame style is 2
};
constexpr PopupItem kPopupList[] = {
    {1315, 0, -1, 0},
    {1330, 1, 1, 0},
    {1316, 2, -1, 0},
    {1317, 3, 2, 1},
    {1324, 4, 4, 0, true},
    {1326, 5, 6, 0, false, false, true},
    {1319, 6, 7, 0, false, true},
    {1325, 7, 0, 1},
};

}  // namespace

// Builds the option popup in the frame's content rectangle: its geometry,
// an idle highlight with no selection, the scroll window at the top, the
// sixteen item slots and its seven or eight items (the item with text 1326
// only when the frame's previous style is not 2); then binds the focused item
// when one was set while the items were initialised, and resets the menu step
// counter.
PPC_FUNC_IMPL(__imp__sub_824CBA30) {
  const auto& frame_layout = guest::at<UiMenuFrame>(base, kMenuFrame);
  auto& p = guest::at<UiMenu>(base, kPopup);
  const float x = frame_layout.content_x;
  const float y = frame_layout.content_y;
  const float w = frame_layout.content_width;
  const float h = frame_layout.content_height;
  const float k = cf(base, kRowScale);
  const float c2 = cf(base, 0x820BD90C);
  const float unit = cf(base, kUnit);
  p.row_count = 16;
  p.left = low16(guest::to_s32(x));
  p.row_width = low16(guest::to_s32((w - cf(base, 0x82200B4C)) * c2));
  p.row_height = low16(guest::to_s32(h * k - cf(base, 0x8228B9D8)));
  p.panel_width = low16(guest::to_s32(c2 * w));
  p.row_pitch = low16(guest::to_s32(h * k));
  auto& highlight = menu_highlight(base, kPopup);
  highlight.active = 0;
  highlight.key = -1;
  highlight.value_a = unit;
  highlight.value_b = unit;
  guest::store_u32(base, kPopup + 136, 0);
  p.band_first = 0;
  p.scroll_row = 4;
  p.scroll_speed = cf(base, kZero);
  const int16_t top = low16(guest::to_s32(y));
  p.scroll_pos = top;
  p.scroll_target = top;
  p.band_top = top;
  p.band_bottom = low16(guest::to_s32(y + h));
  set_style_factors(base, p.style_a, p.style_b);
  for (uint32_t i = 0; i < 16; ++i) {
    guest::store_u32(base, kPopup + 72 + 4 * i, kPopupItems + 152 * i);
  }
  p.rows_built = 0;
  const bool short_list = frame_layout.previous_style == 2;
  guest::Frame frame(ctx, base, 0x70);
  uint32_t slot = 0;
  for (const PopupItem& entry : kPopupList) {
    if (entry.full_only && short_list) continue;
    const uint32_t item_address = kPopupItems + 152 * slot;
    if (entry.option < 0) {
      auto& item = guest::at<UiMenuItem>(base, item_address);
      item.label_id = entry.text;
      item.width = p.row_width;
      const int16_t height = p.row_height;
      item.height = static_cast<int16_t>(slot == 0 ? height / 2 : height);
      item.flags = slot == 0 ? 1 : 0;
      item.desc = 0;
      set_style_factors(base, item.arrow_brightness, item.style_factor);
      item.state = 1;
      item.value_text = entry.value_text;
      item.field = entry.code;
    } else {
      uint32_t n = static_cast<uint32_t>(entry.option);
      if (entry.by_focus) {
        const uint32_t focused = guest::load_u32(base, kPopup + 136);
        if (focused != 0) n += guest::load_u32(base, focused + 8);
      }
      if (entry.by_language) {
        sub_824C8898(ctx, base);
        n += guest::r32(ctx.r3);
      }
      ctx.r3 = item_address;
      ctx.r4 = entry.text;
      ctx.r5 = guest::sign_extend(p.row_width);
      ctx.r6 = guest::sign_extend(p.row_height);
      ctx.r7 = option(n);
      ctx.r8 = 0;
      ctx.r10 = entry.value_text;
      guest::set_stack_arg<uint32_t>(base, frame.sp(), 8, entry.code);
      sub_824C9CC8(ctx, base);
    }
    p.rows_built = static_cast<int16_t>(p.rows_built + 1);
    ++slot;
  }
  const uint32_t focused = guest::load_u32(base, kPopup + 136);
  if (focused != 0) {
    ctx.r3 = kPopup;
    ctx.r4 = focused;
    sub_824CC0D0(ctx, base);
  }
  guest::store_u8(base, kMenuCounterFlag, 0);
  guest::store_u16(base, kMenuCounter, 0);
  guest::store_u16(base, kMenuCounterStep, 0);
}

// Scroll-up step of the option popup towards row r4: when the row lies above
// the scroll window, the window moves up by two rows, or by 2 x (d / 2 + 1)
// rows for a row d > 2 rows above it (clamped at row 0 with a row limit of
// 4), and the scroll position and distance follow. The request is recorded
// in every case; r3 = the last value stored.
PPC_FUNC_IMPL(__imp__sub_824CC4F8) {
  const int16_t requested = static_cast<int16_t>(ctx.r4);
  auto& p = guest::at<UiMenu>(base, kPopup);
  const int32_t first = p.band_first;
  if (requested >= first) {
    p.requested_row = requested;
    ctx.r3 = guest::sign_extend(requested);
    return;
  }
  const int32_t d = first - requested;
  const int32_t pitch = p.row_pitch;
  const float k = cf(base, kRowScale);
  int32_t rows = 2;
  int32_t distance = pitch;
  if (d > 2) {
    const int32_t n = static_cast<int8_t>(d / 2 + 1);
    rows = 2 * n;
    distance = pitch * n;
  }
  const int32_t pixels = guest::to_s32(k * static_cast<float>(distance));
  const int32_t next = first - rows;
  if (next < 0) {
    p.band_first = 0;
    p.scroll_row = 4;
  } else {
    p.band_first = low16(next);
    p.scroll_row = low16(next + 5);
  }
  p.requested_row = requested;
  p.scroll_target = low16(p.scroll_target + distance);
  const int16_t stored = low16(pixels);
  p.scroll_speed = static_cast<float>(stored);
  ctx.r3 = guest::sign_extend(stored);
}

// Fade factor f1 of an option popup row at y = r4: the unit value inside
// the band, falling linearly over half a row pitch outside it and the rest
// value beyond.
PPC_FUNC_IMPL(__imp__sub_824CC828) {
  const int32_t y = static_cast<int16_t>(ctx.r4);
  const auto& p = guest::at<UiMenu>(base, kPopup);
  const int32_t top = p.band_top;
  const int32_t bottom = p.band_bottom;
  const int32_t half = p.row_pitch / 2;
  const float unit = cf(base, kUnit);
  float result = unit;
  int32_t d = 0;
  if (y > bottom)
    d = y - bottom;
  else if (y < top)
    d = top - y;
  if (d > 0) {
    result = d < half ? unit - static_cast<float>(d) / static_cast<float>(half) : cf(base, kZero);
  }
  ctx.f1 = result;
}
