// Window callbacks of the online lobby's menu screen. The screen shows one menu
// at a time inside the shared panel window; its state word says which. An open
// callback saves the state, switches it and builds its menu; an update callback
// steps and draws its menu with the window's progress as the fade. The other
// entries open or close the screen's windows, forward value changes and run the
// settings menu's scroll.
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;

constexpr uint32_t kState = 0x82C0A128;
constexpr uint32_t kPreviousState = 0x82C0A12C;
constexpr uint32_t kRowPointers = 0x833BB310;  // + 4 x state
constexpr uint32_t kCurrentRowPointer = 0x83984124;

// The row byte behind a row pointer word; a null pointer reads as row 0.
uint32_t row_through(const uint8_t* base, uint32_t pointer_word) {
  const uint32_t pointer = load_u32(base, pointer_word);
  return pointer == 0 ? 0 : load_u8(base, pointer);
}

// The eased progress of the window whose record an update callback gets.
float window_progress(uint8_t* base, uint32_t window_address) {
  return guest::at<UiWindow>(base, window_address).progress;
}

void switch_state(uint8_t* base, uint32_t state) {
  store_u32(base, kPreviousState, load_u32(base, kState));
  store_u32(base, kState, state);
}

// Rows shown at full scale: start and target equal, the menu step runs the
// progress up.
// Sets a row's scale animation: the scale now and at the start is full, it
// heads for target in steps of the float at step_address once delay frames
// have passed.
void set_row_scale(uint8_t* base, uint32_t item_address, int16_t delay, float target,
                   uint32_t step_address) {
  UiOptionItem& item = option_item(base, item_address);
  const float full = full_progress(base);
  item.scale = full;
  item.delay = delay;
  item.target_scale = target;
  item.step = cf(base, step_address);
  item.start_scale = full;
  item.progress = rest_progress(base);
}

void reset_row_scales(uint8_t* base, uint32_t menu) {
  for (int32_t i = 0; i < guest::at<UiOptionMenu>(base, menu).row_count; ++i) {
    set_row_scale(base, option_menu_row(base, menu, i), 0, full_progress(base), kItemTimeStep);
  }
}

void panel_setup(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = kPanelWindow;
  ctx.r4 = mode;
  sub_824CB2D8(ctx, base);
}

// Closes the window of a slot over 30 frames when it is opening or open.
// Returns whether the close ran (its result is then in r3).
bool close_if_shown(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t id = slot_window(base, slot);
  if (id == kNoWindow) return false;
  const uint32_t state = window(base, id).state;
  if (state != kWindowOpening && state != kWindowOpen) return false;
  ctx.r3 = slot;
  ctx.r4 = 30;
  sub_824C42E0(ctx, base);
  return true;
}

}  // namespace

// Open callback of state 3: panel mode 6, state 3, the settings menu built and
// shown at full scale. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824C7FD8) {
  panel_setup(ctx, base, 6);
  switch_state(base, 3);
  ctx.r3 = kSettingsMenu;
  sub_824CBA30(ctx, base);
  reset_row_scales(base, kSettingsMenu);
  ctx.r3 = 1;
}

// Open callback of state 4: panel mode 5, state 4, the record-bound menu built
// and shown at full scale. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824C82F0) {
  panel_setup(ctx, base, 5);
  switch_state(base, 4);
  sub_824CD000(ctx, base);
  reset_row_scales(base, kBoundMenu);
  ctx.r3 = 1;
}

namespace {

// Steps a menu with its state's row, then draws it with the window's
// progress, the 2D scale floats reset around the draw.
void step_and_draw(PPCContext& ctx, uint8_t* base, uint32_t menu, uint32_t state,
                   void (*step)(PPCContext&, uint8_t*), void (*draw)(PPCContext&, uint8_t*)) {
  const uint32_t window = r32(ctx.r3);
  ctx.r3 = menu;
  ctx.r4 = row_through(base, kRowPointers + 4 * state);
  step(ctx, base);
  reset_2d_scale(base);
  ctx.r3 = menu;
  ctx.r4 = row_through(base, kRowPointers + 4 * state);
  ctx.f1 = window_progress(base, window);
  draw(ctx, base);
  reset_2d_scale(base);
  ctx.r3 = 1;
}

}  // namespace

// Update callback of state 3: steps the settings menu with the row of state 3
// and draws it with the window's progress. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824C80A8) {
  step_and_draw(ctx, base, kSettingsMenu, 3, sub_824CC710, sub_824CC8F8);
}

