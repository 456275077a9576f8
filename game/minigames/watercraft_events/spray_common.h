// What the race's spray, trail and splash emitters share: the racer behind an
// effect record, the speed gate of the side sprays, the water height they
// lift and place their emitters on, the emitter start and the spray scale.
#pragma once

#include <cstdint>

#include "minigames/watercraft_events/effect_math.h"
#include "minigames/watercraft_events/effect_records.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "velra_pch.h"

namespace velra::game::watercraft::spray {

namespace cm = craft_math;
namespace engine = ::velra::game::engine;
using cm::Mat4;
using cm::Vec4;
using model_slots::madd;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kEpsilon = 0x823EB93C;
constexpr uint32_t kStrengthScale = 0x82064494;  // spray strength per unit of `JetRacer` +724
constexpr uint32_t kScalePerStrength = 0x821E2874;
constexpr uint32_t kGateThrust = 0x821CE4BC;
constexpr uint32_t kGateSpeed = 0x821CE7D4;
constexpr uint32_t kEmitterStart = 0x82672E40;

inline float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

inline JetRacer& racer_record(uint8_t* base, uint32_t i) { return watercraft::racer(base, i); }

inline JetRacerEffects& effects(uint8_t* base, uint32_t record) {
  return guest::at<JetRacerEffects>(base, record);
}

// The racer index of an effect record; false for an index outside 0..3,
// whose racer records do not exist (set-up writes 0..3).
inline bool racer_of(const uint8_t* base, uint32_t record, uint32_t& racer) {
  racer = guest::load_u32(base, record + offsetof(JetRacerEffects, racer));
  return racer < kRacerCount;
}

// The side sprays run only for a racer that pushes or moves: one below both
// the thrust and the speed gate gets none.
inline bool passes_gate(uint8_t* base, uint32_t racer_index) {
  return !(racer_record(base, racer_index).thrust.get() < k(base, kGateThrust) &&
           rig(base, racer_index).horizontal_speed.get() < k(base, kGateSpeed));
}

using effect_math::water_height;

// One side's point chain of a hull strip and the chord from its first point
// to its last; a chain of no points has no last point before its first, so
// its chord is empty.
struct SideChain {
  uint32_t chain;
  int32_t points;
  Vec4 first, span;
};
inline SideChain side_chain(uint8_t* base, uint32_t strip, uint32_t side) {
  const auto& s = guest::at<JetSideStrip>(base, strip);
  SideChain c{s.chain[side], s.point_count.get(), {}, {}};
  const uint32_t last = c.points > 1 ? static_cast<uint32_t>(c.points - 1) : 0;
  c.first = engine::load_vec4(base, c.chain);
  c.span = cm::sub(engine::load_vec4(base, c.chain + 16 * last), c.first);
  return c;
}
// The point at t on the chord, first + t span, each lane fused.
inline Vec4 chord_point(const SideChain& c, float t) { return madd(c.span, t, c.first); }
// The Catmull-Rom point of the chain at t, through the 16-byte stack buffer
// `out`.
inline Vec4 curve_point(PPCContext& ctx, uint8_t* base, const SideChain& c, uint32_t out, float t) {
  ctx.r3 = out;
  ctx.r4 = c.chain;
  ctx.r5 = guest::sign_extend(c.points);
  ctx.f1 = t;
  sub_8264C028(ctx, base);
  return engine::load_vec4(base, out);
}

// Starts one effect emitter of `type` at `position` moving with `velocity`.
// Through the function table: the entry a direct call reaches.
inline void start_emitter(PPCContext& ctx, uint8_t* base, uint32_t type, const Vec4& position,
                          const Vec4& velocity, float scale) {
  ctx.r3 = type;
  engine::set_vreg(ctx, 1, position);
  engine::set_vreg(ctx, 2, velocity);
  ctx.f1 = scale;
  guest::call_indirect(ctx, base, kEmitterStart);
}

// The emitter scale of a racer's spray: its strength input +724 scaled and
// held to [0, 1) by the image's clamp doubles, then ONE + strength * the
// scale per strength.
inline float spray_scale(uint8_t* base, uint32_t racer_index) {
  const float strength = static_cast<float>(racer_record(base, racer_index).boost_timer.get()) *
                         k(base, kStrengthScale);
  return guest::fma(cm::unit_clamp(base, strength), k(base, kScalePerStrength), k(base, kOne));
}

// One draw of the race effects' uniform random numbers in [0, 1).
inline float effect_random(PPCContext& ctx, uint8_t* base) {
  sub_8264C1A0(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace velra::game::watercraft::spray
