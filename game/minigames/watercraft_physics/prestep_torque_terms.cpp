// Pre-step torque terms and eased values: the drive value +1660 of the racer's
// effect delay, the trim torque +336, the eased steering value +1884, the
// frame countdown +1276 when the racer's mode word turns 1, the drive torque
// +352, the lean torque +96 and the eased value +1640. The eased values carry
// over from update to update, easing toward their targets at fixed rates.
#include <cmath>

#include "minigames/watercraft_physics/craft_prestep.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace prestep = velra::game::watercraft::prestep;

namespace {

constexpr uint32_t kDelayScale = 0x82064494;  // also the rate of +1640
constexpr uint32_t kEaseRate = 0x821CE85C;    // the rate of +1884, the drive torque factor
constexpr uint32_t kLaneScale = 0x823EB96C;
constexpr uint32_t kSteerOffset = 1700;  // the command's steering input offset

// a + (target - a) * rate, the difference rounded first.
float ease(float a, float target, float rate) { return guest::fma(target - a, rate, a); }

// The racer's effect delay as a clamped factor.
float delay_value(uint8_t* base, const prestep::Record& p) {
  const float delay = static_cast<float>(prestep::racer_of(base, p).boost_timer.get());
  return unit_clamp(base, delay * k(base, kDelayScale));
}

}  // namespace

namespace velra::game::watercraft::prestep {

void drive_and_trim(uint8_t* base, const Record& p) {
  CraftPhysics& c = craft_of(base, p);
  JetRig& s = state_of(base, p);
  const JetRacer& j = racer_of(base, p);
  const float zero = k(base, kZero), one = k(base, kOne);
  const float u = delay_value(base, p);

  // Drive value: none while the contact words say so.
  if (s.contact_bits_40 != 0 && s.contact_bits_36 == 0) {
    c.thrust_bias = zero;
  } else {
    c.thrust_bias = k(base, 0x821CE610) * (u * j.drive_strength);
  }

  // Trim torque.
  const bool no_trim = s.word_720 == 0 || s.word_24 != 0 || p.l_abs[0] > k(base, 0x821E2840) ||
                       j.hold_trick_flag == 0;
  if (no_trim) {
    c.trim_torque = RaceVec4{0.0f, 0.0f, 0.0f, 0.0f};
  } else {
    c.trim_torque = RaceVec4{k(base, 0x820BD90C), zero, k(base, 0x8228B9D8) * p.sz, zero};
  }

  // Eased steering value toward the offset steering input.
  const float a = guest::load_f32(base, p.r + kSteerOffset) + p.e;
  const float a1 = select_sign(a - k(base, 0x8228B9B0), a, d(base, kClampNegative));
  const float a2 = select_sign(a1 - one, d(base, kClampHigh), a1);
  s.eased_value = ease(s.eased_value, k(base, 0x823EC318) * a2, k(base, kEaseRate));

  // Frame countdown, set when the mode word has just turned 1.
  if (j.jump_flag == 1 && j.previous_jump_flag != 1) {
    const float speed = s.horizontal_speed;
    float v;
    if (u > k(base, 0x8228BBA8)) {
      const float t = unit_clamp(base, (speed - k(base, 0x82200B4C)) * k(base, 0x823EBF68));
      v = guest::fma(t, k(base, 0x821CE4A4), -k(base, 0x822895F4));
    } else {
      const float t = unit_clamp(base, (speed - k(base, 0x821CE020)) * k(base, 0x821CE8EC));
      v = guest::fma(t, k(base, 0x821CE354), -k(base, 0x821CD504));
    }
    const uint32_t n = static_cast<uint32_t>(guest::to_s32(v));
    c.frame_countdown = static_cast<int32_t>(3u * n);
  }
}

void drive_torques(uint8_t* base, const Record& p) {
  CraftPhysics& c = craft_of(base, p);
  const JetRig& s = state_of(base, p);
  const JetRacer& j = racer_of(base, p);
  const float zero = k(base, kZero);

  // Drive torque about z.
  const float f = k(base, kEaseRate);
  const float stick = j.stick_x_copy;
  const float s7 = select_sign(stick * p.sz, d(base, kClampHigh), d(base, kClampLow));
  const float r = guest::fma(j.drive_torque[1] * f, std::fabs(stick) * s7, j.drive_torque[0] * f);
  const float b = unit_clamp(base, (s.hull_value - f) * k(base, 0x823EBB64));
  const float cz =
      unit_clamp(base, (std::fabs(s.angles.z) * k(base, kLaneScale)) * k(base, 0x821D1990));
  const float z = -((cz * (b * r)) * p.sz);
  c.drive_torque = RaceVec4{0.0f, 0.0f, z, 0.0f};

  // Lean torque, only in mode 1 without the contact word.
  const float a = unit_clamp(base, p.l_abs[0] * k(base, kDelayScale));
  if (j.jump_flag == 1 && s.contact_bits_36 == 0) {
    c.lean_torque.x = k(base, 0x821CE3C4) * (p.sx * a);
  } else {
    c.lean_torque.x = zero;
  }

  // Eased value +1640: toward zero in mode 1, else toward a target from the
  // turn bias, the scaled target and how level and fast the craft runs.
  float target = zero;
  if (j.jump_flag != 1) {
    const float w = k(base, 0x821CE8EC);
    const float a1 = unit_clamp(
        base, (k(base, 0x82063E7C) - std::fabs(k(base, kLaneScale) * c.base_angles.x)) * w);
    const float b1 =
        unit_clamp(base, (k(base, 0x821CE020) - std::fabs(k(base, kLaneScale) * s.angles.z)) * w);
    const float c1 = unit_clamp(base, w * (s.horizontal_speed - k(base, 0x821CE7D4)));
    const float g = k(base, 0x821E28D0) + k(base, 0x821E277C) * std::fabs(j.turn_bias);
    target = -(((((g * k(base, 0x823EB8F8)) * j.target_scaled) * b1) * a1) * c1);
  }
  c.angle_offset.z = ease(c.angle_offset.z, target, k(base, kDelayScale));
}

}  // namespace velra::game::watercraft::prestep
