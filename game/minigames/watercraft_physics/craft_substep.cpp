// The craft substep: once per physics substep and present craft, on the
// first worker thread, it turns the racer's controls into what the rigid-body
// integration applies (the steered thrust at the nozzle, scaled by how deep
// the nozzle lies and how far the nose points up, and its torque about the
// body's reference point, both limited), the steering-nozzle frame, and
// advances the rider's pose animation: the sampling frame clamped to the
// animation, the root move and pose rotation, the blend-in from the body's
// orientation. It reads the racer fields the race loop writes without a lock.
#include <cmath>

#include "minigames/watercraft_physics/craft_body.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace engine = velra::game::engine;
namespace body_math = velra::game::watercraft::body_math;

namespace {

constexpr Global<be<float>> kSteerScale{0x82E71D60};
constexpr uint32_t kFrameTime = 0x823EB960;
constexpr uint32_t kLastFrame = 0x821CD504;  // the sampling stops this far before the end
constexpr uint32_t kLimit = 0x821CE340;      // force and torque limit; the blend-in time
constexpr uint32_t kClassFloats = 0x821CE868;

Vec4 vec(const uint8_t* base, uint32_t address) { return engine::load_vec4(base, address); }
void put(uint8_t* base, uint32_t address, const Vec4& v) { engine::store_vec4(base, address, v); }

namespace ln = craft_math::lanes;

// The four rows of a matrix in registers.
struct Rows {
  ln::L r[4];
};
Rows rows_at(const uint8_t* p) {
  return {{ln::load_at(p), ln::load_at(p + 16), ln::load_at(p + 32), ln::load_at(p + 48)}};
}
Rows rows(const uint8_t* base, uint32_t address) {
  return {{ln::load(base, address), ln::load(base, address + 16), ln::load(base, address + 32),
           ln::load(base, address + 48)}};
}

// craft_math::lanes::point_through and direction_through on rows in registers.
[[gnu::always_inline]] inline ln::L point_by(ln::L p, const Rows& m) {
  ln::L s = ln::mul(_mm_shuffle_ps(p, p, 0x00), m.r[0]);
  s = ln::add(s, ln::mul(_mm_shuffle_ps(p, p, 0x55), m.r[1]));
  s = ln::add(s, ln::mul(_mm_shuffle_ps(p, p, 0xAA), m.r[2]));
  return ln::add(s, m.r[3]);
}
[[gnu::always_inline]] inline ln::L direction_by(ln::L p, const Rows& m) {
  ln::L s = ln::mul(_mm_shuffle_ps(p, p, 0x00), m.r[0]);
  s = ln::add(s, ln::mul(_mm_shuffle_ps(p, p, 0x55), m.r[1]));
  return ln::add(s, ln::mul(_mm_shuffle_ps(p, p, 0xAA), m.r[2]));
}

// engine::lanes::multiply on rows: element (i, j) is ((a_i0 b_0j + a_i1 b_1j)
// + a_i2 b_2j) + a_i3 b_3j, rounded at every step and flushed once at the end.
[[gnu::always_inline]] inline ln::L product_row(ln::L a, const Rows& b) {
  ln::L s = _mm_mul_ps(_mm_shuffle_ps(a, a, 0x00), b.r[0]);
  s = _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(a, a, 0x55), b.r[1]));
  s = _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(a, a, 0xAA), b.r[2]));
  s = _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(a, a, 0xFF), b.r[3]));
  return ln::flush(s);
}
[[gnu::always_inline]] inline Rows product(const Rows& a, const Rows& b) {
  return {{product_row(a.r[0], b), product_row(a.r[1], b), product_row(a.r[2], b),
           product_row(a.r[3], b)}};
}

// Scratch space of the substep's frame.
struct Scratch {
  uint32_t water, quaternion, matrix;
};

float runtime_angle(PPCContext& ctx, uint8_t* base, float angle, bool sine) {
  ctx.f1 = angle;
  if (sine) {
    sub_829ECE48(ctx, base);
  } else {
    sub_829ECF20(ctx, base);
  }
  return static_cast<float>(ctx.f1);
}

// The length limit of sub_826321E8 in line, on the vector as the call would
// pass it in v1 (flushed on the way in), with the force and torque limit.
craft_math::lanes::L limited(const uint8_t* base, craft_math::lanes::L v) {
  v = craft_math::lanes::flush(v);
  body_math::limit_length(v, k(base, kLimit), k(base, kOne));
  return v;
}

Vec4 root_position(PPCContext& ctx, uint8_t* base, int32_t id, uint32_t index, float time) {
  ctx.r3 = static_cast<uint32_t>(id);
  ctx.r4 = index;
  ctx.r5 = 0;
  ctx.f1 = time;
  sub_825A4CB8(ctx, base);
  return engine::vreg(ctx, 1);
}

