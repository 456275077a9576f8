// The camera-target scene's particle emitter: its frame tick, and the start,
// update and filter callbacks it runs for its effect particles. A particle
// waits out its start delay, then drifts in a frame turned by its spin and
// the camera's heading while it sways sideways, slows and fades.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/motion_prop_scenes/camera_target_scene.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::fma;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kZero = 0x823E9434;    // A, Z
constexpr uint32_t kOne = 0x82063DE0;     // B, E
constexpr uint32_t kSpread = 0x821CE4A4;  // R, F1
constexpr uint32_t kFrameTime = 0x82E2DD44;
constexpr uint32_t kCameraDriven = 0x82E2DD24;
constexpr uint32_t kCameraVector = 0x839BC410;

bool paused(const uint8_t* base) { return load_u32(base, kTimingPause) != 0; }

// The shared generator's draws, by address.
float uniform(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, 0x8273F948);
  return static_cast<float>(ctx.f1);
}
float bounded(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  ctx.r3 = bound;
  guest::call_indirect(ctx, base, 0x8273F890);
  return static_cast<float>(ctx.f1);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;

// Frame tick (r3 = the scene object): unpaused the emitter steps (method 3)
// and spawns at the spawn point with the frame counter (method 5); its
// method 4 runs every frame.
PPC_FUNC_IMPL(__imp__sub_825DE860) {
  const uint32_t object = guest::r32(ctx.r3);
  if (!paused(base)) {
    ctx.r3 = kCameraTargetEmitter;
    ctx.r4 = 0;
    guest::call_virtual(ctx, base, kCameraTargetEmitter, 3);
    ctx.r3 = kCameraTargetEmitter;
    ctx.r4 = kCameraTargetSpawn;
    ctx.r5 = 0;
    ctx.r6 = load_u32(base, object + 44);
    guest::call_virtual(ctx, base, kCameraTargetEmitter, 5);
  }
  ctx.r3 = kCameraTargetEmitter;
  guest::call_virtual(ctx, base, kCameraTargetEmitter, 4);
}

// Start callback (r3 = the emitter, r4 = the spawn position): ten draws in a
// fixed order (six bounded, one raw, three uniform) make one particle record,
// handed to the emitter's method 7. An odd raw draw mirrors the sideways
// velocity.
PPC_FUNC_IMPL(__imp__sub_825DE900) {
  const uint32_t emitter = guest::r32(ctx.r3);
  const uint32_t p = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t r = frame.local(0x80);

  float d[7];
  for (int i = 1; i <= 4; ++i) d[i] = bounded(ctx, base, kSpread);
  d[5] = bounded(ctx, base, 0x82E71C90);
  d[6] = bounded(ctx, base, 0x821CB0B4);
  guest::call_indirect(ctx, base, 0x8273FA10);
  const uint32_t raw = guest::r32(ctx.r3);
  const float u7 = uniform(ctx, base);
  const float u8 = uniform(ctx, base);
  const float u9 = uniform(ctx, base);

  const float e = load_f32(base, kOne);
  const float z = load_f32(base, kZero);
  const float s1 = load_f32(base, 0x821CB190);
  store_f32(base, r + 0, fma(s1, d[4] - e, load_f32(base, p + 0)));
  store_f32(base, r + 4, fma(s1, d[3] - e, load_f32(base, p + 4)));
  store_f32(base, r + 8, fma(s1, d[2] - e, load_f32(base, p + 8)));
  store_f32(base, r + 12, load_f32(base, p + 12) + z);
  float vx = d[6] + load_f32(base, 0x821CB0B4);
  if ((raw & 1u) != 0) vx = vx * load_f32(base, 0x8228B9B0);
  store_f32(base, r + 32, vx);
  store_f32(base, r + 36, d[5] + load_f32(base, 0x823EC564));
  store_f32(base, r + 40, z);
  store_f32(base, r + 44, z);
  guest::fill_guest(base, r + 48, 0, 16);
  for (uint32_t off = 64; off <= 76; off += 4) store_f32(base, r + off, e);
  store_f32(base, r + 80, load_f32(base, 0x82B49030) * (d[1] - e));
  const float fade = fma(u7, load_f32(base, 0x820BD90C), e);
  store_f32(base, r + 84, fade);
  store_f32(base, r + 88, fade);
  store_f32(base, r + 92, z);
  store_f32(base, r + 96, fma(u8, load_f32(base, 0x822A77C4), load_f32(base, 0x821CE47C)));
  store_f32(base, r + 100, u9 * load_f32(base, kSpread));
  store_u32(base, r + 104, 1);
  guest::fill_guest(base, r + 108, 0, 12);

  ctx.r3 = emitter;
  ctx.r4 = r;
  guest::call_virtual(ctx, base, emitter, 7);
}

// Update callback (r3 = the particle).
PPC_FUNC_IMPL(__imp__sub_825DEBD8) {
  const uint32_t q = guest::r32(ctx.r3);
  const float age = load_f32(base, q + 92);
  const float life = load_f32(base, q + 96);
  if (age >= life) return;
  const float dt = load_f32(base, kFrameTime);
  const float a = load_f32(base, kZero);
  const float b = load_f32(base, kOne);
  const float delay = load_f32(base, q + 100);
  if (delay > a) {
    store_f32(base, q + 100, delay - dt);
    store_f32(base, q + 76, a);
    return;
  }
  guest::copy_guest(base, q + 16, q, 16);
  const float new_age = age + dt;
  store_f32(base, q + 92, new_age);

  guest::Frame frame(ctx, base, 0xC0);
  const engine::Mat4 rz =
      built_rotation(ctx, base, kRotationZ, frame.local(0x50), load_f32(base, q + 80));
  const engine::Mat4 ry =
      built_rotation(ctx, base, kRotationY, frame.local(0x50), load_f32(base, kCameraVector + 4));
  const engine::Mat4 rot = engine::multiply(rz, ry);

  float v[4];
  for (int i = 0; i < 4; ++i) v[i] = load_f32(base, q + 32 + 4 * i);
  for (int c = 0; c < 4; ++c) {
    float sum = v[0] * rot.m[0][c];
    for (int k = 1; k < 4; ++k) sum = fma(v[k], rot.m[k][c], sum);
    store_f32(base, q + 4 * c, fma(dt, sum, load_f32(base, q + 4 * c)));
  }

  const float x = fma(v[0], dt, load_f32(base, q + 48));
  const float accel = load_f32(base, 0x821E3034) * x;
  store_f32(base, q + 48, x);
  store_f32(base, q + 52, accel);
  v[0] = fma(accel, dt, v[0]);
  const float damping = fma(b - dt, load_f32(base, 0x821CB0B8), load_f32(base, 0x821CE308));
  for (int i = 0; i < 4; ++i) store_f32(base, q + 32 + 4 * i, v[i] * damping);

  const float t = new_age / life;
  const float f0 = load_f32(base, 0x820BD90C);
  store_f32(base, q + 76, t < f0 ? b : -fma(t - f0, load_f32(base, kSpread), -b));
}

// Filter callback (r4 = the particle index): only every third index, and
// none while the camera is driven by the scene player.
PPC_FUNC_IMPL(__imp__sub_825DEE78) {
  ctx.r3 = load_u32(base, kCameraDriven) == 0 && guest::r32(ctx.r4) % 3 == 0 ? 1 : 0;
}
