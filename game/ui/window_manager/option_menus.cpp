// The option menus of the online lobby: the settings menu (0x833BB368) that a
// screen opens with a settings block of its own, the record-bound menu
// (0x833BB630) whose values come from a small record a lobby screen binds, and
// the two-row menu (0x833BB2B8) that edits two 3-bit fields of one byte. The
// menus share one row step (item updates and the rows' scale animation), one
// value change and one cursor animation; a data row per menu says what
// differs.
#include "guest.h"
#include "ui/window_manager/option_menu.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/ui_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kSettledProgress = 0x821CE348;
constexpr uint32_t kCursorFollow = 0x8228A5C0;
constexpr uint32_t kBoundCursorSpeed = 0x821CD7A4;
constexpr uint32_t kScrollFactor = 0x823EB984;
constexpr uint32_t kLanguageDescs = 0x82C0A5A8;
constexpr uint32_t kDescSize = 112;

// The lobby menu level's per-frame step and the lobby menu flag byte.
constexpr uint32_t kLobbyLevelStep = 0x8398412C;
constexpr uint32_t kLobbyMenuFlag = 0x82AA741E;

using velra::game::ui_text::kDisplayHeight;
using velra::game::ui_text::kDisplayWidth;

constexpr OptionMenuStep kSettingsMenuStep{
    kSettingsMenu, 0x92, true, false, {kOne, kOne, kOne, kOne, kCursorFollow}};
constexpr OptionMenuStep kBoundMenuStep{
    kBoundMenu,
    kBoundMenuByte,
    false,
    true,
    {kBoundCursorSpeed, kSettledProgress, kOne, kSettledProgress, kCursorFollow}};

// Advances the scale animation of one row once its delay has run out: the
// scale follows the progress from start to target; the progress grows by the
// step until it reaches one. The delay counter keeps counting below 0.
void step_row_scale(uint8_t* base, UiOptionItem& item) {
  const int16_t delay = static_cast<int16_t>(item.delay - 1);
  item.delay = delay;
  if (delay > 0) return;
  const float start = item.start_scale;
  const float t = item.progress;
  item.scale = guest::fma(item.target_scale - start, t, start);
  const float limit = guest::load_f32(base, kOne);
  if (t >= limit) {
    item.progress = limit;
    return;
  }
  const float next = t + item.step;
  item.progress = next >= limit ? guest::load_f32(base, kSettledProgress) : next;
}

}  // namespace

