// Craft transforms and placement. The physics integrates each craft's rigid
// body; these routines turn the body into what the race reads (wrapped Euler
// angles, the world matrix, the race matrix that stops following it in some
// racer states, the inverse) and put a body where the race wants it. The
// transform update runs on the physics worker after its sub-steps and on the
// race task inside a craft step; neither side takes a lock.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_physics/craft_surface.h"
#include "minigames/watercraft_physics/half_angle_quaternion.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kZero = 0x823E9434;  // pivot offset x; w lane of the half angles
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kPivotY = 0x8228BAEC;
constexpr uint32_t kPivotZ = 0x8228A5C0;
constexpr uint32_t kTrim = 0x823EC318;  // factor of the z-angle trim
constexpr uint32_t kWrap = 0x82050330;  // lane y the period, lane w its multiplier
constexpr uint32_t kCommands = 0x834D8110;
constexpr uint32_t kCommandSize = 96;

// Offsets in the craft record.
constexpr uint32_t kBodyMatrix = 1472;
constexpr uint32_t kBodyMatrixW = 1532;
constexpr uint32_t kPivot = 304;
constexpr uint32_t kAngleBias = 320;
constexpr uint32_t kPlaced = 1200;
constexpr uint32_t kBaseAngles = 1600;
constexpr uint32_t kAngleScale = 1616;
constexpr uint32_t kAngleOffset = 1632;
constexpr uint32_t kCommandCopy = 1696;
constexpr uint32_t kTrimValue = 1700;
constexpr uint32_t kPlacePosition = 1712;
constexpr uint32_t kPlaceAngles = 1728;
constexpr uint32_t kHeading = 1732;
constexpr uint32_t kState = 1792;
constexpr uint32_t kCapsized = 1796;
constexpr uint32_t kAngles = 1936;
constexpr uint32_t kWorld = 1952;
constexpr uint32_t kWorldW = 2012;
constexpr uint32_t kRaceMatrix = 2016;
constexpr uint32_t kInverse = 2080;
constexpr uint32_t kBody = 2144;
// Offsets in the rigid body.
constexpr uint32_t kBodyPosition = 32;
constexpr uint32_t kBodyPositionW = 44;
constexpr uint32_t kBodyVelocity = 48;
constexpr uint32_t kBodyOrientation = 64;
constexpr uint32_t kBodySpin = 80;

constexpr uint32_t kCraftSize = 2528;
constexpr uint32_t kStateSize = 736;

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float flush(float v) { return guest::flush_denormal(v); }

// Wrap of each lane: v - round(v * m) * P, rounding half to even.
Vec4 wrap(const uint8_t* base, const Vec4& v) {
  const float m = k(base, kWrap + 12);
  const float period = k(base, kWrap + 4);
  Vec4 out;
  for (int i = 0; i < 4; ++i) {
    const float n = std::nearbyint(flush(v[i] * m));
    out[i] = flush(v[i] - flush(n * period));
  }
  return out;
}

// The identity with row 3 = (x, y, z, 1).
Mat4 translation(float x, float y, float z) {
  return Mat4{{{1.0f, 0.0f, 0.0f, 0.0f},
               {0.0f, 1.0f, 0.0f, 0.0f},
               {0.0f, 0.0f, 1.0f, 0.0f},
               {x, y, z, 1.0f}}};
}

// Row vector times matrix.
Vec4 times(const Vec4& v, const Mat4& m) {
  Vec4 out;
  for (int j = 0; j < 4; ++j) {
    float s = flush(v[0] * m.m[0][j]);
    for (int i = 1; i < 4; ++i) s = flush(s + flush(v[i] * m.m[i][j]));
    out[j] = s;
  }
  return out;
}

void pivot_matrix(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t craft) {
  ctx.r3 = out;
  ctx.r4 = craft;
  sub_82637540(ctx, base);
}

void rotation_matrix(PPCContext& ctx, uint8_t* base, uint32_t out, const Vec4& angles) {
  ctx.r3 = out;
  engine::set_vreg(ctx, 1, angles);
  sub_82644E68(ctx, base);
}

void transform_update(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t craft, float heading) {
  ctx.r3 = out;
  ctx.r4 = craft;
  ctx.r5 = craft + kBody;
  ctx.f1 = heading;
  sub_82637618(ctx, base);
}

}  // namespace

