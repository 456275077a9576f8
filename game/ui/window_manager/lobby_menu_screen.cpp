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
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;

constexpr uint32_t kState = 0x82C0A128;
constexpr uint32_t kPreviousState = 0x82C0A12C;
constexpr uint32_t kRowPointers = 0x833BB310;  // + 4 x state
constexpr uint32_t kCurrentRowPointer = 0x83984124;
constexpr uint32_t kSlotMap = 0x833B9358;
constexpr uint32_t kWindows = 0x833B8E08;

// The row byte behind a row pointer word; a null pointer reads as row 0.
uint32_t row_through(const uint8_t* base, uint32_t pointer_word) {
  const uint32_t pointer = load_u32(base, pointer_word);
  return pointer == 0 ? 0 : load_u8(base, pointer);
}

void switch_state(uint8_t* base, uint32_t state) {
  store_u32(base, kPreviousState, load_u32(base, kState));
  store_u32(base, kState, state);
}

// Rows shown at full scale: start and target equal, the menu step runs the
// progress up.
void reset_row_scales(uint8_t* base, uint32_t menu) {
  const float full = cf(base, kFull);
  for (int32_t i = 0; i < ld16(base, menu + kMenuRowCount); ++i) {
    const uint32_t item = load_u32(base, menu + kMenuRows + 4 * i);
    store_f32(base, item + kItemScale, full);
    store_u16(base, item + kItemScaleDelay, 0);
    store_f32(base, item + kItemScaleTarget, full);
    store_f32(base, item + kItemScaleStep, cf(base, 0x82064494));
    store_f32(base, item + kItemScaleStart, full);
    store_f32(base, item + kItemScaleProgress, cf(base, kRest));
  }
}

void panel_setup(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = kPanel;
  ctx.r4 = mode;
  sub_824CB2D8(ctx, base);
}

// Closes the window of a slot over 30 frames when it is opening or open.
// Returns whether the close ran (its result is then in r3).
bool close_if_shown(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint8_t id = load_u8(base, kSlotMap + slot);
  if (id == 0xFF) return false;
  const uint32_t state = load_u32(base, kWindows + 20 * id);
  if (state != 1 && state != 2) return false;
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
  ctx.f1 = cf(base, window + 16);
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
  ctx.r3 = kPanel;
  ctx.f1 = cf(base, window + 16);
  sub_824CB4C0(ctx, base);
  reset_2d_scale(base);
  ctx.r3 = kCaptionBox;
  ctx.r4 = row_through(base, kRowPointers + 4 * 6);
  ctx.f1 = cf(base, window + 16);
  sub_824CE410(ctx, base);
  reset_2d_scale(base);
  ctx.r3 = 1;
}

// Staggered shrink of the two-row menu's rows: the last row starts at once,
// each row above it 5 frames after the row below. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824C87A0) {
  const int32_t rows = ld16(base, kTwoRowMenu + kMenuRowCount);
  const float full = cf(base, kFull);
  for (int32_t k = 0; k < rows; ++k) {
    const uint32_t item = load_u32(base, kTwoRowMenu + kMenuRows + 4 * (rows - 1 - k));
    store_f32(base, item + kItemScale, full);
    store_u16(base, item + kItemScaleDelay, static_cast<uint16_t>(5 * k));
    store_f32(base, item + kItemScaleTarget, cf(base, kRest));
    store_f32(base, item + kItemScaleStep, cf(base, 0x8228A5C0));
    store_f32(base, item + kItemScaleStart, full);
    store_f32(base, item + kItemScaleProgress, cf(base, kRest));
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
  const uint32_t m = kSettingsMenu;
  const float rest = cf(base, kRest);
  const float step = cf(base, m + kMenuScrollStep);
  if (step != rest) {
    const int16_t target = ld16(base, m + kMenuScrollTarget);
    if (requested == current) {
      const int16_t position = low16(ld16(base, m + kMenuScrollNow) + guest::to_s32(step));
      store_u16(base, m + kMenuScrollNow, static_cast<uint16_t>(position));
      if ((step > rest && position > target) || (step < rest && position < target)) {
        store_u16(base, m + kMenuScrollNow, static_cast<uint16_t>(target));
        store_f32(base, m + kMenuScrollStep, rest);
      }
      return;
    }
    store_u16(base, m + kMenuScrollNow, static_cast<uint16_t>(target));
    store_f32(base, m + kMenuScrollStep, rest);
  }
  if (requested == current) return;
  ctx.r3 = m;
  ctx.r4 = guest::sign_extend(low16(requested));
  if (requested > current) {
    sub_824CC600(ctx, base);
  } else {
    sub_824CC4F8(ctx, base);
  }
}
