// Pre-step force and drift terms: gravity on the body's mass of the previous
// update, the countdown force along the slope direction (while the frame
// countdown runs, which also switches `PhysicsParams` +168), the velocity
// force against the velocity estimate while in contact, the lift spin about
// y and the slow drift along +1504.
#include <cmath>

#include "minigames/watercraft_physics/craft_prestep.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace prestep = velra::game::watercraft::prestep;
using prestep::put;
using prestep::vec;

namespace {

constexpr uint32_t kRate = 0x82064494;
constexpr uint32_t kSlowSpeed = 0x821CE7D4;
constexpr uint32_t kPointMassScale = 0x8228A5C0;
constexpr uint32_t kDriftDirection = 1504;

}  // namespace

namespace velra::game::watercraft::prestep {

void forces(uint8_t* base, const Record& p) {
  const JetRig& s = state_of(base, p);
  PhysicsParams& params = guest::at<PhysicsParams>(base, kPhysicsParams);
  const CraftPhysics& c = craft_of(base, p);

  put(base, p.r + offsetof(CraftPhysics, gravity_force),
      mul(splat(body_of(base, p).mass), p.gravity));

  // Countdown force along the slope direction, its y kept in a band.
  if (c.frame_countdown > 0) {
    params.countdown_value = k(base, kZero);
    const float sc =
        unit_clamp(base, (s.horizontal_speed - k(base, 0x821E2840)) * c.first_inertia[10].get());
    Vec4 w =
        mul(splat(k(base, 0x821CD504)), vec(base, p.r + offsetof(CraftPhysics, slope_direction)));
    w[1] = guest::flush_denormal(w[1] * k(base, kSlowSpeed));
    w = mul(splat(sc), w);
    w[1] = select_sign(w[1] - k(base, 0x8228B9D8), w[1], d(base, 0x823EC5E0));
    w[1] = select_sign(w[1] - k(base, 0x82063E7C), d(base, 0x823EC5E8), w[1]);
    put(base, p.r + offsetof(CraftPhysics, count_force), w);
  } else {
    params.countdown_value = k(base, 0x821CB16C);
    put(base, p.r + offsetof(CraftPhysics, count_force), splat(0.0f));
  }

  // Velocity force while the contact word is set.
  if (s.contact_word != 0) {
    const float a = unit_clamp(base, k(base, 0x821CE5A8) * (k(base, kRate) - s.hull_value));
    const float b =
        unit_clamp(base, k(base, 0x821CB190) * (s.horizontal_speed - k(base, kSlowSpeed)));
    const float f = -guest::fma(a * b, k(base, 0x823EC5F0), k(base, kPointMassScale));
    put(base, p.r + offsetof(CraftPhysics, velocity_force),
        mul(splat(f),
            vec(base, p.r + offsetof(CraftPhysics, state_block) + offsetof(JetRig, velocity))));
  } else {
    put(base, p.r + offsetof(CraftPhysics, velocity_force), splat(0.0f));
  }
}

void lift_and_drift(uint8_t* base, const Record& p) {
  const JetRig& s = state_of(base, p);
  const JetRacer& j = racer_of(base, p);

  const float h =
      guest::fma(-(s.horizontal_speed - k(base, 0x821E2778)), k(base, kRate), k(base, kOne));
  const float hh = unit_clamp(base, h);
  const float y = (guest::fma(std::fabs(j.turn_bias), k(base, kPointMassScale), hh) * p.e) *
                  k(base, 0x823EC5F4);
  put(base, p.r + offsetof(CraftPhysics, lift_spin), {0.0f, y, 0.0f, 0.0f});

  // Drift only at low speed (a speed that is not a number counts as low) and
  // with the contact word exactly 1.
  if (s.contact_word == 1 && !(s.horizontal_speed > k(base, kSlowSpeed))) {
    put(base, p.r + offsetof(CraftPhysics, drift_term),
        mul(splat(j.thrust * k(base, 0x823EC5F8)), vec(base, p.r + kDriftDirection)));
  } else {
    put(base, p.r + offsetof(CraftPhysics, drift_term), splat(0.0f));
  }
}

}  // namespace velra::game::watercraft::prestep
