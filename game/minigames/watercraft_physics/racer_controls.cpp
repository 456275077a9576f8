// Input sampling and steering of a racer, run inside the racer update. The
// sampler turns the pad (or the race code's override slot) into one slot of
// the racer's input ring; the steering controls read that slot, run the
// throttle update, move the turn bias, count bias holds, ease the integer
// steer toward its target, derive the steer angle the physics reads and, in
// state 2, ask the trick chooser for a trick. `control_flags` is a one-call
// request: the controls clear it.
#include <bit>
#include <cmath>
#include <cstddef>

#include "minigames/watercraft_physics/stick_clamp.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kZero = 0x823E9434;  // side test of sticks, bias and target
constexpr uint32_t kDeadZone = 0x821CE4B8;
constexpr uint32_t kStickScale = 0x823EBAF0;
// Positive side of the stick shaping: value inside the dead zone (double),
// upper threshold, value above it (double).
constexpr uint32_t kPosInside = 0x823EBB10;
constexpr uint32_t kPosHigh = 0x823EBB18;
constexpr uint32_t kPosAbove = 0x823EBB20;
// Negative side: lower threshold, value below it (double), dead-zone
// threshold, value inside the dead zone (double).
constexpr uint32_t kNegLow = 0x823EBB08;
constexpr uint32_t kNegBelow = 0x823EBAF8;
constexpr uint32_t kNegZone = 0x821E3034;
constexpr uint32_t kNegInside = 0x823EBB00;
constexpr uint32_t kBiasDecay = 0x821CE4BC;
constexpr uint32_t kBiasFloor = 0x823EB800;  // double
constexpr uint32_t kBiasPush = 0x82064494;
constexpr uint32_t kClampHigh = kStickClampHigh;
constexpr uint32_t kClampHighValue = kStickClampHighValue;
constexpr uint32_t kClampLow = kStickClampLow;
constexpr uint32_t kClampLowValue = kStickClampLowValue;
constexpr uint32_t kStickFactor = 0x821CE820;
constexpr uint32_t kBiasFactor = 0x821CD678;
constexpr uint32_t kTargetScale = 0x823EBF24;
constexpr uint32_t kEaseOut = 0x821CB088;  // the target is farther from zero than the steer
constexpr uint32_t kEaseIn = 0x82200B40;
constexpr uint32_t kRound = 0x820BD90C;
constexpr uint32_t kSteerAngle = 0x823EBF20;
constexpr uint32_t kJumpSpeed = 0x821CE840;
constexpr uint32_t kJumpPitch = 0x823EBF1C;
constexpr uint32_t kAngleScale = 0x823EB96C;
constexpr uint32_t kUprightX = 0x821CE848;
constexpr uint32_t kUprightZ = 0x821E277C;

constexpr uint32_t kImposedScale = 0x821CE540;  // imposed float speed to speed units
constexpr uint32_t kThrustScale = 0x823EBAEC;   // speed units to the float speed
constexpr int32_t kThrottleFall = 8;            // speed units lost per update off the throttle

constexpr uint32_t kScriptedThrust = 1;
constexpr uint32_t kOverrideInput = 4;
constexpr uint32_t kScriptedSteer = 2;
constexpr uint32_t kBiasRightButton = 0x4000;
constexpr uint32_t kBiasLeftButton = 0x8000;
constexpr uint32_t kThrottleButton = 0x10;
constexpr uint32_t kBoostButton = 0x2000;
constexpr int32_t kSteeringState = 2;

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
double k64(const uint8_t* base, uint32_t address) { return guest::load_f64(base, address); }
float single(double value) { return static_cast<float>(value); }

// The guest's float select: b when a >= 0, c otherwise (NaN included).
double select(double a, double b, double c) { return a >= 0.0 ? b : c; }

// Dead zone and clamp of one stick axis.
float shape_stick(const uint8_t* base, float v) {
  if (v > k(base, kZero)) {
    const double a = select(single(v - k(base, kDeadZone)), v, k64(base, kPosInside));
    const double b = single(a - k(base, kPosHigh)) >= 0.0f ? k64(base, kPosAbove) : a;
    return single(b - k(base, kDeadZone));
  }
  const double a = select(single(v - k(base, kNegLow)), v, k64(base, kNegBelow));
  const double b = single(a - k(base, kNegZone)) >= 0.0f ? k64(base, kNegInside) : a;
  return single(b + k(base, kDeadZone));
}