namespace velra::game::ui {

// The per-frame step of an option menu with the selected row.
void step_option_menu(PPCContext& ctx, uint8_t* base, const OptionMenuStep& step,
                      uint32_t selected) {
  auto& menu = guest::at<UiOptionMenu>(base, step.menu);
  for (int32_t i = 0; i < menu.row_count; ++i) {
    const uint32_t item = option_menu_row(base, step.menu, i);
    ctx.r3 = item;
    sub_824CB0D8(ctx, base);
    step_row_scale(base, guest::at<UiOptionItem>(base, item));
  }
  if (step.clears_byte) guest::store_u8(base, step.menu + step.cleared_byte, 0);
  if (step.lobby_level) step_menu_counter(base);
  if (step.settings_cursor) {
    ctx.r3 = step.menu;
    ctx.r4 = selected;
    ctx.r5 = guest::sign_extend(menu.cursor_row);
    sub_824C7780(ctx, base);
  }
  ctx.r3 = step.menu;
  ctx.r4 = selected;
  double* const floats[] = {&ctx.f1, &ctx.f2, &ctx.f3, &ctx.f4, &ctx.f5};
  for (int i = 0; i < 5; ++i) *floats[i] = guest::load_f32(base, step.cursor_floats[i]);
  sub_824CB920(ctx, base);
}

// Value change of row `row` of a menu whose current value is `value`: the
// row's callback takes message 3 and answers the new value; otherwise the
// row's default value change moves the selector and the answer is the move's
// direction (+1 or -1), 0 without a move. With `value_row` the new value of
// that row is kept at +0x8C. Every change marks the menu changed.
int32_t change_option_value(PPCContext& ctx, uint8_t* base, uint32_t menu_address, int32_t row,
                            uint32_t value, int32_t value_row) {
  auto& menu = guest::at<UiOptionMenu>(base, menu_address);
  const uint32_t item = option_menu_row(base, menu_address, row);
  const uint32_t desc = guest::at<UiOptionItem>(base, item).desc;
  int32_t result = 0;
  guest::Frame frame(ctx, base, 0x80);
  if (desc != 0 && guest::at<UiOptionDesc>(base, desc).callback != 0) {
    const uint32_t block = frame.local(0x50);
    prepare_option_message(base, block, desc, value);
    call_option_callback(ctx, base, kOptionValueChange, item, desc, block);
    result = static_cast<int32_t>(guest::load_u32(base, block + 4));
  } else {
    const uint32_t word = frame.local(0x70);
    guest::store_u32(base, word, value);
    ctx.r3 = item;
    ctx.r4 = word;
    ctx.r5 = guest::sign_extend(static_cast<int8_t>(value));
    sub_824CB160(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      const uint32_t new_value = guest::load_u32(base, word);
      ctx.r3 = item;
      ctx.r4 = guest::sign_extend(static_cast<int8_t>(new_value));
      ctx.r5 = guest::sign_extend(static_cast<int8_t>(value));
      sub_824CB260(ctx, base);
      result = static_cast<int8_t>(ctx.r3);
      if (row == value_row) menu.row3_value = static_cast<uint16_t>(new_value);
    }
  }
  menu.changed = 1;
  return result;
}

}  // namespace velra::game::ui

