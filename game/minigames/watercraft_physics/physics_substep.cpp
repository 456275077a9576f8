// The physics substep of the race, run four times per update on the first
// worker thread (r3 = substep index 0..3). It makes five passes over the four
// craft records, always in record order and each over all four records before
// the next starts, skipping every record whose active word is 0:
//   1. the pose step of each craft;
//   2. the force pass: hull and wave forces, the force and torque sums, the
//      rigid-body advance, the drift and the orientation update;
//   3. the contact pass: contact resolution with the substep's drift in the
//      velocity, and the contact results folded into the per-update
//      accumulators that the preparation pass clears;
//   4. the second rigid-body advance with the contact forces;
//   5. the speed limit and the surface probe.
// So the fourth craft's force pass already sees the first craft's body
// advanced by the same substep. Nothing survives the call but the records.
#include <cmath>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_physics/craft_step_fields.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::step_fields;
namespace ln = velra::game::watercraft::craft_math::lanes;
using velra::game::watercraft::craft_math::d;
using velra::game::watercraft::craft_math::k;
using velra::game::watercraft::craft_math::kOne;
using velra::game::watercraft::craft_math::kZero;
using velra::game::watercraft::craft_math::unit_clamp;

namespace {

constexpr uint32_t kStep = 0x823EC120;             // dt, the substep length
constexpr uint32_t kTurnFactor = 0x823EC498;       // orientation step factor
constexpr uint32_t kAxisThreshold = 0x823E9438;    // length test of the body axis
constexpr uint32_t kDriveGain = 0x823EC494;        // gain of the drive factor
constexpr uint32_t kHullInputScale = 0x823EC490;   // scale of the hull-value input
constexpr uint32_t kSpeedInputScale = 0x82E72078;  // scale of the speed input (game data)
constexpr uint32_t kSpeedOffset = 0x821E277C;      // also the speed and cap thresholds
constexpr uint32_t kHalf = 0x820BD90C;             // offset of the hull input; contact gain
constexpr uint32_t kWaveScale = 0x821CE4BC;
constexpr uint32_t kContactOffset = 0x821CE020;
constexpr uint32_t kContactScale = 0x823EB9A8;
constexpr uint32_t kSurfaceDamping = 0x8228BBA8;
constexpr uint32_t kCapValue = 0x823EC488;  // double
constexpr uint32_t kCorrectionGain = 0x8228A5C0;
constexpr uint32_t kSpeedThreshold = 0x823EC484;
constexpr uint32_t kBitNumbers = 0x834CF670;  // one word per record position

constexpr uint32_t kBlockSize = 20;  // contact parameter block of one record

constexpr uint32_t kSurfaceOnly = 0x400;
constexpr uint32_t kSurfaceAllowed = 0x408;  // bits a pure surface contact may carry
constexpr uint32_t kHullWordBit = 8;

ln::L vec(const uint8_t* base, uint32_t address) { return ln::load(base, address); }
void put(uint8_t* base, uint32_t address, ln::L v) { ln::store(base, address, v); }
int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
uint32_t u32(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }
void or_word(uint8_t* base, uint32_t address, uint32_t bits) {
  guest::store_u32(base, address, guest::load_u32(base, address) | bits);
}
ln::L with_w(ln::L v, float w) {
  const ln::L zw = _mm_shuffle_ps(v, _mm_set1_ps(w), _MM_SHUFFLE(0, 0, 2, 2));  // (z, z, w, w)
  return _mm_shuffle_ps(v, zw, _MM_SHUFFLE(2, 0, 1, 0));
}

// v with x, y and z scaled to length ONE when dot3(v, v) exceeds the threshold;
// w and a shorter vector stay as they are.
ln::L length_limited(const uint8_t* base, ln::L v, float threshold) {
  const float s = ln::dot3(v, v);
  if (!(s > threshold)) return v;
  const float f = k(base, kOne) / std::sqrt(s);
  const float w = ln::lane<3>(v);
  return with_w(ln::scale(v, f), w);
}

// v * y with y = 1/sqrt(d) refined once, d = sum of the squares of the lanes
// in `n` lanes (3 or 4); the zero vector when d is 0.
ln::L unit(ln::L v, int n) {
  const auto f = guest::flush_denormal;
  float s = f(ln::lane<0>(v) * ln::lane<0>(v));
  s = f(s + f(ln::lane<1>(v) * ln::lane<1>(v)));
  s = f(s + f(ln::lane<2>(v) * ln::lane<2>(v)));
  if (n == 4) s = f(s + f(ln::lane<3>(v) * ln::lane<3>(v)));
  if (s == 0.0f) return ln::splat(0.0f);
  const float y0 = f(1.0f / std::sqrt(s));
  const float y = f(y0 * f(1.5f - f(f(0.5f * s) * f(y0 * y0))));
  return ln::scale(v, y);
}

// The body matrix of `body` into `out`.
void body_matrix(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t body) {
  ctx.r3 = out;
  ctx.r4 = body;
  sub_826320E0(ctx, base);
}

// One rigid-body advance of `body` through the pose matrix `matrix`.
void advance(PPCContext& ctx, uint8_t* base, uint32_t body, uint32_t matrix, float step,
             ln::L force, ln::L rotation, ln::L torque) {
  ctx.r3 = body;
  ctx.r4 = matrix;
  ctx.f1 = step;
  ln::set_vreg(ctx, 1, force);
  ln::set_vreg(ctx, 2, rotation);
  ln::set_vreg(ctx, 3, torque);
  sub_82652098(ctx, base);
}

// A wave force: dropped when it pushes along the velocity while the racer's
// published speed is above the threshold.
ln::L wave_kept(const uint8_t* base, ln::L a, ln::L velocity, uint32_t racer) {
  const float zero = k(base, kZero);
  if (ln::dot3(a, velocity) > zero &&
      guest::load_f32(base, rig_address(racer) + kRigSpeed) > k(base, kSpeedOffset)) {
    return ln::splat(0.0f);
  }
  return a;
}

// Hamilton product w (x) q with w = (wx, wy, wz, s): lanes x, y and z are
// ((s q + qw w) + w.yzx q.zxy) - w.zxy q.yzx, lane w is
// s qw - ((wx qx + wy qy) + wz qz), each product and sum rounded on its own.
ln::L turn_product(ln::L w, ln::L q) {
  constexpr int kYzx = _MM_SHUFFLE(3, 0, 2, 1), kZxy = _MM_SHUFFLE(3, 1, 0, 2);
  const ln::L s = _mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 3, 3, 3));
  const ln::L qw = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
  ln::L p = ln::add(ln::mul(s, q), ln::mul(qw, w));
  p = ln::add(p, ln::mul(_mm_shuffle_ps(w, w, kYzx), _mm_shuffle_ps(q, q, kZxy)));
  p = ln::sub(p, ln::mul(_mm_shuffle_ps(w, w, kZxy), _mm_shuffle_ps(q, q, kYzx)));
  const ln::L wq = ln::mul(w, q);
  const float inner = guest::flush_denormal(
      guest::flush_denormal(ln::lane<0>(wq) + ln::lane<1>(wq)) + ln::lane<2>(wq));
  const float r = guest::flush_denormal(ln::lane<3>(ln::mul(s, q)) - inner);
  return with_w(p, r);
}

