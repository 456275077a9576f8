// The engine's pad input service (records in pad_input.h): once per frame it
// polls the four pad ports, converts each connected pad into its record,
// derives the extended button mask with its edges and auto-repeat, adapts the
// pad's thresholds, sends the motor speeds the game stored, and merges the
// connected pads into the "any pad" record.
#include "core/engine_input/pad_input.h"

#include <algorithm>
#include <cmath>

#include "velra_pch.h"

namespace {

using namespace velra::game::input;

using guest::r32;
// Analog limits and scales in the image's read-only data.
constexpr uint32_t kStickScale = 0x823EB8A4;
constexpr uint32_t kTriggerScale = 0x823EB8A0;
constexpr uint32_t kLowerBound = 0x8228B9B0;
constexpr uint32_t kLowerReplacement = 0x823EB878;
constexpr uint32_t kUpperBound = 0x82063DE0;
constexpr uint32_t kUpperReplacement = 0x823EB870;
constexpr uint32_t kTriggerReplacement = 0x823EB800;
constexpr uint32_t kMergeReference = 0x823E9434;
constexpr uint32_t kSlopeLimits[4] = {0x823EB898, 0x823EB890, 0x823EB888, 0x823EB880};
constexpr uint32_t kRepeatBits = 0x82064498;
constexpr uint32_t kDefaultDelay = 0x820BD90C;
constexpr uint32_t kDefaultInterval = 0x82064494;
constexpr uint32_t kTickSlotConstructor = 0x824705B8;

uint32_t pad_address(uint32_t block, uint32_t index) { return block + 600 * index; }
uint32_t button_address(uint32_t block, uint32_t index) { return block + 3000 + 68 * index; }

// The guest's float select: a when the test value is zero or positive, else b
// (a NaN test value selects b).
float select(float test, float a, float b) { return test >= 0.0f ? a : b; }

// Keeps an analog value inside the image's bounds: below the lower bound it
// becomes the lower replacement, then at or above the upper bound the upper
// replacement.
float clamp_analog(const uint8_t* base, float v) {
  const float lower = guest::load_f32(base, kLowerBound);
  v = select(v - lower, v, static_cast<float>(guest::load_f64(base, kLowerReplacement)));
  const float upper = guest::load_f32(base, kUpperBound);
  return select(v - upper, static_cast<float>(guest::load_f64(base, kUpperReplacement)), v);
}

// The counter reading through the platform routine, into a scratch word.
uint64_t read_counter(PPCContext& ctx, uint8_t* base, uint32_t scratch, PPCFunc* routine) {
  ctx.r3 = scratch;
  routine(ctx, base);
  return guest::load_u64(base, scratch);
}

// Copies the pad state buffer into the record and derives the button edges
// and the analog values.
void convert_pad(uint8_t* base, PadRecord& pad, uint32_t buffer) {
  guest::copy_from_guest(base, buffer + 4, &pad, 12);
  pad.previous_buttons = pad.buttons.get();
  for (int k = 0; k < 6; ++k) pad.previous_analog[k] = pad.analog[k].get();
  const uint16_t current = pad.raw_buttons;
  const uint16_t changed = current ^ pad.previous_buttons;
  pad.buttons = current;
  pad.pressed = static_cast<uint16_t>(current & changed);
  pad.released = static_cast<uint16_t>(pad.previous_buttons & changed);
  const float stick_scale = guest::load_f32(base, kStickScale);
  for (int axis = 0; axis < 4; ++axis) {
    pad.analog[axis] =
        clamp_analog(base, static_cast<float>(pad.raw_axes[axis].get()) * stick_scale);
  }
  const float trigger_scale = guest::load_f32(base, kTriggerScale);
  const float trigger_floor = static_cast<float>(guest::load_f64(base, kTriggerReplacement));
  const uint8_t triggers[2] = {pad.raw_left_trigger, pad.raw_right_trigger};
  for (int t = 0; t < 2; ++t) {
    const float v = static_cast<float>(triggers[t] - 30) * trigger_scale;
    pad.analog[4 + t] = select(v, v, trigger_floor);
  }
}

uint32_t direction(PPCContext& ctx, uint8_t* base, uint32_t block, int16_t x, int16_t y,
                   int16_t radius, uint32_t stick) {
  ctx.r3 = block;
  ctx.r4 = guest::sign_extend(x);
  ctx.r5 = guest::sign_extend(y);
  ctx.r6 = guest::sign_extend(radius);
  ctx.r7 = stick;
  sub_8274BF68(ctx, base);
  return r32(ctx.r3);
}

// The extended mask of a converted pad: its buttons, the digital triggers and
// the stick directions, by fixed dead zones or by the adaptive radii.
uint32_t extended_mask(PPCContext& ctx, uint8_t* base, uint32_t block_address,
                       const PadRecord& pad) {
  const auto& block = guest::at<PadInputBlock>(base, block_address);
  uint32_t mask = pad.buttons;
  const int threshold = block.trigger_threshold;
  const int left_trigger = pad.raw_left_trigger, right_trigger = pad.raw_right_trigger;
  if (block.fixed_thresholds != 0) {
    if (left_trigger > threshold) mask |= kLeftTriggerBit;
    if (right_trigger > threshold) mask |= kRightTriggerBit;
    const int zones[2] = {block.left_dead_zone, block.right_dead_zone};
    for (int stick = 0; stick < 2; ++stick) {
      const int x = pad.raw_axes[2 * stick], y = pad.raw_axes[2 * stick + 1];
      const int d = zones[stick];
      uint32_t bits = 0;
      if (x < -d) {
        bits |= kStickLeft;
      } else if (x > d) {
        bits |= kStickRight;
      }
      if (y < -d) {
        bits |= kStickDown;
      } else if (y > d) {
        bits |= kStickUp;
      }
      mask |= bits << (4 * stick);
    }
    return mask;
  }
  if (left_trigger > threshold && left_trigger > pad.left_trigger_threshold)
    mask |= kLeftTriggerBit;
  if (right_trigger > threshold && right_trigger > pad.right_trigger_threshold)
    mask |= kRightTriggerBit;
  const int16_t lx = pad.raw_axes[0], ly = pad.raw_axes[1], rx = pad.raw_axes[2],
                ry = pad.raw_axes[3];
  const int16_t left_radius = pad.left_radius, right_radius = pad.right_radius;
  mask |= direction(ctx, base, block_address, lx, ly, left_radius, 0);
  mask |= direction(ctx, base, block_address, rx, ry, right_radius, 1) << 4;
  return mask;
}

// Moves this update's mask into the button record with its edges.
void update_edges(PadButtonRecord& record, uint32_t mask) {
  const uint32_t old = record.current;
  record.previous = old;
  record.current = mask;
  const uint32_t changed = mask ^ old;
  record.pressed = mask & changed;
  record.released = old & changed;
}

void copy_analog(PadButtonRecord& record, const PadRecord& pad) {
  for (int k = 0; k < 6; ++k) {
    record.previous_analog[k] = record.analog[k].get();
    record.analog[k] = pad.analog[k].get();
  }
}

uint32_t repeat_bits(PPCContext& ctx, uint8_t* base, uint32_t pad, uint32_t buttons) {
  ctx.r3 = pad;
  ctx.r4 = buttons;
  sub_8274B3E0(ctx, base);
  return r32(ctx.r3);
}

// One adaptive bound: the band below the minimum, the band below the maximum,
// else following the value at the band's distance.
int adapt(int value, int current, int band, int maximum) {
  if (value <= 0) return band;
  if (value >= maximum) return maximum - band;
  if (value - band > current) return value - band;
  if (value + band < current) return value + band;
  return current;
}

}  // namespace