namespace {

void apply_descriptor(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t desc,
                      uint32_t value) {
  ctx.r3 = item;
  ctx.r4 = desc;
  ctx.r5 = value;
  sub_824C9DC8(ctx, base);
}

uint32_t language_descriptor(PPCContext& ctx, uint8_t* base) {
  sub_824C8898(ctx, base);
  return kLanguageDescs + kDescSize * guest::r32(ctx.r3);
}

uint32_t settings_field(PPCContext& ctx, uint8_t* base, uint32_t field) {
  ctx.r3 = kSettingsMenu;
  ctx.r4 = field;
  sub_824CC348(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t bound_field(PPCContext& ctx, uint8_t* base, uint32_t selector) {
  ctx.r3 = kBoundMenu;
  ctx.r4 = selector;
  sub_824CD388(ctx, base);
  return guest::r32(ctx.r3);
}

// Item construct with the ninth argument (the settings field) in the frame.
void construct_item(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t item, uint32_t label,
                    int16_t width, int16_t height, uint32_t desc, uint32_t value_text) {
  ctx.r3 = item;
  ctx.r4 = label;
  ctx.r5 = guest::sign_extend(width);
  ctx.r6 = guest::sign_extend(height);
  ctx.r7 = desc;
  ctx.r8 = 0;
  ctx.r10 = value_text;
  guest::set_stack_arg<uint32_t>(base, sp, 8, 0);
  sub_824C9CC8(ctx, base);
}

// Value of row r of the two-row menu from its packed byte: bits 7 to 5 for
// row 0, bits 4 to 2 for row 1.
uint32_t packed_row_value(const uint8_t* base, int32_t row) {
  const uint32_t address = guest::load_u32(base, kPackedMenu + kPackedMenuByteAddress);
  if (address == 0) return 0;
  const uint32_t byte = guest::load_u8(base, address);
  if (row == 0) return byte >> 5;
  if (row == 1) return (byte >> 2) & 7;
  return 0;
}

}  // namespace

// ---- Settings menu ----

// Opens the settings menu with the settings block r4 (0 = none): keeps the
// block's address and applies each row's descriptor with its value. In the
// short panel layout (panel word +0x44 = 2) the menu has no row 5 and the
// language and last rows move up by one.
PPC_FUNC_IMPL(__imp__sub_824CC0D0) {
  const uint32_t settings = guest::r32(ctx.r4);
  auto& menu = guest::at<UiOptionMenu>(base, kSettingsMenu);
  menu.settings = settings;
  menu.row3_value =
      settings == 0 ? 0
                    : static_cast<uint16_t>(guest::at<UiOptionSettings>(base, settings).word_08);
  menu.byte_92 = 0;
  apply_descriptor(ctx, base, menu.rows[1], 0x82C0A308, settings_field(ctx, base, 8));
  apply_descriptor(ctx, base, menu.rows[3], 0x82C0A378, settings_field(ctx, base, 3));
  const uint32_t variant = 0x82C0A458 + kDescSize * static_cast<int16_t>(menu.row3_value);
  apply_descriptor(ctx, base, menu.rows[4], variant, settings_field(ctx, base, 4));
  int32_t row = 5;
  if (guest::at<UiPanelWindow>(base, kPanelWindow).layout_mode != 2) {
    apply_descriptor(ctx, base, menu.rows[row], 0x82C0A538, settings_field(ctx, base, 5));
    ++row;
  }
  const uint32_t language = language_descriptor(ctx, base);
  apply_descriptor(ctx, base, menu.rows[row], language, settings_field(ctx, base, 6));
  ++row;
  apply_descriptor(ctx, base, menu.rows[row], 0x82C0A298, settings_field(ctx, base, 7));
  menu.name_entry = 0;
}

// Settings field r4 of the settings menu's block (0 without a block).
PPC_FUNC_IMPL(__imp__sub_824CC348) {
  const uint32_t field = guest::r32(ctx.r4);
  const uint32_t address = guest::at<UiOptionMenu>(base, kSettingsMenu).settings;
  uint32_t value = 0;
  if (address != 0) {
    const auto& s = guest::at<UiOptionSettings>(base, address);
    switch (field) {
      case 1: value = s.word_00 >> 3; break;
      case 3: value = s.word_08; break;
      case 4: value = s.word_08 != 0 ? static_cast<uint32_t>(s.word_0c) : 2; break;
      case 5: value = s.word_10; break;
      case 6: value = s.word_04; break;
      case 7: value = s.word_14; break;
      case 8: value = s.word_00; break;
      default: break;
    }
  }
  ctx.r3 = value;
}

// Address of the settings block's name text, 0 without a block.
PPC_FUNC_IMPL(__imp__sub_824CC328) {
  const uint32_t address = guest::at<UiOptionMenu>(base, kSettingsMenu).settings;
  ctx.r3 = address == 0 ? 0 : address + 0x18;
}

// Value change of row r4 of the settings menu; returns the callback's answer,
// the move's direction or 0. Row 3's new value re-targets row 4 at the next
// draw. The settings block itself is not written.
PPC_FUNC_IMPL(__imp__sub_824CC3F8) {
  const int32_t row = static_cast<int32_t>(ctx.r4);
  const uint32_t item = option_menu_row(base, kSettingsMenu, row);
  const uint32_t value = settings_field(ctx, base, guest::at<UiOptionItem>(base, item).field);
  ctx.r3 = guest::sign_extend(change_option_value(ctx, base, kSettingsMenu, row, value, 3));
}

// Per-frame update of the settings menu with the requested row r4.
PPC_FUNC_IMPL(__imp__sub_824CC710) {
  step_option_menu(ctx, base, kSettingsMenuStep, guest::r32(ctx.r4));
}

// Scrolls the settings menu forward towards the requested row r4: by two
// rows, or by 2 x (d / 2 + 1) rows when it is d > 2 rows past the scroll row;
// the band is clamped at the last row.
PPC_FUNC_IMPL(__imp__sub_824CC600) {
  const int16_t requested = static_cast<int16_t>(ctx.r4);
  auto& menu = guest::at<UiOptionMenu>(base, kSettingsMenu);
  const int32_t current = menu.scroll_row;
  if (requested <= current) {
    menu.requested_row = requested;
    return;
  }
  const int32_t d = requested - current;
  const int32_t pitch = menu.row_pitch;
  const float factor = guest::load_f32(base, kScrollFactor);
  int32_t advance;
  int32_t pixels;
  int32_t animated;
  if (d <= 2) {
    advance = 2;
    pixels = pitch;
    animated = guest::to_s32(factor * static_cast<float>(pitch));
  } else {
    const int32_t k = static_cast<int8_t>(d / 2 + 1);
    advance = 2 * k;
    pixels = pitch * k;
    animated = guest::to_s32(factor * static_cast<float>(pitch) * static_cast<float>(k));
  }
  const int16_t next = static_cast<int16_t>(current + advance);
  const int16_t count = menu.row_count;
  if (next > count) {
    menu.scroll_row = count;
    menu.band_first = static_cast<int16_t>(count - 4);
  } else {
    menu.scroll_row = next;
    menu.band_first = static_cast<int16_t>(next - 5);
  }
  menu.requested_row = requested;
  menu.scroll_target = static_cast<int16_t>(menu.scroll_target - pixels);
  menu.scroll_speed = static_cast<float>(-animated);
}

// ---- Record-bound menu ----

// Builds the record-bound menu over its six rows, laid out from the panel
// window: row 0 a plain title row, rows 1 to 3 with their descriptors. Rows 4
// and 5 keep what they held; the lobby level, its step and flag are cleared.
PPC_FUNC_IMPL(__imp__sub_824CD000) {
  auto& menu = guest::at<UiOptionMenu>(base, kBoundMenu);
  const float k = guest::load_f32(base, kHalf);
  const UiRect& bar = guest::at<UiPanelWindow>(base, kPanelWindow).bar;
  const float bar_x = bar.x, bar_width = bar.width, bar_height = bar.height;
  menu.row_count = 6;
  menu.byte_04 = 0;
  guest::store_u32(base, kBoundMenu + kBoundMenuRecord, 0);
  menu.anim_b = guest::load_f32(base, kSettledProgress);
  menu.cursor_row = -1;
  menu.anim_a = guest::load_f32(base, kOne);
  menu.left = static_cast<int16_t>(guest::to_s32(bar_x));
  menu.panel_width = static_cast<int16_t>(guest::to_s32(k * bar_width));
  menu.row_width =
      static_cast<int16_t>(guest::to_s32((bar_width - guest::load_f32(base, 0x82200B4C)) * k));
  const float inner = bar_height - guest::load_f32(base, 0x822006C8);
  menu.row_pitch = static_cast<int16_t>(guest::to_s32(k * inner));
  menu.row_height =
      static_cast<int16_t>(guest::to_s32(guest::fma(inner, k, -guest::load_f32(base, 0x8228B9D8))));
  set_style_factors(base, menu.style_a, menu.style_b);
  for (int32_t i = 0; i < menu.row_count && i < 6; ++i) {
    menu.rows[i] = kBoundMenuItems + 152 * i;
  }
  menu.rows_built = 0;
  auto& title = guest::at<UiOptionItem>(base, kBoundMenuItems);
  title.state = 1;
  title.field = 0;
  set_style_factors(base, title.arrow_brightness, title.style_factor);
  title.value_text = 1;
  title.width = menu.row_width;
  title.flags = 1;
  title.desc = 0;
  title.label_id = 0x522;
  title.height = 60;
  guest::Frame frame(ctx, base, 0x70);
  const struct {
    uint32_t label;
    uint32_t desc;
    uint32_t value_text;
  } rows[] = {{0x532, 0x82C0A308, 1}, {0x525, 0x82C0A3E8, 1}, {0x527, 0, 0}};
  for (const auto& row : rows) {
    menu.rows_built = static_cast<int16_t>(menu.rows_built + 1);
    const uint32_t desc = row.desc != 0 ? row.desc : language_descriptor(ctx, base);
    construct_item(ctx, base, frame.sp(), option_menu_row(base, kBoundMenu, menu.rows_built),
                   row.label, menu.row_width, menu.row_height, desc, row.value_text);
  }
  menu.rows_built = static_cast<int16_t>(menu.rows_built + 1);
  guest::store_u8(base, kLobbyMenuFlag, 0);
  guest::store_u16(base, kLobbyLevel, 0);
  guest::store_u16(base, kLobbyLevelStep, 0);
}

// Binds the record r4 to the record-bound menu and shows three of its fields
// in rows 1 to 3.
PPC_FUNC_IMPL(__imp__sub_824CD2C8) {
  guest::store_u32(base, kBoundMenu + kBoundMenuRecord, guest::r32(ctx.r4));
  guest::store_u8(base, kBoundMenu + kBoundMenuByte, 0);
  const auto& menu = guest::at<UiOptionMenu>(base, kBoundMenu);
  apply_descriptor(ctx, base, menu.rows[1], 0x82C0A308, bound_field(ctx, base, 4) & 0xFFFF);
  apply_descriptor(ctx, base, menu.rows[2], 0x82C0A3E8, bound_field(ctx, base, 2) & 0xFFFF);
  const uint32_t language = language_descriptor(ctx, base);
  apply_descriptor(ctx, base, menu.rows[3], language, bound_field(ctx, base, 3) & 0xFFFF);
}

// Re-reads the field of row r4 from the bound record and reports it to the
// row as a changed value; returns the callback's answer, the move's direction
// or 0.
PPC_FUNC_IMPL(__imp__sub_824CD418) {
  const int32_t row = static_cast<int32_t>(ctx.r4);
  bound_field(ctx, base, static_cast<uint32_t>(row));
  const uint32_t value = bound_field(ctx, base, static_cast<uint32_t>(row));
  ctx.r3 = guest::sign_extend(change_option_value(ctx, base, kBoundMenu, row, value, -1));
}

// Per-frame step of the record-bound menu with the selected row r4.
PPC_FUNC_IMPL(__imp__sub_824CD500) {
  step_option_menu(ctx, base, kBoundMenuStep, guest::r32(ctx.r4));
}

// ---- Two-row packed-byte menu ----

// Builds the two-row menu and its two rows.
PPC_FUNC_IMPL(__imp__sub_824CF7B0) {
  auto& menu = guest::at<UiOptionMenu>(base, kPackedMenu);
  menu.row_count = 2;
  menu.anim_b = guest::load_f32(base, 0x821CD6DC);
  menu.row_width = 533;
  menu.anim_a = guest::load_f32(base, kOne);
  menu.row_height = 105;
  menu.byte_04 = 0;
  menu.cursor_row = -1;
  for (int32_t i = 0; i < menu.row_count && i < 2; ++i) {
    menu.rows[i] = kPackedMenuItems + 152 * i;
  }
  guest::Frame frame(ctx, base, 0x70);
  construct_item(ctx, base, frame.sp(), kPackedMenuItems, 1345, menu.row_width, menu.row_height,
                 0x82C0A9D8, 1);
  construct_item(ctx, base, frame.sp(), kPackedMenuItems + 152, 1346, menu.row_width,
                 menu.row_height, 0x82C0AA48, 1);
}

// Shows the two 3-bit fields of the menu's byte in its rows.
PPC_FUNC_IMPL(__imp__sub_824CF8B8) {
  apply_descriptor(ctx, base, kPackedMenuItems, 0x82C0A9D8, packed_row_value(base, 0));
  apply_descriptor(ctx, base, kPackedMenuItems + 152, 0x82C0AA48, packed_row_value(base, 1));
}

// Draws the two-row menu: the focused row r4 first with its arrows (while the
// menu is marked changed), then the other row; the fade is the progress of
// the calling window r5.
PPC_FUNC_IMPL(__imp__sub_824CFB80) {
  const int32_t focused = static_cast<int32_t>(ctx.r4);
  const float window_fade = guest::load_f32(base, guest::r32(ctx.r5) + 16);
  auto& menu = guest::at<UiOptionMenu>(base, kPackedMenu);
  const float one = guest::load_f32(base, kOne);
  const float half = guest::load_f32(base, kHalf);
  const int16_t height = menu.row_height;
  const int16_t top =
      static_cast<int16_t>(static_cast<int16_t>(guest::load_u32(base, kDisplayHeight) >> 1) -
                           static_cast<int16_t>(guest::to_s32(guest::load_f32(base, 0x821CE5A8) *
                                                              static_cast<float>(height))));
  const auto row_y = [&](int32_t r) { return static_cast<int16_t>(top + r * height); };
  const auto frame_row = [&](uint32_t item, int16_t y, uint32_t style, float fade, float scale) {
    ctx.r3 = item;
    ctx.r4 = 640;
    ctx.r5 = guest::sign_extend(y);
    ctx.r6 = style;
    ctx.f1 = fade;
    ctx.f3 = scale;
    sub_824C9F08(ctx, base);
  };
  const auto label_row = [&](uint32_t item, int16_t y, uint32_t style, float scale) {
    ctx.r3 = item;
    ctx.r4 = 640;
    ctx.r5 = guest::sign_extend(y);
    ctx.r6 = style;
    ctx.f1 = window_fade;
    ctx.f2 = scale;
    ctx.f3 = scale;
    sub_824CA050(ctx, base);
  };
  const auto selector_row = [&](uint32_t item, uint32_t value, int16_t y, uint32_t style,
                                bool emphasis, float fade, float scale) {
    ctx.r3 = item;
    ctx.r4 = value;
    ctx.r5 = 640;
    ctx.r6 = guest::sign_extend(static_cast<int16_t>(y + 12));
    ctx.r7 = style;
    ctx.r10 = emphasis ? 1 : 0;
    ctx.f1 = fade;
    ctx.f2 = scale;
    sub_824CA7D0(ctx, base);
  };
  const auto value_row = [&](uint32_t item, uint32_t value, int16_t y, float fade, float scale) {
    ctx.r3 = item;
    ctx.r4 = value;
    ctx.r5 = 640;
    ctx.r6 = guest::sign_extend(y);
    ctx.f1 = fade;
    ctx.f2 = scale;
    sub_824CA210(ctx, base);
  };

  {
    const uint32_t item = option_menu_row(base, kPackedMenu, focused);
    const uint32_t value = packed_row_value(base, focused);
    const int16_t y = row_y(focused);
    const float scale = menu.anim_b;
    guest::at<UiOptionItem>(base, item).state = 0;
    frame_row(item, y, 2, menu.fade, scale);
    label_row(item, y, 2, scale * guest::load_f32(base, kBoundCursorSpeed));
    selector_row(item, value, y, 2, true, window_fade, scale);
    if (menu.changed != 0) {
      ctx.r3 = item;
      ctx.r4 = 640;
      ctx.r5 = guest::sign_extend(y);
      ctx.f1 = window_fade * menu.fade;
      ctx.f2 = guest::load_f32(base, 0x821CE350);
      sub_824CAFA0(ctx, base);
    }
    value_row(item, value, y, window_fade, scale);
  }
  for (int32_t r = 0; r < menu.row_count; ++r) {
    if (r == focused) continue;
    const uint32_t item = option_menu_row(base, kPackedMenu, r);
    const uint32_t value = packed_row_value(base, r);
    const int16_t y = row_y(r);
    const float scale = r == menu.cursor_row ? static_cast<float>(menu.anim_a) : one;
    guest::at<UiOptionItem>(base, item).state = 1;
    frame_row(item, y, 3, one, scale);
    label_row(item, y, 3, guest::load_f32(base, 0x82194838));
    selector_row(item, value, y, 3, false, window_fade * half, scale);
    value_row(item, value, y, window_fade * half, scale);
  }
  menu.changed = 0;
  ctx.r3 = guest::load_u32(base, kDisplayWidth);
  ctx.r4 = guest::load_u32(base, kDisplayHeight);
  sub_824E3FC8(ctx, base);
}
