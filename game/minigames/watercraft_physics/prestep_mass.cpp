// The pre-step's mass properties: every update the craft's body starts again
// from the record's base mass, centre of mass and inertia (with the inverse
// inertia made afresh), then takes one point mass in the craft frame, so the
// point is added exactly once and never accumulates. Its place follows the
// craft: sideways with the speed and the racer's lean, fore and aft with the
// racer's fore-aft input (none while the craft touches in the contact bits
// 1 and 3, and none from the slope while the craft runs uphill) less a term
// of the eased value.
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_physics/prestep_stages.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;

namespace {

constexpr uint32_t kBaseMass = 496, kBaseCentre = 512, kBaseInertia = 528;  // `CraftPhysics`
constexpr uint32_t kContacts = 1804;             // contact bits of the previous update
constexpr uint32_t kSpeed = 1852;                // horizontal speed value
constexpr uint32_t kPointPlace = 1680;           // the point mass's place of the last update
constexpr uint32_t kLean = 756, kForeAft = 760;  // `JetRacer` floats
constexpr uint32_t kContactsWithoutInput = 10;   // bits 1 and 3

constexpr uint32_t kSlopeOffset = 0x821CE7D4, kSlopeScale = 0x821CE4BC;
constexpr uint32_t kSideOffset = 0x821E2778, kSideScale = 0x821CE8EC;
constexpr uint32_t kSideTimes = 0x82200B40, kSideBase = 0x821CE61C;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kSpread = 0x8228A5C0;     // K: the point's extent, and the eased term's factor
constexpr uint32_t kPointMass = 0x821CB0F4;  // the point's mass

float k(const uint8_t* base, uint32_t address) { return cm::k(base, address); }
float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The fore-aft input of the point: the racer's own when it is not negative
// (or not a number); from a downhill slope scaled by it otherwise.
float fore_aft(const uint8_t* base, uint32_t craft, uint32_t racer, float slope_x) {
  const float zero = k(base, cm::kZero);
  if ((guest::load_u32(base, craft + kContacts) & kContactsWithoutInput) != 0) return zero;
  const float input = f32(base, racer + kForeAft);
  if (!(zero > input)) return input;
  if (!(slope_x > zero)) return zero;
  return cm::unit_clamp(base, (-slope_x - k(base, kSlopeOffset)) * k(base, kSlopeScale)) * input;
}

}  // namespace

namespace velra::game::watercraft::prestep {

void load_mass_properties(PPCContext& ctx, uint8_t* base, uint32_t craft, uint32_t racer,
                          float slope_x, float eased, uint32_t point_mass) {
  const uint32_t body = craft + 2144;
  guest::copy_guest(base, body + offsetof(RigidBody, mass), craft + kBaseMass, 4);
  guest::copy_guest(base, body + offsetof(RigidBody, reference_point), craft + kBaseCentre, 16);
  guest::copy_guest(base, body + offsetof(RigidBody, inertia), craft + kBaseInertia, 64);
  ctx.r3 = body + offsetof(RigidBody, inverse_inertia);
  ctx.r4 = body + offsetof(RigidBody, inertia);
  sub_82650E18(ctx, base);

  const float speed = f32(base, craft + kSpeed);
  const float side = cm::unit_clamp(base, (speed - k(base, kSideOffset)) * k(base, kSideScale));
  const float x =
      guest::fma(side, k(base, kSideTimes), k(base, kSideBase)) * f32(base, racer + kLean);
  const float spread = k(base, kSpread);
  const float z = guest::fma(fore_aft(base, craft, racer, slope_x), k(base, kHalf),
                             -(spread * (eased * eased)));
  const float zero = k(base, cm::kZero);
  const float place[4] = {x, zero, z, k(base, cm::kOne)};
  for (uint32_t l = 0; l < 4; ++l) {
    guest::store_f32(base, point_mass + 4 * l, place[l]);
    guest::store_f32(base, point_mass + 16 + 4 * l, l < 3 ? spread : zero);
  }
  guest::store_f32(base, point_mass + 32, k(base, kPointMass));
  ctx.r3 = body;
  ctx.r4 = point_mass;
  ctx.r5 = 1;
  sub_82652510(ctx, base);
  guest::copy_guest(base, craft + kPointPlace, point_mass, 16);
}

}  // namespace velra::game::watercraft::prestep
