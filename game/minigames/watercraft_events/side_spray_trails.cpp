// The side spray along a racer's hull strips: two triggers decide per side
// whether strip 0 or strip 3 sprays this frame and at which rate, and one
// trail spawner, run for either strip by its row, places that many emitters
// along the side's point chain, lifts them onto the water, gives them an
// outward speed and starts them. The curve point of a chain is a
// Catmull-Rom point through its vectors.
#include <cmath>

#include "minigames/watercraft_events/spray_common.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::spray;

namespace {

constexpr uint32_t kLevelScale = 0x821CE4CC;  // horizontal speed to spray level
constexpr uint32_t kLevelRates = 0x821CD754;  // six s32 rates by level
constexpr int32_t kTopLevel = 5;
constexpr uint32_t kOneShotRateScale = 0x8228BD68;
constexpr uint32_t kStrip0Speed = 0x821CE554;
constexpr uint32_t kStrip0Alignment = 0x821CE4C4;
constexpr uint32_t kStrip0Sink = 0x821CE4BC;
constexpr uint32_t kStrip3Forward = 0x82064468;
constexpr uint32_t kStrip3Lean = 0x821CE6A4;
constexpr uint32_t kStrip3Speed = 0x821CE3C0;
constexpr int32_t kStrip3OneShotRate = 7;
constexpr int32_t kStrip3SteadyRate = 2;

constexpr uint32_t kSpacing = 0x821CE4A4;
constexpr uint32_t kTrailEmitter = 69;
constexpr uint32_t kStrip0 = 0, kStrip3 = 3;

constexpr uint32_t kFrameSize = 160;
constexpr uint32_t kCurvePointLocal = 96;     // 16 bytes
constexpr uint32_t kWaterScratchLocal = 112;  // 20 bytes

// What makes the two strips' trails differ; everything else is shared.
struct TrailRow {
  uint32_t strip;
  bool rate_by_frame_step;  // N from rate x frame step, else from rate x record +412
  uint32_t blend_scale;     // 0: the blend is the drawn value itself
  uint32_t blend_offset;
  bool direction_after_lift;  // the outward direction from the lifted point
  uint32_t speed_base, speed_spread;
  uint32_t slow_speed, slow_factor;  // below the display speed, the speed shrinks
  uint32_t carry;                    // share of the racer's velocity
};
constexpr TrailRow kTrails[] = {
    {kStrip0, true, 0x82064468, 0x8228A5C0, true, 0x821CD7C4, 0x821CB190, 0x821CD588, 0x823EC454,
     0x821CE3C0},
    {kStrip3, false, 0, 0, false, 0x821CD6BC, 0x821CE4B8, 0x821CE03C, 0x823EC448, kZero},
};
constexpr const TrailRow& kStrip0Trail = kTrails[0];
constexpr const TrailRow& kStrip3Trail = kTrails[1];

// The spread draw around `centre`.
float spread_draw(PPCContext& ctx, uint8_t* base, float centre, float spread) {
  ctx.f1 = centre;
  ctx.f2 = spread;
  sub_82650DA0(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The trail of side `side` of the strip at `strip` of `record`, `rate`
// emitters per unit of the row's rate factor.
void spawn_trail(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t strip, uint32_t side,
                 int32_t rate, const TrailRow& row) {
  if (side > 1) return;
  uint32_t racer_index = 0;
  if (!racer_of(base, record, racer_index)) return;
  JetRacerEffects& r = effects(base, record);
  const float factor = row.rate_by_frame_step ? kFrameStep(base).get() : r.strip3_rate.get();
  const int32_t n_emitters = guest::to_s32(factor * static_cast<float>(rate) + k(base, kHalf));
  if (n_emitters <= 0) return;

  const SideChain path = side_chain(base, strip, side);
  const auto count = static_cast<float>(n_emitters);
  const float half_spacing = k(base, kOne) / (k(base, kSpacing) * count);

  guest::Frame frame(ctx, base, kFrameSize);
  for (int32_t e = 0; e < n_emitters; ++e) {
    const float t = static_cast<float>(e) / count + half_spacing;
    const Vec4 line = chord_point(path, t);
    const Vec4 curve = curve_point(ctx, base, path, frame.local(kCurvePointLocal), t);

    const float u = effect_random(ctx, base);
    const float blend = row.blend_scale != 0
                            ? guest::fma(u, k(base, row.blend_scale), k(base, row.blend_offset))
                            : u;
    Vec4 point = madd(cm::sub(curve, line), blend, line);
    const Vec4 unlifted = point;
    const float water =
        water_height(ctx, base, frame.local(kWaterScratchLocal), point[0], point[2]);
    if (water > point[1]) point[1] = water;

    Vec4 d = cm::sub(row.direction_after_lift ? point : unlifted, line);
    const float length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (length2 > k(base, kEpsilon)) {
      float speed = spread_draw(ctx, base, k(base, row.speed_base), k(base, row.speed_spread));
      if (r.display_speed.get() < k(base, row.slow_speed))
        speed = speed * (r.display_speed.get() * k(base, row.slow_factor));
      if (length2 != k(base, kZero)) {
        const float to_speed = speed / std::sqrt(length2);
        for (int l = 0; l < 3; ++l) d[l] = d[l] * to_speed;
      }
    }
    const Vec4 carried = engine::load_vec4(base, r.velocity_address.get());
    const Vec4 velocity = madd(carried, k(base, row.carry), d);
    start_emitter(ctx, base, kTrailEmitter, point, velocity, spray_scale(base, racer_index));
  }
}

void call_strip0_trail(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t side,
                       int32_t rate) {
  ctx.r3 = record;
  ctx.r4 = strip_address(record, kStrip0);
  ctx.r5 = side;
  ctx.r6 = guest::sign_extend(rate);
  sub_8264EF00(ctx, base);
}

void call_strip3_trail(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t side,
                       int32_t rate) {
  ctx.r3 = record;
  ctx.r4 = side;
  ctx.r5 = guest::sign_extend(rate);
  sub_8264FAF0(ctx, base);
}

}  // namespace

// Strip 0's side spray of record r3: per side whose probe A is not above the
// water and whose bank is inside the bound, one burst at a raised rate when
// probe B has just crossed the water line while the racer is fast and
// sinking, else the steady spray at the speed level's rate while the racer
// runs straight and fast with the side's countdown expired.
PPC_FUNC_IMPL(__imp__sub_8264ECF8) {
  const uint32_t record = guest::r32(ctx.r3);
  uint32_t racer_index = 0;
  if (!racer_of(base, record, racer_index) || !passes_gate(base, racer_index)) return;
  const JetRacerEffects& r = effects(base, record);
  int32_t level = guest::to_s32(r.speed.get() * k(base, kLevelScale));
  level = level < 0 ? 0 : (level > kTopLevel ? kTopLevel : level);
  const auto rate = static_cast<int32_t>(guest::load_u32(base, kLevelRates + 4 * level));
  const JetSideStrip& s = r.strips[kStrip0];
  for (uint32_t side = 0; side < 2; ++side) {
    if (s.probe_a.above[side] == 1 || !(std::fabs(r.side_lean[side].get()) < k(base, kZero)))
      continue;
    const bool fast = r.display_speed.get() > k(base, kStrip0Speed);
    if (s.probe_b.above[side] != s.probe_b.previous[side] && fast &&
        r.sink_speed.get() >= k(base, kStrip0Sink)) {
      const float raised = static_cast<float>(rate) * k(base, kOneShotRateScale);
      call_strip0_trail(ctx, base, record, side, guest::to_s32(raised));
      continue;
    }
    if (r.alignment.get() > k(base, kStrip0Alignment) && fast && r.countdown[side].get() <= 0)
      call_strip0_trail(ctx, base, record, side, rate);
  }
}

// Strip 0's trail: r3 = record, r4 = its strip 0, r5 = side, r6 = rate.
PPC_FUNC_IMPL(__imp__sub_8264EF00) {
  spawn_trail(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5),
              static_cast<int32_t>(guest::r32(ctx.r6)), kStrip0Trail);
}

// Strip 3's side spray of record r3: per side, a burst at rate 7 when probe
// B has just gone under water while the racer moves forward with little
// bank, and, as well, the steady spray at rate 2 while probe A is under water
// and the racer runs aligned and fast.
PPC_FUNC_IMPL(__imp__sub_8264F970) {
  const uint32_t record = guest::r32(ctx.r3);
  uint32_t racer_index = 0;
  if (!racer_of(base, record, racer_index) || !passes_gate(base, racer_index)) return;
  const JetRacerEffects& r = effects(base, record);
  const JetSideStrip& s = r.strips[kStrip3];
  for (uint32_t side = 0; side < 2; ++side) {
    const float lean = std::fabs(r.side_lean[side].get());
    if (s.probe_b.above[side] != s.probe_b.previous[side] && s.probe_b.above[side] == 0 &&
        r.forward_speed.get() >= k(base, kStrip3Forward) && lean < k(base, kStrip3Lean))
      call_strip3_trail(ctx, base, record, side, kStrip3OneShotRate);
    if (s.probe_a.above[side] == 0 && lean <= k(base, kStrip3Lean) &&
        r.alignment.get() > k(base, kZero) && r.display_speed.get() > k(base, kStrip3Speed))
      call_strip3_trail(ctx, base, record, side, kStrip3SteadyRate);
  }
}

// Strip 3's trail: r3 = record, r4 = side, r5 = rate.
PPC_FUNC_IMPL(__imp__sub_8264FAF0) {
  const uint32_t record = guest::r32(ctx.r3);
  spawn_trail(ctx, base, record, strip_address(record, kStrip3), guest::r32(ctx.r4),
              static_cast<int32_t>(guest::r32(ctx.r5)), kStrip3Trail);
}

// The Catmull-Rom point of the chain r4 of r5 points at f1 = t in [0, 1)
// into r3; r3 is kept. Segment k = trunc((n - 1) t) runs from point k to
// k + 1 with s = (n - 1) t - k; the first segment doubles point 0, the last
// two double point n - 1. A chain of fewer than 3 points has no segment of
// four distinct control slots: its point 0 is the answer. A t outside [0, 1)
// takes the first or the last segment, so no point outside the chain is read.
PPC_FUNC_IMPL(__imp__sub_8264C028) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t chain = guest::r32(ctx.r4);
  const auto n = static_cast<int32_t>(guest::r32(ctx.r5));
  if (n < 3) {
    guest::copy_guest(base, out, chain, 16);
    return;
  }
  const float u = static_cast<float>(n - 1) * static_cast<float>(ctx.f1);
  const int32_t segment = guest::to_s32(u);
  const float s = u - static_cast<float>(segment);
  int32_t g[4];
  if (segment <= 0) {
    g[0] = 0, g[1] = 0, g[2] = 1, g[3] = 2;
  } else if (segment >= n - 2) {
    g[0] = n - 3, g[1] = n - 2, g[2] = n - 1, g[3] = n - 1;
  } else {
    g[0] = segment - 1, g[1] = segment, g[2] = segment + 1, g[3] = segment + 2;
  }
  ctx.r3 = out;
  ctx.r4 = chain + 16 * static_cast<uint32_t>(g[0]);
  ctx.r5 = chain + 16 * static_cast<uint32_t>(g[1]);
  ctx.r6 = chain + 16 * static_cast<uint32_t>(g[2]);
  ctx.r7 = chain + 16 * static_cast<uint32_t>(g[3]);
  ctx.f1 = s;
  sub_8278D9B0(ctx, base);
  ctx.r3 = out;
}
