// The rider's way off the water slide once a ride is over: the failure drop
// (she flies off the slide under gravity, tumbling in one variant) and the
// success drop (a small rigid-body model that drops her into the pool, where
// buoyancy, water drag and a righting torque act on her; during the results
// her height follows a bob). Both run once per frame of the drop scene.
#include <algorithm>
#include <array>
#include <bit>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using engine::Mat4;
using engine::Vec4;
using guest::load_f32;
using guest::load_u16;
using guest::load_u8;
using velra::game::model_slots::add;
using velra::game::model_slots::cross3;
using velra::game::model_slots::length3;
using velra::game::model_slots::madd;
using velra::game::model_slots::normalize3;
using velra::game::model_slots::scale;
using velra::game::model_slots::splat;
using velra::game::model_slots::through_matrix;

constexpr uint32_t kPhaseDropVariant = 0x8395794C + 4;  // `SlidePhaseRecord` +4
constexpr uint32_t kLateral = 0x83957D00 + 0x34;        // `SlideState` +0x34
constexpr uint32_t kFrame = 0x83957D80;                 // the rider frame
constexpr uint32_t kDisplay = 0x83957E00;               // its display copy
constexpr uint32_t kPosition = 0x00, kVelocity = 0x10, kAcceleration = 0x20, kTurn = 0x30;
constexpr uint32_t kUp = 0x40, kAttitude = 0x60;
constexpr uint32_t kCharacter0 = 0x833B8520;
constexpr uint32_t kFrameInterval = 0x82B85498;  // s32, frames per update minus one
constexpr uint32_t kGravity = 0x82E71810;
constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
constexpr uint32_t kMotionClock = 0x834271F0;  // frames into character 0's motion

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
Vec4 vec(const uint8_t* base, uint32_t address) { return engine::load_vec4(base, address); }
void put(uint8_t* base, uint32_t address, const Vec4& v) { engine::store_vec4(base, address, v); }

// Updates per second and the step in seconds. The frame-interval word is
// kept to 0..59 so that a stray value cannot divide by zero.
struct TimeStep {
  uint32_t rate;
  float dt;
};
TimeStep time_step(const uint8_t* base) {
  const int32_t n = std::clamp(load_s32(base, kFrameInterval), 0, 59);
  const uint32_t rate = 60u / static_cast<uint32_t>(n + 1);
  return {rate, static_cast<float>(1.0 / rate)};
}

// The rotation matrix a builder writes for an angle, in a stack buffer.
Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t buffer, PPCFunc* builder, float angle) {
  ctx.r3 = buffer;
  ctx.f1 = angle;
  builder(ctx, base);
  return engine::load_mat4(base, buffer);
}

// acceleration = a, velocity += dt a, position += dt velocity (the new one).
void integrate(uint8_t* base, uint32_t frame, const Vec4& a, float dt) {
  put(base, frame + kAcceleration, a);
  const Vec4 v = madd(a, dt, vec(base, frame + kVelocity));
  put(base, frame + kVelocity, v);
  put(base, frame + kPosition, madd(v, dt, vec(base, frame + kPosition)));
}

void place_character(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kDisplay;
  ctx.r4 = kCharacter0;
  sub_826A99C8(ctx, base);
}

// The failure drop's tumble: the up vector turned about X, Y and Z by the
// normalised velocity times the spin gain, and the display attitude spun.
void tumble(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  const Vec4 d = normalize3(vec(base, kFrame + kVelocity));
  const float gain = load_f32(base, 0x8228A5C0);
  Vec4 u = vec(base, kFrame + kUp);
  const std::array<PPCFunc*, 3> builders{sub_82417988, sub_82417A58, sub_82417B28};
  for (int axis = 0; axis < 3; ++axis) {
    const Mat4 m = rotation(ctx, base, buffer, builders[axis], d[axis] * gain);
    u = through_matrix(m, u[0], u[1], u[2]);
  }
  put(base, kFrame + kUp, u);

  const float step = load_f32(base, 0x82064494);
  Vec4 attitude = vec(base, kDisplay + kAttitude);
  attitude[0] = attitude[0] + step;
  const float start = static_cast<float>(load_s32(base, 0x82E53AFC)) * load_f32(base, 0x820BD90C);
  const float direction =
      load_f32(base, kLateral) > start ? load_f32(base, 0x8228B9B0) : load_f32(base, kK1);
  attitude[2] = guest::fma(direction, step, attitude[2]);
  put(base, kDisplay + kAttitude, attitude);
}

