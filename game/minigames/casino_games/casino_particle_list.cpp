// The casino scene's particle list: bursts launched from one point in random
// horizontal directions, moved by their velocity every frame, held inside a
// box while they are below a height threshold and falling while they are
// outside it above; the draw turns every particle into a placement of the
// particle item list.
//
// The list is never shortened: a burst is cut to the room left under the
// limit, and the limit is taken no higher than the list's 1,500 particles,
// so neither the update nor the draw reaches past the list.
#include "minigames/casino_games/casino_particle_list.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::casino_games;
namespace engine = velra::game::engine;
namespace lanes = velra::game::engine::lanes;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// 1 / sqrt(s) as the vector unit gives it: the estimate refined by one
// Newton step, e - e (e e (s / 2) - 1/2).
float refined_rsqrt(float s) {
  using guest::flush_denormal;
  const float e = flush_denormal(1.0f / std::sqrt(flush_denormal(s)));
  const float h = flush_denormal(flush_denormal(e * e) * flush_denormal(s * 0.5f));
  return flush_denormal(e - flush_denormal(e * flush_denormal(h - 0.5f)));
}

struct LaunchConstants {
  float rest, height, one, speed_scale, angle_scale, angle_offset;
  double number_factor;
};

LaunchConstants launch_constants(const uint8_t* base) {
  return {load_f32(base, kParticleRest),
          load_f32(base, kParticleLaunchHeight),
          load_f32(base, kParticleOne),
          load_f32(base, kParticleSpeedScale),
          load_f32(base, kParticleAngleScale),
          load_f32(base, kParticleAngleOffset),
          guest::load_f64(base, kParticleNumberFactor)};
}

// Launches a burst of 5 to 9 particles, no more than the room under `limit`.
// Each one starts at the launch point with the zero acceleration and a
// velocity of a random speed in a random direction about the Y axis.
void launch_burst(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t count, uint32_t limit) {
  guest::Frame frame(ctx, base, 176);
  const uint32_t bound = frame.local(80), rotation = frame.local(96);
  store_u32(base, bound, 5);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);  // r3 = a draw below the bound
  const uint32_t burst = std::min(r32(ctx.r3) + 5, limit - count);
  const LaunchConstants c = launch_constants(base);
  for (uint32_t n = 0; n < burst; ++n) {
    const uint32_t i = count++;
    store_u32(base, list + kListCount, count);
    const uint32_t p = list + kParticleSize * i;
    lanes::store_vec(base, p + kParticlePosition, _mm_setr_ps(c.rest, c.height, c.rest, c.rest));
    store_f32(base, p + kParticleLaunchNumber,
              static_cast<float>(static_cast<double>(i + 1) * c.number_factor));
    sub_8273F948(ctx, base);  // f1 in [0, 1)
    const float t1 = static_cast<float>(ctx.f1);
    sub_8273F948(ctx, base);
    const float t2 = static_cast<float>(ctx.f1);
    const float speed = (t1 + c.one) * c.speed_scale;
    const float angle = t2 * c.angle_scale - c.angle_offset;
    ctx.r3 = rotation;
    ctx.f1 = angle;
    sub_82417A58(ctx, base);  // the rotation about Y
    const __m128 d =
        lanes::transform_point(lanes::load_mat4(base, rotation), c.one, c.rest, c.rest);
    alignas(16) float e[4];
    _mm_store_ps(e, d);
    const float square = (e[0] * e[0] + e[1] * e[1]) + e[2] * e[2];
    const float length = guest::flush_denormal(square * refined_rsqrt(square));
    lanes::store_vec(base, p + kParticleVelocity,
                     lanes::flush(_mm_mul_ps(d, _mm_set1_ps(speed / length))));
    lanes::store_vec(base, p + kParticleAcceleration, _mm_setzero_ps());
  }
}

struct BoxConstants {
  float threshold, x_low, x_high, z_low, z_high, half, fall, wall, friction;
};

BoxConstants box_constants(const uint8_t* base) {
  return {load_f32(base, kParticleThreshold), load_f32(base, kParticleXLow),
          load_f32(base, kParticleXHigh),     load_f32(base, kParticleZLow),
          load_f32(base, kParticleZHigh),     load_f32(base, kParticleHalfSize),
          load_f32(base, kParticleFallStep),  load_f32(base, kParticleWallFactor),
          load_f32(base, kParticleFriction)};
}

