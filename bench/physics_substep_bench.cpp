// The four physics substeps of one race update over four active crafts: each
// runs the pose step of every craft, the force pass (drive factor, waves,
// force and torque sums, drift, orientation turn, axis length), the contact
// pass (drift in and out of the velocity, surface damping and cap,
// accumulators), the contact advance with its position correction, the speed
// limit and the surface probe (the transform update with the body matrix the
// next pose step reads, the velocity and acceleration estimates and the speed
// figures). The host reference applies the same formulas to the same crafts
// held as host-order floats.
//
// The pair is physics_substep/{ours,host}. What the per-update preparation
// leaves (the force, torque and drift terms) is set once as fixed values; the
// bodies carry no mass and no inertia, so the rigid-body integrator keeps
// their velocity and spin and moves their position and quaternion, and the
// wave sums answer zero. The contact pass runs: each craft body is linked
// with one partner body whose contact handler writes the craft's fixed contact
// results, so the pass rebuilds the same contact block every substep. The
// hull water step runs: the
// bench world's hull handler writes fixed buoyancy, drag and submerged values,
// with scales one and limits out of reach, so its sums are fixed too. The
// probe's water is the patch's flat height and its ground a fixed height below
// it. The transform update reads the orientation angles from the body matrix
// it rebuilds (the host reference does the same on host floats); the pose step
// of the next substep takes its pitch from them. The speed input of the drive
// factor is saturated, so the speeds the probe writes do not change the drive
// factor. The pair skips with an error when the outputs differ.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "core/engine/shader_state.h"
#include "craft_bench_reference.h"
#include "minigames/watercraft_events/hull_water.h"

