// Loose rigid part physics: a part that has come off its bone moves by its
// velocity, spins, is pushed out of the scene's walls, falls, lands, bounces
// and slides on the ground, floats and drifts below the float level, sinks
// into surfaces that swallow it, and rights itself toward the world's up
// direction while floating and toward the ground's slope while lying on it.
// Every operation is single precision, multiply-adds rounded once.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "core/system_services/system_services.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

namespace velra::game::model_slots {
namespace {

using services::kCurrentMatrix;

constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kSceneWalls = 0x82E2DBD0;  // the scene's collision list
constexpr uint32_t kWallQueryMode = 3;

// Image floats of the loose physics.
constexpr uint32_t kUpLength = 0x8228B9B0;
constexpr uint32_t kRightingUnits = 0x823EBD88;
constexpr uint32_t kFloatLevel = 0x823EC574;
constexpr uint32_t kFloatAccelMin = 0x823EC570;
constexpr uint32_t kRateMin = 0x822414CC;  // also the upper bound of the floating acceleration
constexpr uint32_t kFloatSpeedMin = 0x8207AB34;
constexpr uint32_t kFloatSpeedMax = 0x8228A57C;
constexpr uint32_t kFloatSpinDamp = 0x8228A5C0;
constexpr uint32_t kFloatRightingDamp = 0x821E286C;
constexpr uint32_t kFloatDrag = 0x821CB190;
constexpr uint32_t kGroundFriction = 0x821CB0B8;
constexpr uint32_t kSinkDepth = 0x821CB16C;
constexpr uint32_t kWallStep = 0x821CE3C0;
constexpr uint32_t kBuoyancy = 0x821CE4A4;
constexpr uint32_t kWaterDrag = 0x821CE4BC;

// Surface codes that swallow a part instead of pushing it.
constexpr int32_t kSinkingSurfaces[] = {22, 33, 34, 38, 39};
constexpr int32_t kFirstWallSurface = 15;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// v moved toward k0 by the step e, not past it.
float step_toward(float v, float k0, float e) {
  if (v < k0) {
    const float r = v + e;
    return r > k0 ? k0 : r;
  }
  const float r = v - e;
  return r < k0 ? k0 : r;
}

// The low 16 bits of an angle as -0x7FFF..0x8000.
int32_t wrap_angle(int32_t a) {
  const int32_t low = a & 0xFFFF;
  return low > 0x8000 ? low - 0x10000 : low;
}

float runtime_math(PPCContext& ctx, uint8_t* base, PPCFunc* fn, float a, float b = 0.0f) {
  ctx.f1 = a;
  ctx.f2 = b;
  fn(ctx, base);
  return static_cast<float>(ctx.f1);
}

float ground_height(PPCContext& ctx, uint8_t* base, float x, float z) {
  ctx.f1 = x;
  ctx.f2 = z;
  sub_82489918(ctx, base);
  return static_cast<float>(ctx.f1);
}

struct Loose {
  PPCContext& ctx;
  uint8_t* base;
  RigidPart& part;

  // (x, y, z) through the current matrix's 3x3 part.
  std::array<float, 3> direction(float x, float y, float z, uint32_t out) {
    ctx.f1 = x;
    ctx.f2 = y;
    ctx.f3 = z;
    ctx.r7 = out;
    sub_8262C7E0(ctx, base);
    return {guest::load_f32(base, out), guest::load_f32(base, out + 4),
            guest::load_f32(base, out + 8)};
  }

  // The current matrix becomes the inverse of the work matrix.
  void invert(uint32_t work) {
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = 0;
    ctx.r5 = work;
    sub_8278DDC0(ctx, base);
  }

