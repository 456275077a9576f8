// The rider's poses on the craft: the steering pose blend (two of the eight
// directional riding motions, chosen by the angle of a smoothed steering
// input, with rates that follow the craft), the side pose blend of motion
// state 6, the rider state handlers that set up the character's motions and
// the motion list when a motion state begins, the two advance tests of the
// motion list and the start of the current list entry. Each takes r3 = the
// racer's `RiderState` and r4 = the racer k; a racer index above 3 has no
// records and is left alone.
#include <cmath>

#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/rider_character.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace rd = velra::game::watercraft::riding;
using rd::f;

constexpr uint32_t kFarNegative = 0x823EB878;  // double DFAR
constexpr uint32_t kSmooth = 0x8228A5C0;
constexpr uint32_t kThreshold = 0x8228B9B0;   // TH
constexpr uint32_t kPitchScale = 0x821CE4BC;  // Kpitch
constexpr uint32_t kPitchDead = 0x821CE7D4;   // Tpitch
constexpr uint32_t kDelayScale = 0x82064494;  // U6
constexpr uint32_t kEpsilon = 0x823EB93C;
constexpr uint32_t kWrap = 0x821E0854;
constexpr uint32_t kSectors = 0x823EBEE0;      // S8: directions per radian
constexpr uint32_t kSectorAngle = 0x821E0820;  // W
constexpr uint32_t kRampDecay = 0x821CB190;
constexpr uint32_t kRateBase = 0x821E2EC8;  // Q
constexpr uint32_t kSideRate = 0x821E2CE0;
constexpr uint32_t kRollLimit = 0x823EBEDC;
constexpr uint32_t kRatesLow = 0x82B491E0;   // 8 floats
constexpr uint32_t kRatesHigh = 0x82B49200;  // 8 floats
constexpr uint32_t kSteerOffsetCopy = 1700;  // in the craft record
constexpr int32_t kListSize = 5;

struct Records {
  race::RiderState& r;
  race::JetRacer& j;
  race::JetRig& g;
  race::CraftPhysics& p;
  rd::RiderCharacter& c;
};

Records records(PPCContext& ctx, uint8_t* base, uint32_t k) {
  return {guest::at<race::RiderState>(base, guest::r32(ctx.r3)), race::racer(base, k),
          race::rig(base, k), race::craft(base, race::craft_address(base, k)),
          rd::character(base, k)};
}

bool racer_index(const PPCContext& ctx, uint32_t& k) {
  k = guest::r32(ctx.r4);
  return k < race::kRacerCount;
}

// x while x - TH >= 0, else DFAR; then no more than the upper bound.
float gate(const uint8_t* base, float x) {
  return rd::upper(base, x - f(base, kThreshold) >= 0.0f ? x : rd::d(base, kFarNegative));
}

// The larger of u = lower(m * (p - ONE)) and p - ONE, plus ONE: the rate of
// a direction rises with the steering magnitude up to its table rate.
float rate(const uint8_t* base, float m, float p) {
  const float top = p - f(base, rd::kOne);
  const float u = rd::lower(base, m * top);
  return (u - top < 0.0f ? u : top) + f(base, rd::kOne);
}

}  // namespace

