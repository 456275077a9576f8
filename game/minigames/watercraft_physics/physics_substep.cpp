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
#include <bit>
#include <cmath>
#include <cstring>

#include "minigames/watercraft_physics/craft_body.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_physics/craft_step_fields.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::step_fields;
namespace ln = velra::game::watercraft::craft_math::lanes;
namespace body_math = velra::game::watercraft::body_math;
using velra::game::watercraft::craft_math::d;
using velra::game::watercraft::craft_math::k;
using velra::game::watercraft::craft_math::kClampHigh;
using velra::game::watercraft::craft_math::kClampLow;
using velra::game::watercraft::craft_math::kOne;
using velra::game::watercraft::craft_math::kZero;
using velra::game::watercraft::craft_math::saturate;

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

// The image constants of the passes, read once per substep: nothing the
// substep calls writes them.
struct Constants {
  float zero, one, low, high, dt, turn, axis_threshold, drive_gain, hull_scale, speed_scale;
  float speed_offset, half, wave_scale, contact_offset, contact_scale, surface_damping, cap;
  float correction_gain, speed_threshold;

  explicit Constants(const uint8_t* base)
      : zero(k(base, kZero)),
        one(k(base, kOne)),
        low(d(base, kClampLow)),
        high(d(base, kClampHigh)),
        dt(k(base, kStep)),
        turn(k(base, kTurnFactor)),
        axis_threshold(k(base, kAxisThreshold)),
        drive_gain(k(base, kDriveGain)),
        hull_scale(k(base, kHullInputScale)),
        speed_scale(k(base, kSpeedInputScale)),
        speed_offset(k(base, kSpeedOffset)),
        half(k(base, kHalf)),
        wave_scale(k(base, kWaveScale)),
        contact_offset(k(base, kContactOffset)),
        contact_scale(k(base, kContactScale)),
        surface_damping(k(base, kSurfaceDamping)),
        cap(d(base, kCapValue)),
        correction_gain(k(base, kCorrectionGain)),
        speed_threshold(k(base, kSpeedThreshold)) {}

  // 0 <= x < 1, as craft_math::unit_clamp keeps it.
  float unit_clamp(float x) const { return saturate(x, one, low, high); }
};

// Fields of a craft record through its host address.
ln::L vec(const uint8_t* p) { return ln::load_at(p); }
void put(uint8_t* p, ln::L v) { ln::store_at(p, v); }
uint32_t u32(const uint8_t* p) {
  uint32_t raw;
  std::memcpy(&raw, p, 4);
  return __builtin_bswap32(raw);
}
float f32(const uint8_t* p) { return std::bit_cast<float>(u32(p)); }
void put_u32(uint8_t* p, uint32_t v) {
  const uint32_t raw = __builtin_bswap32(v);
  std::memcpy(p, &raw, 4);
}
void put_f32(uint8_t* p, float v) { put_u32(p, std::bit_cast<uint32_t>(v)); }
void or_word(uint8_t* p, uint32_t bits) { put_u32(p, u32(p) | bits); }

ln::L with_w(ln::L v, float w) {
  const ln::L zw = _mm_shuffle_ps(v, _mm_set1_ps(w), _MM_SHUFFLE(0, 0, 2, 2));  // (z, z, w, w)
  return _mm_shuffle_ps(v, zw, _MM_SHUFFLE(2, 0, 1, 0));
}

