// The four timed 2D display items: starting an item from the shared template,
// the per-frame step of each item through its kind's step routine, fading out
// and stopping, the queries of item 0, the colour-fade initialiser of kind 0
// and the curves the items and the dialogue window use.
#include "platform/d3d/d3d.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

using namespace velra::game::ui_text;
using guest::r32;

namespace {

constexpr uint32_t kLower = 0x823E9434;     // float: lower clamp, rest progress
constexpr uint32_t kUpper = 0x82063DE0;     // float: upper clamp, full progress
constexpr uint32_t kRounding = 0x820BD90C;  // float: rounding offset
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kClearColourRecord = 0x83DC53BC;  // colour at +12
constexpr uint32_t kDisplayWidthWord = 0x83DC8680;
constexpr uint32_t kDisplayHeightWord = 0x83DC8684;
constexpr uint32_t kCopyFormat = 0x28280106;
constexpr int16_t kKindTwoFadeOut = 15;

constexpr uint32_t kOpaqueBlack = 0xFF000000, kClearBlack = 0x00000000;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF, kClearWhite = 0x00FFFFFF;

// t = step / steps clamped to the image's lower and upper bounds.
float curve_position(const uint8_t* base, int32_t step, int32_t steps) {
  const float lower = guest::load_f32(base, kLower), upper = guest::load_f32(base, kUpper);
  float t = static_cast<float>(step) / static_cast<float>(steps);
  if (t < lower) t = lower;
  if (t > upper) t = upper;
  return t;
}

// a + (b - a) t rounded half away from the lower bound and truncated.
int32_t interpolate_rounded(const uint8_t* base, float a, float b, int32_t step, int32_t steps) {
  const float t = curve_position(base, step, steps);
  float v = a + (b - a) * t;
  const float offset = guest::load_f32(base, kRounding);
  v = v > guest::load_f32(base, kLower) ? v + offset : v - offset;
  return guest::to_s32(v);
}

void call_kind_step(PPCContext& ctx, uint8_t* base, uint32_t item_address, float progress) {
  const uint8_t kind = guest::load_u8(base, item_address);
  ctx.r3 = kDisplayItemSet;
  ctx.r4 = item_address;
  ctx.f1 = progress;
  guest::call_indirect(ctx, base, guest::load_u32(base, kItemSteps + 4 * kind));
}

// The fade curve of an item: cubic ease-in for curve 1, else linear.
float item_curve(PPCContext& ctx, uint8_t* base, const DisplayItem& item, uint32_t table) {
  ctx.r3 = static_cast<uint32_t>(int32_t{item.counter});
  ctx.r4 = static_cast<uint32_t>(int32_t{int16_t{item.length}});
  ctx.r5 = table;
  if (item.curve == 1) {
    sub_824DA358(ctx, base);
  } else {
    ctx.r6 = 0;
    sub_8244EB40(ctx, base);
  }
  return static_cast<float>(ctx.f1);
}

void stop_item(uint8_t* base, uint32_t index) {
  auto& set = display_item_set(base);
  set.items[index].phase = kItemIdle;
  if (index == 0) set.colour = 0;
  if (index == 2) {
    set.kind2_finished = 1;
    set.kind2_word = 0;
  }
}

}  // namespace

// Start item r4 from the template r5 (r3, the set, is not read: the routine
// works on the set at 0x833BC720). Copies the template's fields, runs the
// kind's initialiser, lets a kind-1 item capture the current frame into the
// screen copy, and begins in the delay or, without one, in the fade in.
PPC_FUNC_IMPL(__imp__sub_824DABF0) {
  const uint32_t item_address = r32(ctx.r4), template_address = r32(ctx.r5);
  auto& set = display_item_set(base);
  auto& item = guest::at<DisplayItem>(base, item_address);
  const auto& tpl = guest::at<DisplayItemTemplate>(base, template_address);
  guest::Frame frame(ctx, base, 0x80);
  item.kind = tpl.kind;
  item.variant = tpl.variant;
  item.priority = tpl.priority;
  item.stay = tpl.stay;
  item.curve = uint32_t{tpl.curve};
  item.delay = int16_t{tpl.delay};
  item.suspended = 0;
  if (item.kind == 1) {
    item.counter = 0;
    const int16_t length = static_cast<int16_t>(int16_t{tpl.fade_in} - 1);
    item.length = length < 0 ? int16_t{0} : length;
  } else {
    item.counter = 1;
    item.length = int16_t{tpl.fade_in};
  }
  if (const uint32_t init = guest::load_u32(base, kItemInitialisers + 4 * item.kind); init != 0) {
    ctx.r3 = kDisplayItemSet;
    ctx.r4 = item_address;
    ctx.r5 = template_address;
    guest::call_indirect(ctx, base, init);
  }
  if (item.kind == 1 && set.capture == 1 && set.copy_texture != 0) {
    const uint32_t colour = frame.local(0x70);
    ctx.r3 = colour;
    ctx.r4 = kClearColourRecord;
    sub_8273BAC8(ctx, base);
    velra::platform::d3d::resolve_render_target(
        ctx, base, frame.sp(), guest::load_u32(base, kRenderContext + 72), 0, set.copy_texture, 0,
        colour, guest::load_f32(base, kRenderContext + 1252),
        guest::load_u32(base, kRenderContext + 1256));
  }
  set.copy_flag = (item.kind == 1 && set.capture == 1) ? 0 : (set.flags & 1);
  item.phase = int16_t{item.delay} <= 0 ? kItemFadeIn : kItemDelay;
}