Vec4 track_rotation(PPCContext& ctx, uint8_t* base, const Scratch& scratch, int32_t id,
                    uint32_t index, float frame) {
  ctx.r3 = scratch.quaternion;
  ctx.r4 = static_cast<uint32_t>(id);
  ctx.r5 = index;
  ctx.r7 = 12;
  ctx.f1 = frame;
  sub_82638390(ctx, base);
  return vec(base, scratch.quaternion);
}

// Whether the racer's chosen trick (taken as unsigned, so -1 is none) is of
// kind 0, the kind whose animation is fitted to the airtime.
bool airtime_trick(const uint8_t* base, int32_t trick) {
  const auto t = static_cast<uint32_t>(trick);
  if (t >= kTrickCount) return false;
  return guest::load_u32(base, guest::load_u32(base, kTrickTable + 4 * t)) == 0;
}

// The rider pose frames of an animation in pose mode.
void pose_frames(PPCContext& ctx, uint8_t* base, uint32_t r, const Scratch& scratch) {
  CraftPhysics& c = craft(base, r);
  const uint32_t index = static_cast<uint32_t>(c.index.get());
  if (airtime_trick(base, racer(base, index).trick_index)) {
    ctx.r3 = r;
    sub_82634C40(ctx, base);
    if (guest::r32(ctx.r3) != 0) return;
  } else {
    c.frame_step = whole_frame_step(base);
  }
  const int32_t id = c.anim_id;
  const float a = c.pole_frame, step = c.frame_step;
  const float last = static_cast<float>(c.anim_frame_count.get()) - k(base, kLastFrame);
  const float sampled = below(at_least(a + step, 0.0f, d(base, kClampLow)), last, last);
  const float kt = k(base, kFrameTime);
  const Vec4 from = root_position(ctx, base, id, index, a * kt);
  const Vec4 to = root_position(ctx, base, id, index, sampled * kt);
  const Vec4 move = scale(sub(to, from), k(base, 0x823EC2C0));
  const Vec4 turn = vec(base, r + offsetof(CraftPhysics, base_rotation));
  put(base, r + offsetof(CraftPhysics, pose_rotation),
      quaternion_product(turn, track_rotation(ctx, base, scratch, id, index, a)));
  if (c.blend_phase == 0) {
    const float tb = a * kt;
    if (tb >= k(base, kLimit)) {
      c.pole_frame = k(base, kZero);
      c.blend_phase = 1;
    }
    const float w = saturate(tb, k(base, kLimit), d(base, kClampLow), d(base, kClampHigh));
    const Vec4 start =
        quaternion_product(turn, track_rotation(ctx, base, scratch, id, index, k(base, kZero)));
    engine::set_vreg(ctx, 1, vec(base, r + offsetof(CraftPhysics, blend_start)));
    engine::set_vreg(ctx, 2, start);
    engine::set_vreg(ctx, 3, splat(w));
    sub_8256A560(ctx, base);
    put(base, r + offsetof(CraftPhysics, pose_rotation), engine::vreg(ctx, 1));
  } else if (c.blend_phase == 1) {
    Vec4 root =
        point_through(move, engine::load_mat4(base, r + offsetof(CraftPhysics, pose_base_matrix)));
    root[3] = k(base, kZero);
    put(base, r + offsetof(CraftPhysics, anim_root_move), root);
  }
  c.pose_flags = c.pose_flags | 1u;
  c.pole_frame = c.pole_frame + step;
  c.anim_frame = c.pole_frame;
}

}  // namespace