namespace velra::bench {
namespace {

using namespace velra::game::watercraft;
using namespace craft_bench;

// The image constants of the substep's own passes (the pose step's are in
// Constants; dt, the axis threshold and the contact gain share their
// addresses with the interaction pass's target weight, speed bound and posed
// torque).
struct StepConstants {
  float turn_factor = 0.25f, drive_gain = 0.5f, hull_scale = 0.5f, speed_scale = 1.0f;
  float speed_offset = -100.0f;  // a saturates at the upper bound for any speed
  float wave_scale = 2.0f, contact_offset = 1.0f, contact_scale = 0.5f;
  float surface_damping = 0.5f, correction_gain = 0.25f, speed_threshold = 9.0f;
  double cap = 40.0;
  float estimate = 2.0f;  // the probe's per-substep factor of both estimates
  // The orientation angles of the body matrix: the up and down edges of row
  // 2's y, the turns of the heading, the heading jump read as upside down, the
  // arc cosine's lower edge, the side turn and the vertical pitch.
  float up_high = 0.999f, up_low = -0.999f;
  float half_turn = static_cast<float>(std::numbers::pi), full_turn = 2.0f * half_turn;
  float below_turn = -half_turn, jump = 0.5f * half_turn, minus_one = -1.0f;
  float side_turn = 0.5f * half_turn, vertical_pitch = 0.5f * half_turn;
};

// The bench world's ground, below every water patch, and the code address its
// height method takes.
constexpr float kGroundHeight = 5.0f;
constexpr uint32_t kGroundObject = 0x82E2DB50, kGroundTable = kBufferB;
constexpr uint32_t kGroundQuery = 0x82410400;
// The code address the bench world's hull water handler takes, in every row
// of the handler table.
constexpr uint32_t kHullHandler = 0x82410480;
// The contact partner of every craft body (registry index 4, class 1), the
// registry of the five bodies and the code address of the partner's contact
// handler, in column 1 of every row.
constexpr uint32_t kPartner = 0x83E80000, kRegistryEntries = 0x83E80100;
constexpr uint32_t kContactHandler = 0x82410500;

// The fixed per-update terms and the hull and contact results of one craft.
struct StepSetup {
  V4 gravity, terms, drift, axis_terms, torque_terms, angular, hull_force, hull_rotation,
      hull_drive;
  float hull_value, drive;
  V4 contact_force, contact_torque, correction, contact_vector, contact_direction;
  uint32_t bits852, bits844, bit_number;
  int32_t count;
  float contact_value;
};

constexpr std::array<StepSetup, kCrafts> kSteps{{
    {{0, -9.0f, 0, 0},
     {0.5f, 0.25f, -0.5f, 0},
     {0.25f, 0, 0.5f, 0},
     {0.1f, 0.2f, 0.3f, 0},
     {1, 2, 3, 0},
     {0.1f, 0.3f, 0, 0},
     {1, 2, 0.5f, 0},
     {0.2f, 0.1f, 0, 0},
     {0.5f, 0, 1, 0},
     1.75f,
     1.5f,
     {0.5f, 50.0f, 0.25f, 0},
     {0.1f, 0, 0.2f, 0},
     {0.01f, 0.02f, 0.03f, 0},
     {1, 1, 1, 0},
     {0, 3, 4, 0},
     0x400,
     0x20,
     5,
     2,
     0.5f},
    {{0, -9.0f, 0, 0},
     {-0.5f, 0.5f, 0.25f, 0},
     {-0.25f, 0, 0.25f, 0},
     {0, 0.4f, 0, 0},
     {0.5f, 1, 0, 0},
     {0, 0.2f, 0.1f, 0},
     {-1, 1.5f, 0, 0},
     {0, 0.3f, 0.1f, 0},
     {0.25f, 0, 2, 0},
     2.25f,
     0.75f,
     {0.25f, 60.0f, 0, 0},
     {0, 0.1f, 0, 0},
     {0.02f, 0, 0.01f, 0},
     {2, 0, 1, 0},
     {1, 0, 0, 0},
     0x401,
     0x1,
     32,
     1,
     0.25f},
    {{0, -9.0f, 0, 0},
     {0.25f, 0, 0.5f, 0},
     {0, 0, 0.75f, 0},
     {0.3f, 0, 0.1f, 0},
     {0, 0, 2, 0},
     {0.2f, 0, 0, 0},
     {0.5f, 0.5f, 0.5f, 0},
     {0.1f, 0, 0.2f, 0},
     {1, 0.5f, 0, 0},
     1.25f,
     2.0f,
     {0, 20.0f, 0.5f, 0},
     {0.2f, 0.2f, 0, 0},
     {0, 0.04f, 0, 0},
     {0, 1, 0, 0},
     {0, 0, 0, 0},
     0x408,
     0x4,
     66,
     0,
     1.5f},
    {{0, -9.0f, 0, 0},
     {0, 0.75f, -0.25f, 0},
     {0.5f, 0, 0, 0},
     {0, 0, 0.2f, 0},
     {1, 0, 1, 0},
     {0, 0, 0.3f, 0},
     {2, 0, -1, 0},
     {0, 0, 0.1f, 0},
     {0, 1, 0.5f, 0},
     2.75f,
     1.0f,
     {1, 30.0f, 1, 0},
     {0, 0, 0.3f, 0},
     {0.03f, 0, 0, 0},
     {0.5f, 0.5f, 0, 0},
     {2, 0, 0, 0},
     0x0,
     0x0,
     0,
     3,
     0.75f},
}};

// Term addresses of a craft record.
constexpr uint32_t kTerms[4] = {128, 144, 160, 176};

// ---- Our side ----

void ground_height(PPCContext& ctx, uint8_t*) { ctx.f1 = kGroundHeight; }

// The hull water handler (r4 = the craft's hull result block): the bench's
// fixed hull results, split so that the step's sums give them back. The
// buoyancy is the drive vector, the linear drag the rest of the total force,
// the buoyancy moment zero and the angular drag the total torque.
void hull_results(PPCContext& ctx, uint8_t* b) {
  const uint32_t result = static_cast<uint32_t>(ctx.r4);
  const uint32_t i = (result - kCraftPhysics - 2400) / 2528;
  if (i >= kCrafts) return;
  const StepSetup& t = kSteps[i];
  put_v4(b, result + offsetof(HullWaterResult, buoyancy), t.hull_drive);
  put_v4(b, result + offsetof(HullWaterResult, linear_drag), minus(t.hull_force, t.hull_drive));
  put_v4(b, result + offsetof(HullWaterResult, angular_drag), t.hull_rotation);
  put_f32(b, result + offsetof(HullWaterResult, submerged), t.hull_value);
  guest::store_u32(b, result + offsetof(HullWaterResult, in_water), i & 1);
}

// The partner's contact handler (r5 = the craft's contact block): the
// bench's fixed contact results, placed so that the pass condenses them back
// (the force and torque sums, the point sum as count times the mean point,
// the normal of unit length).
void contact_results(PPCContext& ctx, uint8_t* b) {
  const uint32_t block = static_cast<uint32_t>(ctx.r5);
  const uint32_t i = (block - kCraftPhysics - 592) / 2528;
  if (i >= kCrafts) return;
  const StepSetup& t = kSteps[i];
  const uint32_t r = kCraftPhysics + 2528 * i;
  put_v4(b, r + 624, t.contact_force);
  put_v4(b, r + 640, t.contact_torque);
  put_v4(b, r + 688, t.correction);
  put_v4(b, r + 704,
         t.count >= 2 ? scaled(t.contact_vector, static_cast<float>(t.count)) : t.contact_vector);
  put_v4(b, r + 752, t.contact_direction);
  put_f32(b, r + 828, t.contact_value);
  guest::store_u32(b, r + 808, t.bits844);
  guest::store_u32(b, r + 844, t.bits844);
  guest::store_u32(b, r + 852, t.bits852);
  guest::store_u32(b, r + 856, static_cast<uint32_t>(t.count));
}

void put_contacts(GuestWorld& world) {
  uint8_t* b = world.base;
  world.put_function(kContactHandler, contact_results);
  for (uint32_t row = 0; row < 3; ++row)
    guest::store_u32(b, kBodyHandlerTable + kBodyHandlerRow * row + 8, kContactHandler);
  guest::store_u32(b, 0x82B4857C, kRegistryEntries);
  guest::store_u32(b, 0x82B48580, kCrafts + 1);  // capacity
  guest::store_u32(b, 0x82B48584, kCrafts + 1);  // count
  guest::store_u32(b, kPartner, 1);
  guest::store_u32(b, kPartner + 244, kCrafts);
  guest::store_u32(b, kRegistryEntries + 12 * kCrafts, kPartner);
  guest::store_u32(b, kRegistryEntries + 12 * kCrafts + 4, (1u << kCrafts) - 1);
  for (uint32_t i = 0; i < kCrafts; ++i) {
    const uint32_t body = kCraftPhysics + 2528 * i + 2144;
    guest::store_u32(b, body + 244, i);
    guest::store_u32(b, kRegistryEntries + 12 * i, body);
    guest::store_u32(b, kRegistryEntries + 12 * i + 4, 1u << kCrafts);
  }
}

void put_steps(GuestWorld& world, const StepConstants& s) {
  uint8_t* b = world.base;
  put_contacts(world);
  world.put_function(kGroundQuery, ground_height);
  guest::store_u32(b, kGroundObject, kGroundTable);
  guest::store_u32(b, kGroundTable + 44, kGroundQuery);
  world.put_function(kHullHandler, hull_results);
  for (uint32_t row = 0; row < 3; ++row)
    guest::store_u32(b, kBodyHandlerTable + kBodyHandlerRow * row, kHullHandler);
  // Buoyancy and moment scales one; the torque limit out of reach.
  for (uint32_t at : {kBuoyancyScaleA, kBuoyancyScaleB, kMomentScale}) put_f32(b, at, 1.0f);
  put_f32(b, kTorqueLimit, 1000.0f);
  const std::pair<uint32_t, float> floats[] = {
      {0x823EC498, s.turn_factor},     {0x823EC494, s.drive_gain},
      {0x823EC490, s.hull_scale},      {0x82E72078, s.speed_scale},
      {0x821E277C, s.speed_offset},    {0x821CE4BC, s.wave_scale},
      {0x821CE020, s.contact_offset},  {0x823EB9A8, s.contact_scale},
      {0x8228BBA8, s.surface_damping}, {0x8228A5C0, s.correction_gain},
      {0x823EC484, s.speed_threshold}, {0x823EC2C0, s.estimate},
      {0x820B3F24, s.up_high},         {0x823EBED0, s.up_low},
      {0x82064320, s.half_turn},       {0x821E0854, s.full_turn},
      {0x823EB8E8, s.below_turn},      {0x823EBECC, s.jump},
      {0x8228B9B0, s.minus_one},       {0x8228B9A4, s.side_turn},
      {0x823EB9B8, s.vertical_pitch},
  };
  for (const auto& [address, value] : floats) put_f32(b, address, value);
  guest::store_f64(b, 0x823EC488, s.cap);
  for (uint32_t i = 0; i < kCrafts; ++i) {
    const StepSetup& t = kSteps[i];
    const uint32_t r = kCraftPhysics + 2528 * i;
    guest::store_u32(b, r + 1792, 1);  // active
    put_v4(b, r + 288, t.gravity);
    for (uint32_t at : kTerms) put_v4(b, r + at, t.terms);
    put_v4(b, r + 1744, t.terms);
    put_v4(b, r + 240, t.drift);
    put_v4(b, r + 1760, t.drift);
    put_v4(b, r + 224, t.axis_terms);
    put_v4(b, r + 256, t.axis_terms);
    for (uint32_t at : {96u, 336u, 352u, 368u}) put_v4(b, r + at, t.torque_terms);
    put_v4(b, r + 1776, t.angular);
    guest::store_u32(b, 0x834CF670 + 4 * i, t.bit_number);
    put_f32(b, r + 1136, 10.0f);
    put_v4(b, r + 2144 + 64, {0.0f, 0.0f, 0.0f, 1.0f});
    racer(b, i).drive_factor = t.drive;
  }
  // Craft 2's racer in state 8; craft 3 takes its orientation from the override.
  racer(b, 2).state = 8;
  guest::store_u32(b, kCraftPhysics + 2528 * 3 + 1196, 1);
  put_v4(b, kCraftPhysics + 2528 * 3 + 1104, {0.0f, 0.6f, 0.0f, 0.8f});
}

void pass(GuestWorld& world) {
  PPCContext& ctx = world.ctx;
  for (uint32_t step = 0; step < kSubsteps; ++step) {
    ctx.r3 = step;
    sub_82634EB0(ctx, world.base);
  }
}

// ---- Host reference ----

struct StepCraft {
  V4 force{}, wave{}, drift_sum{}, orientation{0, 0, 0, 1}, axis{}, contact_sum{}, unit_contact{};
  V4 contact_force{}, angles{};
  float drive = 0, minimum = 10.0f, block_factor = 0;
  int32_t substeps = 0;
  uint32_t a1812 = 0, a1816 = 0, a1820 = 0, a1808 = 0, surface = 0;
  bool overridden = false;
  V4 override_orientation{};
};

struct StepWorld {
  HostWorld pose;
  StepConstants s;
  std::array<StepCraft, kCrafts> crafts;
};

StepWorld step_world(const Constants& k, const StepConstants& s) {
  StepWorld w{host_world(k), s, {}};
  w.pose.crafts[2].racer_state = 8;
  for (uint32_t i = 0; i < kCrafts; ++i) {
    StepCraft& c = w.crafts[i];
    c.contact_force = kSteps[i].contact_force;
    c.angles = {kSetups[i].pitch, 0.0f, 0.0f, 0.0f};
    c.contact_sum = sample_sum(i);  // what the craft set-up leaves there
    c.substeps = kSetups[i].samples;
    c.surface = 1;
    // The accumulators +1808 and +1820 are the published interaction mask
    // and thrust penalty words.
    c.a1808 = kSetups[i].mask;
    c.a1820 = static_cast<uint32_t>(kSetups[i].penalty);
  }
  w.crafts[3].overridden = true;
  w.crafts[3].override_orientation = {0.0f, 0.6f, 0.0f, 0.8f};
  return w;
}

V4 plus(const V4& a, const V4& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }
V4 length_limited(const V4& v, float threshold, float one) {
  const float s = dot(v, v);
  if (!(s > threshold)) return v;
  const float f = one / std::sqrt(s);
  return {v[0] * f, v[1] * f, v[2] * f, v[3]};
}
float unit_clamp(const Constants& k, float x) {
  return clamp(x, k.one, static_cast<float>(k.low), static_cast<float>(k.high));
}

// The rigid-body step of a bench body (no mass and no inertia: the velocity
// and the spin stay, the spin's w goes to zero): the position moves by dt v,
// the quaternion by dt KQ (w q), renormalised.
void host_integrate(const Constants& k, HostCraft& p, StepCraft& c, float dt) {
  for (int n = 0; n < 4; ++n) p.position[n] = std::fma(dt, p.velocity[n], p.position[n]);
  c.axis[3] = k.zero;
  const V4& w = c.axis;
  const V4& q = c.orientation;
  const V4 turn{q[3] * w[0] + q[2] * w[1] - q[1] * w[2], q[3] * w[1] + q[0] * w[2] - q[2] * w[0],
                q[3] * w[2] + q[1] * w[0] - q[0] * w[1],
                -(q[0] * w[0] + q[1] * w[1] + q[2] * w[2])};
  const float f = dt * k.posed_torque;
  V4 turned;
  for (int n = 0; n < 4; ++n) turned[n] = std::fma(f, turn[n], q[n]);
  const float d =
      turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2] + turned[3] * turned[3];
  c.orientation = d == 0.0f ? V4{} : scaled(turned, 1.0f / std::sqrt(d));
}

void host_force(const Constants& k, const StepConstants& s, HostCraft& p, StepCraft& c,
                const StepSetup& t) {
  const float a = unit_clamp(k, (p.horizontal_speed - s.speed_offset) * s.speed_scale);
  const float h = unit_clamp(k, (t.hull_value - k.posed_torque) * s.hull_scale);
  c.drive = std::fma(h * (a * t.drive), s.drive_gain, k.one);
  c.wave = {};  // the wave sums are zero
  // The hull step's total force: the buoyancy plus the linear drag.
  V4 f = plus(t.gravity, plus(t.hull_drive, minus(t.hull_force, t.hull_drive)));
  f = plus(f, scaled(t.hull_drive, c.drive - k.one));
  f = plus(f, t.terms);
  f = plus(f, p.force);
  f = plus(f, c.wave);
  for (int n = 0; n < 4; ++n) f = plus(f, t.terms);
  f[3] = k.zero;
  c.force = f;
  const bool posed = p.racer_state == 8;
  if (c.overridden) {
    c.axis = {};
  } else if (!posed) {
    c.axis = plus(plus(c.axis, t.axis_terms), t.axis_terms);
  }
  host_integrate(k, p, c, k.target_weight);
  c.axis = length_limited(c.axis, k.speed_bound, k.one);
  V4 drift = plus(plus(t.drift, t.drift), p.root_move);
  drift[3] = k.zero;
  c.drift_sum = drift;
  p.position = plus(p.position, scaled(drift, k.target_weight));
  if (c.overridden) {
    c.orientation = c.override_orientation;
    return;
  }
  const V4& w = t.angular;
  const V4& q = c.orientation;
  const float sw = k.zero;
  const V4 turn{sw * q[0] + q[3] * w[0] + w[1] * q[2] - w[2] * q[1],
                sw * q[1] + q[3] * w[1] + w[2] * q[0] - w[0] * q[2],
                sw * q[2] + q[3] * w[2] + w[0] * q[1] - w[1] * q[0],
                sw * q[3] - (w[0] * q[0] + w[1] * q[1] + w[2] * q[2])};
  const V4 turned = plus(q, scaled(turn, s.turn_factor));
  const float d =
      turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2] + turned[3] * turned[3];
  c.orientation = d == 0.0f ? V4{} : scaled(turned, 1.0f / std::sqrt(d));
}