// Per-frame update of pads 0-3 and the merged record (r3 = the block).
PPC_FUNC_IMPL(__imp__sub_8274B650) {
  const uint32_t block = r32(ctx.r3);
  guest::Frame frame(ctx, base, 144);
  const uint32_t buffer = frame.local(80);
  uint32_t any_mask = 0;
  for (uint32_t port = 0; port < 4; ++port) {
    const uint32_t pad_at = pad_address(block, port);
    auto& pad = guest::at<PadRecord>(base, pad_at);
    const uint8_t was_connected = pad.connected;
    ctx.r3 = port;
    ctx.r4 = buffer;
    sub_82782BF0(ctx, base);
    const bool connected = r32(ctx.r3) == 0;
    pad.connected = connected ? 1 : 0;
    pad.just_connected = (was_connected == 0 && connected) ? 1 : 0;
    pad.just_disconnected = (was_connected != 0 && !connected) ? 1 : 0;
    if (!connected && pad.just_disconnected == 0) continue;
    if (pad.just_disconnected != 0) {
      for (uint32_t i = 0; i < 16; i += 4) guest::store_u32(base, buffer + i, 0);
    }
    if (pad.just_connected != 0) {
      const float delay = pad.repeat_delay, interval = pad.repeat_interval;
      ctx.r3 = pad_at;
      ctx.r4 = 0;
      ctx.r5 = sizeof(PadRecord);
      sub_829F0480(ctx, base);
      pad.repeat_delay = delay;
      pad.repeat_interval = interval;
      pad.connected = 1;
      pad.just_connected = 1;
      ctx.r3 = port;
      ctx.r4 = 1;
      ctx.r5 = pad_at + offsetof(PadRecord, capabilities);
      sub_82782BE8(ctx, base);
    }
    convert_pad(base, pad, buffer);
    const uint32_t mask = extended_mask(ctx, base, block, pad);
    any_mask |= mask;
    const uint32_t buttons_at = button_address(block, port);
    auto& buttons = guest::at<PadButtonRecord>(base, buttons_at);
    update_edges(buttons, mask);
    copy_analog(buttons, pad);
    const uint32_t repeats = repeat_bits(ctx, base, pad_at, buttons_at);
    buttons.repeat = repeats;
    ctx.r3 = block;
    ctx.r4 = port;
    sub_8274BD40(ctx, base);
    if (pad.just_disconnected != 0) {
      pad.motor_left = uint16_t{0};
      pad.motor_right = uint16_t{0};
    } else {
      ctx.r3 = port;
      ctx.r4 = pad_at + offsetof(PadRecord, motor_left);
      sub_82782C00(ctx, base);
    }
  }
  ctx.r3 = block;
  ctx.r4 = any_mask;
  sub_8274BB50(ctx, base);
}

