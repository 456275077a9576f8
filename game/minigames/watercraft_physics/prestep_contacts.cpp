// Pre-step contact gathering: the candidates the four substeps of the update
// collide with. Around a sphere at the craft's origin (larger at speed) the
// course walls fill the craft's 128-entry buffer first and the further
// contacts take the rest; a second sphere ahead on the craft's z axis gives
// up to 32 entries of the third query and its hit flag, which the pass turns
// into bit 2048 of the contact bits. Each buffer's count word covers what it
// holds now.
#include <algorithm>

#include "minigames/watercraft_physics/craft_prestep.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace prestep = velra::game::watercraft::prestep;
namespace model_slots = velra::game::model_slots;

namespace {

constexpr uint32_t kWallBuffers = 0x834CFBA0;  // 128 entries of 64 bytes per craft
constexpr uint32_t kWallCounts = 0x834D7BA4;   // `ContactList` +4, 8 bytes per craft
constexpr uint32_t kNearBuffers = 0x834CE670;  // 32 entries of 32 bytes per craft
constexpr uint32_t kNearCounts = 0x834CF6A4;
constexpr uint32_t kWallCapacity = 128;
constexpr uint32_t kNearCapacity = 32;
constexpr uint32_t kReach = 0x821CE444;

// The matrix applied to (0, 0, z): ((Zr z + P) + Y 0) + X 0.
Vec4 on_z_axis(const Mat4& m, float zero, float z) {
  return model_slots::through_matrix(m, zero, zero, z);
}

}  // namespace

namespace velra::game::watercraft::prestep {

void gather_contacts(PPCContext& ctx, uint8_t* base, Record& p) {
  const JetRig& s = state_of(base, p);
  const JetRacer& j = racer_of(base, p);
  const float zero = k(base, kZero), one = k(base, kOne);
  const uint32_t buffer = kWallBuffers + 8192 * p.k;
  const uint32_t count = kWallCounts + 8 * p.k;

  const float grow =
      unit_clamp(base, (s.horizontal_speed - k(base, 0x821CE7D4)) * k(base, 0x821D1990));
  Vec4 sphere = on_z_axis(p.m, zero, zero);
  sphere[3] = guest::fma(grow, k(base, 0x821CE5A0), one);

  ctx.r3 = buffer;
  ctx.r4 = kWallCapacity;
  ctx.r6 = j.jump_flag != 1 ? 1 : 0;
  ctx.f1 = k(base, kReach);
  engine::set_vreg(ctx, 1, sphere);
  sub_8263A6C8(ctx, base);
  const uint32_t walls = std::min(guest::r32(ctx.r3), kWallCapacity);
  guest::store_u32(base, count, walls);

  ctx.r3 = p.k;
  ctx.r4 = buffer + 64 * walls;
  ctx.r5 = kWallCapacity - walls;
  ctx.f1 = k(base, kReach);
  engine::set_vreg(ctx, 1, sphere);
  sub_82648898(ctx, base);
  guest::store_u32(base, count, std::min(walls + guest::r32(ctx.r3), kWallCapacity));

  const float ahead =
      unit_clamp(base, (s.horizontal_speed - k(base, 0x82063E7C)) * k(base, 0x823EC1B8));
  Vec4 near = on_z_axis(p.m, zero, guest::fma(ahead, k(base, 0x823EC5D4), one));
  near[3] = k(base, 0x821CD6DC);
  guest::store_u32(base, p.hit, 0);
  ctx.r3 = p.k;
  ctx.r4 = kNearBuffers + 1024 * p.k;
  ctx.r5 = kNearCapacity;
  ctx.r6 = p.hit;
  engine::set_vreg(ctx, 1, near);
  sub_826484E8(ctx, base);
  const auto found = static_cast<int32_t>(guest::r32(ctx.r3));
  if (static_cast<int32_t>(guest::load_u32(base, p.hit)) > 0) p.flag2048 = 2048;
  guest::store_u32(base, kNearCounts + 8 * p.k,
                   static_cast<uint32_t>(std::min(found, static_cast<int32_t>(kNearCapacity))));
}

}  // namespace velra::game::watercraft::prestep
