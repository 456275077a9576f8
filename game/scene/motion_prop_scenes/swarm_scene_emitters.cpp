// The swarm scene's two particle emitters (their storage, reset, warm-up and
// tick), the particle array and particle step they use, the emitter class's
// guarded particle action, and the reset helper that gives the scene's props
// their camera records and its animation tracks their rates.
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kSwarmEmitters = 0x82E34B98;
constexpr uint32_t kEmitterSize = 96;
constexpr uint32_t kParticleCounts = 0x821E10CC;
constexpr uint32_t kConfigure[4] = {0x821E10D4, 0x82B81544, 0x82B8154C, 0x82B81554};
constexpr uint32_t kEmitterWords = 0x821E10DC;
constexpr uint32_t kSpawnCounts = 0x82B8155C;
constexpr uint32_t kSpawnLow = 0x83C545E0;
constexpr uint32_t kSpawnHigh = 0x83C54120;
constexpr uint32_t kWarmUpTicks = 30;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;

// Emitter virtual slots.
constexpr uint32_t kEmitterAttach = 1;
constexpr uint32_t kEmitterConfigure = 2;
constexpr uint32_t kEmitterBegin = 3;
constexpr uint32_t kEmitterEnd = 4;
constexpr uint32_t kEmitterSpawn = 5;

constexpr uint32_t kParticleSize = 128;

uint32_t emitter(uint32_t i) { return kSwarmEmitters + kEmitterSize * i; }

bool paused(const uint8_t* base) { return load_u32(base, kTimingPause) != 0; }

void commit(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t bytes) {
  ctx.r3 = object;
  ctx.r4 = bytes;
  guest::call_virtual(ctx, base, object, kArenaCommit);
}

float unit_random(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, 0x8273F948);
  return static_cast<float>(ctx.f1);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Particle storage of the two emitters: n particles and two buffers of 96 n
// bytes each from the scene's work area.
PPC_FUNC_IMPL(__imp__sub_825D9090) {
  const uint32_t object = r32(ctx.r3);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t n = load_u32(base, kParticleCounts + 4 * k);
    ctx.r3 = object;
    ctx.r4 = n;
    guest::call_indirect(ctx, base, 0x825DBA78);
    const uint32_t particles = r32(ctx.r3);
    const uint32_t cursor = object + offsetof(LocationSceneObject, arena_cursor);
    const uint32_t first = load_u32(base, cursor);
    commit(ctx, base, object, 96 * n);
    const uint32_t second = load_u32(base, cursor);
    commit(ctx, base, object, 96 * n);
    ctx.r3 = emitter(k);
    ctx.r4 = particles;
    ctx.r5 = n;
    ctx.r6 = first;
    ctx.r7 = second;
    ctx.r8 = 0;
    ctx.r9 = 0;
    guest::call_virtual(ctx, base, emitter(k), kEmitterAttach);
  }
}

// An array of n particles after a 16-byte count header, built at the work
// area's cursor and committed; r3 = the first particle, 0 without a work area.
PPC_FUNC_IMPL(__imp__sub_825DBA78) {
  const uint32_t object = r32(ctx.r3);
  const int32_t n = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t at = load_u32(base, object + offsetof(LocationSceneObject, arena_cursor));
  const float k0 = load_f32(base, kZero), k1 = load_f32(base, kUnit);
  if (at != 0) {
    store_u32(base, at, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t p = at + 16 + kParticleSize * static_cast<uint32_t>(i);
      guest::fill_guest(base, p, 0, 16);
      guest::fill_guest(base, p + 32, 0, 48);
      store_f32(base, p + 80, k0);
      store_f32(base, p + 84, k1);
      store_f32(base, p + 88, k1);
      store_f32(base, p + 92, k0);
      store_f32(base, p + 96, k1);
      store_f32(base, p + 100, k0);
      store_u32(base, p + 104, 1);
      guest::fill_guest(base, p + 108, 0, 12);
    }
  }
  commit(ctx, base, object, kParticleSize * static_cast<uint32_t>(n) + (at != 0 ? 16 : 0));
  ctx.r3 = at != 0 ? at + 16 : 0;
}

// One particle step: age, move, count, and the opacity of its age.
PPC_FUNC_IMPL(__imp__sub_825D96E8) {
  const uint32_t p = r32(ctx.r3);
  const float lifetime = load_f32(base, p + 96);
  float age = load_f32(base, p + 92);
  if (!(age < lifetime)) return;
  age = age + load_f32(base, kUnit);
  store_f32(base, p + 92, age);
  guest::copy_guest(base, p + 16, p, 16);
  for (uint32_t e = 0; e < 4; ++e) {
    store_f32(base, p + 4 * e, load_f32(base, p + 4 * e) + load_f32(base, p + 32 + 4 * e));
  }
  store_u32(base, p + 116, load_u32(base, p + 116) + 1);
  const float a = load_f32(base, 0x821CE554), b = load_f32(base, 0x821CE5A0);
  const float c = load_f32(base, 0x821CE610), d = load_f32(base, 0x82064468);
  float opacity;
  if (age - b < 0.0f) {
    opacity = age * a;
  } else if (age / lifetime <= d) {
    opacity = static_cast<float>(guest::load_f64(base, 0x823EB870));
  } else {
    opacity = load_f32(base, kUnit) - (age / lifetime - d) * c;
  }
  store_f32(base, p + 76, opacity);
}