// The merged record: r3 = block, r4 = the OR of the four pads' masks. Its pad
// record merges every connected pad; its mask is the OR passed in.
PPC_FUNC_IMPL(__imp__sub_8274BB50) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t any_mask = r32(ctx.r4);
  const uint32_t merged_at = pad_address(block, kMergedPad);
  const uint32_t buttons_at = button_address(block, kMergedPad);
  guest::Frame frame(ctx, base, 112);
  {
    auto& merged = guest::at<PadRecord>(base, merged_at);
    merged.previous_buttons = merged.buttons.get();
    for (int k = 0; k < 6; ++k) merged.previous_analog[k] = merged.analog[k].get();
    merged.buttons = uint16_t{0};
    for (auto& value : merged.analog) value = 0.0f;
  }
  for (uint32_t port = 0; port < 4; ++port) {
    if (guest::at<PadRecord>(base, pad_address(block, port)).connected == 0) continue;
    ctx.r3 = merged_at;
    ctx.r4 = pad_address(block, port);
    sub_8274B308(ctx, base);
  }
  auto& merged = guest::at<PadRecord>(base, merged_at);
  const uint16_t changed = merged.buttons ^ merged.previous_buttons;
  merged.pressed = static_cast<uint16_t>(merged.buttons & changed);
  merged.released = static_cast<uint16_t>(merged.previous_buttons & changed);
  auto& buttons = guest::at<PadButtonRecord>(base, buttons_at);
  update_edges(buttons, any_mask);
  copy_analog(buttons, merged);
  const uint32_t repeats = repeat_bits(ctx, base, merged_at, buttons_at);
  guest::at<PadButtonRecord>(base, buttons_at).repeat = repeats;
}

// Merges pad record r4 into r3: buttons ORed; each analog value takes the
// larger deflection when both lean the same way, else their sum.
PPC_FUNC_IMPL(__imp__sub_8274B308) {
  auto& dst = guest::at<PadRecord>(base, r32(ctx.r3));
  const auto& src = guest::at<PadRecord>(base, r32(ctx.r4));
  dst.buttons = static_cast<uint16_t>(dst.buttons | src.buttons);
  const float z = guest::load_f32(base, kMergeReference);
  for (int k = 0; k < 6; ++k) {
    const float a = dst.analog[k], b = src.analog[k];
    float v;
    if (a > z && b > z) {
      v = select(a - b, a, b);
    } else if (a < z && b < z) {
      v = select(a - b, b, a);
    } else {
      v = a + b;
    }
    dst.analog[k] = clamp_analog(base, v);
  }
  dst.connected = static_cast<uint8_t>(dst.connected | src.connected);
}