// Clamp of the stick and of the raw target to the steering range.
float clamp_steer(const uint8_t* base, float v) { return clamp_stick(base, v); }

// Hold counter of one bias side: up by one while held, down by three (not
// below zero) otherwise; a long enough hold asks for the hold trick.
void count_hold(JetRacer& r, int side, bool held, int32_t limit) {
  int32_t n = r.hold_counters[side];
  if (held) {
    n += 1;
  } else {
    n -= 3;
    if (n < 0) n = 0;
  }
  r.hold_counters[side] = n;
  if (n >= limit) r.hold_trick_flag = 1;
}

// Eases the integer steer toward the scaled target and rounds it to the
// nearest unit, symmetrically about zero.
int32_t eased_steer(const uint8_t* base, int32_t steer, float raw) {
  const float target = single(k(base, kTargetScale) * raw);
  const float s = static_cast<float>(steer);
  const float rate = std::fabs(target) > std::fabs(s) ? k(base, kEaseOut) : k(base, kEaseIn);
  const float n = guest::fma(single(target - s), rate, s);
  const float round = k(base, kRound);
  return guest::to_s32(n >= 0.0f ? single(n + round) : single(n - round));
}

}  // namespace

// Samples the pad into an input slot: r3 = racer record, r4 = slot address.
PPC_FUNC_IMPL(__imp__sub_82631670) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t slot_address = guest::r32(ctx.r4);
  JetRacer& r = guest::at<JetRacer>(base, record);
  if (r.control_flags & kOverrideInput) {
    guest::copy_guest(base, slot_address, record + offsetof(JetRacer, override_input),
                      sizeof(RacerInputSlot));
    return;
  }
  if (r.pad_flag == -1) {
    guest::fill_guest(base, slot_address, 0, sizeof(RacerInputSlot));
    return;
  }
  // The pad record of the racer, asked for once per use as the guest does.
  auto pad = [&]() {
    ctx.r3 = static_cast<uint32_t>(static_cast<int32_t>(r.index));
    sub_824FFF20(ctx, base);
    return guest::r32(ctx.r3);
  };
  RacerInputSlot& slot = guest::at<RacerInputSlot>(base, slot_address);
  const uint32_t buttons = pad();
  slot.held = guest::load_u32(base, buttons);
  slot.pressed = guest::load_u32(base, buttons + 8);
  const float x = shape_stick(base, guest::load_f32(base, pad() + 20));
  const float y = shape_stick(base, guest::load_f32(base, pad() + 24));
  const float scale = k(base, kStickScale);
  slot.steer_x = -single(scale * x);
  slot.stick_y = single(scale * y);
}

