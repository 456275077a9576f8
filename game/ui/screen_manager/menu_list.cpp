// The scrolling lists of the menus: initialisation and the moves of the
// 84-byte menu list, and the input and animation steps that the menu list and
// the UI window layer's list share through one engine.
#include "ui/screen_manager/menu_list.h"

#include <cmath>

#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

// The repeat and press tests of one direction pair, in the order the step
// reads them: previous with repeat, previous pressed, next with repeat, next
// pressed.
struct DirectionTests {
  PPCFunc* previous_repeat;
  PPCFunc* previous_press;
  PPCFunc* next_repeat;
  PPCFunc* next_press;
};
constexpr DirectionTests kVertical{sub_8258ED90, sub_8258EC50, sub_8258EE40, sub_8258ECA0};
constexpr DirectionTests kHorizontal{sub_8258EEF0, sub_8258ECF0, sub_8258EFA0, sub_8258ED40};

bool repeat_test(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t user, int32_t interval,
                 int32_t delay) {
  ctx.r3 = user;
  ctx.r4 = guest::sign_extend(interval);
  ctx.r5 = guest::sign_extend(delay);
  fn(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

bool press_test(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t user) {
  ctx.r3 = user;
  fn(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

int32_t call_r3(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3, uint64_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  fn(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// One entry further, wrapping to 0 at the count.
int32_t next_entry(int32_t first, int32_t count) { return first + 1 >= count ? 0 : first + 1; }

// The frames of a reversed motion: int(duration * part / pitch), truncated
// with the guest's saturation.
int32_t reversed_elapsed(int32_t duration, float part, float pitch) {
  return guest::to_s32(static_cast<float>(duration) * part / pitch);
}

// The record-specific steps of the engine.
template <typename Layout>
struct Steps;

template <>
struct Steps<MenuListLayout> {
  static int32_t position(PPCContext& ctx, uint8_t* base, uint32_t list) {
    return call_r3(ctx, base, sub_824C7698, list);
  }
  static int32_t previous(PPCContext& ctx, uint8_t* base, uint32_t list) {
    return call_r3(ctx, base, sub_8259CC10, list);
  }
  static int32_t next(PPCContext& ctx, uint8_t* base, uint32_t list) {
    return call_r3(ctx, base, sub_8259CCB8, list);
  }
  static void no_change(MenuList& l) { l.last_change = 0; }
  static void chain_fraction(uint8_t*, MenuList&, int32_t) {}
  static void notify(PPCContext&, uint8_t*, uint32_t, MenuList&) {}
  static void after_change(PPCContext&, uint8_t* base, uint32_t, MenuList& l, int32_t last) {
    l.last_change = static_cast<int8_t>(last);
    l.highlight_frames = 0;
    l.highlight_level = ui::rest_progress(base);
  }
  static void highlight_step(uint8_t* base, MenuList& l) {
    const uint32_t frames = l.highlight_frames.get() + 1;
    l.highlight_frames = frames;
    const uint32_t fade = l.press_frames;
    l.highlight_level = frames < fade ? static_cast<float>(frames) / static_cast<float>(fade)
                                      : ui::full_progress(base);
  }
  // Offset and fraction along the record's curves; the pairs lie in `pairs`.
  static void curves(PPCContext& ctx, uint8_t* base, MenuList& l, uint32_t pairs, bool eased,
                     int32_t t, int32_t d, float from, float to, float fraction_from,
                     float fraction_to) {
    guest::store_f32(base, pairs, from);
    guest::store_f32(base, pairs + 4, to);
    guest::store_f32(base, pairs + 8, fraction_from);
    guest::store_f32(base, pairs + 12, fraction_to);
    PPCFunc* curve = eased ? sub_8259A8A8 : sub_8244EB40;
    ctx.r3 = guest::sign_extend(t);
    ctx.r4 = guest::sign_extend(d);
    ctx.r5 = pairs;
    ctx.r6 = 0;
    curve(ctx, base);
    l.offset = static_cast<float>(ctx.f1);
    ctx.r3 = guest::sign_extend(t);
    ctx.r4 = guest::sign_extend(d);
    ctx.r5 = pairs + 8;
    ctx.r6 = 0;
    curve(ctx, base);
    const float fraction = static_cast<float>(ctx.f1);
    l.fraction = fraction;
    l.other_fraction = ui::full_progress(base) - fraction;
  }
  static float chain_offset(const MenuList& l) { return l.chain_offset; }
  static float fraction_start(const uint8_t*, const MenuList&, float rest) { return rest; }
};

template <>
struct Steps<UiListLayout> {
  static int32_t position(PPCContext& ctx, uint8_t* base, uint32_t list) {
    return call_r3(ctx, base, sub_824C4B80, list);
  }
  static int32_t previous(PPCContext& ctx, uint8_t* base, uint32_t list) {
    return call_r3(ctx, base, sub_824C6BF0, list, 0);
  }
  static int32_t next(PPCContext& ctx, uint8_t* base, uint32_t list) {
    return call_r3(ctx, base, sub_824C6CE0, list, 0);
  }
  static void no_change(ui::UiList&) {}
  static void chain_fraction(uint8_t* base, ui::UiList& l, int32_t direction) {
    l.rest60 = direction == 1 ? ui::full_progress(base) : ui::rest_progress(base);
  }
  static void after_change(PPCContext&, uint8_t*, uint32_t, ui::UiList& l, int32_t) {
    l.highlighted = 0;
  }
  // The change callback, once per changing step, after every field is set.
  static void notify(PPCContext& ctx, uint8_t* base, uint32_t list, ui::UiList& l) {
    const uint32_t callback = l.change;
    if (callback == 0) return;
    ctx.r3 = list;
    ctx.r4 = l.owner.get();
    guest::call_indirect(ctx, base, callback);
  }
  static void highlight_step(uint8_t*, ui::UiList& l) { l.highlighted = l.highlighted.get() + 1; }
  static void curves(PPCContext& ctx, uint8_t* base, ui::UiList& l, uint32_t pairs, bool eased,
                     int32_t t, int32_t d, float from, float to, float fraction_from,
                     float fraction_to) {
    guest::store_u16(base, pairs, static_cast<uint16_t>(static_cast<int32_t>(from)));
    guest::store_u16(base, pairs + 2, static_cast<uint16_t>(static_cast<int32_t>(to)));
    guest::store_f32(base, pairs + 8, fraction_from);
    guest::store_f32(base, pairs + 12, fraction_to);
    ctx.r3 = guest::sign_extend(t);
    ctx.r4 = guest::sign_extend(d);
    ctx.r5 = pairs;
    ctx.r6 = 0;
    (eased ? sub_824C4738 : sub_824DA288)(ctx, base);
    l.offset_y = static_cast<int16_t>(guest::r32(ctx.r3));
    ctx.r3 = guest::sign_extend(t);
    ctx.r4 = guest::sign_extend(d);
    ctx.r5 = pairs + 8;
    ctx.r6 = 0;
    (eased ? sub_824D8738 : sub_8244EB40)(ctx, base);
    const float fraction = static_cast<float>(ctx.f1);
    l.scroll_from = fraction;
    l.scroll_to = ui::full_progress(base) - fraction;
  }
  static float chain_offset(const ui::UiList& l) {
    return static_cast<float>(static_cast<int16_t>(l.word40.get()));
  }
  static float fraction_start(const uint8_t*, const ui::UiList& l, float) { return l.rest60; }
};

}  // namespace

template <typename Layout>
void list_animation_step(PPCContext& ctx, uint8_t* base, uint32_t list) {
  using S = Steps<Layout>;
  auto& l = guest::at<typename Layout::Record>(base, list);
  S::highlight_step(base, l);
  const int32_t state = Layout::state(l);
  if (state == kListIdle) return;

  const float rest = ui::rest_progress(base);
  const float unit = ui::full_progress(base);
  const float pitch = Layout::pitch(l);
  const int32_t direction = Layout::direction(l);
  const bool chained = state == kListChained;
  float from, to, fraction_from, fraction_to;
  if (direction == -1) {
    from = chained ? S::chain_offset(l) : -pitch;
    to = rest;
    fraction_from = chained ? S::fraction_start(base, l, rest) : rest;
    fraction_to = unit;
  } else {
    from = chained ? S::chain_offset(l) : rest;
    to = -pitch;
    fraction_from = chained ? S::fraction_start(base, l, unit) : unit;
    fraction_to = rest;
  }

  const int32_t t = Layout::elapsed(l);
  const int32_t d = Layout::duration(l);
  {
    guest::Frame frame(ctx, base, 112);
    S::curves(ctx, base, l, frame.local(80), Layout::curve(l) == Layout::kEased, t, d, from, to,
              fraction_from, fraction_to);
  }

  Layout::set_elapsed(l, t + 1);
  if (t + 1 <= d) return;
  // The motion is over: a motion towards the next entry moves the first entry
  // now, the previous direction moved it when the motion started.
  if (direction != -1) Layout::set_first(l, next_entry(Layout::first(l), Layout::count(l)));
  const int32_t mode = Layout::mode(l);
  if (mode == kListFreeCursor) Layout::set_highlight_row(l, Layout::cursor_row(l));
  if (mode == kListCentredCursor) Layout::set_highlight_row(l, Layout::rows(l) / 2);
  Layout::set_offset_rest(l, base);
  Layout::set_elapsed(l, 0);
  Layout::set_direction(l, 0);
  Layout::set_state(l, kListIdle);
  Layout::set_rows_drawn(l, Layout::rows(l));
}

template <typename Layout>
uint32_t list_input_step(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t user) {
  using S = Steps<Layout>;
  auto& l = guest::at<typename Layout::Record>(base, list);
  const int32_t count = Layout::count(l);
  if (count <= 1) {
    S::no_change(l);
    return 0;
  }

  const DirectionTests& tests = Layout::horizontal(l) ? kHorizontal : kVertical;
  const int32_t interval = Layout::repeat_frames(l);
  const int32_t delay = Layout::repeat_delay(l);
  bool previous_repeat = repeat_test(ctx, base, tests.previous_repeat, user, interval, delay);
  bool previous_press = press_test(ctx, base, tests.previous_press, user);
  bool next_repeat = repeat_test(ctx, base, tests.next_repeat, user, interval, delay);
  bool next_press = press_test(ctx, base, tests.next_press, user);
  if (!Layout::wraps(l)) {
    const int32_t selected = S::position(ctx, base, list);
    if (selected == 0) previous_repeat = previous_press = false;
    if (selected == count - 1) next_repeat = next_press = false;
  }

  bool changed = false;
  bool start = false;
  bool chain = false;
  const int32_t state = Layout::state(l);
  if (state == kListMoving) {
    const int32_t direction = Layout::direction(l);
    const float pitch = Layout::pitch(l);
    const float distance = std::fabs(Layout::offset(l));
    bool reverse = false;
    if (direction == 1 && previous_press) {
      Layout::set_elapsed(l, reversed_elapsed(Layout::duration(l), pitch - distance, pitch));
      Layout::set_highlight_row(l, Layout::rows(l) - 1);
      reverse = true;
    } else if (direction == 1 && next_press) {
      S::next(ctx, base, list);
      Layout::set_first(l, next_entry(Layout::first(l), count));
      chain = true;
    } else if (direction == -1 && next_press) {
      Layout::set_elapsed(l, reversed_elapsed(Layout::duration(l), distance, pitch));
      Layout::set_highlight_row(l, 1);
      reverse = true;
    } else if (direction == -1 && previous_press) {
      S::previous(ctx, base, list);
      chain = true;
    }
    if (reverse) {
      Layout::set_curve(l, 0);
      Layout::set_state(l, kListReversing);
      Layout::set_direction(l, -direction);
    }
    changed = reverse || chain;
  } else if (state == kListIdle) {
    int32_t scrolls = 0;
    if (previous_repeat) {
      scrolls = S::previous(ctx, base, list);
      changed = true;
    } else if (next_repeat) {
      scrolls = S::next(ctx, base, list);
      changed = true;
    }
    start = scrolls == 1;
  }

  if (start) {
    const int32_t direction = Layout::direction(l);
    const int32_t held = direction == 1 || direction == -1
                             ? static_cast<int32_t>(guest::load_u32(base, user + 4))
                             : 0;
    Layout::set_state(l, kListMoving);
    if (delay < held) {
      Layout::set_curve(l, 0);
      Layout::set_duration(l, Layout::repeat_frames(l));
    } else {
      Layout::set_curve(l, Layout::kEased);
      Layout::set_duration(l, Layout::press_frames(l));
    }
    Layout::set_elapsed(l, 0);
    Layout::set_rows_drawn(l, Layout::rows(l) + 1);
    list_animation_step<Layout>(ctx, base, list);
  }
  if (chain) {
    const int32_t direction = Layout::direction(l);
    const float pitch = Layout::pitch(l);
    Layout::set_curve(l, 0);
    Layout::set_elapsed(l, 0);
    Layout::set_duration(l, Layout::duration(l) / 3);
    Layout::set_chain_offset(
        l, direction == 1 ? Layout::offset(l) + pitch : Layout::offset(l) - pitch);
    S::chain_fraction(base, l, direction);
    Layout::set_state(l, kListChained);
    list_animation_step<Layout>(ctx, base, list);
  }

  if (!changed) {
    S::no_change(l);
    return 0;
  }
  const int32_t last = next_repeat || next_press ? 1 : previous_repeat || previous_press ? -1 : 0;
  S::after_change(ctx, base, list, l, last);
  if (Layout::mode(l) == kListCentredCursor) {
    Layout::set_highlight_row(l, Layout::rows(l) / 2 + (Layout::direction(l) == 1 ? 1 : 0));
  }
  S::notify(ctx, base, list, l);
  return 1;
}

template uint32_t list_input_step<MenuListLayout>(PPCContext&, uint8_t*, uint32_t, uint32_t);
template uint32_t list_input_step<UiListLayout>(PPCContext&, uint8_t*, uint32_t, uint32_t);
template void list_animation_step<MenuListLayout>(PPCContext&, uint8_t*, uint32_t);
template void list_animation_step<UiListLayout>(PPCContext&, uint8_t*, uint32_t);

}  // namespace velra::game::screens

using velra::game::screens::list_animation_step;
using velra::game::screens::list_input_step;
using velra::game::screens::MenuList;
using velra::game::screens::MenuListLayout;
using velra::game::screens::UiListLayout;

namespace {

MenuList& record(uint8_t* base, const PPCContext& ctx) {
  return velra::game::screens::menu_list(base, guest::r32(ctx.r3));
}

}  // namespace

// Menu list initialisation: r3 = list (mode, rows and count already set), r4 =
// orientation, r5 = entry to select first, f1 = row pitch. Places the window
// so that the entry shows on the highlight row (the middle row of a centred
// cursor, row 0 otherwise) and resets the motion, the timings (3-frame moves,
// 4-frame repeat delay), the wrap flag and the sound mask.
PPC_FUNC_IMPL(__imp__sub_8259C100) {
  MenuList& l = record(base, ctx);
  const float rest = velra::game::ui::rest_progress(base);
  const float unit = velra::game::ui::full_progress(base);
  const auto selected = static_cast<int32_t>(guest::r32(ctx.r5));
  l.pitch = static_cast<float>(ctx.f1);
  l.orientation = static_cast<int32_t>(guest::r32(ctx.r4));
  l.rows_drawn = l.rows;
  l.offset = rest;
  l.chain_offset = rest;
  l.state = 0;
  l.curve = 0;
  l.direction = 0;
  l.last_change = 0;
  const int32_t rows = l.rows;
  const int32_t count = l.count;
  const int32_t highlight = l.mode.get() == 1 ? rows / 2 : (rows - 1 < 0 ? rows - 1 : 0);
  const int32_t start = count - highlight + selected;
  l.highlight_row = highlight;
  l.first = start - guest::divw(start, count) * count;
  l.elapsed = 0;
  l.duration = 0;
  l.unused24 = 0;
  l.cursor_row = highlight;
  l.fraction = unit;
  l.other_fraction = unit;
  l.highlight_level = unit;
  l.wraps = 1;
  l.repeat_delay = 4;
  l.sound_mask = velra::game::screens::kMenuListSoundMask;
  l.press_frames = 3;
  l.repeat_frames = 3;
  l.highlight_frames = 3;
}

// Menu list animation step, once a frame: the highlight fades in over the
// first-press length after a change, and a running motion slides the rows
// one pitch along its curve; when it passes its duration the list comes to
// rest (a motion towards the next entry moves the first entry at its end).
PPC_FUNC_IMPL(__imp__sub_8259C220) {
  list_animation_step<MenuListLayout>(ctx, base, guest::r32(ctx.r3));
}

// Menu list input step: r3 = list, r4 = the player's menu input user. Moves
// one entry with the d-pad (held directions repeat), reverses a motion on the
// opposite press and chains a shorter motion on the same press. r3 = 1 when
// the selection changed or a motion was started, reversed or chained; +23
// holds the direction of the change, 0 when nothing changed.
PPC_FUNC_IMPL(__imp__sub_8259C438) {
  ctx.r3 = list_input_step<MenuListLayout>(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// Menu list move to the previous entry: r3 = list. A centred cursor, or a free
// cursor on row 0 of a list longer than the window, scrolls: the first entry
// moves back (wrapping) and r3 = 1. Otherwise the cursor moves up inside the
// window, from row 0 to the last row, and r3 = 0.
PPC_FUNC_IMPL(__imp__sub_8259CC10) {
  MenuList& l = record(base, ctx);
  const int32_t rows = l.rows;
  const int32_t count = l.count;
  const int32_t row = l.cursor_row;
  if (l.mode.get() == 1 || (row == 0 && rows < count)) {
    l.direction = -1;
    const int32_t first = l.first;
    l.first = first == 0 ? count - 1 : first - 1;
    l.fraction = velra::game::ui::full_progress(base);
    l.other_fraction = velra::game::ui::rest_progress(base);
    l.highlight_row = 0;
    ctx.r3 = 1;
    return;
  }
  const int32_t target = row == 0 ? rows - 1 : row - 1;
  l.cursor_row = target;
  l.highlight_row = target;
  ctx.r3 = 0;
}

// Menu list move to the next entry: r3 = list. A centred cursor, or a free
// cursor on the last row of a list longer than the window, scrolls: the row
// below the window becomes the highlight row and r3 = 1 (the first entry moves
// when the motion ends). Otherwise the cursor moves down inside the window,
// from the last row to row 0, and r3 = 0.
PPC_FUNC_IMPL(__imp__sub_8259CCB8) {
  MenuList& l = record(base, ctx);
  const int32_t rows = l.rows;
  const int32_t row = l.cursor_row;
  if (l.mode.get() == 1 || (row == rows - 1 && rows < l.count.get())) {
    l.highlight_row = rows;
    l.fraction = velra::game::ui::rest_progress(base);
    l.other_fraction = velra::game::ui::full_progress(base);
    l.direction = 1;
    ctx.r3 = 1;
    return;
  }
  const int32_t target = row == rows - 1 ? 0 : row + 1;
  l.cursor_row = target;
  l.highlight_row = target;
  ctx.r3 = 0;
}

// UI list animation step, once a frame: the 16-bit twin of the menu list's
// step, without the highlight fade (the change counter +24 still counts).
PPC_FUNC_IMPL(__imp__sub_8259CD50) {
  list_animation_step<UiListLayout>(ctx, base, guest::r32(ctx.r3));
}

// UI list input step: r3 = list of the UI window layer, r4 = the player's menu
// input user. The menu list's input step on the 16-bit record, with the UI
// window layer's moves; after a change the list's change callback (+72, 0 =
// none) runs once with r3 = the list and r4 = its argument word +76. r3 = 1 on
// a change, else 0.
PPC_FUNC_IMPL(__imp__sub_8259CF40) {
  ctx.r3 = list_input_step<UiListLayout>(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}
