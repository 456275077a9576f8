// Pre-step mass properties: every update the body starts again from the
// record's base mass, centre and inertia (with the inertia's inverse), and
// then one point mass is added whose place in the craft frame follows the
// speed, the stick and the lean, so that the centre of mass shifts with the
// rider's weight. +1680 shows the place last used.
#include "minigames/watercraft_physics/craft_prestep.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace prestep = velra::game::watercraft::prestep;

namespace {

constexpr uint32_t kPointMassScale = 0x8228A5C0;
constexpr uint32_t kPointMassPlace = 1680;

}  // namespace

namespace velra::game::watercraft::prestep {

void mass_properties(PPCContext& ctx, uint8_t* base, const Record& p) {
  const CraftPhysics& c = craft_of(base, p);
  const JetRig& s = state_of(base, p);
  const JetRacer& j = racer_of(base, p);
  const float zero = k(base, kZero), one = k(base, kOne);

  body_of(base, p).mass = c.mass.get();
  guest::copy_guest(base, p.body + offsetof(RigidBody, reference_point),
                    p.r + offsetof(CraftPhysics, body_reference), 16);
  guest::copy_guest(base, p.body + offsetof(RigidBody, inertia),
                    p.r + offsetof(CraftPhysics, inertia), 64);
  ctx.r3 = p.body + offsetof(RigidBody, inverse_inertia);
  ctx.r4 = p.body + offsetof(RigidBody, inertia);
  sub_82650E18(ctx, base);

  // Fore-aft input: none with bit 1 or 3 of +1804, the stick as it is unless
  // it pulls back, and pulled back only while the nose is down.
  float f;
  const float stick = j.stick_y;
  if ((s.flags & 10u) != 0) {
    f = zero;
  } else if (!(zero > stick)) {
    f = stick;
  } else if (!(p.l[0] > zero)) {
    f = zero;
  } else {
    f = unit_clamp(base, (-p.l[0] - k(base, 0x821CE7D4)) * k(base, 0x821CE4BC)) * stick;
  }
  const float speed =
      unit_clamp(base, (s.horizontal_speed - k(base, 0x821E2778)) * k(base, 0x821CE8EC));
  const float x = guest::fma(speed, k(base, 0x82200B40), k(base, 0x821CE61C)) * j.target_scaled;
  const float z = guest::fma(f, k(base, 0x820BD90C), -(k(base, kPointMassScale) * (p.e * p.e)));
  const float kk = k(base, kPointMassScale);
  engine::store_vec4(base, p.point_mass, {x, zero, z, one});
  engine::store_vec4(base, p.point_mass + 16, {kk, kk, kk, zero});
  guest::store_f32(base, p.point_mass + 32, k(base, 0x821CB0F4));
  ctx.r3 = p.body;
  ctx.r4 = p.point_mass;
  ctx.r5 = 1;
  sub_82652510(ctx, base);
  guest::copy_guest(base, p.r + kPointMassPlace, p.point_mass, 16);
}

}  // namespace velra::game::watercraft::prestep