void host_contact(const Constants& k, const StepConstants& s, uint32_t slot, HostCraft& p,
                  StepCraft& c, const StepSetup& t) {
  const float a = unit_clamp(k, (p.horizontal_speed - s.contact_offset) * s.contact_scale);
  c.block_factor = std::fma(a, k.posed_torque, k.one);
  const V4 drift = scaled(c.drift_sum, k.target_weight);
  p.velocity = plus(p.velocity, drift);
  p.velocity = minus(p.velocity, drift);
  const bool surface = (t.bits852 & 0x400) != 0 && (t.bits852 & ~0x408u) == 0;
  c.contact_force = t.contact_force;  // the contact pass rebuilds it every substep
  float lift = c.contact_force[1];
  if (surface) lift *= s.surface_damping;
  if (lift - s.speed_offset >= 0.0f) lift = static_cast<float>(s.cap);
  c.contact_force[1] = lift;
  if (t.count > 0) {
    c.contact_sum = plus(c.contact_sum, t.contact_vector);
    ++c.substeps;
  }
  if (c.minimum - t.contact_value >= 0.0f) c.minimum = t.contact_value;
  c.a1812 |= t.bits852 | ((slot & 1) != 0 ? 8u : 0u);
  c.a1820 |= t.bits844;
  c.a1808 |= t.bits844;
  p.penalty = static_cast<int32_t>(c.a1820);  // the pose step's thrust penalty
  const uint32_t shift = t.bit_number & 63;
  if (shift < 32 && (t.bits844 & (1u << shift)) != 0) c.a1816 |= 1;
  if (t.bits844 != 0) c.unit_contact = unit(t.contact_direction);
  if (surface) c.surface |= 1;
}