// r3 = craft record, r4 = its rigid body, r5 = substep index (not used).
PPC_FUNC_IMPL(__imp__sub_82633FE0) {
  const uint32_t r = guest::r32(ctx.r3);
  const uint32_t body = guest::r32(ctx.r4);
  CraftPhysics& c = craft(base, r);
  JetRig& s = craft_state(base, r);
  const uint32_t index = static_cast<uint32_t>(c.index.get());
  const JetRacer& j = racer(base, index);
  guest::Frame frame(ctx, base, 0x100);
  const Scratch scratch{frame.local(0x50), frame.local(0x70), frame.local(0x80)};
  const float zero = k(base, kZero), one = k(base, kOne);

  // Steering and thrust geometry.
  uint8_t* const record = guest::host_ptr(base, r);
  const float a = kSteerScale(base) * j.steer_angle;
  const float cs = runtime_angle(ctx, base, -a, false);
  const float sn = runtime_angle(ctx, base, -a, true);
  const float p0x = zero, p0y = k(base, 0x821CE654), p0z = k(base, 0x823EC2D4);
  const ln::L p0 = _mm_setr_ps(p0x, p0y, p0z, one);
  const ln::L d0 = _mm_setr_ps(p0x * cs + p0z * sn, p0y, p0z * cs - p0x * sn, zero);
  body_math::copy16(base, r + offsetof(CraftPhysics, substep_position),
                    body + offsetof(RigidBody, position));
  body_math::copy16(base, r + offsetof(CraftPhysics, substep_velocity),
                    body + offsetof(RigidBody, velocity));
  const Rows m = rows_at(record + offsetof(CraftPhysics, body_matrix));
  const ln::L point = point_by(p0, m);
  const ln::L reference = point_by(ln::load(base, body + offsetof(RigidBody, reference_point)), m);
  const ln::L direction = direction_by(d0, m);
  ln::store_at(record + offsetof(CraftPhysics, thrust_point), point);
  ln::store_at(record + offsetof(CraftPhysics, reference_point), reference);
  const float point_x = ln::lane<0>(point), point_y = ln::lane<1>(point);
  const float point_z = ln::lane<2>(point);

  // Immersion of the nozzle in the water buffer not being written.
  ctx.r5 = scratch.water;
  ctx.r6 = static_cast<uint32_t>(s.water_patch.get());
  ctx.r7 = static_cast<uint32_t>((kWaterBufferIndex(base) + 1) % 2);
  ctx.f1 = point_x;
  ctx.f2 = point_z;
  sub_82659828(ctx, base);
  const float depth = static_cast<float>(ctx.f1) - (point_y - k(base, 0x821CE558));
  const float immersion =
      unit_clamp(base, guest::fma_inline(depth, k(base, 0x823EC2D0), k(base, 0x821CD6E8)));

  // Nose-up factor from the pitch, thrust magnitude, force.
  const float q = -(c.base_angles.x * k(base, 0x823EB96C)) - k(base, kLastFrame);
  const float t = guest::fma_inline(q, k(base, 0x823EC0C4), -one);
  const float nose = below(at_least(-t, 0.0f, d(base, kClampLow)), one, d(base, kClampHigh));
  const float pitch = q >= 0.0f ? nose : d(base, kClampHigh);
  const float thrust = guest::fma_inline(j.thrust.get(), k(base, 0x821CE4A4), c.thrust_bias.get());
  ln::L force = ln::splat(0.0f);
  if (c.state_copy != 1) {
    const float e = k(base, 0x823EC2C4) * ((pitch * thrust) * immersion);
    force = ln::scale(direction, e);
    force = ln::with_lane1(
        force, static_cast<float>(ln::lane<1>(force) * guest::load_f64(base, 0x823EC2C8)));
    force = ln::scale(force, c.thrust_scale);
    if (s.thrust_penalty != 0) force = ln::scale(force, k(base, 0x821CB094));
  }
  ln::store_at(record + offsetof(CraftPhysics, thrust_force), force);

  // Rider pose frames.
  if (c.anim_id == -1 || c.anim_mode == 0) {
    ln::store_at(record + offsetof(CraftPhysics, anim_root_move), ln::splat(0.0f));
    if (c.anim_id != -1) c.anim_frame = c.anim_frame + whole_frame_step(base);
  } else {
    pose_frames(ctx, base, r, scratch);
  }

  // Torque about the reference point, the limits and the nozzle frame.
  const ln::L arm = ln::sub(point, reference);
  const float speed = below(s.horizontal_speed, k(base, 0x823E9438), d(base, 0x823EB978));
  const float class_value = k(base, kClassFloats + 12 * j.craft_kind);
  const ln::L push = ln::scale(ln::scale(ln::normalize3(force), speed), class_value);
  const int32_t state = j.state;
  const float posed = state >= 5 && state <= 8 ? k(base, 0x820BD90C) : one;
  const ln::L axes =
      _mm_setr_ps(k(base, 0x821CE678), k(base, 0x821CE680), k(base, 0x821CE678), zero);
  const ln::L torque =
      ln::scale(ln::mul(ln::scale(ln::cross3(arm, push), posed), axes), c.torque_scale);
  ln::store_at(record + offsetof(CraftPhysics, thrust_force), limited(base, force));
  const ln::L limited_torque = limited(base, torque);
  ln::store_at(record + offsetof(CraftPhysics, thrust_torque), limited_torque);
  // v1 as the limit routine leaves it.
  _mm_storeu_ps(ctx.v[1].f32,
                _mm_shuffle_ps(limited_torque, limited_torque, _MM_SHUFFLE(0, 1, 2, 3)));
  c.immersion = immersion;

  ctx.r3 = scratch.matrix;
  ctx.f1 = -a;
  sub_82417A58(ctx, base);
  const Rows nozzle_turn = rows(base, scratch.matrix);
  const Rows at_nozzle{{_mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f), _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f),
                        _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f), _mm_setr_ps(p0x, p0y, p0z, 1.0f)}};
  const Rows nozzle = product(nozzle_turn, product(at_nozzle, m));
  uint8_t* const out = record + offsetof(CraftPhysics, nozzle_matrix);
  for (int i = 0; i < 4; ++i) ln::store_at(out + 16 * i, nozzle.r[i]);
  s.negated_steer = -a;
}