// Direction bits of a stick: r4, r5 = x, y, r6 = radius (low halves, signed),
// r7 = stick (0 left, 1 right). Outside the square dead zone and the radius,
// the slope of the stick picks one horizontal and at most one vertical bit.
PPC_FUNC_IMPL(__imp__sub_8274BF68) {
  const auto& block = guest::at<PadInputBlock>(base, r32(ctx.r3));
  const uint32_t stick = r32(ctx.r7);
  if (stick > 1) {
    ctx.r3 = 0;
    return;
  }
  const int64_t d = stick == 0 ? block.left_dead_zone : block.right_dead_zone;
  const int64_t x = static_cast<int16_t>(ctx.r4);
  const int64_t y = static_cast<int16_t>(ctx.r5);
  const int64_t r = static_cast<int16_t>(ctx.r6);
  if (-d <= x && x <= d && -d <= y && y <= d) {
    ctx.r3 = 0;
    return;
  }
  if (x * x + y * y <= r * r) {
    ctx.r3 = 0;
    return;
  }
  if (y == 0) {
    ctx.r3 = x >= 0 ? kStickRight : kStickLeft;
    return;
  }
  const double s = -(static_cast<double>(x) / static_cast<double>(y));
  double c[4];
  for (int i = 0; i < 4; ++i) c[i] = guest::load_f64(base, kSlopeLimits[i]);
  uint32_t result = 0;
  if (y < 0) {
    if (s > c[0]) {
      result = kStickRight;
    } else if (s < c[1]) {
      result = kStickLeft;
    }
    if (c[2] < s && s < c[3]) result |= kStickDown;
  } else {
    if (s > c[0]) {
      result = kStickLeft;
    } else if (s < c[1]) {
      result = kStickRight;
    }
    if (c[2] < s && s < c[3]) result |= kStickUp;
  }
  ctx.r3 = result;
}

// Adapts pad r4's trigger thresholds and stick radii to its raw values. A
// radius falls by at most the block's drop per update.
PPC_FUNC_IMPL(__imp__sub_8274BD40) {
  const uint32_t block_address = r32(ctx.r3);
  const auto& block = guest::at<PadInputBlock>(base, block_address);
  auto& pad = guest::at<PadRecord>(base, pad_address(block_address, r32(ctx.r4)));
  const int w = block.trigger_band, s = block.radius_band, p = block.radius_drop;
  pad.left_trigger_threshold =
      static_cast<int16_t>(adapt(pad.raw_left_trigger, pad.left_trigger_threshold, w, 255));
  pad.right_trigger_threshold =
      static_cast<int16_t>(adapt(pad.raw_right_trigger, pad.right_trigger_threshold, w, 255));
  be<int16_t>* radii[2] = {&pad.left_radius, &pad.right_radius};
  for (int stick = 0; stick < 2; ++stick) {
    const int64_t x = pad.raw_axes[2 * stick], y = pad.raw_axes[2 * stick + 1];
    const float length = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y)));
    const int m = static_cast<int>(length);
    const int t = radii[stick]->get();
    const int adapted = adapt(m, t, s, 32767);
    *radii[stick] = static_cast<int16_t>(std::max(adapted, t - p));
  }
}

