// The craft motion figures and the interaction pass, once per pass of the
// first worker thread after the four substeps. For each present craft it
// derives the frame's velocity and acceleration from the body's travel and
// the speed figures, turns the summed contact samples into their average,
// and, when the craft may interact, picks the other craft that matters most
// (by the weights and masks the craft code keeps): the signed angle between
// its own z axis and the direction to it, the side on which it lies, a push
// along their relative velocity and a steering push. Candidates are marked as
// engaged on the way; nothing here clears another craft's marks.
#include <cmath>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kMotionFactor = 0x823EC118;  // per-frame velocity and acceleration
constexpr uint32_t kSecondBest = 0x823EC11C;    // a weight must beat this to be the second
constexpr uint32_t kStateBase = offsetof(CraftPhysics, state_block);
constexpr uint32_t kZAxis = offsetof(CraftPhysics, body_matrix) + 32;
constexpr uint32_t kPosition = offsetof(CraftPhysics, body_matrix) + 48;
constexpr uint32_t kVelocity = kStateBase + offsetof(JetRig, velocity);

namespace ln = craft_math::lanes;
using ln::L;

L vec(const uint8_t* base, uint32_t address) { return ln::load(base, address); }
void put(uint8_t* base, uint32_t address, L v) { ln::store(base, address, v); }

// Lane y of a x b, as cross3 forms it.
float cross_y(L a, L b) {
  const auto f = guest::flush_denormal;
  return f(guest::fma_inline(-ln::lane<0>(a), ln::lane<2>(b), f(ln::lane<2>(a) * ln::lane<0>(b))));
}

void motion(PPCContext& ctx, uint8_t* base, uint32_t r) {
  const float factor = k(base, kMotionFactor);
  guest::copy_guest(base, r + kStateBase + offsetof(JetRig, previous_acceleration),
                    r + kStateBase + offsetof(JetRig, acceleration), 16);
  const L velocity = ln::scale(ln::sub(vec(base, r + 2144 + offsetof(RigidBody, position)),
                                       vec(base, r + offsetof(CraftPhysics, frame_start_pos))),
                               factor);
  put(base, r + kVelocity, velocity);
  put(base, r + kStateBase + offsetof(JetRig, acceleration),
      ln::scale(ln::sub(velocity, vec(base, r + offsetof(CraftPhysics, prev_velocity))), factor));
  ctx.r3 = r;
  sub_82637B98(ctx, base);
}

// The signed angle from craft r's z axis to the direction `to` (the sign
// from which side of the axis it lies), into its interaction angle.
void interaction_angle(PPCContext& ctx, uint8_t* base, uint32_t r, L to) {
  const L e = vec(base, r + kZAxis);
  const float cosine =
      ln::dot3(e, to) * ln::refined_rsqrt(ln::dot3(e, e)) * ln::refined_rsqrt(ln::dot3(to, to));
  ln::set_vreg(ctx, 1, ln::splat(cosine));
  sub_8242A518(ctx, base);
  const float theta = ln::lane<0>(ln::vreg(ctx, 1));
  const float sign = cross_y(e, to) < 0.0f ? d(base, kClampNegative) : d(base, kClampHigh);
  craft_state(base, r).interaction_angle = sign * theta;
}

