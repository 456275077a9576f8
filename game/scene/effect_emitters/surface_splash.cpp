// Splashes raised by the characters themselves: once a frame the driver
// follows five tracked body points of each of four character slots, asks the
// scene's ground object for the surface height and code under each, and the
// trigger spawns a splash where a point moved far enough below the surface
// of a splashing surface since the last frame.
#include <cmath>
#include <limits>

#include "scene/effect_emitters/surface_splash.h"
#include "scene/scene_stages/location_scene_objects.h"
#include "velra_pch.h"

using namespace velra::game::effects;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::v128;
using guest::v128_element;
using guest::v128_set_element;

namespace {

constexpr uint32_t kProbeReach = 0x82064494;     // f3 of both surface probes
constexpr uint32_t kHeightMargin = 0x8228A5C0;   // added to the surface height
constexpr uint32_t kSplashScalar = 0x821CE4A4;   // the spawned effect's scalar
constexpr uint32_t kVelocityFloor = 0x8228B9B0;  // lower bound of x, y and z
constexpr uint32_t kVelocityFloorW = 0x823E9434;

constexpr uint32_t kSpawn = 0x82672E40;

// The vector unit's maximum: NaN when either lane is NaN.
float lane_max(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<float>::quiet_NaN();
  return a > b ? a : b;
}

v128 lane_difference(const v128& a, const v128& b) {
  v128 out{};
  for (int l = 0; l < 4; ++l) v128_set_element(out, l, v128_element(a, l) - v128_element(b, l));
  return out;
}

uint32_t anchor_position(const uint8_t* base, uint32_t slot, uint32_t anchor) {
  const uint32_t joint = load_u32(base, kAnchorJointIndex + 4 * anchor);
  return kAnchorJointPositions + 64 * (32 * slot + joint);
}

bool slot_splashes(const uint8_t* base, uint32_t slot) {
  const uint32_t state = kSplashCharacterStates + kSplashCharacterStateSize * slot;
  return load_u8(base, state + kCharacterPresent) != 0 &&
         load_u8(base, state + kCharacterHeld) == 0;
}

// One surface probe of the scene's control object at (x, z); the caller reads f1 or r3.
void probe_ground(PPCContext& ctx, uint8_t* base, uint32_t method, const v128& at) {
  ctx.f1 = v128_element(at, 0);
  ctx.f2 = v128_element(at, 2);
  ctx.f3 = load_f32(base, kProbeReach);
  guest::call_virtual(ctx, base, velra::game::scene::kSceneControlObject, method);
}

}  // namespace

// The splash driver, once a frame before the particle walk; nothing while the
// game is paused. Anchors of an active slot that are cooling down count one
// frame down instead of being probed; every anchor the trigger did not handle
// this frame has its history set to where it stands now, so that its first
// measured step is one frame's movement.
PPC_FUNC_IMPL(__imp__sub_826752D0) {
  if (load_u32(base, kPauseFlag) != 0) return;
  for (uint32_t g = 0; g < kSplashCharacterSlots; ++g) {
    for (uint32_t a = 0; a < kSplashAnchorsPerSlot; ++a)
      store_u32(base, effect_anchor(g, a) + kAnchorTracked, 0);
    if (!slot_splashes(base, g)) continue;
    for (uint32_t a = 0; a < kSplashAnchorsPerSlot; ++a) {
      const uint32_t cooldown = anchor_cooldown(g, a);
      const uint32_t left = load_u32(base, cooldown);
      if (left != 0) {
        store_u32(base, cooldown, left - 1);
        continue;
      }
      if (load_u32(base, kAnchorEnabled + 4 * a) == 0) continue;
      const v128 position = guest::load_v128(base, anchor_position(base, g, a));
      ctx.r6 = 1;
      probe_ground(ctx, base, kGroundSurfaceHeight, position);
      const double height = ctx.f1;
      probe_ground(ctx, base, kGroundSurfaceCode, position);
      ctx.r6 = r32(ctx.r3);
      ctx.r3 = effect_anchor(g, a);
      ctx.v[1] = position;
      ctx.f1 = guest::round_single(height + load_f32(base, kHeightMargin));
      ctx.f2 = load_f32(base, kAnchorMinStep + 4 * a);
      sub_82675548(ctx, base);
      if (r32(ctx.r3) != 0)
        store_u32(base, cooldown, load_u32(base, kAnchorCooldownReload + 4 * a));
    }
  }
  for (uint32_t g = 0; g < kSplashCharacterSlots; ++g) {
    for (uint32_t a = 0; a < kSplashAnchorsPerSlot; ++a) {
      const uint32_t entry = effect_anchor(g, a);
      if (load_u32(base, entry + kAnchorTracked) != 0) continue;
      guest::copy_guest(base, entry + kAnchorLastPosition, anchor_position(base, g, a), 16);
      guest::fill_guest(base, entry + kAnchorLastStep, 0, 16);
    }
  }
}

// The splash trigger: r3 = the anchor entry, v1 = the anchor's position J,
// f1 = the height H below which it may splash, f2 = the step S it must
// exceed, r6 = the surface code. Records J and its step in the entry and
// marks it handled; then, when the step is longer than S and J lies below H
// on surface code 1 or 3, spawns effect 85 or 86 at J with the change of the
// step (floored, its y made upward) as velocity and returns r3 = 1; else 0.
PPC_FUNC_IMPL(__imp__sub_82675548) {
  const uint32_t entry = r32(ctx.r3);
  const v128 position = ctx.v[1];
  const float limit_height = static_cast<float>(ctx.f1);
  const float min_step = static_cast<float>(ctx.f2);
  const uint32_t code = r32(ctx.r6);

  const v128 step = lane_difference(position, guest::load_v128(base, entry + kAnchorLastPosition));
  guest::store_v128(base, entry + kAnchorLastPosition, position);
  const v128 change = lane_difference(step, guest::load_v128(base, entry + kAnchorLastStep));
  guest::store_v128(base, entry + kAnchorLastStep, step);
  store_u32(base, entry + kAnchorTracked, 1);

  const float sx = v128_element(step, 0), sy = v128_element(step, 1), sz = v128_element(step, 2);
  const float length = std::sqrt(guest::fma(sz, sz, guest::fma(sy, sy, sx * sx)));
  ctx.r3 = 0;
  if (!(length > min_step)) return;
  if (!(v128_element(position, 1) < limit_height)) return;
  uint32_t number;
  if (code == 1)
    number = kSplashEffectCode1;
  else if (code == 3)
    number = kSplashEffectCode3;
  else
    return;

  const float floor = load_f32(base, kVelocityFloor);
  const float floors[4] = {floor, floor, floor, load_f32(base, kVelocityFloorW)};
  v128 velocity{};
  for (int l = 0; l < 4; ++l)
    v128_set_element(velocity, l, lane_max(v128_element(change, l), floors[l]));
  v128_set_element(velocity, 1, std::fabs(v128_element(velocity, 1)));

  ctx.r3 = number;
  ctx.f1 = load_f32(base, kSplashScalar);
  ctx.v[1] = position;
  ctx.v[2] = velocity;
  // Through the function table: the entry a direct call reaches.
  guest::call_indirect(ctx, base, kSpawn);
  ctx.r3 = 1;
}