// v with x, y and z scaled to length ONE when dot3(v, v) exceeds the threshold;
// w and a shorter vector stay as they are.
ln::L length_limited(const Constants& c, ln::L v, float threshold) {
  const float s = ln::dot3(v, v);
  if (!(s > threshold)) return v;
  const float f = c.one / std::sqrt(s);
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
ln::L wave_kept(const uint8_t* base, const Constants& c, ln::L a, ln::L velocity, uint32_t racer) {
  if (ln::dot3(a, velocity) > c.zero &&
      guest::load_f32(base, rig_address(racer) + kRigSpeed) > c.speed_offset) {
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

void force_pass(PPCContext& ctx, uint8_t* base, const Constants& c, uint32_t r, uint32_t matrix) {
  uint8_t* const rec = guest::host_ptr(base, r);
  uint8_t* const body = rec + kBody;
  const uint32_t b = r + kBody;
  const uint32_t ri = u32(rec + kRacerIndex);
  const int32_t state = racer(base, ri).state;

  // Hull forces.
  ctx.r3 = b;
  ctx.r4 = r + kHullBlock;
  sub_82651F40(ctx, base);

  // Drive factor from the speed and the hull value.
  const float hull = f32(rec + kHullValue);
  const float a = c.unit_clamp((f32(rec + kHorizontalSpeed) - c.speed_offset) * c.speed_scale);
  const float h = c.unit_clamp((hull - c.half) * c.hull_scale);
  const float drive =
      guest::fma_inline(h * (a * racer(base, ri).drive_factor), c.drive_gain, c.one);
  put_f32(rec + kDriveFactor, drive);

  // Waves and the wakes of the other racers at the body's position.
  const float x = f32(body + kBodyPosition);
  const float z = f32(body + kBodyPosition + 8);
  ctx.f1 = x;
  ctx.f2 = z;
  sub_82659038(ctx, base);
  const ln::L velocity = vec(body + kBodyVelocity);
  const ln::L scale = ln::splat(c.wave_scale);
  const ln::L wave =
      ln::mul(scale, wave_kept(base, c, ln::scale(ln::vreg(ctx, 1), hull), velocity, ri));
  ctx.r5 = ri;
  ctx.f1 = x;
  ctx.f2 = z;
  sub_826592B8(ctx, base);
  const ln::L wake = wave_kept(base, c, ln::mul(scale, ln::vreg(ctx, 1)), velocity, ri);
  const ln::L wave_force = ln::add(wave, wake);
  put(rec + kWaveForce, wave_force);

  // Total force, in this order.
  ln::L force = ln::add(vec(rec + kGravity), vec(rec + kHullForce));
  force = ln::add(force, ln::scale(vec(rec + kHullDrive), drive - c.one));
  force = ln::add(force, vec(rec + kExternalForce));
  force = ln::add(force, vec(rec + kThrustForce));
  force = ln::add(force, wave_force);
  for (uint32_t term : kForceTerms128) force = ln::add(force, vec(rec + term));
  force = with_w(force, c.zero);
  put(rec + kTotalForce, force);

  // Rotational inputs; a craft in state 8 keeps only the fixed torque term.
  ln::L rotation = ln::splat(0.0f);
  ln::L torque = vec(rec + kTorqueTerm336);
  if (state != 8) {
    rotation = with_w(ln::add(vec(rec + kRotationTerm), vec(rec + kHullRotation)), c.zero);
    const ln::L inner = ln::add(ln::add(vec(rec + kDriveTorque), vec(rec + kTorqueTerm368)),
                                vec(rec + kTorqueTerm96));
    torque = ln::add(torque, inner);
  }

  body_math::write_body_matrix(base, matrix, b);
  const bool overridden = u32(rec + kOverrideFlag) != 0;
  if (overridden) {
    put(body + kBodyAxis, ln::splat(0.0f));
  } else if (state != 8) {
    put(body + kBodyAxis,
        ln::add(ln::add(vec(body + kBodyAxis), vec(rec + kAxisTerm224)), vec(rec + kAxisTerm256)));
  }
  advance(ctx, base, b, matrix, c.dt, force, rotation, torque);
  put(body + kBodyAxis, length_limited(c, vec(body + kBodyAxis), c.axis_threshold));

  // Drift.
  ln::L drift =
      ln::add(ln::add(vec(rec + kDrift240), vec(rec + kExternalDrift)), vec(rec + kDrift192));
  drift = with_w(drift, c.zero);
  put(rec + kDriftSum, drift);
  put(body + kBodyPosition, ln::add(vec(body + kBodyPosition), ln::scale(drift, c.dt)));

  // Orientation: taken from the override, or turned by the angular velocity.
  if (overridden) {
    body_math::copy16(base, b + kBodyOrientation, r + kOverrideOrientation);
    return;
  }
  const ln::L w = with_w(vec(rec + kAngularVelocity), c.zero);
  const ln::L q = vec(body + kBodyOrientation);
  const ln::L turned = ln::add(q, ln::scale(turn_product(w, q), c.turn));
  put(body + kBodyOrientation, unit(turned, 4));
}

void contact_pass(PPCContext& ctx, uint8_t* base, const Constants& c, uint32_t r, uint32_t slot,
                  uint32_t block) {
  uint8_t* const rec = guest::host_ptr(base, r);
  uint8_t* const body = rec + kBody;

  const float a = c.unit_clamp((f32(rec + kHorizontalSpeed) - c.contact_offset) * c.contact_scale);
  guest::store_f32(base, block, guest::fma_inline(a, c.half, c.one));
  guest::store_f32(base, block + 4, c.dt);

  // The contact routine sees the velocity with the substep's drift in it.
  const ln::L drift = ln::scale(vec(rec + kDriftSum), c.dt);
  put(body + kBodyVelocity, ln::add(vec(body + kBodyVelocity), drift));
  ctx.r3 = r + kBody;
  ctx.r4 = r + kContactBlock;
  ctx.r5 = block;
  sub_82651CA8(ctx, base);
  put(body + kBodyVelocity, ln::sub(vec(body + kBodyVelocity), drift));

  // A pure surface contact (0x400, with 0x8 at most) damps the lift.
  const uint32_t bits852 = u32(rec + kBits852);
  const bool surface = (bits852 & kSurfaceOnly) != 0 && (bits852 & ~kSurfaceAllowed) == 0;
  float lift = f32(rec + kContactForceY);
  if (surface) lift = lift * c.surface_damping;
  if (lift - c.speed_offset >= 0.0f) lift = c.cap;
  put_f32(rec + kContactForceY, lift);

  const bool touched = static_cast<int32_t>(u32(rec + kContactCount)) > 0;
  if (touched) put(rec + kContactSum, ln::add(vec(rec + kContactSum), vec(rec + kContactVector)));
  put_u32(rec + kContactSubsteps, u32(rec + kContactSubsteps) + (touched ? 1 : 0));
  const float least = f32(rec + kContactMinimum);
  const float value = f32(rec + kContactValue);
  if (least - value >= 0.0f) put_f32(rec + kContactMinimum, value);

  or_word(rec + kAccum1804, u32(rec + kBits848));
  or_word(rec + kAccum1812, bits852 | (u32(rec + kHullWord) != 0 ? kHullWordBit : 0));
  or_word(rec + kAccum1820, u32(rec + kBits808));
  or_word(rec + kAccum1808, u32(rec + kBits844));
  or_word(rec + kAccum1824, u32(rec + kBits804));
  or_word(rec + kAccum1832, u32(rec + kBits840));
  or_word(rec + kAccum1828, u32(rec + kBits812));
  // The bit is 1 shifted by the low six bits of the number: 32 to 63 form none.
  const uint32_t shift = guest::load_u32(base, kBitNumbers + 4 * slot) & 63;
  const uint32_t bit = shift >= 32 ? 0u : 1u << shift;
  if ((u32(rec + kBits844) & bit) != 0) or_word(rec + kAccum1816, 1);

  if (u32(rec + kBits808) != 0) put(rec + kUnitContact, unit(vec(rec + kContactDirection), 3));
  if (surface) or_word(rec + kSurfaceContact, 1);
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
  const auto active = [&](uint32_t r) { return guest::load_u32(base, r + kActive) != 0; };

  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (!active(r)) continue;
    ctx.r3 = r;
    ctx.r4 = r + kBody;
    ctx.r5 = substep;
    sub_82633FE0(ctx, base);
  }

  const Constants c(base);
  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (active(r)) force_pass(ctx, base, c, r, matrix);
  }

  ctx.r3 = blocks;
  ctx.r4 = 0;
  ctx.r5 = kBlockSize * kRacerCount;
  sub_82782250(ctx, base);
  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (active(r)) contact_pass(ctx, base, c, r, slot, blocks + kBlockSize * slot);
  }

  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (!active(r)) continue;
    uint8_t* const rec = guest::host_ptr(base, r);
    const uint32_t b = r + kBody;
    body_math::write_body_matrix(base, contact_matrix, b);
    advance(ctx, base, b, contact_matrix, guest::load_f32(base, blocks + kBlockSize * slot + 4),
            vec(rec + kContactBlock), vec(rec + kContactTorque), ln::splat(0.0f));
    put(rec + kBody + kBodyPosition, ln::add(vec(rec + kBody + kBodyPosition),
                                             ln::scale(vec(rec + kCorrection), c.correction_gain)));
  }

  for (uint32_t slot = 0; slot < kRacerCount; ++slot) {
    const uint32_t r = record(slot);
    if (!active(r)) continue;
    uint8_t* const body = guest::host_ptr(base, r) + kBody;
    put(body + kBodyVelocity, length_limited(c, vec(body + kBodyVelocity), c.speed_threshold));
    ctx.r3 = r;
    ctx.r4 = r + kBody;
    sub_82635998(ctx, base);
  }
}