// Auto-repeat of a pad (r3 = pad record, r4 = its button record): a bit
// repeats on its press, after the delay, then every interval while held.
PPC_FUNC_IMPL(__imp__sub_8274B3E0) {
  const uint32_t pad_at = r32(ctx.r3);
  const uint32_t buttons_at = r32(ctx.r4);
  guest::Frame frame(ctx, base, 128);
  const uint32_t scratch = frame.local(80);
  uint32_t result = 0;
  for (uint32_t j = 0; j < kRepeatSlots; ++j) {
    const uint32_t bit = guest::load_u32(base, kRepeatBits + 4 * j);
    const auto& buttons = guest::at<PadButtonRecord>(base, buttons_at);
    if (buttons.pressed & bit) {
      const uint64_t now = read_counter(ctx, base, scratch, sub_82782470);
      auto& pad = guest::at<PadRecord>(base, pad_at);
      pad.ticks[j].tick = now;
      pad.repeat_wait[j] = pad.repeat_delay.get();
      result |= bit;
    } else if (buttons.current & bit) {
      const uint64_t now = read_counter(ctx, base, scratch, sub_82782470);
      const uint64_t frequency = read_counter(ctx, base, scratch, sub_82782490);
      auto& pad = guest::at<PadRecord>(base, pad_at);
      const auto elapsed =
          static_cast<float>(static_cast<double>(static_cast<int64_t>(now - pad.ticks[j].tick)));
      const auto per_second =
          static_cast<float>(static_cast<double>(static_cast<int64_t>(frequency)));
      const float seconds = elapsed / per_second;
      if (seconds > pad.repeat_wait[j]) {
        const uint64_t again = read_counter(ctx, base, scratch, sub_82782470);
        auto& repeated = guest::at<PadRecord>(base, pad_at);
        repeated.ticks[j].tick = again;
        repeated.repeat_wait[j] = repeated.repeat_interval.get();
        result |= bit;
      }
    }
  }
  ctx.r3 = result;
}

// Repeat timing: r4 = pad selector (0-3 one pad, 4 the four pads, 5 the
// active pad index), f1 = delay, f2 = interval in seconds.
PPC_FUNC_IMPL(__imp__sub_8274BCA0) {
  const uint32_t block = r32(ctx.r3);
  uint32_t pad = r32(ctx.r4);
  if (pad == 4) {
    guest::Frame frame(ctx, base, 112);
    for (uint32_t p = 0; p < 3; ++p) {
      ctx.r3 = block;
      ctx.r4 = p;
      sub_8274BCA0(ctx, base);
    }
    pad = 3;
  } else if (pad == 5) {
    pad = guest::load_u32(base, block + offsetof(PadInputBlock, active_pad));
  }
  // Selectors outside the block's records would store into whatever follows
  // it; no caller passes one, and nothing is stored for it.
  if (pad >= kPadRecords) return;
  auto& record = guest::at<PadRecord>(base, pad_address(block, pad));
  record.repeat_delay = static_cast<float>(ctx.f1);
  record.repeat_interval = static_cast<float>(ctx.f2);
}

// Static initialisation of the block at 0x83DC78F8: defaults of every record,
// the dead zones and bands, fixed thresholds, the merged record active.
PPC_FUNC_IMPL(__imp__sub_8274B4F8) {
  const uint32_t block = kPadInputBlock;
  guest::Frame frame(ctx, base, 112);
  for (uint32_t i = 0; i < kPadRecords; ++i) {
    ctx.r3 = pad_address(block, i) + offsetof(PadRecord, ticks);
    ctx.r4 = sizeof(TickSlot);
    ctx.r5 = kRepeatSlots;
    ctx.r6 = kTickSlotConstructor;
    sub_82410000(ctx, base);
  }
  auto& input = guest::at<PadInputBlock>(base, block);
  input.active_pad = 4;
  ctx.r3 = block;
  ctx.r4 = 0;
  ctx.r5 = 3000;
  sub_829F0480(ctx, base);
  ctx.r3 = block + 3000;
  ctx.r4 = 0;
  ctx.r5 = 340;
  sub_829F0480(ctx, base);
  const float delay = guest::load_f32(base, kDefaultDelay);
  const float interval = guest::load_f32(base, kDefaultInterval);
  for (auto& pad : input.pads) {
    pad.repeat_delay = delay;
    pad.repeat_interval = interval;
  }
  input.left_dead_zone = int16_t{7849};
  input.right_dead_zone = int16_t{8689};
  input.trigger_threshold = int16_t{30};
  input.radius_band = int16_t{3276};
  input.trigger_band = int16_t{25};
  input.radius_drop = int16_t{3276};
  for (uint32_t i = 0; i < 4; ++i) {
    auto& pad = input.pads[i];
    pad.left_radius = int16_t{3276};
    pad.word586 = int16_t{3276};
    pad.right_radius = int16_t{3276};
    pad.word590 = int16_t{3276};
    pad.left_trigger_threshold = int16_t{25};
    pad.right_trigger_threshold = int16_t{25};
  }
  input.fixed_thresholds = uint8_t{1};
}