// Transform update: r3 = 64-byte output, r4 = craft record W, r5 = its body,
// f1 = heading reference; writes the world matrix to r3 and returns r3.
PPC_FUNC_IMPL(__imp__sub_82637618) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t w = guest::r32(ctx.r4);
  const uint32_t body = guest::r32(ctx.r5);
  const double heading = ctx.f1;
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t pivot_buffer = frame.local(0x50);
  const uint32_t rotation_buffer = frame.local(0x90);

  ctx.r3 = w + kBodyMatrix;
  ctx.r4 = body;
  sub_826320E0(ctx, base);
  guest::store_f32(base, w + kBodyMatrixW, k(base, kOne));

  ctx.r3 = w + kBodyMatrix;
  ctx.f1 = heading;
  sub_826538E0(ctx, base);
  const Vec4 t = wrap(base, engine::vreg(ctx, 1));
  engine::store_vec4(base, w + kBaseAngles, t);

  const Vec4 scale = engine::load_vec4(base, w + kAngleScale);
  const Vec4 offset = engine::load_vec4(base, w + kAngleOffset);
  const Vec4 bias = engine::load_vec4(base, w + kAngleBias);
  Vec4 a;
  for (int i = 0; i < 4; ++i) a[i] = flush(flush(guest::fma(scale[i], t[i], offset[i])) + bias[i]);
  a[2] = a[2] - guest::load_f32(base, w + kTrimValue) * k(base, kTrim);
  const Vec4 angles = wrap(base, a);
  engine::store_vec4(base, w + kAngles, angles);

  pivot_matrix(ctx, base, pivot_buffer, w);
  const Mat4 pivot = engine::load_mat4(base, pivot_buffer);
  rotation_matrix(ctx, base, rotation_buffer, angles);
  const Vec4 position = engine::load_vec4(base, w + kBodyMatrix + 48);
  const Mat4 move = translation(position[0], position[1], position[2]);
  const Mat4 world =
      engine::multiply(engine::multiply(pivot, engine::load_mat4(base, rotation_buffer)), move);
  engine::store_mat4(base, w + kWorld, world);
  guest::store_f32(base, w + kWorldW, k(base, kOne));

  // The race matrix follows the world matrix except in racer states 11, 12
  // and 14 and above.
  const int32_t state = racer(base, guest::load_u32(base, w)).state;
  if (state < 11 || state == 13) {
    rotation_matrix(ctx, base, rotation_buffer, angles);
    engine::store_mat4(
        base, w + kRaceMatrix,
        engine::multiply(engine::multiply(pivot, engine::load_mat4(base, rotation_buffer)), move));
  }

  const Mat4 stored = engine::load_mat4(base, w + kWorld);
  engine::store_mat4(base, w + kInverse, engine::scene_inverse(ctx, base, stored));
  guest::copy_guest(base, out, w + kWorld, 64);
  ctx.r3 = out;
}

// Pivot matrix: r3 = 64-byte output, r4 = craft record; the translation to
// the craft's pivot point, offset by the pivot constants.
PPC_FUNC_IMPL(__imp__sub_82637540) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t w = guest::r32(ctx.r4);
  const Vec4 pivot = engine::load_vec4(base, w + kPivot);
  engine::store_mat4(base, out,
                     translation(pivot[0] + k(base, kZero), pivot[1] + k(base, kPivotY),
                                 pivot[2] + k(base, kPivotZ)));
}

