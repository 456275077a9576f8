// One pass of the watercraft physics worker's own craft code: four crafts
// times four substeps of the craft substep (steered thrust, nozzle immersion
// over flat water, torque, nozzle frame; rider animation off), then the craft
// motion figures and the interaction pass (velocity, acceleration, speed
// figures, sample average, the interaction target and its pushes). The host
// reference applies the same formulas to the same crafts held as host-order
// floats, with the library's cosine, sine and reciprocal square root and the
// same straight-line arc cosine the image constants give the guest.
//
// The pair is craft_substep/{ours,host}. The forces, torques and the steering
// push stay below their limits, so the limiting (not translated yet on our
// side) changes nothing on either side; the pair skips with an error when
// their outputs differ.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "craft_bench_reference.h"

namespace velra::bench {
namespace {

using namespace velra::game::watercraft;
using namespace craft_bench;

// The argument registers are loaded afresh for every call, since the callee may change them. The
// motion and interaction call comes after all substeps, so the torque of this pass still uses the
// speed left by the previous one.
void pass(GuestWorld& world) {
  PPCContext& ctx = world.ctx;
  for (uint32_t step = 0; step < kSubsteps; ++step) {
    for (uint32_t i = 0; i < kCrafts; ++i) {
      ctx.r3 = kCraftPhysics + 2528 * i;
      ctx.r4 = kCraftPhysics + 2528 * i + 2144;
      ctx.r5 = step;
      sub_82633FE0(ctx, world.base);
    }
  }
  sub_82635BD8(ctx, world.base);
}

// ---- Host reference of the interaction pass ----

float host_angle(const Constants& k, const HostCraft& c, const V4& to) {
  const V4& e = c.body[2];
  const float cosine = dot(e, to) / std::sqrt(dot(e, e)) / std::sqrt(dot(to, to));
  // The arc cosine is a straight line: a cosine of 1 gives 0, 0 gives pi/2 and -1 gives pi, but
  // 0.5 gives 0.785 rather than 1.047. The vector must not be zero, which holds while the mask
  // leaves out the craft itself.
  const float theta = k.half_pi - k.half_pi * cosine;
  return static_cast<float>(cross(e, to)[1] < 0.0f ? k.negative : k.high) * theta;
}

void host_interact(const Constants& k, HostWorld& w, uint32_t r) {
  const float low = static_cast<float>(k.low), high = static_cast<float>(k.high);
  const float negative = static_cast<float>(k.negative);
  HostCraft& c = w.crafts[r];
  // A first target must weigh more than 1, a second one more than second_best. Craft 0 sees
  // weights 0.5, 2 and 0.8: craft 1 becomes second, craft 2 first, then craft 3 replaces craft 1.
  // Strict comparisons keep the earlier of two equal weights.
  float best = k.one, second = k.second_best;
  int32_t first_target = -1, second_target = -1;
  for (uint32_t j = 0; j < kCrafts; ++j) {
    HostCraft& o = w.crafts[j];
    // A shift of 32 or more is undefined in C++, so it is turned into an empty mask explicitly,
    // which is what the PowerPC word shift yields.
    const uint32_t shift = o.bit & 63;
    if ((c.mask & (shift >= 32 ? 0u : 1u << shift)) == 0) continue;
    // This writes into the candidate's record, chosen or not, so a later craft can overwrite the
    // side code that an earlier one received. The crafts have to be visited in the same order on
    // both sides.
    if (o.weight >= k.one) {
      o.engaged = 1;
      o.side = cross(o.body[2], minus(c.body[3], o.body[3]))[1] > k.zero ? 2 : 6;
    }
    if (o.weight > best) {
      best = o.weight, first_target = static_cast<int32_t>(j);
    } else if (o.weight > second) {
      second = o.weight, second_target = static_cast<int32_t>(j);
    }
  }
  if (first_target == -1) {
    // A second target alone only sets the angle; the target stays -1 and the pushes stay zero.
    if (second_target != -1)
      c.angle = host_angle(k, c, minus(w.crafts[second_target].body[3], c.body[3]));
    return;
  }
  const HostCraft& t = w.crafts[first_target];
  const V4 to = minus(t.body[3], c.body[3]);
  c.angle = host_angle(k, c, to);
  c.target = first_target;
  // Target craft 2 weighs 2, so 2 * 0.5 reaches the bound and gives 1; target craft 0 gives 0.75.
  const float weight = clamp(t.weight * k.target_weight, k.one, low, high);
  // A target moving away from this craft gets 0 here, which cancels both pushes; one at rest gets
  // 1.
  const float approach = dot(t.motion, scaled(to, -1.0f)) < 0.0f ? low : high;
  float side;
  if (cross(t.body[2], to)[1] > k.zero) {
    c.side = 2, side = c.roll < 0.0f ? high : low;
  } else {
    // Craft 0 with target craft 2 comes here with roll 0.2, so side is -1 and steer_push[2]
    // becomes -1 * 1 * 0.3 = -0.3.
    c.side = 6, side = c.roll < 0.0f ? low : negative;
  }
  c.steer_push[2] = side * weight * k.side_push;
  V4 relative = minus(t.motion, c.motion);
  relative[1] = k.zero;
  const V4 weighted = scaled(unit(relative), weight);
  c.relative_push = scaled(weighted, approach * k.relative_push);
  if (c.weight >= k.one) {
    // Zero when the two crafts point along the same line, either way round, and 1 at right angles.
    // Crafts 0 and 2 are 1.7 radians apart, which gives about 0.87.
    const float facing = clamp(k.one - std::fabs(dot(t.body[2], c.body[2])), k.one, low, high);
    c.steer_push[1] = cross(minus(c.sample, c.body[3]), weighted)[1] * facing * k.turn_push;
    c.steer_push = limited(k, c.steer_push, k.steer_limit);
  }
  c.steer_push = scaled(c.steer_push, approach);
  if (c.weight < k.one) c.weak_target = first_target;
  c.engaged = 1;
}

void host_motion(HostWorld& w) {
  const Constants& k = w.k;
  for (uint32_t r = 0; r < kCrafts; ++r) {
    HostCraft& c = w.crafts[r];
    // Has to come before the new acceleration is computed, or the old value would be lost.
    c.previous_acceleration = c.acceleration;
    c.motion = scaled(minus(c.position, c.frame_start), k.motion_factor);
    c.acceleration = scaled(minus(c.motion, c.previous_velocity), k.motion_factor);
    c.direction = unit(c.motion);
    c.vertical_speed = k.speed_unit * std::fabs(c.motion[1]);
    const V4 level{c.motion[0], k.zero, c.motion[2], c.motion[3]};
    // For craft 0, sqrt(1 + 2.25) * 3.6 is about 6.49, and the division by frame_step below brings
    // it to 4.33.
    c.horizontal_speed = std::sqrt(dot(level, level)) * k.speed_unit;
    if (k.frame_step > k.zero) c.horizontal_speed /= k.frame_step;
    // The average overwrites the sum and is divided again in the next pass. Passes repeat the same
    // result only because samples is 0 or 1 in the set-up; a count of 2 would halve the point each
    // time.
    c.sample = c.samples > 0 ? scaled(c.sample, k.one / static_cast<float>(c.samples)) : c.body[3];
    c.target = c.weak_target = -1;
    c.relative_push = c.steer_push = V4{};
    if (c.racer_state == 3) continue;
    // Motion and interaction share one loop, so a craft with a later target sees that target's
    // motion from the previous pass, which is zero in the first. Splitting the loop would change
    // the pushes.
    host_interact(k, w, r);
  }
}

void host_pass(HostWorld& w) {
  for (uint32_t step = 0; step < kSubsteps; ++step)
    for (HostCraft& c : w.crafts) host_substep(w.k, c);
  host_motion(w);
}

// The first output in which the two sides differ after one pass, or null.
const char* difference(const GuestWorld& world, const HostWorld& w) {
  const uint8_t* b = world.base;
  for (uint32_t i = 0; i < kCrafts; ++i) {
    const uint32_t r = kCraftPhysics + 2528 * i, s = r + offsetof(CraftPhysics, state_block);
    const HostCraft& c = w.crafts[i];
    // vec takes an offset inside the craft record, while f32 and s32 take full guest addresses.
    const auto vec = [&](size_t offset) { return get_v4(b, r + static_cast<uint32_t>(offset)); };
    const auto f32 = [&](uint32_t at) { return guest::load_f32(b, at); };
    const auto s32 = [&](uint32_t at) { return static_cast<int32_t>(guest::load_u32(b, at)); };
    if (!near(vec(offsetof(CraftPhysics, substep_position)), c.substep_position) ||
        !near(vec(offsetof(CraftPhysics, substep_velocity)), c.substep_velocity))
      return "the substep copies of the body";
    if (!near(vec(offsetof(CraftPhysics, thrust_point)), c.thrust_point) ||
        !near(vec(offsetof(CraftPhysics, reference_point)), c.reference_point))
      return "the thrust and reference points";
    if (!near(vec(offsetof(CraftPhysics, thrust_force)), c.force)) return "the thrust force";
    if (!near(vec(offsetof(CraftPhysics, thrust_torque)), c.torque)) return "the thrust torque";
    if (!near(vec(offsetof(CraftPhysics, anim_root_move)), c.root_move)) return "the root move";
    if (!near(f32(r + offsetof(CraftPhysics, immersion)), c.immersion)) return "the immersion";
    for (uint32_t row = 0; row < 4; ++row)
      if (!near(vec(offsetof(CraftPhysics, nozzle_matrix) + 16 * row), c.nozzle[row]))
        return "the nozzle frame";
    if (!near(f32(s + offsetof(JetRig, negated_steer)), c.negated_steer)) return "the steer copy";
    if (!near(get_v4(b, s + offsetof(JetRig, velocity)), c.motion) ||
        !near(get_v4(b, s + offsetof(JetRig, acceleration)), c.acceleration) ||
        !near(get_v4(b, s + offsetof(JetRig, previous_acceleration)), c.previous_acceleration))
      return "the velocity and accelerations";
    if (!near(vec(offsetof(CraftPhysics, velocity_dir)), c.direction) ||
        !near(f32(s + offsetof(JetRig, horizontal_speed)), c.horizontal_speed) ||
        !near(f32(s + offsetof(JetRig, vertical_speed)), c.vertical_speed))
      return "the speed figures";
    if (!near(vec(offsetof(CraftPhysics, sample_sum)), c.sample)) return "the sample average";
    if (s32(s + offsetof(JetRig, interaction_target)) != c.target ||
        s32(s + offsetof(JetRig, weak_target)) != c.weak_target)
      return "the interaction targets";
    if (!near(f32(s + offsetof(JetRig, interaction_angle)), c.angle))
      return "the interaction angle";
    if (!near(vec(offsetof(CraftPhysics, relvel_push)), c.relative_push) ||
        !near(vec(offsetof(CraftPhysics, steer_push)), c.steer_push))
      return "the interaction pushes";
    if (s32(r + offsetof(CraftPhysics, engaged)) != c.engaged ||
        s32(r + offsetof(CraftPhysics, side_code)) != c.side)
      return "the engaged marks and side codes";
  }
  return nullptr;
}

void CraftPass_Ours(benchmark::State& state) {
  const Constants constants;
  GuestWorld world;
  put_world(world, constants);
  HostWorld host = host_world(constants);
  // One pass on each side from the same start, before any timing. The guest world is not reset
  // afterwards, so the timed loop begins with the second pass.
  pass(world);
  host_pass(host);
  if (const char* what = difference(world, host)) {
    const std::string message = std::string(what) + " differ from the host reference";
    state.SkipWithError(message.c_str());
    return;
  }
  for (auto _ : state) {
    pass(world);
    benchmark::ClobberMemory();
  }
}

void CraftPass_Host(benchmark::State& state) {
  const Constants constants;
  HostWorld host = host_world(constants);
  // No comparison is made here; the agreement is checked only in the other bench of the pair.
  for (auto _ : state) {
    host_pass(host);
    benchmark::DoNotOptimize(host);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(CraftPass_Ours)->Name("craft_substep/ours");
BENCHMARK(CraftPass_Host)->Name("craft_substep/host");

}  // namespace velra::bench
