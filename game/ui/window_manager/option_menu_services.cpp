// Option menu services the rows and menus use: the controller search of a
// menu's input step, the direction of a value change, the selection
// highlight step and the option grid's values.
#include "guest.h"
#include "ui/window_manager/ui_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kPulseScale = 0x823EB940;
constexpr uint32_t kEase = 0x8228A5C0;
constexpr uint32_t kGridValues = kBoundMenu + 96;  // word: value block of the option grid

}  // namespace

// Input step of the menu record r3 for the controller that operates it: with
// a cache word r5 that names a controller, only that controller is asked;
// otherwise controllers 0 to 3 are asked in turn and the first that acts is
// kept in the cache word (when there is one). r6 is handed through. Returns
// the step's result, 0 when no controller acted.
PPC_FUNC_IMPL(__imp__sub_824D0E98) {
  const uint32_t menu = guest::r32(ctx.r3);
  const uint32_t cache = guest::r32(ctx.r5);
  const uint32_t position = guest::r32(ctx.r6);
  const auto ask = [&](uint32_t controller) {
    ctx.r3 = menu;
    ctx.r4 = 0;
    ctx.r5 = controller;
    ctx.r6 = position;
    sub_824D0F80(ctx, base);
    return guest::r32(ctx.r3);
  };
  if (cache != 0) {
    const int32_t known = static_cast<int32_t>(guest::load_u32(base, cache));
    if (known != -1) {
      ask(static_cast<uint32_t>(known));
      return;
    }
  }
  for (uint32_t n = 0; n < 4; ++n) {
    const uint32_t result = ask(n);
    if (result != 0) {
      if (cache != 0) guest::store_u32(base, cache, n);
      ctx.r3 = result;
      return;
    }
  }
  ctx.r3 = 0;
}

// Direction of a value change of the option item r3 from value r5 to value
// r4, by the display positions of the item's option: +1 for a step forward
// and the wrap from the last position to the first, -1 for a step back and
// the wrap from the first to the last.
PPC_FUNC_IMPL(__imp__sub_824CB260) {
  const uint32_t option = guest::at<UiMenuItem>(base, guest::r32(ctx.r3)).desc;
  const int16_t new_value = static_cast<int16_t>(ctx.r4);
  const int16_t old_value = static_cast<int16_t>(ctx.r5);
  const int32_t a = static_cast<int8_t>(guest::load_u8(base, option + 14 + new_value));
  const int32_t b = static_cast<int8_t>(guest::load_u8(base, option + 14 + old_value));
  int32_t direction = -1;
  if ((a > b && b != 0) || (a == 0 && b != 1) || (a == 1 && b == 0)) direction = 1;
  ctx.r3 = guest::sign_extend(direction);
}

// Highlight step of the record r3 (a highlight block at +4) with selection
// key r4: the pulse of this frame, and after a key change value A eases from
// f2 towards f1 (stopping at the unit value) and value B from the unit value
// towards f2 (stopping at f4); the block goes idle when either stops.
PPC_FUNC_IMPL(__imp__sub_824CB920) {
  const uint32_t record = guest::r32(ctx.r3);
  const int16_t key = static_cast<int16_t>(ctx.r4);
  const float target_a = static_cast<float>(ctx.f1);
  const float start_a = static_cast<float>(ctx.f2);
  const float limit_b = static_cast<float>(ctx.f4);
  auto& h = menu_highlight(base, record);
  const float unit = guest::load_f32(base, kUnit);
  h.unit = unit;
  const uint32_t frame = h.frame_counter;
  ctx.r3 = 256;
  ctx.r4 = 128;
  ctx.r5 = frame;
  ctx.r6 = 60;
  sub_824C7508(ctx, base);
  const int32_t wave = static_cast<int32_t>(ctx.r3);
  h.frame_counter = frame + 1;
  h.pulse = static_cast<float>(wave) * guest::load_f32(base, kPulseScale);
  if (key != h.key) {
    h.value_a = start_a;
    h.value_b = unit;
    h.active = 1;
  }
  h.key = key;
  if (h.active == 0) return;
  const float ease = guest::load_f32(base, kEase);
  const float a = h.value_a;
  const float b = h.value_b;
  const float next_a = guest::fma(target_a - a, ease, a);
  const float next_b = guest::fma(start_a - b, ease, b);
  h.value_a = next_a;
  h.value_b = next_b;
  bool finished = false;
  if (!(next_a > unit)) {
    h.value_a = unit;
    finished = true;
  }
  if (!(next_b < limit_b)) {
    h.value_b = limit_b;
    finished = true;
  }
  h.active = finished ? 0 : 1;
}

// Value of item r4 of the option grid from its value block: item 1 the
// block's word +0 shifted right by 3, item 2 word +8, item 3 word +4, item 4
// word +0, each in 16 bits; 0 without a block and for other items.
PPC_FUNC_IMPL(__imp__sub_824CD388) {
  const uint32_t block = guest::load_u32(base, kGridValues);
  const int16_t selector = static_cast<int16_t>(ctx.r4);
  uint32_t value = 0;
  if (block != 0) {
    switch (selector) {
      case 1: value = guest::load_u32(base, block) >> 3; break;
      case 2: value = guest::load_u32(base, block + 8); break;
      case 3: value = guest::load_u32(base, block + 4); break;
      case 4: value = guest::load_u32(base, block); break;
      default: break;
    }
  }
  ctx.r3 = value & 0xFFFF;
}
