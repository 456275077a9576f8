// Menu input of the front end: the d-pad auto-repeat tests of one menu input
// user, the direction, confirm and cancel tests over all users, the cursor
// moves with their sounds and the two single-button tests.
#include "ui/screen_manager/menu_input.h"

#include "velra_pch.h"

namespace velra::game::screens {

using guest::load_u32;
using guest::r32;

namespace {

constexpr uint32_t kSingleUserStates[] = {17, 18, 38};

// The guest routines of the four auto-repeat tests, in `Direction` order, and
// the (interval, delay) the any-user tests give them. The any-user tests go
// through the guest routines so that the frame-pacing hooks over them apply.
PPCFunc* const kRepeatTests[] = {sub_8258ED90, sub_8258EE40, sub_8258EEF0, sub_8258EFA0};
constexpr int32_t kAnyUserTiming[][2] = {{5, 5}, {5, 5}, {3, 3}, {3, 3}};

bool ask_user(PPCContext& ctx, uint8_t* base, PPCFunc* test, uint32_t user, int32_t interval,
              int32_t delay) {
  ctx.r3 = user;
  ctx.r4 = guest::sign_extend(interval);
  ctx.r5 = guest::sign_extend(delay);
  test(ctx, base);
  return r32(ctx.r3) != 0;
}

uint32_t controlling_user_address(const uint8_t* base) {
  return kMenuInputUsers + 8 * controlling_user(base);
}

// A button test over the menu users: the controlling user alone, or OR-ed
// over users 0 to 3 (all four are asked).
bool collect_button(PPCContext& ctx, uint8_t* base, PPCFunc* test) {
  if (single_user_menu(base)) {
    ctx.r3 = controlling_user_address(base);
    test(ctx, base);
    return r32(ctx.r3) != 0;
  }
  bool any = false;
  for (uint32_t k = 0; k < kMenuInputUserCount; ++k) {
    ctx.r3 = menu_input_user(k);
    test(ctx, base);
    any = any || r32(ctx.r3) != 0;
  }
  return any;
}

// ---- Cursor moves ----

// How a move reads the pad and when it sounds: the direction giving -1, the
// one giving +1 and which of them is tested first.
struct CursorMoveRow {
  Direction minus;
  Direction plus;
  bool plus_first;
  bool gated;
  uint32_t sound;
  bool sound_on_change;  // only when the stored value changed, else on every step taken
};

constexpr CursorMoveRow kVerticalMove{Direction::kUp, Direction::kDown, false,
                                      true,           kSoundVertical,   false};
constexpr CursorMoveRow kHorizontalMove{
    Direction::kLeft, Direction::kRight, false, true, kSoundHorizontal, true};
constexpr CursorMoveRow kSliderMove{
    Direction::kLeft, Direction::kRight, true, false, kSoundHorizontal, false};

// A signed 16-bit cursor in guest memory: wrapping over 0..count-1, or
// stopping at 0 and at the limit. A wrap count of 0 is a caller error: the
// move is taken as on a list of one entry and the cursor is left as it is.
struct ShortCursor {
  uint32_t address;
  int32_t count;
  bool wrap;
  int16_t old_value = 0;

  bool step(uint8_t* base, int32_t sign) {
    const int32_t value = static_cast<int16_t>(guest::load_u16(base, address));
    old_value = static_cast<int16_t>(value);
    int32_t next = value;
    if (wrap) {
      if (count == 0) return true;
      next = (value + (sign < 0 ? count - 1 : 1)) % count;
    } else if (sign < 0) {
      if (value > 0) next = value - 1;
    } else if (value < count) {
      next = value + 1;
    }
    guest::store_u16(base, address, static_cast<uint16_t>(next));
    return true;
  }
  bool changed(const uint8_t* base) const {
    return static_cast<int16_t>(guest::load_u16(base, address)) != old_value;
  }
};

// A float in guest memory stepped between a minimum and a maximum: a step is
// taken only below the maximum (up) or above the minimum (down), then the
// value is rounded to single precision and clamped.
struct FloatSlider {
  uint32_t address;
  double maximum, minimum, step_size;

