// The course's sample points float: once per wake-up of the race physics
// worker each sample is pulled back across the water towards its anchor,
// buoyed up by the water under it (the waves sampled only while a racer is
// near, the flat water level otherwise) against gravity, damped, lifted from
// below a reference height and integrated by one fixed step. The pause holds
// every sample. Nothing here is locked: the race loop does not touch the
// samples while the worker runs.
#include <algorithm>

#include "minigames/water_surface/water_sample.h"
#include "minigames/watercraft_race/course_floating.h"
#include "velra_pch.h"

namespace {

namespace cm = velra::game::watercraft::craft_math;
namespace ms = velra::game::model_slots;
namespace water = velra::game::water;
namespace engine = velra::game::engine;
using namespace velra::game::watercraft;
using cm::Vec4;

constexpr uint32_t kDamping = 0x821CE01C;
constexpr uint32_t kDepthOffset = 0x82194838;  // depth of the buoyancy's zero
constexpr uint32_t kBuoyancy = 0x821CD6D4;     // force per unit of submersion
constexpr uint32_t kGravity = 0x8228BAEC;
constexpr uint32_t kWaterLevel = 0x834F7ECC;

}  // namespace

// r3 = `RaceStatusBlock` (its +60 counts the samples, at most 512).
PPC_FUNC_IMPL(__imp__sub_82647F98) {
  if (kPauseByte(base) != 0) return;
  const uint32_t status = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t scratch = frame.local(0x50);
  RacerPositions racers;
  copy_racer_positions(base, racers);
  // The sample array holds 512; a larger count would step past it.
  const auto count = [&] {
    return std::min<int32_t>(race_status(base, status).sample_count,
                             static_cast<int32_t>(kSampleLimit));
  };
  if (count() <= 0) return;

  const auto k = [base](uint32_t a) { return cm::k(base, a); };
  const float near_squared = k(kFloatNearSquared), zero = k(cm::kZero), one = k(cm::kOne);
  const float low = cm::d(base, cm::kClampLow), high = cm::d(base, cm::kClampHigh);
  const float damping = k(kDamping), depth_offset = k(kDepthOffset), buoyancy = k(kBuoyancy);
  const float gravity = k(kGravity), water_level = k(kWaterLevel);
  const Vec4 spring{k(kFloatPullGain), zero, k(kFloatPullGain), zero};

  for (int32_t s = 0; s < count(); ++s) {
    const uint32_t at = kCourseSamples + sizeof(JetCourseSample) * static_cast<uint32_t>(s);
    Vec4 p = engine::load_vec4(base, at + offsetof(JetCourseSample, position));
    Vec4 v = engine::load_vec4(base, at + offsetof(JetCourseSample, velocity));
    const Vec4 anchor = engine::load_vec4(base, at + offsetof(JetCourseSample, anchor));

    // The water under the sample: the waves of the first near racer's patch.
    float water = water_level;
    if (const int32_t j = first_near_racer(racers, p, near_squared); j >= 0)
      water =
          water::previous_water_height(ctx, base, scratch, static_cast<uint32_t>(j), p[0], p[2]);

    // Pull towards the anchor across the water: proportional to the offset
    // between the dead zone and the reach, of a fixed length beyond it.
    Vec4 offset = cm::sub(anchor, p);
    offset[1] = zero;
    Vec4 force = cm::mul(spring, cm::scale(offset, pull_factor(base, cm::length3(offset))));

    // Buoyancy of the submersion (at most one unit) against gravity.
    const float depth = ms::flush(ms::flush(water - p[1]) + depth_offset);
    const float lift = ms::flush(cm::saturate(depth, one, low, high) * buoyancy);
    force[1] = ms::flush(ms::flush(force[1] - gravity) + lift);
    const Vec4 damp = cm::scale(ms::negate(cm::scale(v, damping)), lift < 0.0f ? low : high);

    // Pushed up from below the reference height, then one fixed step.
    v[1] = pushed_up(base, p[1], v[1]);
    v = cm::add(cm::add(v, force), damp);
    v[3] = zero;
    p = cm::add(p, v);
    p[1] = above_floor(base, p[1]);
    engine::store_vec4(base, at + offsetof(JetCourseSample, velocity), v);
    engine::store_vec4(base, at + offsetof(JetCourseSample, position), p);
  }
}
