// Pad input channels of a slot: one participant's sticks and buttons are
// sampled once per slot update into the slot's nine 24-byte input channels
// (slot +3776), which the post-steps later smooth and add to the published
// pose's orbit. Channels 2 and 3 take the second stick, 4 and 5 the first,
// 6 rests, 7 and 8 are button-driven accumulators kept outside the slot.
#include <cmath>
#include <cstddef>

#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

using namespace velra::game::scene_timeline;

namespace {

constexpr guest::Global<uint8_t> kPauseByte{0x833B74B1};
// The pad steers the channels only while this byte is 1.
constexpr guest::Global<uint8_t> kPadSteering{0x833B4C68};

// Accumulators 1 and 2, eight floats each, indexed by the slot's index.
constexpr uint32_t kAccumulator1 = 0x83983E14;
constexpr uint32_t kAccumulator2 = 0x83983E34;

// Parameter pairs of the channels: the first word goes to +12, the second to +8.
constexpr uint32_t kChannel2Parameters = 0x82E55288;
constexpr uint32_t kChannel3Parameters = 0x82E55290;
constexpr uint32_t kChannel4Parameters = 0x82D79FA4;
constexpr uint32_t kChannel5Parameters = 0x82D79FAC;
constexpr uint32_t kChannel7Parameters = 0x82E55240;
constexpr uint32_t kChannel8Parameters = 0x82E55298;

// Stick conditioning: dead zone and the two limits with their replacements.
constexpr uint32_t kStickDeadZone = 0x8228A5C0;
constexpr uint32_t kDeadValue = 0x823EB800;  // double
constexpr uint32_t kLowLimit = kFlip;        // below it: kLowValue
constexpr uint32_t kLowValue = 0x823EB878;   // double
constexpr uint32_t kHighLimit = kUnit;       // at or above it: kHighValue
constexpr uint32_t kHighValue = 0x823EB870;  // double
// A channel is active when its absolute value is above this.
constexpr uint32_t kActiveThreshold = 0x821CB0B8;

// Button steps of the two sets.
constexpr uint32_t kStrongStep = 0x821CE654;
constexpr uint32_t kStep = 0x821CE4BC;

// CastRecord fields read here.
constexpr uint32_t kCastButtons = 0;  // bits 0 to 3: the four buttons
constexpr uint32_t kCastToggles = 8;  // bit 10: first stick's toggles, bit 11: second stick's
constexpr uint32_t kCastAxes = 20;    // four f32: first stick +20, +24; second +28, +32

constexpr uint32_t kToggleFirstStick = 1u << 10;
constexpr uint32_t kToggleSecondStick = 1u << 11;

uint32_t cast_record(PPCContext& ctx, uint8_t* base, uint32_t participant) {
  ctx.r3 = participant;
  sub_824FFF20(ctx, base);
  return guest::r32(ctx.r3);
}

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float double_constant(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

// Clamps a value to the two limits as the stick and accumulator code does.
float clamp_limits(const uint8_t* base, float v) {
  if (v - constant(base, kLowLimit) < 0.0f) v = double_constant(base, kLowValue);
  if (v - constant(base, kHighLimit) >= 0.0f) v = double_constant(base, kHighValue);
  return v;
}

float condition_axis(const uint8_t* base, float v) {
  if (std::fabs(v) - constant(base, kStickDeadZone) < 0.0f) v = double_constant(base, kDeadValue);
  return clamp_limits(base, v);
}

int32_t active(const uint8_t* base, float v) {
  return std::fabs(v) > constant(base, kActiveThreshold) ? 1 : 0;
}

// Words of an SteerChannel (24 bytes, nine from slot +3776).
constexpr uint32_t kChannels = offsetof(SceneTrackSlot, steer);
constexpr uint32_t kChannelSize = 24;
constexpr uint32_t kSmoothed = 0;  // f32, moved toward the input by the post-steps
constexpr uint32_t kInput = 4;     // f32
constexpr uint32_t kSecond = 8;    // f32, second parameter
constexpr uint32_t kFirst = 12;    // f32, first parameter
constexpr uint32_t kActive = 16;   // s32
constexpr uint32_t kToggle = 20;   // s32

uint32_t channel(uint32_t slot, uint32_t k) { return slot + kChannels + kChannelSize * k; }

// Writes a channel's value, its active test and its parameter pair.
void set_channel(uint8_t* base, uint32_t channel, float value, uint32_t parameters) {
  guest::store_u32(base, channel + kActive, active(base, value));
  guest::store_f32(base, channel + kInput, value);
  guest::store_f32(base, channel + kFirst, constant(base, parameters));
  guest::store_f32(base, channel + kSecond, constant(base, parameters + 4));
}

void rest_channel(uint8_t* base, uint32_t channel) {
  guest::store_f32(base, channel + kSmoothed, constant(base, kZero));
  guest::store_f32(base, channel + kInput, constant(base, kZero));
  guest::store_u32(base, channel + kActive, 0);
  guest::store_u32(base, channel + kToggle, 0);
}

void flip_toggle(uint8_t* base, uint32_t channel) {
  guest::store_u32(base, channel + kToggle, guest::load_u32(base, channel + kToggle) ^ 1);
}

// Adds a button step to the slot's cell of accumulator `array`, clamps it and
// feeds it into its channel.
void accumulate(uint8_t* base, uint32_t cell, uint32_t channel, float step, uint32_t parameters) {
  guest::store_f32(base, cell, guest::load_f32(base, cell) + step);
  guest::store_f32(base, cell, clamp_limits(base, guest::load_f32(base, cell)));
  set_channel(base, channel, guest::load_f32(base, cell), parameters);
}

void first_stick(PPCContext& ctx, uint8_t* base, uint32_t slot, float a, float b) {
  ctx.r3 = slot;
  guest::v128_set_element(ctx.v[1], 0, a);
  guest::v128_set_element(ctx.v[1], 1, b);
  sub_8241E788(ctx, base);
}

float button_step(PPCContext& ctx, uint8_t* base, uint32_t participant, uint32_t set) {
  ctx.r3 = participant;
  ctx.r4 = set;
  sub_8241D510(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// ---- Button step of a participant: r3 = participant 0 to 3, r4 = set. Result
// f1. Set 0: the strong step for bit 0 of the CastRecord's buttons plus the
// step for bit 1. Set 1: zero while bit 0 or 1 is held, else the step for
// bit 3 minus the step for bit 2. Any other set gives zero without reading
// the pad.
PPC_FUNC_IMPL(__imp__sub_8241D510) {
  const uint32_t set = guest::r32(ctx.r4);
  const float zero = constant(base, kZero);
  if (set > 1) {
    ctx.f1 = zero;
    return;
  }
  const uint32_t buttons =
      guest::load_u32(base, cast_record(ctx, base, guest::r32(ctx.r3)) + kCastButtons);
  float step;
  if (set == 0) {
    step = (buttons & 1) ? constant(base, kStrongStep) : zero;
    if (buttons & 2) step = step + constant(base, kStep);
  } else if (buttons & 3) {
    step = zero;
  } else {
    step = (buttons & 8) ? constant(base, kStep) : zero;
    if (buttons & 4) step = step - constant(base, kStep);
  }
  ctx.f1 = step;
}

// ---- First stick into channels 4 and 5: r3 = slot, v1 = (a, b, ...).
// Channel 4 takes a, channel 5 b, each with its active test and parameters.
PPC_FUNC_IMPL(__imp__sub_8241E788) {
  const uint32_t slot = guest::r32(ctx.r3);
  set_channel(base, channel(slot, 4), guest::v128_element(ctx.v[1], 0), kChannel4Parameters);
  set_channel(base, channel(slot, 5), guest::v128_element(ctx.v[1], 1), kChannel5Parameters);
}

// ---- Pad sampling: r3 = slot, r4 = participant (r5 not read). Runs only
// while the slot's pad participant +4132 is 0 to 3, r4 is below 4 and the game
// is not paused. Conditions the four stick axes, flips the toggles of held
// toggle buttons, steps the two accumulators of the slot's index, and writes
// channels 2 to 8; unless the pad steers (byte 0x833B4C68 = 1), channels 2, 3,
// 7 and 8 are reset and channels 4 and 5 read zero.
PPC_FUNC_IMPL(__imp__sub_8241E330) {
  const uint32_t address = guest::r32(ctx.r3);
  const uint32_t participant = guest::r32(ctx.r4);
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  const int32_t driver = slot.constraintMode;
  if (driver < 0 || driver > 3 || participant >= 4 || kPauseByte(base) != 0) return;

  const uint32_t record = cast_record(ctx, base, participant);
  float axes[4];
  for (uint32_t k = 0; k < 4; ++k) {
    axes[k] = condition_axis(base, guest::load_f32(base, record + kCastAxes + 4 * k));
  }
  const uint32_t toggles = guest::load_u32(base, record + kCastToggles);
  if (toggles & kToggleFirstStick)
    flip_toggle(base, channel(address, 4)), flip_toggle(base, channel(address, 5));
  if (toggles & kToggleSecondStick)
    flip_toggle(base, channel(address, 2)), flip_toggle(base, channel(address, 3));

  const uint32_t index = static_cast<uint32_t>(static_cast<int32_t>(slot.slotIndex));
  accumulate(base, kAccumulator1 + 4 * index, channel(address, 7),
             button_step(ctx, base, participant, 0), kChannel7Parameters);
  accumulate(base, kAccumulator2 + 4 * index, channel(address, 8),
             button_step(ctx, base, participant, 1), kChannel8Parameters);
  first_stick(ctx, base, address, axes[1], axes[0]);
  set_channel(base, channel(address, 2), axes[3], kChannel2Parameters);
  set_channel(base, channel(address, 3), axes[2], kChannel3Parameters);
  rest_channel(base, channel(address, 6));

  if (kPadSteering(base) != 1) {
    for (uint32_t k : {2u, 3u, 7u, 8u}) rest_channel(base, channel(address, k));
    const float zero = constant(base, kZero);
    first_stick(ctx, base, address, zero, zero);
  }
}