void host_advance(const Constants& k, const StepConstants& s, HostCraft& p, const StepSetup& t) {
  p.position = plus(p.position, scaled(t.correction, s.correction_gain));
  p.velocity = length_limited(p.velocity, s.speed_threshold, k.one);
}

// The body matrix the transform update rebuilds from the body's orientation
// and position (its w set to one).
M4 host_body_matrix(const Constants& k, const V4& q, const V4& position) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const float x2 = x + x, y2 = y + y, z2 = z + z;
  return {{{(k.one - y2 * y) - z2 * z, x * y2 + w * z2, x * z2 - w * y2, 0.0f},
           {x * y2 - w * z2, (k.one - x2 * x) - z2 * z, y * z2 + w * x2, 0.0f},
           {x * z2 + w * y2, y * z2 - w * x2, (k.one - x2 * x) - y2 * y, 0.0f},
           {position[0], position[1], position[2], k.one}}};
}

float runtime(double (*fn)(double), float x) { return static_cast<float>(fn(x)); }
V4 heading_vector(const Constants& k, float psi) {
  return {runtime(std::sin, psi), k.zero, runtime(std::cos, psi), 0.0f};
}
float clamped_acos(const Constants& k, const StepConstants& s, float x) {
  double v = x;
  if (x - s.minus_one < 0.0f) v = k.negative;
  if (v - k.one >= 0.0) v = k.high;
  return static_cast<float>(std::acos(v));
}

