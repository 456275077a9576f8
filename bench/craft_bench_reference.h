// The crafts of the craft physics benches and the host reference of the
// craft substep (steered thrust, nozzle immersion over flat water, torque,
// nozzle frame; rider animation off), shared by the pass of the craft code
// (craft_substep) and the physics substep pass (physics_substep): the image
// constants both sides read, the four crafts, how our side's guest world is
// set up from them and the same formulas on host-order floats.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "guest_world.h"
#include "minigames/watercraft_race/race_records.h"
#include "trig_constants.h"

namespace velra::bench::craft_bench {

using namespace velra::game::watercraft;

constexpr uint32_t kCrafts = kRacerCount;
constexpr uint32_t kSubsteps = 4;

using V4 = std::array<float, 4>;
using M4 = std::array<V4, 4>;

// The image constants of the craft code, as both sides read them.
struct Constants {
  float zero = 0.0f, one = 1.0f;
  double low = 0.0, high = 1.0, negative = -1.0;  // the clamp doubles
  float steer_scale = 0.5f;
  float nozzle_y = 0.25f, nozzle_z = -2.0f;  // the local thrust point
  float depth_offset = 0.25f, depth_factor = 0.5f, depth_bias = 0.25f;
  float pitch_factor = 1.0f, pitch_offset = 0.5f, pitch_slope = 1.0f;
  float thrust_factor = 1.5f, force_factor = 2.0f;
  double vertical_force = 3.0;
  float penalty = 0.5f;
  float speed_bound = 2.0f;
  double fast_speed = 1.75;
  std::array<float, kCrafts> class_value{4.0f, 3.0f, 2.5f, 3.5f};
  float torque_xz = 1.0f, torque_y = 2.0f, posed_torque = 0.75f;
  float limit = 1000.0f;  // force and torque limit
  float motion_factor = 2.0f, second_best = 0.25f, target_weight = 0.5f;
  float side_push = 0.3f, relative_push = 0.7f, turn_push = 0.9f, steer_limit = 1000.0f;
  float speed_unit = 3.6f, frame_step = 1.5f;
  // Unlike the other members, this one is not stored by put_world, so changing it would move the
  // host side alone.
  float half_pi = static_cast<float>(std::numbers::pi / 2);
};

// One craft as the set-up gives it to both sides.
struct CraftSetup {
  // kSetups fills these fields by position, so a field inserted or moved here shifts the values
  // after it unless every row is edited too.
  float heading, height, pitch, steer, thrust, bias, thrust_scale, torque_scale, speed;
  int32_t racer_state, penalty, samples;
  float weight, roll, water;
  uint32_t mask;
};

// The rows are spread over the branches: crafts 0 and 2 weigh at least 1 and can be first targets,
// crafts 1 and 3 are over the speed bound and in a racer state between 5 and 8, and craft 1 alone
// has a penalty and no samples. Each mask has the bits of the other three crafts but not the
// craft's own, 0xE being 1110 for craft 0.
constexpr std::array<CraftSetup, kCrafts> kSetups{{
    {0.3f, 20.0f, -1.0f, 0.4f, 2.0f, 1.0f, 1.25f, 0.5f, 0.5f, 2, 0, 1, 1.5f, 0.2f, 20.5f, 0xE},
    {1.1f, 20.1f, -1.1f, -0.6f, 3.0f, 0.5f, 1.0f, 0.75f, 2.5f, 6, 1, 0, 0.5f, -0.3f, 20.7f, 0xD},
    {2.0f, 19.9f, -1.2f, 0.1f, 1.5f, 0.25f, 1.5f, 0.25f, 1.0f, 2, 0, 1, 2.0f, -0.1f, 20.4f, 0xB},
    {-0.7f, 20.2f, -0.9f, -0.2f, 2.5f, 0.75f, 0.8f, 1.0f, 3.0f, 7, 0, 1, 0.8f, 0.4f, 20.9f, 0x7},
}};

// Body matrix: a turn about y by the heading, at (10 k, height, 5 k).
inline M4 body_matrix(uint32_t k, const CraftSetup& s) {
  const float c = std::cos(s.heading), n = std::sin(s.heading);
  return {{{c, 0.0f, -n, 0.0f},
           {0.0f, 1.0f, 0.0f, 0.0f},
           {n, 0.0f, c, 0.0f},
           {10.0f * static_cast<float>(k), s.height, 5.0f * static_cast<float>(k), 1.0f}}};
}
inline V4 body_position(uint32_t k) {
  const float f = static_cast<float>(k);
  return {10.6f * f + 0.5f, 20.0f, 4.8f * f - 0.25f, 1.0f};
}
// Motion is the body position minus this point, times motion_factor. Craft 0 has (0.5, 20, -0.25)
// - (0, 20.1, 0.5) = (0.5, -0.1, -0.75), which doubles to (1, -0.2, -1.5).
inline V4 frame_start(uint32_t k) {
  return {10.0f * static_cast<float>(k), 20.1f - 0.05f * static_cast<float>(k),
          5.0f * static_cast<float>(k) + 0.5f, 1.0f};
}
inline V4 previous_velocity(uint32_t k) {
  return {0.5f, 0.0f, -0.25f * static_cast<float>(k), 0.0f};
}
inline V4 body_velocity(uint32_t k) { return {1.0f, -0.5f, 0.25f * static_cast<float>(k), 0.0f}; }
inline V4 sample_sum(uint32_t k) {
  return {10.0f * static_cast<float>(k) + 1.0f, 20.5f, 5.0f * static_cast<float>(k), 1.0f};
}
constexpr V4 kReference{0.0f, -0.5f, 0.5f, 1.0f};  // the body's local reference point

// ---- Our side ----

inline void put_f32(uint8_t* b, uint32_t a, float v) { guest::store_f32(b, a, v); }
inline void put_v4(uint8_t* b, uint32_t a, const V4& v) {
  for (uint32_t l = 0; l < 4; ++l) put_f32(b, a + 4 * l, v[l]);
}
inline V4 get_v4(const uint8_t* b, uint32_t a) {
  V4 v;
  for (uint32_t l = 0; l < 4; ++l) v[l] = guest::load_f32(b, a + 4 * l);
  return v;
}

inline void put_world(GuestWorld& world, const Constants& k) {
  uint8_t* b = world.base;
  put_sine_cosine_constants(b);
  test::place_linear_arc_cosine(b);
  const std::pair<uint32_t, float> floats[] = {
      {0x823E9434, k.zero},          {0x82063DE0, k.one},           {0x82E71D60, k.steer_scale},
      {0x821CE654, k.nozzle_y},      {0x823EC2D4, k.nozzle_z},      {0x821CE558, k.depth_offset},
      {0x823EC2D0, k.depth_factor},  {0x821CD6E8, k.depth_bias},    {0x823EB96C, k.pitch_factor},
      {0x821CD504, k.pitch_offset},  {0x823EC0C4, k.pitch_slope},   {0x821CE4A4, k.thrust_factor},
      {0x823EC2C4, k.force_factor},  {0x821CB094, k.penalty},       {0x823E9438, k.speed_bound},
      {0x821CE678, k.torque_xz},     {0x821CE680, k.torque_y},      {0x820BD90C, k.posed_torque},
      {0x821CE340, k.limit},         {0x823EC118, k.motion_factor}, {0x823EC11C, k.second_best},
      {0x823EC120, k.target_weight}, {0x821CE610, k.side_push},     {0x821CE6BC, k.relative_push},
      {0x821CE424, k.turn_push},     {0x821CE6C8, k.steer_limit},   {0x821CB128, k.speed_unit},
      {0x833B84CC, k.frame_step},
  };
  for (const auto& [address, value] : floats) put_f32(b, address, value);
  const std::pair<uint32_t, double> doubles[] = {{0x823EB800, k.low},
                                                 {0x823EB870, k.high},
                                                 {0x823EB878, k.negative},
                                                 {0x823EC2C8, k.vertical_force},
                                                 {0x823EB978, k.fast_speed}};
  for (const auto& [address, value] : doubles) guest::store_f64(b, address, value);
  guest::store_u32(b, kCraftArray.address, kCraftPhysics);
  guest::store_u32(b, kWaterBufferIndex.address, 0);
  for (uint32_t i = 0; i < kCrafts; ++i) {
    const CraftSetup& s = kSetups[i];
    // Each craft record spans 2528 bytes with its rigid body 2144 bytes in, so craft 2 starts at
    // 5056 and its body at 7200. pass() in the craft bench repeats both numbers.
    const uint32_t r = kCraftPhysics + 2528 * i, body = r + 2144;
    put_f32(b, 0x821CE868 + 12 * i, k.class_value[i]);
    put_f32(b, 0x834F7ED0 + 160 * i + 44, s.water);  // the flat water of patch i
    guest::store_u32(b, kRacerPresent + 4 * i, 1);
    CraftPhysics& c = craft(b, r);
    JetRig& st = craft_state(b, r);
    c.index = static_cast<int32_t>(i);
    c.state_copy = 2;
    c.thrust_scale = s.thrust_scale;
    c.torque_scale = s.torque_scale;
    c.anim_id = -1;
    c.base_angles.x = s.pitch;
    c.thrust_bias = s.bias;
    c.contact_substeps = s.samples;
    c.surface_contact = 1;
    st.present = 1;
    st.water_patch = static_cast<int32_t>(i);
    st.thrust_penalty = s.penalty;
    st.horizontal_speed = s.speed;
    st.interaction_mask = s.mask;
    st.interaction_bit = static_cast<int32_t>(i);
    st.interaction_weight = s.weight;
    st.angles.z = s.roll;
    const M4 m = body_matrix(i, s);
    // This matrix is kept apart from the rigid body's position below: thrust points and directions
    // between crafts come from the matrix, the motion figures from the body position, and the two
    // places differ.
    for (uint32_t row = 0; row < 4; ++row)
      put_v4(b, r + offsetof(CraftPhysics, body_matrix) + 16 * row, m[row]);
    put_v4(b, body + offsetof(RigidBody, position), body_position(i));
    put_v4(b, body + offsetof(RigidBody, velocity), body_velocity(i));
    put_v4(b, body + offsetof(RigidBody, reference_point), kReference);
    put_v4(b, r + offsetof(CraftPhysics, frame_start_pos), frame_start(i));
    put_v4(b, r + offsetof(CraftPhysics, prev_velocity), previous_velocity(i));
    put_v4(b, r + offsetof(CraftPhysics, sample_sum), sample_sum(i));
    JetRacer& j = racer(b, i);
    j.state = s.racer_state;
    j.trick_index = -1;
    j.craft_kind = i;
    j.thrust = s.thrust;
    j.steer_angle = s.steer;
  }
}

// ---- Host reference ----

struct HostCraft {
  // Inputs.
  M4 body{};
  V4 position{}, velocity{}, frame_start{}, previous_velocity{};
  float steer = 0, thrust = 0, bias = 0, thrust_scale = 0, torque_scale = 0, pitch = 0;
  float class_value = 0, water = 0, weight = 0, roll = 0;
  int32_t state_copy = 0, racer_state = 0, penalty = 0, samples = 0;
  uint32_t mask = 0, bit = 0;
  // Substep outputs.
  V4 substep_position{}, substep_velocity{}, thrust_point{}, reference_point{};
  V4 force{}, torque{}, root_move{};
  M4 nozzle{};
  float immersion = 0, negated_steer = 0;
  // Motion and interaction.
  V4 motion{}, acceleration{}, previous_acceleration{}, direction{}, sample{};
  V4 relative_push{}, steer_push{};
  float horizontal_speed = 0, vertical_speed = 0, angle = 0;
  int32_t target = -1, weak_target = -1, engaged = 0, side = -1;
};

struct HostWorld {
  Constants k;
  std::array<HostCraft, kCrafts> crafts;
};

inline HostWorld host_world(const Constants& k) {
  HostWorld w{k, {}};
  for (uint32_t i = 0; i < kCrafts; ++i) {
    const CraftSetup& s = kSetups[i];
    HostCraft& c = w.crafts[i];
    c.body = body_matrix(i, s);
    c.position = body_position(i);
    c.velocity = body_velocity(i);
    c.frame_start = frame_start(i);
    c.previous_velocity = previous_velocity(i);
    c.sample = sample_sum(i);
    c.steer = s.steer, c.thrust = s.thrust, c.bias = s.bias;
    c.thrust_scale = s.thrust_scale, c.torque_scale = s.torque_scale, c.pitch = s.pitch;
    c.class_value = k.class_value[i], c.water = s.water, c.weight = s.weight, c.roll = s.roll;
    c.state_copy = 2, c.racer_state = s.racer_state, c.penalty = s.penalty;
    c.samples = s.samples, c.mask = s.mask, c.bit = i;
    // This value drives the torque of the first pass only. The motion pass then computes about
    // 4.33 for craft 0 and more for the others, so from the second pass on all four are above
    // speed_bound.
    c.horizontal_speed = s.speed;
  }
  return w;
}

inline float dot(const V4& a, const V4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V4 cross(const V4& a, const V4& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0f};
}
inline V4 scaled(const V4& v, float s) { return {v[0] * s, v[1] * s, v[2] * s, v[3] * s}; }
inline V4 minus(const V4& a, const V4& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}
inline V4 unit(const V4& v) {
  const float s = dot(v, v);
  // A zero vector stays zero instead of dividing by zero, so a craft without force also gets no
  // torque.
  return s == 0.0f ? V4{} : scaled(v, 1.0f / std::sqrt(s));
}
inline V4 limited(const Constants& k, const V4& v, float limit) {
  const float s = dot(v, v);
  if (s <= limit * limit) return v;
  const float f = k.one / std::sqrt(s);
  return {v[0] * f, v[1] * f, v[2] * f, v[3]};
}
// With point set, the matrix's last row is added; without it only the turn applies, which is what
// directions need.
inline V4 through(const V4& p, const M4& m, bool point) {
  V4 out;
  for (int j = 0; j < 4; ++j)
    out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + (point ? m[3][j] : 0.0f);
  return out;
}
// Points are row vectors, so the left matrix of a product takes effect first.
inline M4 product(const M4& a, const M4& b) {
  M4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
  return r;
}
// v while v >= 0, else low; then v while v < hi, else high.
inline float clamp(float v, float hi, float low, float high) {
  // A NaN fails this comparison and becomes low. Note that hi is the bound being tested while high
  // is the value returned at or above it.
  const float a = v >= 0.0f ? v : low;
  return a < hi ? a : high;
}

inline void host_substep(const Constants& k, HostCraft& c) {
  const float low = static_cast<float>(k.low), high = static_cast<float>(k.high);
  const float a = k.steer_scale * c.steer;
  const float cs = std::cos(-a), sn = std::sin(-a);
  const V4 p0{k.zero, k.nozzle_y, k.nozzle_z, k.one};
  // The thrust direction is the local thrust point itself, turned about y by -a, with a fourth
  // lane of 0. Craft 0 steers 0.4, so a = 0.2 and (0, 0.25, -2) becomes about (0.397, 0.25,
  // -1.960).
  const V4 d0{p0[0] * cs + p0[2] * sn, p0[1], p0[2] * cs - p0[0] * sn, k.zero};
  c.substep_position = c.position;
  c.substep_velocity = c.velocity;
  c.thrust_point = through(p0, c.body, true);
  c.reference_point = through(kReference, c.body, true);
  const V4 d = through(d0, c.body, false);
  // The heading turns only about y, so the thrust point sits 0.25 above the craft. For craft 0 the
  // depth is 20.5 - (20.25 - 0.25) = 0.5, and the immersion 0.5 * 0.5 + 0.25 = 0.5.
  const float depth = c.water - (c.thrust_point[1] - k.depth_offset);
  const float i = clamp(std::fma(depth, k.depth_factor, k.depth_bias), k.one, low, high);
  // The pitch fades the thrust once it drops below -0.5. Craft 0 at -1 gets q = 0.5, t = -0.5 and
  // p = 0.5; a pitch above -0.5 makes q negative and keeps the full factor.
  const float q = -(c.pitch * k.pitch_factor) - k.pitch_offset;
  const float t = std::fma(q, k.pitch_slope, -k.one);
  const float p = q >= 0.0f ? clamp(-t, k.one, low, high) : high;
  const float thrust = std::fma(c.thrust, k.thrust_factor, c.bias);
  V4 f{};
  // State 1 leaves the force at zero, and with it the torque.
  if (c.state_copy != 1) {
    // Craft 0 has thrust 2 * 1.5 + 1 = 4, so the factor on the direction is 2 * ((0.5 * 4) * 0.5)
    // = 2.
    f = scaled(d, k.force_factor * ((p * thrust) * i));
    // vertical_force is a double, so this product is formed in double and rounded to float once.
    f[1] = static_cast<float>(f[1] * k.vertical_force);
    f = scaled(f, c.thrust_scale);
    if (c.penalty != 0) f = scaled(f, k.penalty);
  }
  c.root_move = {};  // no rider animation
  const V4 arm = minus(c.thrust_point, c.reference_point);
  // The speed is not capped smoothly: 1.9 is used as it is, but 2.5 is replaced by 1.75.
  const float m =
      c.horizontal_speed < k.speed_bound ? c.horizontal_speed : static_cast<float>(k.fast_speed);
  // The force enters as a unit vector, so only its direction counts here; the size comes from
  // speed and class value, 0.5 * 4 = 2 for craft 0 in the first pass.
  V4 tau = cross(arm, scaled(unit(f), m * c.class_value));
  const float posed = c.racer_state >= 5 && c.racer_state <= 8 ? k.posed_torque : k.one;
  const V4 axes{k.torque_xz, k.torque_y, k.torque_xz, k.zero};
  // The last axis factor is 0, which clears the torque's fourth lane.
  for (int l = 0; l < 4; ++l) tau[l] = tau[l] * posed * axes[l] * c.torque_scale;
  c.force = limited(k, f, k.limit);
  c.torque = limited(k, tau, k.limit);
  c.immersion = i;
  const float yc = std::cos(-a), ys = std::sin(-a);
  const M4 turn{{{yc, k.zero, -ys, k.zero},
                 {0.0f, 1.0f, 0.0f, 0.0f},
                 {ys, k.zero, yc, k.zero},
                 {0.0f, 0.0f, 0.0f, 1.0f}}};
  const M4 at_nozzle{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {p0[0], p0[1], p0[2], 1}}};
  // Turn first, then move to the thrust point, then apply the body. The nozzle thus turns in place
  // and its last row equals thrust_point; swapping the first two would swing it around the body's
  // origin.
  c.nozzle = product(turn, product(at_nozzle, c.body));
  c.negated_steer = -a;
}

// ---- Agreement of the two sides ----

inline bool near(float ours, float host) {
  // The tolerance is absolute up to a magnitude of 1 and relative beyond it: a host value of 20
  // allows 0.002. A NaN on either side counts as a difference.
  return std::fabs(ours - host) <= 1e-4f * std::fmax(1.0f, std::fabs(host));
}
inline bool near(const V4& ours, const V4& host) {
  for (int l = 0; l < 4; ++l)
    if (!near(ours[l], host[l])) return false;
  return true;
}

}  // namespace velra::bench::craft_bench