// Craft r interacting with its primary target, the craft record at `t`.
void engage(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t t, int32_t target) {
  CraftPhysics& c = craft(base, r);
  JetRig& s = craft_state(base, r);
  const JetRig& other = craft_state(base, t);
  const float one = k(base, kOne), zero = k(base, kZero);
  const bool own = s.interaction_weight >= one;
  const L to = ln::sub(vec(base, t + kPosition), vec(base, r + kPosition));
  interaction_angle(ctx, base, r, to);
  s.interaction_target = target;
  const float w =
      below(at_least(other.interaction_weight * k(base, 0x823EC120), 0.0f, d(base, kClampLow)), one,
            d(base, kClampHigh));
  const L other_z = vec(base, t + kZAxis);
  const L other_velocity = vec(base, t + kVelocity);
  const L away = _mm_xor_ps(to, _mm_set1_ps(-0.0f));
  const float approach =
      ln::dot3(other_velocity, away) < 0.0f ? d(base, kClampLow) : d(base, kClampHigh);
  float side;
  if (cross_y(other_z, to) > zero) {
    c.side_code = 2;
    side = s.angles.z < 0.0f ? d(base, kClampHigh) : d(base, kClampLow);
  } else {
    c.side_code = 6;
    side = s.angles.z < 0.0f ? d(base, kClampLow) : d(base, kClampNegative);
  }
  c.steer_push.z = side * w * k(base, 0x821CE610);
  const L relative = ln::with_lane1(ln::sub(other_velocity, vec(base, r + kVelocity)), zero);
  const L weighted = ln::scale(ln::normalize3(relative), w);
  put(base, r + offsetof(CraftPhysics, relvel_push),
      ln::scale(ln::scale(weighted, approach), k(base, 0x821CE6BC)));
  const uint32_t push = r + offsetof(CraftPhysics, steer_push);
  if (own) {
    const L arm =
        ln::sub(vec(base, r + offsetof(CraftPhysics, sample_sum)), vec(base, r + kPosition));
    const float facing = ln::dot3(other_z, vec(base, r + kZAxis));
    const float u = below(at_least(one - std::fabs(facing), 0.0f, d(base, kClampLow)), one,
                          d(base, kClampHigh));
    c.steer_push.y = cross_y(arm, weighted) * u * k(base, 0x821CE424);
    ln::set_vreg(ctx, 1, vec(base, push));
    ctx.f1 = k(base, 0x821CE6C8);
    sub_826321E8(ctx, base);
    put(base, push, ln::vreg(ctx, 1));
  }
  put(base, push, ln::scale(vec(base, push), approach));
  if (s.interaction_weight < one) s.weak_target = target;
  c.engaged = 1;
}

void interact(PPCContext& ctx, uint8_t* base, uint32_t r) {
  const float one = k(base, kOne), zero = k(base, kZero);
  const JetRig& s = craft_state(base, r);
  float best = one, second = k(base, kSecondBest);
  int32_t first_target = -1, second_target = -1;
  for (uint32_t j = 0; j < kRacerCount; ++j) {
    const uint32_t other = craft_address(base, j);
    JetRig& o = craft_state(base, other);
    const uint32_t shift = static_cast<uint32_t>(o.interaction_bit.get()) & 63;
    const uint32_t bit = shift >= 32 ? 0 : 1u << shift;
    if ((s.interaction_mask & bit) == 0) continue;
    const float weight = o.interaction_weight;
    if (weight >= one) {
      CraftPhysics& oc = craft(base, other);
      oc.engaged = 1;
      const L between = ln::sub(vec(base, r + kPosition), vec(base, other + kPosition));
      oc.side_code = cross_y(vec(base, other + kZAxis), between) > zero ? 2 : 6;
    }
    if (weight > best) {
      best = weight;
      first_target = static_cast<int32_t>(j);
    } else if (weight > second) {
      second = weight;
      second_target = static_cast<int32_t>(j);
    }
  }
  if (first_target != -1) {
    engage(ctx, base, r, craft_address(base, static_cast<uint32_t>(first_target)), first_target);
  } else if (second_target != -1) {
    const uint32_t t = craft_address(base, static_cast<uint32_t>(second_target));
    interaction_angle(ctx, base, r, ln::sub(vec(base, t + kPosition), vec(base, r + kPosition)));
  }
}

}  // namespace

// No arguments, no result. Absent racers keep every field of the last pass.
PPC_FUNC_IMPL(__imp__sub_82635BD8) {
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    if (guest::load_u32(base, kRacerPresent + 4 * i) == 0) continue;
    const uint32_t r = craft_address(base, i);
    CraftPhysics& c = craft(base, r);
    JetRig& s = craft_state(base, r);
    motion(ctx, base, r);
    const int32_t n = c.contact_substeps;
    const uint32_t samples = r + offsetof(CraftPhysics, sample_sum);
    if (n > 0) {
      put(base, samples, ln::scale(vec(base, samples), k(base, kOne) / static_cast<float>(n)));
    } else {
      put(base, samples, vec(base, r + kPosition));
    }
    s.interaction_target = -1;
    s.weak_target = -1;
    put(base, r + offsetof(CraftPhysics, relvel_push), ln::splat(0.0f));
    put(base, r + offsetof(CraftPhysics, steer_push), ln::splat(0.0f));
    if (c.reaction_kind5 != 0 || c.surface_contact == 0 ||
        racer(base, static_cast<uint32_t>(c.index.get())).state == 3)
      continue;
    interact(ctx, base, r);
  }
}
