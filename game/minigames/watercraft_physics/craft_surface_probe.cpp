// The surface probe at the end of every physics substep of a craft: it places
// the craft's reference point in the world, raises the sticky capsize bit
// when that point has gone under the surface with the craft upside down, and
// turns the substep's travel into the velocity and acceleration estimates
// from which the speed figures of the next substep come. The surface is the
// water, or the ground where the ground lies above the water.
#include "core/engine/matrix_lanes.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_physics/craft_surface.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
namespace ln = cm::lanes;
namespace el = velra::game::engine::lanes;

namespace {

constexpr uint32_t kReferenceX = 0x821CE85C;  // the reference point's x in the craft frame
constexpr uint32_t kUpright = 0x821CD7CC;     // y of the craft's y axis below it: upside down
constexpr uint32_t kEstimate = 0x823EC2C0;    // per-substep factor of both estimates
constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;  // +44 of its method table
constexpr uint32_t kGroundLevel = 0x82064494;

// `CraftPhysics` fields of the probe.
constexpr uint32_t kReferencePoint = 1024;
constexpr uint32_t kDisplayAngle = 1604;
constexpr uint32_t kCapsized = 1796;
constexpr uint32_t kWaterPatch = 1800;
constexpr uint32_t kVelocityEstimate = 1888, kAccelerationEstimate = 1904;

constexpr uint32_t kFrameSize = 0xB0;
constexpr uint32_t kMatrixLocal = 0x50, kWaterBlockLocal = 0x90;

}  // namespace

namespace velra::game::watercraft {

float craft_surface_height(PPCContext& ctx, uint8_t* base, uint32_t craft, uint32_t scratch,
                           float x, float z) {
  // The water height from the buffer the water workers are not writing (the
  // step counter's parity, whatever its sign).
  const uint32_t step = guest::load_u32(base, kWaterBufferIndex.address);
  ctx.r5 = scratch;
  ctx.r6 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, craft + kWaterPatch)));
  ctx.r7 = (step + 1) & 1;
  ctx.f1 = x;
  ctx.f2 = z;
  sub_82659828(ctx, base);
  const auto water = static_cast<float>(ctx.f1);

  ctx.r6 = 0;
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = cm::k(base, kGroundLevel);
  guest::call_virtual(ctx, base, kSceneObject, kGroundHeightSlot);
  const auto ground = static_cast<float>(ctx.f1);
  return guest::flush_denormal(water - ground) >= 0.0f ? water : ground;
}

}  // namespace velra::game::watercraft

// r3 = craft record, r4 = its body.
PPC_FUNC_IMPL(__imp__sub_82635998) {
  const uint32_t craft = guest::r32(ctx.r3);
  const uint32_t body = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t matrix = frame.local(kMatrixLocal);
  ctx.r3 = matrix;
  ctx.r4 = craft;
  ctx.r5 = body;
  ctx.f1 = guest::load_f32(base, craft + kDisplayAngle);
  sub_82637618(ctx, base);
  const velra::game::engine::Mat4 m = el::load_mat4(base, matrix);

  const float zero = cm::k(base, cm::kZero);
  const ln::L p = ln::point_through(_mm_setr_ps(cm::k(base, kReferenceX), zero, zero, zero), m);
  const float x = ln::lane<0>(p), z = ln::lane<2>(p);

  const float surface = craft_surface_height(ctx, base, craft, frame.local(kWaterBlockLocal), x, z);
  const float depth = guest::flush_denormal(ln::lane<1>(p) - surface);
  if (zero > depth && cm::k(base, kUpright) > m.m[1][1])
    guest::store_u32(base, craft + kCapsized, guest::load_u32(base, craft + kCapsized) | 1);
  ln::store(base, craft + kReferencePoint, p);

  const float e = cm::k(base, kEstimate);
  const ln::L velocity = ln::mul(
      ln::splat(e), ln::sub(ln::load(base, body + offsetof(RigidBody, position)),
                            ln::load(base, craft + offsetof(CraftPhysics, substep_position))));
  ln::store(base, craft + kVelocityEstimate, velocity);
  ln::store(
      base, craft + kAccelerationEstimate,
      ln::scale(ln::sub(velocity, ln::load(base, craft + offsetof(CraftPhysics, substep_velocity))),
                e));
  ctx.r3 = craft;
  sub_82637B98(ctx, base);
}