// The orientation angles (pitch, heading, bank, 0) of the body matrix, the
// heading kept continuous with the previous one. The wrap of both the angle
// routine and the transform update, its image constants zero, keeps them.
V4 host_angles(const Constants& k, const StepConstants& s, const M4& m, float previous) {
  const V4 &r0 = m[0], &r2 = m[2];
  float theta, psi;
  V4 side;
  if (r2[1] < s.up_high && r2[1] > s.up_low) {
    psi = static_cast<float>(std::atan2(static_cast<double>(r2[0]), static_cast<double>(r2[2])));
    float d = psi - previous;
    if (!(d < s.half_turn)) {
      d = d - s.full_turn;
    } else if (d < s.below_turn) {
      d = d + s.full_turn;
    }
    if (!(std::fabs(d) < s.jump)) {
      psi = psi + s.half_turn;
      if (!(psi < s.full_turn)) psi = psi - s.full_turn;
    }
    const V4 h = heading_vector(k, psi);
    theta = clamped_acos(k, s, dot(h, r2));
    side = heading_vector(k, psi + s.side_turn);
    if (dot(cross(h, r2), side) < k.zero) theta = -theta;
  } else {
    const float sign = r2[1] >= s.up_high ? k.one : s.minus_one;
    theta = s.vertical_pitch * static_cast<float>(static_cast<int32_t>(sign));
    psi = previous;
    side = heading_vector(k, previous + s.side_turn);
  }
  float phi = clamped_acos(k, s, dot(r0, side));
  if (dot(cross(side, r0), r2) < k.zero) phi = -phi;
  return {theta, psi, phi, 0.0f};
}