// Moves every particle by its velocity (raised by its acceleration first),
// then holds it in the box: below the threshold a particle past a wall is put
// back against it, loses speed across that wall and is slowed by friction,
// and the lift rises; above it a particle outside the box falls faster.
void move_and_box(uint8_t* base, uint32_t list, uint32_t count) {
  const BoxConstants c = box_constants(base);
  const __m128 friction = _mm_set1_ps(c.friction);
  float lift = load_f32(base, list + kListLift);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t p = list + kParticleSize * i;
    const __m128 v = lanes::add(lanes::load_vec(base, p + kParticleVelocity),
                                lanes::load_vec(base, p + kParticleAcceleration));
    alignas(16) float pos[4], vel[4];
    _mm_store_ps(pos, lanes::add(lanes::load_vec(base, p + kParticlePosition), v));
    _mm_store_ps(vel, v);
    float& x = pos[0];
    float& z = pos[2];
    if (pos[1] < c.threshold) {
      if (x + c.half > c.x_high) {
        x = c.x_high - c.half;
        vel[0] = vel[0] * c.wall;
      } else if (x - c.half < c.x_low) {
        x = c.x_low + c.half;
        vel[0] = vel[0] * c.wall;
      }
      if (z + c.half > c.z_high) {
        z = c.z_high - c.half;
        vel[2] = vel[2] * c.wall;
      } else if (z - c.half < c.z_low) {
        // Against the low wall the position is mirrored from the high one.
        z = c.half - c.z_high;
        vel[2] = vel[2] * c.wall;
      }
      _mm_store_ps(vel, lanes::mul(_mm_load_ps(vel), friction));
      lift = lift + c.fall;
    } else {
      if (x + c.half > c.x_high || x - c.half < c.x_low) vel[1] = vel[1] - c.fall;
      if (z + c.half > c.z_high || z - c.half < c.z_low) vel[1] = vel[1] - c.fall;
    }
    lanes::store_vec(base, p + kParticlePosition, _mm_load_ps(pos));
    lanes::store_vec(base, p + kParticleVelocity, _mm_load_ps(vel));
  }
  store_f32(base, list + kListLift, lift);
}

// The rotation matrix of the angles at `angles`, built in the 64 bytes at
// `scratch` by the Euler-angle routine.
engine::Mat4 angle_matrix(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t angles) {
  ctx.r3 = scratch;
  // The 16 bytes as the guest's vector load moves them: lane x highest.
  const __m128 v = lanes::load_vec(base, angles);
  _mm_storeu_ps(ctx.v[1].f32, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)));
  sub_82440050(ctx, base);
  return lanes::load_mat4(base, scratch);
}

}  // namespace

// Update of the list at r3: the frame counter, a burst while the list has
// room, then the move and the box of every particle. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82440748) {
  const uint32_t list = r32(ctx.r3);
  store_u32(base, list + kListFrame, load_u32(base, list + kListFrame) + 1);
  const uint32_t limit = std::min(load_u32(base, list + kListLimit), kParticleCapacity);
  const uint32_t count = load_u32(base, list + kListCount);
  if (count < limit) launch_burst(ctx, base, list, count, limit);
  move_and_box(base, list, std::min(load_u32(base, list + kListCount), kParticleCapacity));
  ctx.r3 = 1;
}

// Draw of the list at r3: every particle in use, in order, with the list's
// offset index and lift read anew for each.
PPC_FUNC_IMPL(__imp__sub_82440B88) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t count = std::min(load_u32(base, list + kListCount), kParticleCapacity);
  for (uint32_t i = 0; i < count; ++i) {
    ctx.r3 = list + kParticleSize * i;
    ctx.r4 = load_u32(base, list + kListOffsetIndex);
    ctx.f1 = load_f32(base, list + kListLift);
    sub_82440180(ctx, base);
  }
}

// Draw of the particle at r3 with offset vector r4 and lift f1: turned by its
// own angles, placed at its position raised by the lift, turned by the fixed
// angles and moved by the offset vector, appended to the particle item list
// while that has room.
PPC_FUNC_IMPL(__imp__sub_82440180) {
  const uint32_t particle = r32(ctx.r3), offset = r32(ctx.r4);
  const float lift = static_cast<float>(ctx.f1);
  engine::Mat4 a, fixed;
  {
    guest::Frame frame(ctx, base, 224);
    const uint32_t scratch = frame.local(96);
    a = angle_matrix(ctx, base, scratch, particle + kParticleAngles);
    fixed = angle_matrix(ctx, base, scratch, kParticleFixedAngles);
  }
  a.m[3][0] = load_f32(base, particle + kParticlePosition);
  a.m[3][1] = load_f32(base, particle + kParticlePosition + 4) + lift;
  a.m[3][2] = load_f32(base, particle + kParticlePosition + 8);
  a.m[3][3] = 1.0f;
  engine::Mat4 m = lanes::multiply(a, fixed);
  const uint32_t t = kParticleOffsets + 16 * offset;
  const float tx = load_f32(base, t), ty = load_f32(base, t + 4), tz = load_f32(base, t + 8);
  for (auto& row : m.m) {
    row[0] = row[0] + row[3] * tx;
    row[1] = row[1] + row[3] * ty;
    row[2] = row[2] + row[3] * tz;
  }
  // A count outside 0..299 (full, or not a count at all) takes no item.
  const int32_t n = static_cast<int32_t>(load_u32(base, kParticleItemCount));
  if (n < 0 || n >= static_cast<int32_t>(kParticleItemCapacity)) return;
  store_u32(base, kParticleItemCount, static_cast<uint32_t>(n + 1));
  const uint32_t item = kParticleItems + kParticleItemSize * static_cast<uint32_t>(n);
  lanes::store_mat4(base, item, m);
  store_f32(base, item + kParticleItemScale, load_f32(base, kParticleOne));
}