// Steering pose blend (motion states 1 and 2).
PPC_FUNC_IMPL(__imp__sub_82643A38) {
  uint32_t k;
  if (!racer_index(ctx, k)) return;
  Records x = records(ctx, base, k);
  const float zero = f(base, rd::kZero);
  const float steer =
      x.j.target_clamped + guest::load_f32(base, race::craft_address(base, k) + kSteerOffsetCopy);
  const float w0 = gate(base, steer);
  const float wp =
      rd::clamp_unit(base, f(base, kPitchScale) * (x.g.horizontal_speed - f(base, kPitchDead)));
  const float smooth = f(base, kSmooth);
  x.r.steer_input[0] = x.r.steer_input[0] + (w0 - x.r.steer_input[0]) * smooth;
  const float xu =
      rd::clamp_unit(base, static_cast<float>(x.j.boost_timer.get()) * f(base, kDelayScale));
  const float control = guest::load_f32(base, race::racer_address(k) + 768);
  const float t = control + (-xu - control) * xu;
  const float v = gate(base, t);
  x.r.steer_input[1] = x.r.steer_input[1] + (v - x.r.steer_input[1]) * smooth;
  const float in1 = x.r.steer_input[0], in2 = x.r.steer_input[1];
  const float m = std::fabs(in1) + std::fabs(in2);

  float angle = zero;
  if (m > f(base, kEpsilon)) {
    ctx.f1 = in1;
    ctx.f2 = in2;
    sub_829ECD18(ctx, base);
    angle = static_cast<float>(ctx.f1);
    if (angle < zero) angle = angle + f(base, kWrap);
  }
  const float sectors = f(base, kSectors);
  int32_t a = guest::to_s32(angle * sectors);
  a = a < 0 ? 0 : a > 7 ? 7 : a;
  const int32_t b = (a + 1) % 8;
  x.r.pose_index[0] = a;
  x.r.pose_index[1] = b;
  const float off = angle - static_cast<float>(a) * f(base, kSectorAngle);

  x.r.pose_ramp = x.j.bias_flag != 0 ? rd::upper(base, x.r.pose_ramp + f(base, kPitchScale))
                                     : rd::lower(base, x.r.pose_ramp - f(base, kRampDecay));
  const float ramp = x.r.pose_ramp;
  const auto table_rate = [&](int32_t n) {
    const float lo = f(base, kRatesLow + 4 * static_cast<uint32_t>(n));
    const float hi = f(base, kRatesHigh + 4 * static_cast<uint32_t>(n));
    const float p = lo + (hi - lo) * ramp;
    const float q = f(base, kRateBase);
    return q + (p - q) * wp;
  };
  x.c.motion[0] = static_cast<uint16_t>(rd::table_motion(base, 0, a));
  x.c.motion[1] = static_cast<uint16_t>(rd::table_motion(base, 0, b));
  x.c.rate[0] = rate(base, m, table_rate(a));
  x.c.rate[1] = rate(base, m, table_rate(b));
  if (xu > zero) {
    if (a == 4) x.c.motion[0] = rd::kLeanMotion;
    if (b == 4) x.c.motion[1] = rd::kLeanMotion;
  }
  x.c.request[0] = 2;
  x.c.request[1] = 2;
  x.c.blend = rd::clamp_unit(base, off * sectors);
  x.r.pose_weight[0] = rd::upper(base, x.c.rate[0] * f(base, kPitchScale));
  x.r.pose_weight[1] = rd::upper(base, x.c.rate[1] * f(base, kPitchScale));
}

// Side pose blend (motion state 6): the base motion of the matched move
// blended with its motion for the side of the smoothed side input.
PPC_FUNC_IMPL(__imp__sub_82643DD8) {
  uint32_t k;
  if (!racer_index(ctx, k)) return;
  Records x = records(ctx, base, k);
  const uint32_t move = x.j.trick_record;
  // No move matched yet: nothing to blend.
  if (move == 0) return;
  const auto motion = [&](uint32_t offset) {
    return static_cast<int32_t>(guest::load_u32(base, move + offset));
  };
  if (motion(12) == -1 || motion(16) == -1) return;
  const float input = x.j.stick_x_copy;
  const float diff = input - x.r.steer_input[0];
  if (!(std::fabs(diff) - f(base, kEpsilon) >= 0.0f)) {
    x.r.steer_input[0] = input;
  } else {
    x.r.steer_input[0] = x.r.steer_input[0] + diff * f(base, kSmooth);
  }
  const float side = x.r.steer_input[0];
  x.c.motion[0] = static_cast<uint16_t>(motion(8));
  x.c.motion[1] = static_cast<uint16_t>(side > f(base, rd::kZero) ? motion(16) : motion(12));
  x.c.request[0] = 2;
  x.c.request[1] = 2;
  const float size = std::fabs(side);
  x.c.rate[1] = size * f(base, kSideRate) + f(base, rd::kOne);
  x.c.rate[0] = f(base, rd::kOne);
  x.c.blend = rd::upper(base, rd::lower(base, size));
}

// Handler: the craft's current rider motion played as it is.
PPC_FUNC_IMPL(__imp__sub_82643918) {
  uint32_t k;
  if (!racer_index(ctx, k)) return;
  Records x = records(ctx, base, k);
  const float zero = f(base, rd::kZero);
  x.c.rate[0] = zero;
  x.c.rate[1] = zero;
  x.c.blend = zero;
  x.c.motion[0] = static_cast<uint16_t>(x.p.anim_id.get());
  x.c.request[0] = 1;
  x.c.handler_flags[0] = 1;
  x.c.handler_flags[1] = 1;
  x.c.requested = 1;
  rd::clear_list(x.r);
}