  bool step(uint8_t* base, int32_t sign) {
    const double value = guest::load_f32(base, address);
    double next;
    if (sign > 0) {
      if (!(value < maximum)) return false;
      next = value + step_size;
    } else {
      if (!(value > minimum)) return false;
      next = value - step_size;
    }
    float stored = static_cast<float>(next);
    if (stored > maximum) stored = static_cast<float>(maximum);
    if (stored < minimum) stored = static_cast<float>(minimum);
    guest::store_f32(base, address, stored);
    return true;
  }
  bool changed(const uint8_t*) const { return true; }
};

// The one engine of the cursor moves: the gate, the two direction tests in
// the row's order, the step and the row's sound. The result is -1, +1 or 0.
template <typename Value>
int32_t run_cursor_move(PPCContext& ctx, uint8_t* base, const CursorMoveRow& row, Value& value) {
  if (row.gated && !menu_input_open(base)) return 0;
  const Direction first = row.plus_first ? row.plus : row.minus;
  const Direction second = row.plus_first ? row.minus : row.plus;
  int32_t result;
  if (any_user_direction(ctx, base, first)) {
    result = first == row.plus ? 1 : -1;
  } else if (any_user_direction(ctx, base, second)) {
    result = second == row.plus ? 1 : -1;
  } else {
    return 0;
  }
  const bool stepped = value.step(base, result);
  if (row.sound_on_change ? value.changed(base) : stepped) play_menu_sound(ctx, base, row.sound);
  return result;
}

template <Direction D>
void repeat_routine(PPCContext& ctx, uint8_t* base) {
  const uint32_t user = r32(ctx.r3);
  const int32_t interval = static_cast<int32_t>(r32(ctx.r4));
  const int32_t delay = static_cast<int32_t>(r32(ctx.r5));
  ctx.r3 = direction_repeats(ctx, base, user, D, interval, delay) ? 1 : 0;
}

template <Direction D>
void any_user_routine(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = any_user_direction(ctx, base, D) ? 1 : 0;
}

// A single button of the pads' "went down" word: the controlling user's cast
// slot gives the bit itself, otherwise the first of cast slots 0 to 3 that has
// it gives 1.
uint32_t single_button(PPCContext& ctx, uint8_t* base, uint32_t bit) {
  if (single_user_menu(base)) {
    const uint32_t slot = controlling_user(base);
    return load_u32(base, pad_record(ctx, base, slot) + 8) & bit;
  }
  for (uint32_t slot = 0; slot < 4; ++slot) {
    if (load_u32(base, pad_record(ctx, base, slot) + 8) & bit) return 1;
  }
  return 0;
}

}  // namespace

bool single_user_menu(const uint8_t* base) {
  const uint32_t state = load_u32(base, kMenuFlowState.address);
  for (uint32_t s : kSingleUserStates)
    if (state == s) return true;
  return false;
}

uint32_t controlling_user(const uint8_t* base) {
  return static_cast<uint32_t>(
      int32_t{static_cast<int16_t>(guest::load_u16(base, kMenuFlowUser.address))});
}

uint32_t pad_record(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_824FFF20(ctx, base);
  return r32(ctx.r3);
}

bool direction_repeats(PPCContext& ctx, uint8_t* base, uint32_t user, Direction d, int32_t interval,
                       int32_t delay) {
  const DirectionBits& bits = direction_bits(d);
  const uint8_t slot = guest::load_u8(base, user + offsetof(MenuInputUser, slot));
  const uint32_t pad = pad_record(ctx, base, slot);
  const uint32_t mask = (load_u32(base, pad) & kSecondLayout) != 0 ? bits.second : bits.first;
  if (load_u32(base, pad + 8) & mask) return true;
  if ((guest::load_u8(base, user + offsetof(MenuInputUser, held)) & bits.held) == 0) return false;
  const uint32_t frames = load_u32(base, user + offsetof(MenuInputUser, frames));
  const int32_t t = static_cast<int32_t>(frames - static_cast<uint32_t>(delay));
  if (t <= 0) return false;
  const int64_t step = interval == 0 ? 1 : interval;
  return int64_t{t} % step == 0;
}

bool menu_input_open(const uint8_t* base, bool kind3_closes) {
  if (static_cast<int32_t>(load_u32(base, kScreenManager + offsetof(ScreenManager, state))) ==
      kStateReturning)
    return false;
  if (load_u32(base, kMenuInputBlock.address) != 0) return false;
  const int32_t kind = static_cast<int32_t>(load_u32(base, kMessageBoxKind.address));
  return !(kind == 1 || (kind3_closes && kind == 3));
}

bool any_user_direction(PPCContext& ctx, uint8_t* base, Direction d) {
  if (static_cast<int32_t>(load_u32(base, kScreenManager + offsetof(ScreenManager, state))) ==
      kStateReturning)
    return false;
  const auto index = static_cast<uint8_t>(d);
  PPCFunc* test = kRepeatTests[index];
  const int32_t interval = kAnyUserTiming[index][0], delay = kAnyUserTiming[index][1];
  if (single_user_menu(base))
    return ask_user(ctx, base, test, controlling_user_address(base), interval, delay);
  for (uint32_t k = 0; k < kMenuInputUserCount; ++k)
    if (ask_user(ctx, base, test, menu_input_user(k), interval, delay)) return true;
  return false;
}

bool any_user_confirm(PPCContext& ctx, uint8_t* base) {
  return collect_button(ctx, base, sub_824C75F8);
}

bool any_user_cancel(PPCContext& ctx, uint8_t* base) {
  return collect_button(ctx, base, sub_824C7648);
}

}  // namespace velra::game::screens

using namespace velra::game::screens;

// Auto-repeat test of up for the menu input user r3: r4 = repeat interval,
// r5 = initial delay in frames. r3 = 1 on the press frame and on every
// interval once the direction has been held longer than the delay.
PPC_FUNC_IMPL(__imp__sub_8258ED90) { repeat_routine<Direction::kUp>(ctx, base); }
// Auto-repeat test of down, as the test of up.
PPC_FUNC_IMPL(__imp__sub_8258EE40) { repeat_routine<Direction::kDown>(ctx, base); }
// Auto-repeat test of left, as the test of up.
PPC_FUNC_IMPL(__imp__sub_8258EEF0) { repeat_routine<Direction::kLeft>(ctx, base); }
// Auto-repeat test of right, as the test of up.
PPC_FUNC_IMPL(__imp__sub_8258EFA0) { repeat_routine<Direction::kRight>(ctx, base); }