// Requests motion `id` of character 0 through its change-request fields.
void request_motion(uint8_t* base, uint16_t id) {
  guest::store_u16(base, kCharacter0 + 52, id);
  guest::store_u8(base, kCharacter0 + 56, 1);
  guest::store_f32(base, kCharacter0 + 124, load_f32(base, kK0));
  guest::store_u16(base, kCharacter0 + 54, 0xFFFF);
}

}  // namespace

// Failure drop step: r3 = the slide phase record. Drop variant 1 tumbles,
// 2 falls with damped gravity, 4 without gravity and without camera jolt;
// the others fall under plain gravity.
PPC_FUNC_IMPL(__imp__sub_826A3550) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t buffer = frame.local(0x50);
  const TimeStep t = time_step(base);
  const int32_t variant = load_s32(base, kPhaseDropVariant);
  Vec4 a = vec(base, kGravity);
  if (variant == 1) {
    tumble(ctx, base, buffer);
  } else if (variant == 2) {
    a = scale(a, load_f32(base, 0x821CD6DC));
  } else if (variant == 4) {
    a = splat(0.0f);
  }
  integrate(base, kFrame, a, t.dt);
  integrate(base, kDisplay, a, t.dt);
  place_character(ctx, base);

  if (variant != 4) {
    Vec4 jitter = vec(base, kDisplay + kVelocity);
    const uint32_t bound = frame.local(0x90);
    guest::store_u32(base, bound, 99);
    ctx.r3 = bound;
    sub_8273FAB8(ctx, base);
    if (guest::r32(ctx.r3) < 30) jitter = splat(0.0f);
    put(base, buffer, jitter);
    ctx.r3 = buffer;
    sub_825CA6E0(ctx, base);
  }

  // Keep the falling motions looping once they end.
  const uint16_t motion = load_u16(base, kCharacter0 + 52);
  const bool ended = load_u8(base, kCharacter0 + 60) != 0;
  if ((motion == 11312 || motion == 11322) && ended) {
    request_motion(base, 11322);
  } else if ((motion == 11342 || motion == 11343) && ended) {
    request_motion(base, 11343);
  }
}

namespace {

// The success drop's constants, all floats of the game image unless noted.
struct DropConstants {
  float c0, c1, h, w0, k, k1, k2, fmax, kd, ba, bb, bc, bs, ki;
  Vec4 lever, gravity;
};
DropConstants drop_constants(const uint8_t* base) {
  return {load_f32(base, kK0),        load_f32(base, kK1),
          load_f32(base, 0x8219AB34), load_f32(base, 0x820BD90C),
          load_f32(base, 0x823EC288), load_f32(base, 0x823EC284),
          load_f32(base, 0x823EC280), static_cast<float>(guest::load_f64(base, 0x823EB870)),
          load_f32(base, 0x823EC27C), load_f32(base, 0x823EC278),
          load_f32(base, 0x823EC274), load_f32(base, 0x821CE61C),
          load_f32(base, 0x8219AA8C), load_f32(base, 0x823EC270),
          vec(base, 0x8219AAA0),      vec(base, kGravity)};
}

// v with the lanes the clearing mask selects (y and w) set to zero.
Vec4 masked(const uint8_t* base, const Vec4& v) {
  Vec4 out = v;
  for (uint32_t l = 0; l < 4; ++l) {
    const uint32_t bits =
        std::bit_cast<uint32_t>(v[l]) & ~guest::load_u32(base, 0x83CAF640 + 4 * l);
    out[l] = std::bit_cast<float>(bits);
  }
  return out;
}

// The girl's weight: float +12 of her slide parameters.
float girl_weight(const uint8_t* base) {
  const uint8_t g = load_u8(base, 0x82BE4B58 + load_u8(base, kCharacter0 + 1));
  return load_f32(base, 0x82E71778 + 16 * g + 12);
}

}  // namespace