// Handler: the steering pose from its neutral start.
PPC_FUNC_IMPL(__imp__sub_826439A0) {
  uint32_t k;
  if (!racer_index(ctx, k)) return;
  const uint32_t rider = guest::r32(ctx.r3);
  Records x = records(ctx, base, k);
  const float zero = f(base, rd::kZero);
  x.r.pose_ramp = zero;
  x.r.pose_value = f(base, rd::kNeutralValue);
  x.r.neutral_value = f(base, rd::kNeutralValue);
  sub_82643A38(ctx, base);
  x.c.requested = 1;
  x.c.handler_flags[0] = 1;
  x.c.handler_flags[1] = 1;
  x.r.steer_input[0] = zero;
  x.r.steer_input[1] = zero;
  // Only the entries: the advance tests, index and count stay.
  for (int i = 0; i < kListSize; ++i) x.r.list_motion[i] = -1;
  ctx.r3 = rider;
}

// Handler: both motions held in blend mode at the rest blend.
PPC_FUNC_IMPL(__imp__sub_82643F50) {
  uint32_t k;
  if (!racer_index(ctx, k)) return;
  Records x = records(ctx, base, k);
  const float one = f(base, rd::kOne);
  x.c.request[0] = 2;
  x.c.request[1] = 2;
  x.c.rate[0] = one;
  x.c.rate[1] = one;
  x.c.blend = f(base, rd::kZero);
  x.c.requested = 1;
  x.r.steer_input[0] = f(base, rd::kZero);
  rd::clear_list(x.r);
}

// Handler: the craft's rider motion started afresh, when it has one.
PPC_FUNC_IMPL(__imp__sub_82643FC8) {
  uint32_t k;
  if (!racer_index(ctx, k)) return;
  Records x = records(ctx, base, k);
  if (x.p.anim_id != -1) {
    const float zero = f(base, rd::kZero);
    x.c.motion[0] = static_cast<uint16_t>(x.p.anim_id.get());
    x.c.request[0] = 1;
    x.c.rate[0] = f(base, rd::kOne);
    x.c.requested = 1;
    x.c.rate[1] = zero;
    x.c.blend = zero;
  }
  rd::clear_list(x.r);
}

// Advance test: enough updates counted in the fall state (135 for a racer
// of mode 3, 90 for mode 4, else 150). r3 = 1 to advance.
PPC_FUNC_IMPL(__imp__sub_82644790) {
  uint32_t k;
  if (!racer_index(ctx, k)) {
    ctx.r3 = 0;
    return;
  }
  const race::RiderState& r = guest::at<race::RiderState>(base, guest::r32(ctx.r3));
  const int32_t mode = race::racer(base, k).respawn_kind;
  const int32_t limit = mode == 3 ? 135 : mode == 4 ? 90 : 150;
  ctx.r3 = r.fall_frames >= limit ? 1 : 0;
}

// Advance test: the craft has rolled back within the roll limit.
PPC_FUNC_IMPL(__imp__sub_826447E0) {
  uint32_t k;
  if (!racer_index(ctx, k)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = std::fabs(race::rig(base, k).angles.z.get()) < f(base, kRollLimit) ? 1 : 0;
}

// Starts the motion of the current list entry in the character.
PPC_FUNC_IMPL(__imp__sub_82644820) {
  uint32_t k;
  if (!racer_index(ctx, k)) return;
  Records x = records(ctx, base, k);
  const int32_t i = x.r.list_index;
  // An index outside the five entries counts as an empty entry.
  const int32_t row = i >= 0 && i < kListSize ? x.r.list_motion[i].get() : -1;
  const int32_t column = x.r.motion_column;
  if (row < 0 || column < 0 || column >= rd::kColumns) {
    x.c.requested = 1;
    return;
  }
  const float zero = f(base, rd::kZero);
  x.c.rate[0] = zero;
  x.c.rate[1] = zero;
  x.c.blend = zero;
  x.c.request[0] = 1;
  x.c.requested = 1;
  x.c.motion[0] = static_cast<uint16_t>(rd::table_motion(base, row, column));
}