// Per-frame update of the four items: in falling priority order (a selection
// sort that takes the first of equal greatest priorities), every item that is
// neither idle nor suspended takes one step.
PPC_FUNC_IMPL(__imp__sub_824DA5C0) {
  auto& set = display_item_set(base);
  struct Pair {
    uint8_t priority, index;
  } order[4];
  for (uint8_t i = 0; i < 4; ++i) order[i] = {set.items[i].priority, i};
  for (int pos = 0; pos < 4; ++pos) {
    int best = pos;
    for (int j = pos + 1; j < 4; ++j)
      if (order[j].priority > order[best].priority) best = j;
    std::swap(order[pos], order[best]);
  }
  for (const auto& pair : order) {
    const auto& item = set.items[pair.index];
    if (item.phase == kItemIdle || item.suspended != 0) continue;
    ctx.r3 = display_item_address(pair.index);
    sub_824DA8E8(ctx, base);
  }
}

// One frame of the display item r3: its phase, the kind's step routine with the
// phase's progress in f1, the phase changes at the end of each length, then the
// pause frames or the counter.
PPC_FUNC_IMPL(__imp__sub_824DA8E8) {
  const uint32_t address = r32(ctx.r3);
  auto& set = display_item_set(base);
  auto& item = guest::at<DisplayItem>(base, address);
  const float upper = guest::load_f32(base, kUpper);
  switch (int32_t{item.phase}) {
    case kItemDelay:
      if (int32_t{item.counter} >= int16_t{item.delay}) {
        item.counter = 0;
        item.phase = kItemFadeIn;
      }
      break;
    case kItemFadeIn: {
      const float progress =
          int16_t{item.length} == 0 ? upper : item_curve(ctx, base, item, kFadeInCurve);
      call_kind_step(ctx, base, address, progress);
      if (int32_t{item.counter} >= int16_t{item.length}) {
        bool ends;
        if (item.kind == 0 && set.running == 0 &&
            ((set.mode & 1) != 0 || (uint32_t{set.colour} >> 24) == 0)) {
          ends = true;
        } else if (item.kind == 0 && set.running == 1 && set.colour == 0) {
          ends = true;
        } else {
          ends = item.stay == 0;
        }
        if (ends) {
          item.phase = kItemIdle;
        } else {
          item.phase = kItemHold;
          item.length = -1;
        }
        if (item.kind == 3 && set.kind3_word != 0) guest::store_u32(base, kEffectSwitch, 0);
        if (item.kind == 2 && item.phase == kItemIdle) {
          item.delay = 0;
          item.phase = kItemFadeOut;
          item.length = kKindTwoFadeOut;
          item.curve = 1;
        }
        item.counter = 0;
      }
      if (item.kind == 1 && (set.flags & 2) == 0) {
        item.phase = kItemIdle;
        item.counter = 0;
      }
      break;
    }
    case kItemHold: call_kind_step(ctx, base, address, upper); break;
    case kItemFadeOut: {
      const float progress = int16_t{item.length} == 0 ? guest::load_f32(base, kLower)
                                                       : item_curve(ctx, base, item, kFadeOutCurve);
      call_kind_step(ctx, base, address, progress);
      if (int32_t{item.counter} >= int16_t{item.length}) {
        if (item.kind == 2) {
          set.kind2_finished = 1;
          set.kind2_word = 0;
        }
        item.counter = 0;
        item.phase = kItemIdle;
      }
      break;
    }
    default: break;
  }
  if (int32_t{item.pause} > 0) {
    item.pause = int32_t{item.pause} - 1;
  } else {
    item.counter = int32_t{item.counter} + 1;
  }
}

