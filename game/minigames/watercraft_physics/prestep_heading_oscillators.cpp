// Pre-step heading alignment, random oscillators and slope directions. While
// an alignment is requested the body is turned a fixed share toward the
// requested heading each update (the substeps take the orientation +1104
// when bit 0 of +1196 is set) until it lies within the threshold, which ends
// the request. Two oscillators rock the craft (+304 in y, +320 in z), each
// restarting with a random amplitude and rate from the race generator when
// its phase runs out. The slope direction +208 and the slope force +160 come
// from two contact normals, as the downhill direction in their planes.
#include <cmath>

#include "minigames/watercraft_physics/craft_prestep.h"
#include "minigames/watercraft_physics/half_angle_quaternion.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace prestep = velra::game::watercraft::prestep;
using prestep::put;
using prestep::vec;

namespace {

constexpr uint32_t kAlignRate = 0x82064494;
constexpr uint32_t kPhaseRate = 0x821CB16C;
constexpr uint32_t kPhaseEnd = 0x821E0854;

float sine(PPCContext& ctx, uint8_t* base, float angle) {
  ctx.f1 = angle;
  sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}

float random_unit(PPCContext& ctx, uint8_t* base) {
  sub_82644CC0(ctx, base);
  return static_cast<float>(ctx.f1);
}

void align_heading(PPCContext& ctx, uint8_t* base, const prestep::Record& p) {
  CraftPhysics& c = prestep::craft_of(base, p);
  const Vec4 half = scale({0.0f, c.base_angles.y, 0.0f, k(base, kZero)}, 0.5f);
  const Vec4 target = half_angle_quaternion(ctx, base, p.sines, p.cosines, half);
  const Vec4 now = vec(base, p.body + offsetof(RigidBody, orientation));
  const float d = engine::dot4(now, target);
  if (!(std::fabs(d) < k(base, 0x823EC384))) {
    c.align_request = 0;
    return;
  }
  c.pose_flags = c.pose_flags | 1u;
  engine::set_vreg(ctx, 1, now);
  engine::set_vreg(ctx, 2, target);
  engine::set_vreg(ctx, 3, splat(k(base, kAlignRate)));
  sub_8256A560(ctx, base);
  put(base, p.r + offsetof(CraftPhysics, pose_rotation), engine::vreg(ctx, 1));
}

// One oscillator: phase, amplitude and rate at `phase`, +4 and +8, the output
// in lane `lane` of the vector at `out`; the constants of its redraw.
struct Oscillator {
  uint32_t phase, out;
  int lane;
  uint32_t amplitude_scale, amplitude_base, rate_scale, rate_base;
};

void oscillate(PPCContext& ctx, uint8_t* base, const prestep::Record& p, const Oscillator& o,
               float a, float q) {
  const uint32_t phase = p.r + o.phase, amplitude = phase + 4, rate = phase + 8;
  Vec4 out = splat(0.0f);
  const float s = sine(ctx, base, guest::load_f32(base, phase));
  out[o.lane] = guest::load_f32(base, amplitude) * ((s * q) * a);
  put(base, p.r + o.out, out);
  const float next =
      guest::fma(guest::load_f32(base, rate), k(base, kPhaseRate), guest::load_f32(base, phase));
  guest::store_f32(base, phase, next);
  if (k(base, kPhaseEnd) > next) return;
  const float u = random_unit(ctx, base);
  guest::store_f32(base, phase, k(base, kZero));
  guest::store_f32(base, amplitude,
                   guest::fma(u * u, k(base, o.amplitude_scale), k(base, o.amplitude_base)));
  const float u2 = random_unit(ctx, base);
  guest::store_f32(base, rate, guest::fma(u2, k(base, o.rate_scale), k(base, o.rate_base)));
}

// The downhill direction in the plane of the normal n: unit((unit(U x n)) x n).
Vec4 downhill(const uint8_t* base, const Vec4& n) {
  const Vec4 up{0.0f, k(base, kOne), 0.0f, 0.0f};
  return normalize3(cross3(normalize3(cross3(up, n)), n));
}

}  // namespace

namespace velra::game::watercraft::prestep {

void heading_oscillators_slopes(PPCContext& ctx, uint8_t* base, const Record& p) {
  CraftPhysics& c = craft_of(base, p);
  const JetRig& s = state_of(base, p);
  if (c.align_request != 0) align_heading(ctx, base, p);

  const float a =
      unit_clamp(base, (s.horizontal_speed - k(base, 0x821E2790)) * k(base, 0x823EBD58));
  const float q = unit_clamp(
      base, guest::fma(std::fabs(s.angles.z), k(base, 0x823EB96C), -k(base, 0x821CE7D4)) *
                k(base, 0x821CE4BC));
  oscillate(ctx, base, p,
            {offsetof(CraftPhysics, oscillator_phase_1), offsetof(CraftPhysics, oscillation_y), 1,
             0x823EC600, 0x821CE788, 0x823EB9DC, 0x821CE348},
            a, q);
  oscillate(ctx, base, p,
            {offsetof(CraftPhysics, oscillator_phase_2), offsetof(CraftPhysics, oscillation_z), 2,
             0x821CE4D0, 0x821CB190, 0x823EC604, 0x821CD7D4},
            a, q);

  if (c.slope_contact != 0) {
    const Vec4 dir = downhill(base, vec(base, p.r + offsetof(CraftPhysics, slope_normal)));
    const float f = dir[1] < k(base, kZero) ? k(base, kOne) : k(base, 0x8228B9B0);
    put(base, p.r + offsetof(CraftPhysics, slope_direction), mul(splat(f), dir));
  }
  Vec4 w = splat(0.0f);
  if (c.slope_force_contact != 0) {
    const Vec4 dir = downhill(base, vec(base, p.r + offsetof(CraftPhysics, slope_force_normal)));
    const float f = select_sign(dir[1], d(base, 0x823EC608), d(base, 0x823EC5C8));
    w = mul(splat(f), dir);
    w[1] = guest::flush_denormal(w[1] * k(base, kZero));
  }
  put(base, p.r + offsetof(CraftPhysics, slope_force), w);
}

}  // namespace velra::game::watercraft::prestep
