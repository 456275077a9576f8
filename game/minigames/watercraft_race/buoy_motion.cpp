// The course's buoys float: once per frame, on the race physics worker, each
// buoy is pulled back towards its rest position, lifted towards the water
// surface (the waves under it sampled only while a racer is near, flat water
// otherwise), damped and integrated.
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

constexpr uint32_t kFloatHeight = 0x821CE5A8;  // buoy height above the water
constexpr uint32_t kDamping = 0x821CD588;
constexpr uint32_t kSinkPull = 0x821CD694;
constexpr uint32_t kFloatForce = 0x821CE4B8;
constexpr uint32_t kWaterLevel = 0x834F7ECC;

}  // namespace

// r3 = the race status block (its +64 counts the buoys, at most 160).
PPC_FUNC_IMPL(__imp__sub_82647C48) {
  if (kPauseByte(base) != 0) return;
  const uint32_t status = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t scratch = frame.local(0x50);
  RacerPositions racers;
  copy_racer_positions(base, racers);
  const auto k = [base](uint32_t a) { return cm::k(base, a); };
  const auto d = [base](uint32_t a) { return cm::d(base, a); };
  const float zero = k(cm::kZero), one = k(cm::kOne);
  const float low = d(cm::kClampLow), high = d(cm::kClampHigh);
  const float flat_water = ms::flush(k(kWaterLevel) + k(kFloatHeight));
  const Vec4 gains{zero, k(kFloatPullGain), k(kFloatPullGain), zero};

  // The buoy array holds 160; a larger count would step past it.
  const auto count = [&] {
    return std::min<int32_t>(static_cast<int32_t>(guest::load_u32(base, status + kStatusBuoyCount)),
                             static_cast<int32_t>(kBuoyLimit));
  };
  for (int32_t b = 0; b < count(); ++b) {
    const uint32_t at = kCourseBuoys + sizeof(CourseBuoy) * b;
    Vec4 p = engine::load_vec4(base, at + offsetof(CourseBuoy, position));
    Vec4 v = engine::load_vec4(base, at + offsetof(CourseBuoy, velocity));
    const Vec4 q = engine::load_vec4(base, at + offsetof(CourseBuoy, rest_position));

    float target = flat_water;
    if (const int32_t r = first_near_racer(racers, p, k(kFloatNearSquared)); r >= 0) {
      const float water =
          water::previous_water_height(ctx, base, scratch, static_cast<uint32_t>(r), p[0], p[2]);
      target = ms::flush(water + k(kFloatHeight));
    }

    // Pull towards the rest position, proportional to the horizontal offset
    // up to the reach and of a fixed size beyond it.
    Vec4 offset = cm::sub(q, p);
    offset[1] = zero;
    Vec4 force = cm::mul(gains, cm::scale(offset, pull_factor(base, cm::length3(offset))));

    // Lift towards the target height, at most one unit of the float force.
    const float rise = target - p[1];
    const float lift = ms::flush(cm::below(0.0f <= rise ? rise : low, one, high) * k(kFloatForce));
    force[1] = ms::flush(ms::flush(force[1] - k(kSinkPull)) + lift);
    const float damp = lift < 0.0f ? low : high;
    const Vec4 damping = cm::scale(ms::negate(cm::scale(v, k(kDamping))), damp);

    // Push up from below the depth reference.
    v[1] = pushed_up(base, p[1], v[1]);

    v = cm::add(cm::add(damping, force), v);
    v[3] = zero;
    p = cm::add(p, v);
    p[1] = above_floor(base, p[1]);
    engine::store_vec4(base, at + offsetof(CourseBuoy, position), p);
    engine::store_vec4(base, at + offsetof(CourseBuoy, velocity), v);
  }
}