// Creates the screen copy (display size, once: while the gate word is set) and
// resets the set. When the texture cannot be made the set stays as it is and
// kind 1 never captures.
PPC_FUNC_IMPL(__imp__sub_824DA3C8) {
  if (guest::load_u32(base, kDisplayGate) == 0) return;
  auto& set = display_item_set(base);
  const uint16_t width = static_cast<uint16_t>(guest::load_u32(base, kDisplayWidthWord));
  const uint16_t height = static_cast<uint16_t>(guest::load_u32(base, kDisplayHeightWord));
  ctx.r3 = width;
  ctx.r4 = height;
  ctx.r5 = 1;
  ctx.r6 = 1;
  ctx.r7 = 0;
  ctx.r8 = kCopyFormat;
  ctx.r9 = 0;
  ctx.r10 = 3;
  sub_826F6B80(ctx, base);
  const uint32_t texture = r32(ctx.r3);
  set.copy_width = width;
  set.copy_height = height;
  for (uint8_t i = 0; i < 4; ++i) set.items[i].kind = i;
  guest::store_u32(base, kDisplayGate, 0);
  set.copy_texture = texture;
  if (texture != 0) {
    set.kind2_finished = 1;
    set.kind2_word = 0;
    ctx.r3 = 1;
    sub_824DA4A0(ctx, base);
  }
}

// Resets items 1 to 3 (and item 0 and the fade colours when r3 != 0) to idle;
// kinds and variants stay.
PPC_FUNC_IMPL(__imp__sub_824DA4A0) {
  const bool all = r32(ctx.r3) != 0;
  auto& set = display_item_set(base);
  guest::store_u32(base, kDisplayResetWord, 0);
  for (int i = all ? 0 : 1; i < 4; ++i) {
    auto& item = set.items[i];
    item.phase = kItemIdle;
    item.curve = 0;
    item.counter = 0;
    item.length = -1;
    item.delay = 0;
    item.pause = 0;
    item.priority = 0;
    item.stay = 0;
    item.suspended = 0;
  }
  if (all) {
    set.start_colour = 0;
    set.end_colour = 0;
    set.colour = 0;
  }
  set.copy_flag = 0;
  set.kind2_finished = 1;
  set.kind2_word = 0;
}

// Fades item r3 out over r4 frames on the cubic curve; 0 frames stops it at
// once. Idle items stay idle; a fade-out of item 3 switches its screen effect on.
PPC_FUNC_IMPL(__imp__sub_824DA6D8) {
  const uint32_t index = r32(ctx.r3) & 3;
  const int32_t frames = static_cast<int32_t>(r32(ctx.r4));
  auto& item = display_item_set(base).items[index];
  if (item.phase == kItemIdle) return;
  if (index == 3) guest::store_u32(base, kEffectSwitch, 1);
  if (frames == 0) {
    stop_item(base, index);
    return;
  }
  item.length = static_cast<int16_t>(frames);
  item.phase = kItemFadeOut;
  item.counter = 0;
  item.delay = 0;
  item.curve = 1;
}

// Stops item r3 at once.
PPC_FUNC_IMPL(__imp__sub_824DA740) { stop_item(base, r32(ctx.r3) & 3); }

// r3 = the current alpha of item 0's colour fade, 0 while item 0 is idle.
PPC_FUNC_IMPL(__imp__sub_824DA790) {
  const auto& set = display_item_set(base);
  const auto& item = set.items[0];
  if (item.phase == kItemIdle) {
    ctx.r3 = 0;
    return;
  }
  if (set.running == 0) {
    ctx.r3 = uint32_t{set.colour} >> 24;
    return;
  }
  const float lower = guest::load_f32(base, kLower), upper = guest::load_f32(base, kUpper);
  const float length = static_cast<float>(int16_t{item.length});
  float t = length > lower ? static_cast<float>(int32_t{item.counter}) / length : upper;
  if (set.end_colour == 0) t = upper - t;
  if (t < lower) t = lower;
  if (t > upper) t = upper;
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(t * guest::load_f32(base, kAlphaScale)));
}

// r3 = item 0's busy state: 0 idle or holding, else 1 for a fade towards
// transparent, else bit 1 of the fade mode.
PPC_FUNC_IMPL(__imp__sub_824DA868) {
  const auto& set = display_item_set(base);
  const int32_t phase = set.items[0].phase;
  if (phase == kItemIdle || phase == kItemHold) {
    ctx.r3 = 0;
  } else {
    ctx.r3 = (set.mode & 1) != 0 ? 1 : (set.mode & 2);
  }
}