void force_pass(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t matrix) {
  const uint32_t b = r + kBody;
  const uint32_t ri = u32(base, r + kRacerIndex);
  const int32_t state = racer(base, ri).state;
  const float zero = k(base, kZero), one = k(base, kOne);
  const float dt = k(base, kStep);

  // Hull forces.
  ctx.r3 = b;
  ctx.r4 = r + kHullBlock;
  sub_82651F40(ctx, base);

  // Drive factor from the speed and the hull value.
  const float hull = guest::load_f32(base, r + kHullValue);
  const float a =
      unit_clamp(base, (guest::load_f32(base, r + kHorizontalSpeed) - k(base, kSpeedOffset)) *
                           k(base, kSpeedInputScale));
  const float h = unit_clamp(base, (hull - k(base, kHalf)) * k(base, kHullInputScale));
  const float drive =
      guest::fma_inline(h * (a * racer(base, ri).drive_factor), k(base, kDriveGain), one);
  guest::store_f32(base, r + kDriveFactor, drive);

  // Waves and the wakes of the other racers at the body's position.
  const float x = guest::load_f32(base, b + kBodyPosition);
  const float z = guest::load_f32(base, b + kBodyPosition + 8);
  ctx.f1 = x;
  ctx.f2 = z;
  sub_82659038(ctx, base);
  const ln::L velocity = vec(base, b + kBodyVelocity);
  const ln::L scale = ln::splat(k(base, kWaveScale));
  const ln::L wave =
      ln::mul(scale, wave_kept(base, ln::scale(ln::vreg(ctx, 1), hull), velocity, ri));
  ctx.r5 = ri;
  ctx.f1 = x;
  ctx.f2 = z;
  sub_826592B8(ctx, base);
  const ln::L wake = wave_kept(base, ln::mul(scale, ln::vreg(ctx, 1)), velocity, ri);
  put(base, r + kWaveForce, ln::add(wave, wake));

  // Total force, in this order.
  ln::L force = ln::add(vec(base, r + kGravity), vec(base, r + kHullForce));
  force = ln::add(force, ln::scale(vec(base, r + kHullDrive), drive - one));
  force = ln::add(force, vec(base, r + kExternalForce));
  force = ln::add(force, vec(base, r + kThrustForce));
  force = ln::add(force, vec(base, r + kWaveForce));
  for (uint32_t term : kForceTerms128) force = ln::add(force, vec(base, r + term));
  force = with_w(force, zero);
  put(base, r + kTotalForce, force);

  // Rotational inputs; a craft in state 8 keeps only the fixed torque term.
  ln::L rotation = ln::splat(0.0f);
  ln::L torque = vec(base, r + kTorqueTerm336);
  if (state != 8) {
    rotation = with_w(ln::add(vec(base, r + kRotationTerm), vec(base, r + kHullRotation)), zero);
    const ln::L inner = ln::add(ln::add(vec(base, r + kDriveTorque), vec(base, r + kTorqueTerm368)),
                                vec(base, r + kTorqueTerm96));
    torque = ln::add(torque, inner);
  }

  body_matrix(ctx, base, matrix, b);
  const bool overridden = u32(base, r + kOverrideFlag) != 0;
  if (overridden) {
    put(base, b + kBodyAxis, ln::splat(0.0f));
  } else if (state != 8) {
    put(base, b + kBodyAxis,
        ln::add(ln::add(vec(base, b + kBodyAxis), vec(base, r + kAxisTerm224)),
                vec(base, r + kAxisTerm256)));
  }
  advance(ctx, base, b, matrix, dt, force, rotation, torque);
  put(base, b + kBodyAxis, length_limited(base, vec(base, b + kBodyAxis), k(base, kAxisThreshold)));

  // Drift.
  ln::L drift = ln::add(ln::add(vec(base, r + kDrift240), vec(base, r + kExternalDrift)),
                        vec(base, r + kDrift192));
  drift = with_w(drift, zero);
  put(base, r + kDriftSum, drift);
  put(base, b + kBodyPosition, ln::add(vec(base, b + kBodyPosition), ln::scale(drift, dt)));

  // Orientation: taken from the override, or turned by the angular velocity.
  if (overridden) {
    guest::copy_guest(base, b + kBodyOrientation, r + kOverrideOrientation, 16);
    return;
  }
  const ln::L w = with_w(vec(base, r + kAngularVelocity), zero);
  const ln::L q = vec(base, b + kBodyOrientation);
  const ln::L turned = ln::add(q, ln::scale(turn_product(w, q), k(base, kTurnFactor)));
  put(base, b + kBodyOrientation, unit(turned, 4));
}