// Steering controls: r3 = racer record, r4 = slot bytes 0..7 (steer x, stick
// y), r5 = slot bytes 8..15 (held, pressed).
PPC_FUNC_IMPL(__imp__sub_82631908) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint64_t floats = ctx.r4;
  const uint64_t words = ctx.r5;
  const uint32_t y_bits = static_cast<uint32_t>(floats);
  const float x = std::bit_cast<float>(static_cast<uint32_t>(floats >> 32));
  const float y = std::bit_cast<float>(y_bits);
  const uint32_t held = static_cast<uint32_t>(words >> 32);
  const uint32_t pressed = static_cast<uint32_t>(words);

  sub_82631818(ctx, base);

  JetRacer& r = guest::at<JetRacer>(base, record);
  const JetRig& rig_state = rig(base, static_cast<uint32_t>(static_cast<int32_t>(r.index)));
  const float zero = k(base, kZero);
  r.stick_x_copy = x;
  r.control_768 = y_bits;
  r.stick_x = x;

  // The turn bias decays toward zero and stops at the floor value.
  const float decay = k(base, kBiasDecay);
  double bias = r.turn_bias;
  if (bias > zero) {
    const float t = single(bias - decay);
    bias = select(t, t, k64(base, kBiasFloor));
  } else {
    const float t = single(bias + decay);
    bias = t >= 0.0f ? k64(base, kBiasFloor) : t;
  }
  r.turn_bias = single(bias);

  // In state 2, on a craft that allows it, a bias button with the stick on
  // its side pushes the bias; with the throttle held it counts as a hold.
  bool hold_right = false;
  bool hold_left = false;
  if (r.state == kSteeringState && rig_state.word_720 == 1 && rig_state.word_24 == 0) {
    const float push = k(base, kBiasPush);
    if (x > zero && (held & kBiasRightButton)) {
      bias = single(bias + push);
      if (single(bias - k(base, kClampHigh)) >= 0.0f) bias = k64(base, kClampHighValue);
      r.turn_bias = single(bias);
      hold_right = (held & kThrottleButton) != 0;
    } else if (x < zero && (held & kBiasLeftButton)) {
      bias = single(bias - push);
      if (single(bias - k(base, kClampLow)) < 0.0f) bias = k64(base, kClampLowValue);
      r.turn_bias = single(bias);
      hold_left = (held & kThrottleButton) != 0;
    }
  }

  const int32_t limit = r.boost_timer > 0 ? 30 : 80;
  count_hold(r, 0, hold_right, limit);
  count_hold(r, 1, hold_left, limit);

  const float raw =
      guest::fma(x, k(base, kStickFactor), single(k(base, kBiasFactor) * r.turn_bias));
  r.boost_pressed = (pressed & kBoostButton) ? 1 : 0;
  r.stick_y = y;
  r.control_748 = zero;
  r.target_scaled = single(std::fabs(raw) * clamp_steer(base, x));
  r.target_clamped = clamp_steer(base, raw);

  if (r.control_flags & kScriptedSteer) {
    r.steer = guest::to_s32(single(r.scripted_steer * k(base, kTargetScale)));
  } else {
    r.steer = eased_steer(base, r.steer, raw);
  }
  r.control_flags = 0;
  r.steer_angle = single(k(base, kSteerAngle) * static_cast<float>(r.steer));

  if (r.state != kSteeringState) return;
  r.trick_index = -1;
  auto choose = [&](uint32_t kind) {
    ctx.r3 = record;
    ctx.r4 = record + offsetof(JetRacer, trick_record);
    ctx.r5 = kind;
    sub_82631D40(ctx, base);
    r.trick_index = static_cast<int32_t>(guest::r32(ctx.r3));
  };
  const float pitch = rig_state.angles.x;
  if (r.jump_countdown > 0 && r.jump_flag == 1 &&
      rig_state.horizontal_speed >= k(base, kJumpSpeed) && pitch <= k(base, kJumpPitch)) {
    choose(0);
    return;
  }
  const float scale = k(base, kAngleScale);
  const float ax = single(rig_state.angles.x * scale);
  const float az = single(rig_state.angles.z * scale);
  if (rig_state.hull_value > zero && std::fabs(ax) <= k(base, kUprightX) &&
      std::fabs(az) <= k(base, kUprightZ) && rig_state.word_24 == 0) {
    choose(1);
  }
}

// Throttle update: r3 = racer record, r4:r5 = the current input slot (the
// stick pair is not used). The integer speed rises by the craft's throttle
// step while the throttle button is held, else falls by 8, within 0 and the
// top speed; a speed imposed by the race code (flag bit 0) is taken as it
// stands, unclamped. The speed is published as a float and as a fraction of
// the top speed.
PPC_FUNC_IMPL(__imp__sub_82631818) {
  JetRacer& r = guest::at<JetRacer>(base, guest::r32(ctx.r3));
  const uint32_t held = static_cast<uint32_t>(ctx.r5 >> 32);
  if (r.control_flags & kScriptedThrust) {
    r.thrust = r.scripted_thrust;  // the word as it stands
    r.throttle = guest::to_s32(single(r.scripted_thrust * k(base, kImposedScale)));
  } else {
    const uint32_t step = (held & kThrottleButton) ? static_cast<uint32_t>(r.throttle_rise.get())
                                                   : static_cast<uint32_t>(-kThrottleFall);
    int32_t speed = static_cast<int32_t>(static_cast<uint32_t>(r.throttle.get()) + step);
    if (speed < 0) speed = 0;
    if (r.throttle_max < speed) speed = r.throttle_max;
    r.throttle = speed;
    r.thrust = static_cast<float>(speed) * k(base, kThrustScale);
  }
  r.throttle_fraction =
      static_cast<float>(r.throttle.get()) / static_cast<float>(r.throttle_max.get());
}