// r3 = 1 while any of the four items is not idle.
PPC_FUNC_IMPL(__imp__sub_824DA8B0) {
  const auto& set = display_item_set(base);
  ctx.r3 = 0;
  for (const auto& item : set.items)
    if (item.phase != kItemIdle) ctx.r3 = 1;
}

// Kind-0 initialiser: r3 = set, r4 = item, r5 = template. Chooses the fade's
// mode, running flag and start and end colours; a fade that starts while a
// fade to opaque white is running continues from the current colour.
PPC_FUNC_IMPL(__imp__sub_824DAD50) {
  auto& set = guest::at<DisplayItemSet>(base, r32(ctx.r3));
  const auto& tpl = guest::at<DisplayItemTemplate>(base, r32(ctx.r5));
  const bool white = tpl.white != 0;
  uint8_t mode = tpl.fade_mode, running = tpl.running;
  uint32_t a = tpl.colour_a, b = tpl.colour_b;
  if (set.running == 1 && set.end_colour == kOpaqueWhite && tpl.running == 0) {
    running = 1;
    a = set.colour;
    mode = (tpl.fade_mode & 2) != 0 ? 0x22 : 0x21;
    if ((tpl.fade_mode & 0xF0) == 0x20) {
      const uint32_t given = tpl.colour_b;
      b = given == kOpaqueBlack ? kOpaqueBlack : given == kOpaqueWhite ? kClearWhite : kClearBlack;
    } else if ((tpl.fade_mode & 2) != 0) {
      b = white ? kClearWhite : kOpaqueBlack;
    } else {
      b = kClearBlack;
    }
  }
  set.running = running;
  set.mode = mode;
  const bool towards_clear = (mode & 1) != 0;
  switch (mode & 0xF0) {
    case 0x00:
      if (towards_clear) {
        set.start_colour = white ? kOpaqueWhite : kOpaqueBlack;
        set.end_colour = white ? kClearWhite : kClearBlack;
      } else {
        set.start_colour = white ? kClearWhite : kClearBlack;
        set.end_colour = white ? kOpaqueWhite : kOpaqueBlack;
      }
      break;
    case 0x10:
      set.start_colour = uint32_t{set.colour};
      if (towards_clear) {
        set.end_colour = white ? kClearWhite : kClearBlack;
      } else {
        set.end_colour = white ? kOpaqueWhite : kOpaqueBlack;
      }
      break;
    case 0x20:
      set.start_colour = a;
      set.end_colour = b;
      break;
    default: break;
  }
}

// Byte interpolation: r3 = step, r4 = steps, r5 = address of {from, to};
// r3 = the rounded byte.
PPC_FUNC_IMPL(__imp__sub_824DA1C0) {
  const uint32_t pair = r32(ctx.r5);
  const int32_t v =
      interpolate_rounded(base, guest::load_u8(base, pair), guest::load_u8(base, pair + 1),
                          static_cast<int32_t>(r32(ctx.r3)), static_cast<int32_t>(r32(ctx.r4)));
  ctx.r3 = static_cast<uint32_t>(v) & 0xFF;
}

// 16-bit interpolation between the two signed halfwords at r5.
PPC_FUNC_IMPL(__imp__sub_824DA288) {
  const uint32_t pair = r32(ctx.r5);
  const int32_t v =
      interpolate_rounded(base, static_cast<int16_t>(guest::load_u16(base, pair)),
                          static_cast<int16_t>(guest::load_u16(base, pair + 2)),
                          static_cast<int32_t>(r32(ctx.r3)), static_cast<int32_t>(r32(ctx.r4)));
  ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(v));
}

// Cubic ease-in: f1 = a + (b - a) t^3 between the floats at r5.
PPC_FUNC_IMPL(__imp__sub_824DA358) {
  const uint32_t pair = r32(ctx.r5);
  const float t =
      curve_position(base, static_cast<int32_t>(r32(ctx.r3)), static_cast<int32_t>(r32(ctx.r4)));
  const float a = guest::load_f32(base, pair), b = guest::load_f32(base, pair + 4);
  ctx.f1 = a + (b - a) * (t * t * t);
}

// Cubic ease-out: f1 = a + (b - a) (u - (u - t)^3), u the upper clamp.
PPC_FUNC_IMPL(__imp__sub_824D8738) {
  const uint32_t pair = r32(ctx.r5);
  const float t =
      curve_position(base, static_cast<int32_t>(r32(ctx.r3)), static_cast<int32_t>(r32(ctx.r4)));
  const float u = guest::load_f32(base, kUpper);
  const float a = guest::load_f32(base, pair), b = guest::load_f32(base, pair + 4);
  const float r = u - t;
  ctx.f1 = a + (b - a) * (u - r * r * r);
}
