// The pose frame step of a trick's rider animation, fitted to the time the
// craft spends in the air. While the craft rises it estimates the whole
// trick's time once; once it falls (or has estimated the airtime) it
// estimates the time left until the craft is back on the water, once, from
// its height above the water. The step eases toward the rate that plays the
// usable part of the animation in that time and stays inside its bounds. A
// falling craft whose hull value is high ends the animation.
#include <cmath>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kFrameTime = 0x823EB960;
constexpr uint32_t kUsable = 0x820BD90C;
constexpr uint32_t kStepFactor = 0x821CB16C;
constexpr uint32_t kTimeFactor = 0x821E277C;
constexpr uint32_t kFallFactor = 0x823EBF14;
constexpr uint32_t kLateFactor = 0x821CE85C;

// Water height below the craft's position, sampled from the buffer the
// water code is not writing.
float water_below(PPCContext& ctx, uint8_t* base, const CraftPhysics& c, const JetRig& s) {
  guest::Frame frame(ctx, base, 0x70);
  ctx.r5 = frame.local(0x50);
  ctx.r6 = static_cast<uint32_t>(c.index.get());
  ctx.r7 = static_cast<uint32_t>((kWaterBufferIndex(base) + 1) % 2);
  ctx.f1 = s.position.x;
  ctx.f2 = s.position.z;
  sub_82659828(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// r3 = craft record; r3 = 1 when the animation was stopped, else 0. The
// frame step, the target step and (at most once each per animation) the
// trick time and the airtime are rewritten.
PPC_FUNC_IMPL(__imp__sub_82634C40) {
  const uint32_t r = guest::r32(ctx.r3);
  CraftPhysics& c = craft(base, r);
  const JetRig& s = craft_state(base, r);
  uint32_t result = 0;
  const float kt = k(base, kFrameTime), zero = k(base, kZero);
  const float played = c.pole_frame * kt;
  const float total = static_cast<float>(c.anim_frame_count.get()) * kt;
  const float usable = total * k(base, kUsable);
  const float rest = usable - played;
  const float vy = s.velocity.y;
  float factor;
  if (vy > zero && c.airtime_left == zero) {
    if (c.trick_time == zero) {
      const float m = static_cast<float>(c.frame_countdown.get() / 3);
      const float lift = c.count_force.y * craft_body(base, r).inverse_mass;
      const float rise = guest::fma(lift, k(base, 0x821CE8EC) * m, vy);
      c.trick_time = k(base, kTimeFactor) * ((k(base, kFallFactor) * rise) * k(base, kLateFactor));
    }
    const float trick = c.trick_time;
    const float rate = trick >= 0.0f ? usable / trick : d(base, kClampLow);
    factor = played < usable ? rate : rate * k(base, kLateFactor);
  } else {
    if (s.hull_value > k(base, 0x82064494) && vy > k(base, 0x823EBF10)) {
      c.anim_id = -1;
      c.anim_mode = 0;
      result = 1;
    }
    if (c.airtime_left == zero) {
      const float h = water_below(ctx, base, c, s);
      const float e = k(base, kFallFactor) * (s.position.y - h);
      const float root = std::sqrt(e);
      const float t1 = rest < 0.0f ? d(base, 0x823EBF08) : rest;
      const float t2 = t1 < 0.0f ? t1 : d(base, kClampLow);
      c.airtime_left = k(base, kTimeFactor) * root + t2;
      if (rest > zero) {
        c.airtime_left = c.airtime_left - k(base, 0x821CE7D4);
      } else {
        c.airtime_left = c.airtime_left + k(base, 0x8228B9D8);
      }
    }
    const float airtime = c.airtime_left;
    factor = airtime >= 0.0f ? usable / airtime : d(base, kClampLow);
  }
  c.target_step = k(base, kStepFactor) * factor;
  const float old = c.frame_step;
  const float eased = guest::fma(c.target_step - old, k(base, 0x82194838), old);
  const float kept = at_least(eased, k(base, 0x82064494), d(base, 0x823EBF00));
  c.frame_step = below(kept, k(base, kStepFactor), d(base, 0x823EBA58));
  ctx.r3 = result;
}