// The surface probe: the body matrix and the angles the pose step reads its
// pitch from, the estimates over the substep and the speed figures from the
// velocity estimate.
void host_probe(const Constants& k, const StepConstants& s, HostCraft& p, StepCraft& c) {
  p.body = host_body_matrix(k, c.orientation, p.position);
  c.angles = host_angles(k, s, p.body, c.angles[1]);
  p.pitch = c.angles[0];
  p.motion = scaled(minus(p.position, p.substep_position), s.estimate);
  p.acceleration = scaled(minus(p.motion, p.substep_velocity), s.estimate);
  p.direction = unit(p.motion);
  p.vertical_speed = k.speed_unit * std::fabs(p.motion[1]);
  const V4 level{p.motion[0], k.zero, p.motion[2], p.motion[3]};
  p.horizontal_speed = std::sqrt(dot(level, level)) * k.speed_unit;
  if (k.frame_step > k.zero) p.horizontal_speed /= k.frame_step;
}

void host_pass(StepWorld& w) {
  const Constants& k = w.pose.k;
  for (uint32_t step = 0; step < kSubsteps; ++step) {
    for (HostCraft& c : w.pose.crafts) host_substep(k, c);
    for (uint32_t i = 0; i < kCrafts; ++i)
      host_force(k, w.s, w.pose.crafts[i], w.crafts[i], kSteps[i]);
    for (uint32_t i = 0; i < kCrafts; ++i)
      host_contact(k, w.s, i, w.pose.crafts[i], w.crafts[i], kSteps[i]);
    for (uint32_t i = 0; i < kCrafts; ++i) {
      host_integrate(k, w.pose.crafts[i], w.crafts[i], k.target_weight);
      host_advance(k, w.s, w.pose.crafts[i], kSteps[i]);
      host_probe(k, w.s, w.pose.crafts[i], w.crafts[i]);
    }
  }
}