// Success drop and winner bob step: r3 = mode (0 the drop scene, 1 the
// results, where the height follows the bob).
PPC_FUNC_IMPL(__imp__sub_826A39D8) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t buffer = frame.local(0x50);
  const uint32_t mode = guest::r32(ctx.r3);
  const TimeStep t = time_step(base);
  const DropConstants c = drop_constants(base);
  const float rate = static_cast<float>(t.rate);

  const Vec4 up = vec(base, kFrame + kUp);
  const Vec4 n = normalize3(up);
  const Vec4 u = mode == 0 ? n : Vec4{c.c0, c.c1, c.c0, c.c0};
  const Vec4 uh = masked(base, u);
  const float uh_length = length3(uh);
  const Vec4 p = vec(base, kFrame + kPosition);
  const Vec4 v = vec(base, kFrame + kVelocity);

  const Vec4 q = madd(n, c.h, p);
  const float clearance = c.k * uh_length - (q[1] + c.w0) + c.h;

  Vec4 a = c.gravity;
  if (clearance > c.c0) {
    // In the water: buoyancy by the submerged fraction, drag, righting torque.
    const float depth = c.k1 * uh_length + c.k2;
    const float f = clearance - depth >= 0.0f ? c.fmax : clearance / depth;

    const float speed = length3(v);
    const float drag = speed * speed * f * c.kd;
    Vec4 drag_term = scale(v, -rate);
    if (speed * rate > drag) {
      const Vec4 d = scale(normalize3(v), -drag);
      drag_term = {d[0], d[1], d[2], -rate * v[3]};
    }

    const float m = girl_weight(base);
    const float b = f * (m * c.ba + c.bb) / (m + c.bc) * c.bs;
    const Vec4 buoyancy = scale(c.gravity, -b);
    a = add(add(buoyancy, c.gravity), drag_term);

    const Vec4 un = normalize3(uh);
    const Vec4 lever =
        scale(add(scale(un, c.k * u[1]), scale(c.lever, -(c.k * uh_length + c.h))), c.c1 - f);
    const Vec4 torque = cross3(lever, buoyancy);
    const float inertia = (m + c.bc) * c.ki;
    Vec4 turn = vec(base, kFrame + kTurn);
    for (int l = 0; l < 3; ++l) turn[l] = turn[l] + t.dt * torque[l] / inertia;
    put(base, kFrame + kTurn, turn);

    if (turn[0] != 0.0f || turn[1] != 0.0f || turn[2] != 0.0f || turn[3] != 0.0f) {
      engine::set_vreg(ctx, 1, turn);
      const Mat4 r = rotation(ctx, base, buffer, sub_82460D20, length3(turn) * t.dt);
      put(base, kFrame + kUp, through_matrix(r, u[0], u[1], u[2]));
    }
  }

  const Vec4 v2 = madd(a, t.dt, v);
  put(base, kFrame + kAcceleration, a);
  put(base, kFrame + kVelocity, v2);
  Vec4 p2 = madd(v2, t.dt, p);
  put(base, kFrame + kPosition, p2);

  if (mode == 1) {
    const float clock = static_cast<float>(load_s32(base, kMotionClock));
    ctx.f1 = clock * load_f32(base, 0x821CD504) * load_f32(base, 0x823EB8F8);
    sub_829ECE48(ctx, base);
    p2[1] = guest::fma(static_cast<float>(ctx.f1), load_f32(base, 0x823EC26C),
                       -load_f32(base, 0x823EC268));
    put(base, kFrame + kPosition, p2);
  }

  ctx.r3 = kFrame;
  sub_826A9508(ctx, base);
  place_character(ctx, base);

  if (mode == 1) {
    for (const uint32_t offset : {32u, 36u, 40u})
      guest::store_f32(base, kCharacter0 + offset, c.c0);
  }
}