// Update callback of state 4: the same for the record-bound menu. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824C83C0) {
  step_and_draw(ctx, base, kBoundMenu, 4, sub_824CD500, sub_824CD650);
}

// Update callback of state 6: the panel window, then the caption box with the
// row of state 6, both with the window's progress. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824C81E8) {
  const uint32_t window = r32(ctx.r3);
  ctx.r3 = kPanelWindow;
  ctx.f1 = window_progress(base, window);
  sub_824CB4C0(ctx, base);
  reset_2d_scale(base);
  ctx.r3 = kCaptionBox;
  ctx.r4 = row_through(base, kRowPointers + 4 * 6);
  ctx.f1 = window_progress(base, window);
  sub_824CE410(ctx, base);
  reset_2d_scale(base);
  ctx.r3 = 1;
}

// Staggered shrink of the two-row menu's rows: the last row starts at once,
// each row above it 5 frames after the row below. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824C87A0) {
  const int32_t rows = guest::at<UiOptionMenu>(base, kPackedMenu).row_count;
  for (int32_t k = 0; k < rows; ++k) {
    set_row_scale(base, option_menu_row(base, kPackedMenu, rows - 1 - k),
                  static_cast<int16_t>(5 * k), rest_progress(base), 0x8228A5C0);
  }
  ctx.r3 = 1;
}

// Prepares the caption box's rows to slide out. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824C8290) {
  sub_824CE1F0(ctx, base);
  ctx.r3 = 1;
}

// Value change of the settings menu for the current state's row.
PPC_FUNC_IMPL(__imp__sub_824C7FA8) {
  ctx.r3 = kSettingsMenu;
  ctx.r4 = row_through(base, kCurrentRowPointer);
  sub_824CC3F8(ctx, base);
}

// Value change of the record-bound menu: its refresh for the current row.
PPC_FUNC_IMPL(__imp__sub_824C82C0) {
  ctx.r3 = kBoundMenu;
  ctx.r4 = row_through(base, kCurrentRowPointer);
  sub_824CD418(ctx, base);
}

namespace {

void open_menu_window(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  const uint32_t frames = r32(ctx.r3);
  ctx.r3 = 27;
  ctx.r4 = frames;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  panel_setup(ctx, base, mode);
}

}  // namespace

// Opens the menu window (slot 27) over r3 frames, panel mode 1; returns the
// panel set-up's result.
PPC_FUNC_IMPL(__imp__sub_824C7958) { open_menu_window(ctx, base, 1); }

// The same with panel mode 2.
PPC_FUNC_IMPL(__imp__sub_824C7998) { open_menu_window(ctx, base, 2); }

// Closes slot 24 over 30 frames when its window is opening or open; r3 is left
// as it came otherwise.
PPC_FUNC_IMPL(__imp__sub_824C7900) { close_if_shown(ctx, base, 24); }

// Closes slot 25 the same way, then slot 24.
PPC_FUNC_IMPL(__imp__sub_824C85B8) {
  close_if_shown(ctx, base, 25);
  sub_824C7900(ctx, base);
}

// Cursor step of the settings menu: r4 = requested row, r5 = current row. A
// running scroll advances by its step for an unchanged row (stopping at its
// target) or finishes at once when the row changed; a new row then scrolls
// forward or back.
PPC_FUNC_IMPL(__imp__sub_824C7780) {
  const int32_t requested = static_cast<int32_t>(r32(ctx.r4));
  const int32_t current = static_cast<int32_t>(r32(ctx.r5));
  UiOptionMenu& m = guest::at<UiOptionMenu>(base, kSettingsMenu);
  const float rest = rest_progress(base);
  const float step = m.scroll_speed;
  if (step != rest) {
    const int16_t target = m.scroll_target;
    if (requested == current) {
      const int16_t position = low16(m.scroll_pos + guest::to_s32(step));
      m.scroll_pos = position;
      if ((step > rest && position > target) || (step < rest && position < target)) {
        m.scroll_pos = target;
        m.scroll_speed = rest;
      }
      return;
    }
    m.scroll_pos = target;
    m.scroll_speed = rest;
  }
  if (requested == current) return;
  ctx.r3 = kSettingsMenu;
  ctx.r4 = guest::sign_extend(low16(requested));
  if (requested > current) {
    sub_824CC600(ctx, base);
  } else {
    sub_824CC4F8(ctx, base);
  }
}