// ---- Agreement of the two sides ----

const char* difference(const GuestWorld& world, const StepWorld& w) {
  const uint8_t* b = world.base;
  for (uint32_t i = 0; i < kCrafts; ++i) {
    const uint32_t r = kCraftPhysics + 2528 * i, body = r + 2144;
    const HostCraft& p = w.pose.crafts[i];
    const StepCraft& c = w.crafts[i];
    const auto f32 = [&](uint32_t at) { return guest::load_f32(b, at); };
    const auto u32 = [&](uint32_t at) { return guest::load_u32(b, at); };
    if (!near(get_v4(b, r + 64), p.force)) return "the thrust force";
    if (!near(get_v4(b, r + offsetof(CraftPhysics, thrust_torque)), p.torque))
      return "the thrust torques";
    for (uint32_t row = 0; row < 4; ++row)
      if (!near(get_v4(b, r + offsetof(CraftPhysics, body_matrix) + 16 * row), p.body[row]))
        return "the body matrix";
    if (!near(get_v4(b, r + offsetof(CraftPhysics, base_angles)), c.angles))
      return "the base angles";
    const uint32_t rig = r + offsetof(CraftPhysics, state_block);
    if (!near(get_v4(b, rig + offsetof(JetRig, velocity)), p.motion) ||
        !near(get_v4(b, rig + offsetof(JetRig, acceleration)), p.acceleration))
      return "the velocity and acceleration estimates";
    if (!near(get_v4(b, r + offsetof(CraftPhysics, velocity_dir)), p.direction) ||
        !near(f32(rig + offsetof(JetRig, horizontal_speed)), p.horizontal_speed) ||
        !near(f32(rig + offsetof(JetRig, vertical_speed)), p.vertical_speed))
      return "the speed figures";
    if (!near(f32(r + 1236), c.drive)) return "the drive factor";
    if (!near(get_v4(b, r + 48), c.force) || !near(get_v4(b, r + 112), c.wave))
      return "the total and wave forces";
    if (!near(get_v4(b, r + 272), c.drift_sum)) return "the drift";
    if (!near(get_v4(b, body + 32), p.position) || !near(get_v4(b, body + 48), p.velocity))
      return "the body position and velocity";
    if (!near(get_v4(b, body + 64), c.orientation)) return "the orientation";
    if (!near(get_v4(b, body + 80), c.axis)) return "the body axis";
    if (!near(get_v4(b, r + 592), c.contact_force)) return "the contact force";
    if (!near(get_v4(b, r + 384), c.contact_sum) || !near(f32(r + 1136), c.minimum) ||
        static_cast<int32_t>(u32(r + 1180)) != c.substeps)
      return "the contact sums";
    if (!near(get_v4(b, r + 1120), c.unit_contact)) return "the unit contact direction";
    if (u32(r + 1812) != c.a1812 || u32(r + 1816) != c.a1816 || u32(r + 1820) != c.a1820 ||
        u32(r + 1808) != c.a1808 || u32(r + 1192) != c.surface)
      return "the contact bit accumulators";
  }
  return nullptr;
}

void PhysicsSubstep_Ours(benchmark::State& state) {
  const Constants constants;
  const StepConstants steps;
  GuestWorld world;
  put_world(world, constants);
  put_steps(world, steps);
  StepWorld host = step_world(constants, steps);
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

void PhysicsSubstep_Host(benchmark::State& state) {
  StepWorld host = step_world(Constants{}, StepConstants{});
  for (auto _ : state) {
    host_pass(host);
    benchmark::DoNotOptimize(host);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(PhysicsSubstep_Ours)->Name("physics_substep/ours");
BENCHMARK(PhysicsSubstep_Host)->Name("physics_substep/host");

}  // namespace velra::bench