// Reset of both emitters (configure, re-attach existing storage, run words),
// then 30 ticks ahead, each counting a frame of the scene object.
PPC_FUNC_IMPL(__imp__sub_825D9170) {
  const uint32_t object = r32(ctx.r3);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t e = emitter(i);
    ctx.r3 = e;
    ctx.r4 = load_u32(base, kConfigure[0] + 4 * i);
    ctx.r5 = load_u32(base, kConfigure[1] + 4 * i);
    ctx.r6 = load_u32(base, kConfigure[2] + 4 * i);
    ctx.r7 = load_u32(base, kConfigure[3] + 4 * i);
    guest::call_virtual(ctx, base, e, kEmitterConfigure);
    if (load_u32(base, e + 12) != 0) {
      ctx.r3 = e;
      ctx.r4 = load_u32(base, e + 12);
      ctx.r5 = load_u32(base, e + 48);
      ctx.r6 = load_u32(base, e + 16);
      ctx.r7 = load_u32(base, e + 20);
      ctx.r8 = load_u32(base, e + 24);
      ctx.r9 = load_u32(base, e + 28);
      guest::call_virtual(ctx, base, e, kEmitterAttach);
    }
    store_u32(base, e + 40, 0);
    store_u32(base, e + 44, 1);
    store_u32(base, e + 36, 0);
    store_u32(base, e + 32, 0);
    store_u32(base, e + 60, 2);
    store_u32(base, e + 80, load_u32(base, kEmitterWords + 4 * i));
  }
  for (uint32_t t = 0; t < kWarmUpTicks; ++t) {
    ctx.r3 = object;
    guest::call_indirect(ctx, base, 0x825D9278);
    const uint32_t counter = object + offsetof(LocationSceneObject, frame_counter);
    store_u32(base, counter, load_u32(base, counter) + 1);
  }
}

// Tick: unpaused, each emitter begins and spawns its count of particles at
// random points of the box; both end their tick whether paused or not.
PPC_FUNC_IMPL(__imp__sub_825D9278) {
  if (!paused(base)) {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t point = frame.local(0x50);
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t e = emitter(i);
      ctx.r3 = e;
      ctx.r4 = 0;
      guest::call_virtual(ctx, base, e, kEmitterBegin);
      const uint32_t count = load_u32(base, kSpawnCounts + 4 * i);
      for (uint32_t n = 0; n < count; ++n) {
        const float u1 = unit_random(ctx, base);
        const float u2 = unit_random(ctx, base);
        const float u3 = unit_random(ctx, base);
        const float u[3] = {u3, u2, u1};
        for (uint32_t c = 0; c < 3; ++c) {
          const float lo = load_f32(base, kSpawnLow + 4 * c);
          const float d = load_f32(base, kSpawnHigh + 4 * c) - lo;
          store_f32(base, point + 4 * c, lo + d * u[c]);
        }
        store_f32(base, point + 12, load_f32(base, kSpawnLow + 12) + load_f32(base, kZero));
        ctx.r3 = e;
        ctx.r4 = point;
        guest::call_virtual(ctx, base, e, kEmitterSpawn);
      }
    }
  }
  for (uint32_t i = 0; i < 2; ++i) {
    ctx.r3 = emitter(i);
    guest::call_virtual(ctx, base, emitter(i), kEmitterEnd);
  }
}

// The emitter's action on a particle, taken only when its test passes.
PPC_FUNC_IMPL(__imp__sub_825D8FB0) {
  const uint32_t e = r32(ctx.r3);
  const uint32_t particle = r32(ctx.r4);
  const uint64_t r5 = ctx.r5;
  ctx.r3 = particle;
  ctx.r4 = ctx.r6;
  guest::call_indirect(ctx, base, load_u32(base, e + 92));
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = e;
  ctx.r4 = particle;
  ctx.r5 = r5;
  guest::call_indirect(ctx, base, load_u32(base, e + 84));
}

// Camera records of the fifteen listed props and the rates of three tracks.
PPC_FUNC_IMPL(__imp__sub_825DB820) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t props = load_u32(base, object + offsetof(LocationSceneObject, props));
  for (uint32_t k = 0; k < 15; ++k) {
    store_u32(base, props + 40 * load_u32(base, 0x82B81B00 + 4 * k) + 16, 0x82B819A0);
  }
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t idx = load_u32(base, 0x82B81B3C + 4 * i);
    const int32_t n = static_cast<int32_t>(load_u32(base, 0x82B81B48 + 4 * i));
    const uint32_t h = load_u32(base, object + offsetof(LocationSceneObject, resources));
    const uint32_t o = load_u32(base, load_u32(base, h));
    const uint32_t sub = o + load_u32(base, o + 36);
    const uint32_t b =
        idx < load_u32(base, sub + 32) ? load_u32(base, load_u32(base, sub + 44) + 4 * idx) : 0;
    const uint32_t d =
        b != 0 && load_u32(base, b + 20) != 0 ? load_u32(base, load_u32(base, b + 32)) : 0;
    const uint32_t t = d != 0 && load_u32(base, d + 28) != 0 && load_u32(base, d + 24) != 0
                           ? d + load_u32(base, d + 28)
                           : 0;
    if (t == 0) continue;
    // The guest's absolute value leaves the most negative count negative.
    const int32_t magnitude = n == INT32_MIN ? n : (n < 0 ? -n : n);
    const float k0 = load_f32(base, kZero);
    store_f32(base, t + 48, n != 0 ? load_f32(base, kUnit) / static_cast<float>(magnitude) : k0);
    store_f32(base, t + 52, k0);
    store_u32(base, t + 56, n == 0 ? 0 : n == INT32_MIN ? 0xFFFFFFFFu : uint32_t(magnitude - 1));
  }
}