void contact_pass(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t slot, uint32_t block) {
  const uint32_t b = r + kBody;
  const float one = k(base, kOne), dt = k(base, kStep);

  const float a =
      unit_clamp(base, (guest::load_f32(base, r + kHorizontalSpeed) - k(base, kContactOffset)) *
                           k(base, kContactScale));
  guest::store_f32(base, block, guest::fma_inline(a, k(base, kHalf), one));
  guest::store_f32(base, block + 4, dt);

  // The contact routine sees the velocity with the substep's drift in it.
  const ln::L drift = ln::scale(vec(base, r + kDriftSum), dt);
  put(base, b + kBodyVelocity, ln::add(vec(base, b + kBodyVelocity), drift));
  ctx.r3 = b;
  ctx.r4 = r + kContactBlock;
  ctx.r5 = block;
  sub_82651CA8(ctx, base);
  put(base, b + kBodyVelocity, ln::sub(vec(base, b + kBodyVelocity), drift));

  // A pure surface contact (0x400, with 0x8 at most) damps the lift.
  const uint32_t bits852 = u32(base, r + kBits852);
  const bool surface = (bits852 & kSurfaceOnly) != 0 && (bits852 & ~kSurfaceAllowed) == 0;
  float lift = guest::load_f32(base, r + kContactForceY);
  if (surface) lift = lift * k(base, kSurfaceDamping);
  if (lift - k(base, kSpeedOffset) >= 0.0f) {
    lift = static_cast<float>(guest::load_f64(base, kCapValue));
  }
  guest::store_f32(base, r + kContactForceY, lift);

  const bool touched = s32(base, r + kContactCount) > 0;
  if (touched)
    put(base, r + kContactSum, ln::add(vec(base, r + kContactSum), vec(base, r + kContactVector)));
  guest::store_u32(base, r + kContactSubsteps, u32(base, r + kContactSubsteps) + (touched ? 1 : 0));
  const float least = guest::load_f32(base, r + kContactMinimum);
  const float value = guest::load_f32(base, r + kContactValue);
  if (least - value >= 0.0f) guest::store_f32(base, r + kContactMinimum, value);

  or_word(base, r + kAccum1804, u32(base, r + kBits848));
  or_word(base, r + kAccum1812, bits852 | (u32(base, r + kHullWord) != 0 ? kHullWordBit : 0));
  or_word(base, r + kAccum1820, u32(base, r + kBits808));
  or_word(base, r + kAccum1808, u32(base, r + kBits844));
  or_word(base, r + kAccum1824, u32(base, r + kBits804));
  or_word(base, r + kAccum1832, u32(base, r + kBits840));
  or_word(base, r + kAccum1828, u32(base, r + kBits812));
  // The bit is 1 shifted by the low six bits of the number: 32 to 63 form none.
  const uint32_t shift = u32(base, kBitNumbers + 4 * slot) & 63;
  const uint32_t bit = shift >= 32 ? 0u : 1u << shift;
  if ((u32(base, r + kBits844) & bit) != 0) or_word(base, r + kAccum1816, 1);

  if (u32(base, r + kBits808) != 0) {
    put(base, r + kUnitContact, unit(vec(base, r + kContactDirection), 3));
  }
  if (surface) or_word(base, r + kSurfaceContact, 1);
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82634EB0) {
  const uint32_t substep = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x140);
  const uint32_t matrix = frame.local(0x50);
  const uint32_t contact_matrix = frame.local(0x90);
  const uint32_t blocks = frame.local(0xD0);
  const uint32_t first = kCraftArray(base);
  const auto record = [&](uint32_t slot) { return first + kCraftSize * slot; };
  const auto active = [&](uint32_t r) { return u32(base, r + kActive) != 0; };

  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (!active(r)) continue;
    ctx.r3 = r;
    ctx.r4 = r + kBody;
    ctx.r5 = substep;
    sub_82633FE0(ctx, base);
  }

  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (active(r)) force_pass(ctx, base, r, matrix);
  }

  ctx.r3 = blocks;
  ctx.r4 = 0;
  ctx.r5 = kBlockSize * kRacerCount;
  sub_82782250(ctx, base);
  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (active(r)) contact_pass(ctx, base, r, slot, blocks + kBlockSize * slot);
  }

  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (!active(r)) continue;
    const uint32_t b = r + kBody;
    body_matrix(ctx, base, contact_matrix, b);
    advance(ctx, base, b, contact_matrix, guest::load_f32(base, blocks + kBlockSize * slot + 4),
            vec(base, r + kContactBlock), vec(base, r + kContactTorque), ln::splat(0.0f));
    put(base, b + kBodyPosition,
        ln::add(vec(base, b + kBodyPosition),
                ln::scale(vec(base, r + kCorrection), k(base, kCorrectionGain))));
  }

  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (!active(r)) continue;
    const uint32_t b = r + kBody;
    put(base, b + kBodyVelocity,
        length_limited(base, vec(base, b + kBodyVelocity), k(base, kSpeedThreshold)));
    ctx.r3 = r;
    ctx.r4 = b;
    sub_82635998(ctx, base);
  }
}