  // Turns spins C and A toward the target v (in the part's frame) at the rate
  // r, damped by `damp`.
  void right_toward(const std::array<float, 3>& v, float r, float damp) {
    const float ka = image(base, kRightingUnits);
    const int32_t n1 = guest::to_s32(runtime_math(ctx, base, sub_829ECD18, v[1], v[0]) * ka);
    const int32_t d1 = wrap_angle(static_cast<int32_t>(0x4000u - static_cast<uint32_t>(n1)));
    part.spin[2] = guest::to_s32(
        guest::fma(static_cast<float>(d1), r, static_cast<float>(part.spin[2])) * damp);
    const float across = std::sqrt(guest::fma(v[1], v[1], v[0] * v[0]));
    const int32_t n2 = guest::to_s32(runtime_math(ctx, base, sub_829ECD18, v[2], across) * ka);
    const int32_t d2 = wrap_angle(n2);
    part.spin[0] = guest::to_s32(
        guest::fma(static_cast<float>(d2), r, static_cast<float>(part.spin[0])) * damp);
  }
};

}  // namespace

void loose_rigid_part_step(PPCContext& ctx, uint8_t* base, uint32_t e, uint32_t work,
                           uint8_t& sinking, float g) {
  RigidPart& part = guest::at<RigidPart>(base, e);
  const float k0 = image(base, kLayerZero);
  Loose l{ctx, base, part};
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t up_buffer = frame.local(0x50);
  const uint32_t query = frame.local(0x60);
  const uint32_t wall_angle = frame.local(0x80);
  const uint32_t wall_distance = frame.local(0x84);
  const uint32_t target = frame.local(0x90);

  // Candidate position.
  float x = guest::load_f32(base, work + 48) + part.velocity[0];
  float y = guest::load_f32(base, work + 52) + part.velocity[1];
  float z = guest::load_f32(base, work + 56) + part.velocity[2];

  // Spin C, B, A.
  guest::copy_guest(base, kCurrentMatrix, work, kMatrixBytes);
  PPCFunc* const rotations[3] = {sub_8262C4E0, sub_8262C540, sub_8262C5A0};
  for (int i = 2; i >= 0; --i) {
    const int32_t spin = part.spin[i];
    if (static_cast<float>(spin) == k0) continue;
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = static_cast<uint32_t>(spin);
    rotations[i](ctx, base);
  }
  guest::copy_guest(base, work, kCurrentMatrix, kMatrixBytes);

  // Up axis and extent.
  const auto [ux, uy, uz] = l.direction(k0, image(base, kUpLength), k0, up_buffer);
  const float radius = part.radius;
  float extent = std::sqrt(guest::fma(uz, uz, ux * ux)) * radius;
  if (!(uy < k0)) extent = std::max(extent, float{part.float_depth});
  if (part.kind == kRigidExtended && uy < k0) extent = std::max(extent, float{part.second_extent});

  // Walls of the scene.
  guest::store_u32(base, wall_angle, 0);
  guest::store_f32(base, wall_distance, k0);
  guest::fill_guest(base, query, 0, 32);
  guest::store_f32(base, query, x);
  guest::store_f32(base, query + 4, z);
  guest::store_f32(base, query + 8, k0);
  guest::store_f32(base, query + 12, k0);
  guest::store_u32(base, query + 20, kWallQueryMode);
  ctx.r3 = kSceneWalls;
  ctx.r4 = wall_angle;
  ctx.r5 = wall_distance;
  ctx.r6 = query;
  ctx.r7 = up_buffer;
  guest::call_indirect(ctx, base, 0x825BF5F0);  // the nearest switch edge
  const int32_t surface = static_cast<int32_t>(guest::r32(ctx.r3));
  const int32_t w = static_cast<int32_t>(guest::load_u32(base, wall_angle));
  const float d = guest::load_f32(base, wall_distance);

  // The negated velocity at a wall contact; without one the drift below the
  // float level on the ground adds nothing sideways.
  float p = k0, q = k0;
  const float to_radians = image(base, kTurnsToRadians);
  if (sinking == 0) {
    const bool swallows = std::find(std::begin(kSinkingSurfaces), std::end(kSinkingSurfaces),
                                    surface) != std::end(kSinkingSurfaces);
    if (swallows) {
      if (d < k0) sinking = 1;
    } else if (surface >= kFirstWallSurface && d < radius) {
      p = -part.velocity[0];
      q = -part.velocity[2];
      if (!(p == k0 && q == k0)) {
        const float a = runtime_math(ctx, base, sub_829ECD18, p, q);
        const int32_t ai = guest::to_s32(a * image(base, kRadiansToTurns));
        const int32_t t =
            static_cast<int32_t>(2u * (static_cast<uint32_t>(w) - static_cast<uint32_t>(ai)));
        const float theta = static_cast<float>(t) * to_radians;
        const float cs = runtime_math(ctx, base, sub_829ECF20, theta);
        const float sn = runtime_math(ctx, base, sub_829ECE48, theta);
        part.velocity[2] = guest::fma(cs, q, -(sn * p));
        const float turned = guest::fma(cs, p, sn * q);
        const float e_wall = image(base, kWallStep);
        part.velocity[0] = step_toward(turned, k0, e_wall);
        part.velocity[1] = step_toward(part.velocity[1], k0, e_wall);
        part.velocity[2] = step_toward(part.velocity[2], k0, e_wall);
      }
      const float phi = static_cast<float>(w) * to_radians;
      const float push = radius - d;
      x = guest::fma(runtime_math(ctx, base, sub_829ECE48, phi), push, x);
      z = guest::fma(runtime_math(ctx, base, sub_829ECF20, phi), push, z);
    }
  }

  const float ground =
      ground_height(ctx, base, guest::fma(-radius, ux, x), guest::fma(-radius, uz, z));
  const float level = image(base, kFloatLevel);
  const float c = image(base, kLayerCorrection);
  const float rate_min = image(base, kRateMin);

  if (sinking != 0) {
    if (y < ground - image(base, kSinkDepth)) part.state = kRigidInactive;
    part.velocity[1] = part.velocity[1] - g;
  } else if (ground < y - extent) {
    if (level < y - extent) {
      part.velocity[1] = part.velocity[1] - part.gravity;
    } else {
      // Floating.
      const float drag = image(base, kFloatDrag);
      part.velocity[0] = step_toward(part.velocity[0], k0, drag);
      part.velocity[2] = step_toward(part.velocity[2], k0, drag);
      const float depth = level - (y - extent);
      float acc = guest::fma((depth / part.float_depth) * g, image(base, kBuoyancy), -g);
      if (acc < image(base, kFloatAccelMin)) {
        acc = image(base, kFloatAccelMin);
      } else if (acc > rate_min) {
        acc = rate_min;
      }
      float vy = part.velocity[1] + acc;
      if (vy < image(base, kFloatSpeedMin)) {
        vy = image(base, kFloatSpeedMin);
      } else if (vy > image(base, kFloatSpeedMax)) {
        vy = image(base, kFloatSpeedMax);
      }
      part.velocity[1] = vy;
      part.spin[1] = guest::to_s32(static_cast<float>(part.spin[1]) * image(base, kFloatSpinDamp));
      const float h = uy < k0 ? -radius : radius;
      l.invert(work);
      const auto v = l.direction(k0, h, k0, target);
      const float r = std::max(std::fabs(uy) * image(base, kWaterDrag), rate_min);
      l.right_toward(v, r, image(base, kFloatRightingDamp));
    }
  } else {
    // On the ground (also when the comparison is unordered).
    const float friction = image(base, kGroundFriction);
    part.velocity[0] = step_toward(part.velocity[0], k0, friction);
    part.velocity[2] = step_toward(part.velocity[2], k0, friction);
    y = guest::fma(ground - (y - extent), part.bounce, ground) + extent;
    part.velocity[1] = -(part.velocity[1] * part.bounce);
    part.spin[1] = guest::to_s32(static_cast<float>(part.spin[1]) * friction);

    const float sp = radius * c;
    float hx, hz, h;
    if (uy < k0) {
      hx = ground_height(ctx, base, x + sp, z);
      hx = hx - ground_height(ctx, base, x - sp, z);
      hz = ground_height(ctx, base, x, z + sp);
      hz = hz - ground_height(ctx, base, x, z - sp);
      h = -radius;
    } else {
      hx = ground_height(ctx, base, x - sp, z);
      hx = hx - ground_height(ctx, base, x + sp, z);
      hz = ground_height(ctx, base, x, z - sp);
      hz = hz - ground_height(ctx, base, x, z + sp);
      h = radius;
    }
    l.invert(work);
    const auto v = l.direction(hx, h, hz, target);
    const float r = std::max(std::fabs(uy) * c, rate_min);
    l.right_toward(v, r, c);
    part.velocity[1] = part.velocity[1] - g;

    if (!(level < y - extent)) {
      part.velocity[0] = step_toward(part.velocity[0], k0, friction);
      part.velocity[2] = step_toward(part.velocity[2], k0, friction);
      const float depth = level - (y - extent);
      const float f = depth / part.float_depth;
      part.velocity[1] = guest::fma(part.gravity * f, image(base, kBuoyancy), part.velocity[1]);
      part.velocity[1] = step_toward(part.velocity[1], k0, image(base, kWaterDrag) * depth);
      part.velocity[0] = guest::fma(f, p, part.velocity[0]);
      part.velocity[2] = guest::fma(f, q, part.velocity[2]);
    }
    if (part.state == kRigidFalling) part.state = kRigidLanded;
  }

  guest::store_f32(base, work + 48, x);
  guest::store_f32(base, work + 52, y);
  guest::store_f32(base, work + 56, z);
}

}  // namespace velra::game::model_slots