// Up over the menu users (5, 5): r3 = 1 when the controlling user, or any
// user, repeats up; 0 while the screen manager returns.
PPC_FUNC_IMPL(__imp__sub_8258F050) { any_user_routine<Direction::kUp>(ctx, base); }
// Down over the menu users (5, 5).
PPC_FUNC_IMPL(__imp__sub_8258F118) { any_user_routine<Direction::kDown>(ctx, base); }
// Left over the menu users (3, 3).
PPC_FUNC_IMPL(__imp__sub_8258F1E0) { any_user_routine<Direction::kLeft>(ctx, base); }
// Right over the menu users (3, 3).
PPC_FUNC_IMPL(__imp__sub_8258F2A8) { any_user_routine<Direction::kRight>(ctx, base); }

// Vertical list cursor: r3 = address of the s16 cursor, r4 = count. Up wraps
// to the entry before, down to the entry after; every accepted move plays the
// vertical-move sound. r3 = -1, +1 or 0.
PPC_FUNC_IMPL(__imp__sub_8258F370) {
  ShortCursor cursor{r32(ctx.r3), static_cast<int16_t>(r32(ctx.r4)), true};
  ctx.r3 = guest::sign_extend(run_cursor_move(ctx, base, kVerticalMove, cursor));
}

// Horizontal value: r3 = address of the s16 value, r4 = count (with wrap) or
// largest value (without), r5 = wrap flag. The horizontal sound plays only
// when the value changed. r3 = -1, +1 or 0.
PPC_FUNC_IMPL(__imp__sub_8258F4C8) {
  ShortCursor value{r32(ctx.r3), static_cast<int16_t>(r32(ctx.r4)), r32(ctx.r5) != 0};
  ctx.r3 = guest::sign_extend(run_cursor_move(ctx, base, kHorizontalMove, value));
}

// Float slider without input gate: r3 = address of the float, f1 = maximum,
// f2 = minimum, f3 = step; right is tested before left. r3 = -1, +1 or 0.
PPC_FUNC_IMPL(__imp__sub_8258F638) {
  FloatSlider slider{r32(ctx.r3), ctx.f1, ctx.f2, ctx.f3};
  ctx.r3 = guest::sign_extend(run_cursor_move(ctx, base, kSliderMove, slider));
}

// Leave test of a list: r3 = cursor, r4 = count. A confirm on the last entry
// plays the settings confirm sound, a cancel anywhere the back sound; r3 = 1
// for either, else 0 (a confirm elsewhere is left to the caller).
PPC_FUNC_IMPL(__imp__sub_8258F728) {
  const auto cursor = static_cast<int32_t>(r32(ctx.r3));
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  ctx.r3 = 0;
  if (!menu_input_open(base)) return;
  const bool confirm = any_user_confirm(ctx, base);
  const bool cancel = any_user_cancel(ctx, base);
  if (confirm && cursor == count - 1) {
    play_menu_sound(ctx, base, kSoundSettingsConfirm);
    ctx.r3 = 1;
  } else if (cancel) {
    play_menu_sound(ctx, base, kSoundBack);
    ctx.r3 = 1;
  } else {
    ctx.r3 = 0;
  }
}

// Confirm test: r3 = play-sound flag. r3 = 1 when confirm went down (with the
// settings confirm sound when asked for); a message box of kind 3 does not
// close it.
PPC_FUNC_IMPL(__imp__sub_8258F8D0) {
  const bool sound = r32(ctx.r3) != 0;
  ctx.r3 = 0;
  if (!menu_input_open(base, false) || !any_user_confirm(ctx, base)) {
    ctx.r3 = 0;
    return;
  }
  if (sound) play_menu_sound(ctx, base, kSoundSettingsConfirm);
  ctx.r3 = 1;
}

// Confirm on the entry before the last: r3 = cursor, r4 = count. r3 = 1 with
// the settings confirm sound, else 0.
PPC_FUNC_IMPL(__imp__sub_8258F9E8) {
  const auto cursor = static_cast<int32_t>(r32(ctx.r3));
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  if (!menu_input_open(base, false) || !any_user_confirm(ctx, base) || cursor != count - 2) {
    ctx.r3 = 0;
    return;
  }
  play_menu_sound(ctx, base, kSoundSettingsConfirm);
  ctx.r3 = 1;
}

// Button 0x0010 without input gate: the bit from the controlling user's cast
// slot, or 1 from the first of cast slots 0 to 3 that has it.
PPC_FUNC_IMPL(__imp__sub_8258FB10) { ctx.r3 = single_button(ctx, base, 0x0010); }

// Button 0x0080, as the test of 0x0010.
PPC_FUNC_IMPL(__imp__sub_8258FC10) { ctx.r3 = single_button(ctx, base, 0x0080); }