// Placement of racer r3's craft at position v1 with Euler angles v2: the
// body's angles, position and orientation are set so that the next world
// matrix stands there, and its velocities are cleared.
PPC_FUNC_IMPL(__imp__sub_82637C68) {
  const uint32_t i = guest::r32(ctx.r3);
  const Vec4 p = engine::vreg(ctx, 1);
  const Vec4 angles = engine::vreg(ctx, 2);
  const uint32_t w = craft_address(base, i);
  const uint32_t body = w + kBody;
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t rotation_buffer = frame.local(0x50);
  const uint32_t pivot_buffer = frame.local(0x90);
  const uint32_t sines = frame.local(0xD0);
  const uint32_t cosines = frame.local(0xE0);

  const Vec4 scale = engine::load_vec4(base, w + kAngleScale);
  const Vec4 offset = engine::load_vec4(base, w + kAngleOffset);
  const Vec4 bias = engine::load_vec4(base, w + kAngleBias);
  Vec4 t;
  for (int n = 0; n < 4; ++n) {
    // Reciprocal estimate with one Newton-Raphson step.
    const float e = flush(1.0f / scale[n]);
    const float r = flush(guest::fma(e, flush(guest::fma(-e, scale[n], 1.0f)), e));
    t[n] = flush(flush(angles[n] * r) - flush(offset[n] + bias[n]));
  }
  engine::store_vec4(base, w + kBaseAngles, t);
  guest::store_u32(base, w + kCapsized, 0);

  rotation_matrix(ctx, base, rotation_buffer, angles);
  const Mat4 rotation = engine::load_mat4(base, rotation_buffer);
  pivot_matrix(ctx, base, pivot_buffer, w);
  const Mat4 inverse = engine::scene_inverse(
      ctx, base, engine::multiply(engine::load_mat4(base, pivot_buffer), rotation));
  const Vec4 row3{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2], inverse.m[3][3]};
  engine::store_vec4(base, body + kBodyPosition,
                     times(row3, engine::multiply(rotation, translation(p[0], p[1], p[2]))));
  guest::store_f32(base, body + kBodyPositionW, k(base, kOne));

  engine::store_vec4(base, body + kBodyOrientation,
                     half_angle_quaternion(ctx, base, sines, cosines,
                                           {flush(t[0] * 0.5f), flush(t[1] * 0.5f),
                                            flush(t[2] * 0.5f), flush(k(base, kZero) * 0.5f)}));

  transform_update(ctx, base, rotation_buffer, w, angles[1]);
  guest::fill_guest(base, body + kBodyVelocity, 0, 16);
  guest::fill_guest(base, body + kBodySpin, 0, 16);
}

// Craft step with placement of racer r3: takes the racer's command block into
// the craft, performs a requested placement at once (clearing only the craft's
// copy of the request), runs the transform update and publishes the craft
// state.
PPC_FUNC_IMPL(__imp__sub_82638B50) {
  const uint32_t i = guest::r32(ctx.r3);
  const uint32_t w = kCraftPhysics + kCraftSize * i;
  guest::Frame frame(ctx, base, 0xA0);
  guest::copy_guest(base, w + kCommandCopy, kCommands + kCommandSize * i, kCommandSize);
  if (guest::load_u32(base, w + kCommandCopy) != 0) {
    ctx.r3 = guest::load_u32(base, w);
    engine::set_vreg(ctx, 1, engine::load_vec4(base, w + kPlacePosition));
    engine::set_vreg(ctx, 2, engine::load_vec4(base, w + kPlaceAngles));
    sub_82637C68(ctx, base);
    guest::store_u32(base, w + kCommandCopy, 0);
  }
  transform_update(ctx, base, frame.local(0x50), w, guest::load_f32(base, w + kHeading));
  guest::copy_guest(base, rig_address(i), w + kState, kStateSize);
}

// Surface placement of racer r3's craft: the craft is raised to the surface
// (the higher of the water and the scene ground) at its horizontal place if it
// lies below it, its orientation is rebuilt from its three stored angles, its
// velocity terms are cleared and its transforms refreshed. r4 goes on to the
// water query unchanged.
PPC_FUNC_IMPL(__imp__sub_82638950) {
  const uint64_t r3 = ctx.r3, r4 = ctx.r4;
  const uint32_t w = craft_address(base, guest::r32(r3));
  const uint32_t body = w + kBody;
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t water_scratch = frame.local(0x50);
  const uint32_t sines = frame.local(0x70);
  const uint32_t cosines = frame.local(0x80);
  const uint32_t transform_buffer = frame.local(0x90);

  guest::store_u32(base, w + kPlaced, 1);
  guest::store_u32(base, w + kCapsized, 0);

  const float x = guest::load_f32(base, body + kBodyPosition);
  const float z = guest::load_f32(base, body + kBodyPosition + 8);
  ctx.r3 = r3;
  ctx.r4 = r4;
  const float surface = craft_surface_height(ctx, base, w, water_scratch, x, z);
  const float y = guest::load_f32(base, body + kBodyPosition + 4);
  guest::store_f32(base, body + kBodyPosition + 4, flush(y - surface) >= 0.0f ? y : surface);

  const Vec4 angles = engine::load_vec4(base, w + kBaseAngles);
  Vec4 half;
  for (int i = 0; i < 4; ++i) half[i] = flush(angles[i] * 0.5f);
  engine::store_vec4(base, body + kBodyOrientation,
                     half_angle_quaternion(ctx, base, sines, cosines, half));
  guest::fill_guest(base, body + kBodyVelocity, 0, 16);
  guest::fill_guest(base, body + kBodySpin, 0, 16);

  transform_update(ctx, base, transform_buffer, w, guest::load_f32(base, w + kBaseAngles + 4));
}
