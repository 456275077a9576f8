// The racers' spray emitters: one engine, three rows. Each call picks points
// on a hull strip's side chain (between the chord of the chain's ends and the
// Catmull-Rom curve through it), checks them against the water, pushes them
// outward at a random speed, carries them with the craft and starts one
// effect emitter per point at the racer's spray scale. The rows differ in the
// emitter type, the number of points, how the points are spread, the water
// rule, the speed rule and the carry.
#include <cmath>

#include "minigames/watercraft_events/spray_common.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::spray;

namespace {

constexpr uint32_t kStep = 0x833B84CC;          // the game's frame-step factor
constexpr uint32_t kSlowSpeed = 0x8228A5C0;     // KA: a slower craft sprays less
constexpr uint32_t kSlowFactor = 0x821CE610;    // KV
constexpr uint32_t kStripSpacing = 0x821CE4A4;  // KS
constexpr uint32_t kStripCarry = 0x821CE3C0;    // K3
constexpr uint32_t kHeavyStart = 0x821CE554;    // C0: the first of the two points
constexpr uint32_t kHeavyLift = 0x821CE4BC;     // KB

constexpr uint32_t kFrameSize = 160;
constexpr uint32_t kCurvePointLocal = 96;     // 16 bytes
constexpr uint32_t kWaterScratchLocal = 112;  // 20 bytes

enum class Count { kQualityRate, kStripRate, kTwo };
enum class Spread { kRandom, kEven, kHeavy };
enum class Carry { kHorizontal, kAll, kHeavy };

// The random speed of the push: the spread draw around `centre`, scaled by
// `gain` (0: not scaled), and below the speed `slow_below` by the craft speed
// times `slow_factor`, then cubed when that leaves it below one.
struct SpeedRule {
  uint32_t centre, spread;
  uint32_t gain;
  uint32_t slow_below, slow_factor;
  bool cube_below_one;
};

struct SprayRow {
  uint32_t type;
  uint32_t block;  // path block in the record; 0: the block handed in r4
  Count count;
  Spread spread;
  bool slow_blend;        // the blend is slowed like the speed (below KA)
  bool drop_under_water;  // else a point under the water is lifted onto it
  SpeedRule speed;
  Carry carry;
};

constexpr uint32_t kStrip3Block = 992, kStrip4Block = 1152;

constexpr SprayRow kSideSpray{70,
                              kStrip4Block,
                              Count::kQualityRate,
                              Spread::kRandom,
                              true,
                              true,
                              {0x821CD7EC, kStrengthScale, 0, kSlowSpeed, kSlowFactor, false},
                              Carry::kHorizontal};
constexpr SprayRow kStripSpray{68,
                               0,
                               Count::kStripRate,
                               Spread::kEven,
                               false,
                               false,
                               {0x821CB0F4, 0x821CE4D0, 0, 0x821CD68C, 0x823EC450, true},
                               Carry::kAll};
constexpr SprayRow kHeavySpray{
    73,
    kStrip3Block,
    Count::kTwo,
    Spread::kHeavy,
    false,
    false,
    {0x821CD6BC, 0x821CE4B8, kStripSpacing, 0x821CE03C, 0x823EC448, false},
    Carry::kHeavy};

int32_t particle_count(const uint8_t* base, const SprayRow& row, const JetRacerEffects& r,
                       int32_t quality) {
  const float rate = r.strip3_rate.get(), step = k(base, kStep), half = k(base, kHalf);
  switch (row.count) {
    case Count::kQualityRate:
      return guest::to_s32(guest::fma(static_cast<float>(quality) * rate, step, half));
    case Count::kStripRate:
      return guest::to_s32(guest::fma(step * rate, k(base, kStripSpacing), half));
    case Count::kTwo: return 2;
  }
  return 0;
}

float random_speed(PPCContext& ctx, uint8_t* base, const SpeedRule& rule, float s) {
  ctx.f1 = k(base, rule.centre);
  ctx.f2 = k(base, rule.spread);
  sub_82650DA0(ctx, base);
  auto v = static_cast<float>(ctx.f1);
  if (rule.gain != 0) v = v * k(base, rule.gain);
  if (s < k(base, rule.slow_below)) {
    v = v * (s * k(base, rule.slow_factor));
    if (rule.cube_below_one && v < k(base, kOne)) v = v * v * v;
  }
  return v;
}

// A shared generator float in [0, bound) and in [0, 1).
float shared_below(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  ctx.r3 = bound;
  sub_8273F890(ctx, base);
  return static_cast<float>(ctx.f1);
}
float shared_unit(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The particles of side `side` of the path block at `block` of `record`.
void emit_spray(PPCContext& ctx, uint8_t* base, const SprayRow& row, uint32_t record,
                uint32_t block, uint32_t side, int32_t quality) {
  uint32_t racer_index = 0;
  if (side > 1 || !racer_of(base, record, racer_index)) return;
  const JetRacerEffects& r = effects(base, record);
  const int32_t n = particle_count(base, row, r, quality);
  if (n <= 0) return;

  const SideChain path = side_chain(base, block, side);
  const float s = r.display_speed.get(), zero = k(base, kZero);
  const bool slow = s < k(base, kSlowSpeed);
  const float slowing = s * k(base, kSlowFactor);
  const auto count = static_cast<float>(n);

  guest::Frame frame(ctx, base, kFrameSize);
  for (int32_t i = 0; i < n; ++i) {
    float u = 0.0f;
    switch (row.spread) {
      case Spread::kRandom: u = effect_random(ctx, base); break;
      case Spread::kEven:
        u = static_cast<float>(i) / count + k(base, kOne) / (count * k(base, kStripSpacing));
        break;
      case Spread::kHeavy: u = k(base, kHeavyStart) + static_cast<float>(i) * k(base, kHalf); break;
    }
    const Vec4 a = chord_point(path, u);
    const Vec4 curve = curve_point(ctx, base, path, frame.local(kCurvePointLocal), u);

    float t = effect_random(ctx, base);
    if (row.slow_blend && slow) t = t * slowing;
    Vec4 b = madd(cm::sub(curve, a), t, a);
    const float h = water_height(ctx, base, frame.local(kWaterScratchLocal), b[0], b[2]);
    if (row.drop_under_water) {
      if (h - k(base, kHalf) > b[1]) continue;  // under water: no particle this pass
    } else if (h > b[1]) {
      b[1] = h;
    }

    Vec4 v = cm::sub(b, a);
    const float length2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (length2 > k(base, kEpsilon)) {
      const float speed = random_speed(ctx, base, row.speed, s);
      if (length2 != zero) {
        const float to_speed = speed / std::sqrt(length2);
        for (int l = 0; l < 3; ++l) v[l] = v[l] * to_speed;
      }
    }

    const Vec4 w = engine::load_vec4(base, r.velocity_address.get());
    Vec4 at = b;
    switch (row.carry) {
      case Carry::kHorizontal: {
        const float c = slow ? zero * slowing : zero;
        v[0] = guest::fma(c, w[0], v[0]);
        v[2] = guest::fma(c, w[2], v[2]);
        break;
      }
      case Carry::kAll: v = madd(w, k(base, kStripCarry), v); break;
      case Carry::kHeavy: {
        v = madd(w, zero, v);
        for (float& lane : v) lane = std::fabs(lane);
        const float lift = k(base, kHeavyLift);
        const float q1 = shared_below(ctx, base, kHeavyLift);
        const float q2 = shared_below(ctx, base, kHeavyLift);
        const float q3 = shared_below(ctx, base, kStrengthScale);
        v = cm::add(v, {r.velocity.x.get() * q1, zero,
                        r.velocity.z.get() * (q2 + k(base, kStripCarry)), q3 + lift});
        const float uz = shared_unit(ctx, base);
        const float q4 = shared_below(ctx, base, kSlowSpeed);
        const float ux = shared_unit(ctx, base);
        at = cm::add(b, {ux, q4, uz, zero});
        break;
      }
    }
    start_emitter(ctx, base, row.type, at, v, spray_scale(base, racer_index));
  }
}

}  // namespace

// Side spray of record r3 on side r4 at quality r5: trunc(Q x rate x STEP +
// HALF) random points of strip 4's chain; a point more than HALF under the
// water is dropped. Emitter type 70.
PPC_FUNC_IMPL(__imp__sub_8264FE10) {
  const uint32_t record = guest::r32(ctx.r3);
  emit_spray(ctx, base, kSideSpray, record, record + kSideSpray.block, guest::r32(ctx.r4),
             static_cast<int32_t>(guest::r32(ctx.r5)));
}

// Strip spray of record r3 along the path block r4, side r5: evenly spaced
// points by rate and frame step, lifted onto the water. Emitter type 68.
PPC_FUNC_IMPL(__imp__sub_8264F638) {
  emit_spray(ctx, base, kStripSpray, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5), 0);
}

// Heavy spray of record r3 on side r4 of strip 3: two points, thrown upward
// with a scattered start. Emitter type 73.
PPC_FUNC_IMPL(__imp__sub_826502D8) {
  const uint32_t record = guest::r32(ctx.r3);
  emit_spray(ctx, base, kHeavySpray, record, record + kHeavySpray.block, guest::r32(ctx.r4), 0);
}
