// The location scenes' particle emitter: a pool of 128-byte particles kept in
// two doubly linked lists (live and free). The update runs the emitter's
// per-particle callback on every live particle and retires the expired ones;
// the default callback moves, bounces, ages and fades a particle; the spawn
// moves one particle from the free list to the live list, filled from a
// template; the quad builder turns the live particles into textured quads
// (and, with a streak buffer, quads stretched along their last movement).
// The initialise installs the callbacks (defaults for 0) and makes the
// vertex declaration all emitters share; the reset chains a fresh particle
// array into the free list and takes the emitter's vertex arrays.
#include "scene/location_scenes/particle_emitter.h"

#include "core/engine/matrix_lanes.h"
#include "guest.h"
#include "velra_pch.h"

namespace {

namespace lanes = velra::game::engine::lanes;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kZero = 0x823E9434;     // c0
constexpr uint32_t kOne = 0x82063DE0;      // c1
constexpr uint32_t kDamping = 0x821CD7A4;  // velocity damping per update
constexpr uint32_t kBounce = 0x820B8E8C;   // vertical velocity factor of a bounce

// Emitter words.
constexpr uint32_t kLiveHead = 4;
constexpr uint32_t kFreeHead = 8;
constexpr uint32_t kPoolSize = 48;
constexpr uint32_t kParticleCallback = 88;

// Particle record.
constexpr uint32_t kParticleSize = 128;
constexpr uint32_t kPosition = 0;
constexpr uint32_t kPrevious = 16;
constexpr uint32_t kVelocity = 32;
constexpr uint32_t kAcceleration = 48;  // rotation angles of the axis billboard
constexpr uint32_t kColour = 64;        // r, g, b, a; a is the fade value
constexpr uint32_t kAngle = 80;
constexpr uint32_t kScaleX = 84;
constexpr uint32_t kScaleY = 88;
constexpr uint32_t kAge = 92;
constexpr uint32_t kLife = 96;
constexpr uint32_t kDelay = 100;
constexpr uint32_t kAgeing = 104;
constexpr uint32_t kNext = 108;
constexpr uint32_t kPrev = 112;
constexpr uint32_t kFrame = 116;

// Takes a particle out of the list whose head word is at `head`.
void unlink(uint8_t* base, uint32_t head, uint32_t particle) {
  const uint32_t next = load_u32(base, particle + kNext), prev = load_u32(base, particle + kPrev);
  if (prev != 0) store_u32(base, prev + kNext, next);
  if (next != 0) store_u32(base, next + kPrev, prev);
  if (load_u32(base, head) == particle) store_u32(base, head, next);
}

// Inserts a particle right behind the list's head; an empty list takes it as
// its head, with no neighbours.
void insert(uint8_t* base, uint32_t head, uint32_t particle) {
  const uint32_t first = load_u32(base, head);
  if (first == 0) {
    store_u32(base, head, particle);
    store_u32(base, particle + kNext, 0);
    store_u32(base, particle + kPrev, 0);
    return;
  }
  const uint32_t after = load_u32(base, first + kNext);
  store_u32(base, particle + kNext, after);
  store_u32(base, particle + kPrev, first);
  if (after != 0) store_u32(base, after + kPrev, particle);
  store_u32(base, first + kNext, particle);
}

void reset(uint8_t* base, uint32_t particle) {
  const float c0 = load_f32(base, kZero), c1 = load_f32(base, kOne);
  for (uint32_t vector : {kPosition, kVelocity, kAcceleration, kColour})
    guest::fill_guest(base, particle + vector, 0, 16);
  store_f32(base, particle + kAngle, c0);
  store_f32(base, particle + kScaleX, c1);
  store_f32(base, particle + kScaleY, c1);
  store_f32(base, particle + kAge, c0);
  store_f32(base, particle + kLife, c1);
  store_f32(base, particle + kDelay, c0);
  store_u32(base, particle + kAgeing, 1);
  store_u32(base, particle + kNext, 0);
  store_u32(base, particle + kPrev, 0);
  store_u32(base, particle + kFrame, 0);
}

}  // namespace

// Update: r3 = the emitter, r4 = passed to every per-particle callback call.
PPC_FUNC_IMPL(__imp__sub_826284B0) {
  const uint32_t emitter = r32(ctx.r3), argument = r32(ctx.r4);
  uint32_t particle = load_u32(base, emitter + kLiveHead);
  while (particle != 0) {
    ctx.r3 = particle;
    ctx.r4 = argument;
    guest::call_indirect(ctx, base, load_u32(base, emitter + kParticleCallback));
    const uint32_t next = load_u32(base, particle + kNext);
    // An unordered comparison counts as expired.
    if (!(load_f32(base, particle + kLife) > load_f32(base, particle + kAge))) {
      unlink(base, emitter + kLiveHead, particle);
      reset(base, particle);
      insert(base, emitter + kFreeHead, particle);
    }
    particle = next;
  }
}

// Default per-particle motion: r3 = the particle.
PPC_FUNC_IMPL(__imp__sub_826281F0) {
  const uint32_t p = r32(ctx.r3);
  const float c0 = load_f32(base, kZero), c1 = load_f32(base, kOne);
  float age = load_f32(base, p + kAge);
  const float life = load_f32(base, p + kLife);
  if (!(age < life)) return;
  const float delay = load_f32(base, p + kDelay);
  if (delay > c0) {
    store_f32(base, p + kDelay, delay - c1);
    return;
  }
  age = load_u32(base, p + kAgeing) != 0 ? age + c1 : c1;
  store_f32(base, p + kAge, age);
  const float damping = load_f32(base, kDamping);
  const __m128 position = lanes::load_vec(base, p + kPosition);
  const __m128 velocity = lanes::flush(lanes::load_vec(base, p + kVelocity));
  const __m128 moved = lanes::flush(_mm_add_ps(lanes::flush(position), velocity));
  const __m128 damped = lanes::flush(_mm_mul_ps(
      lanes::flush(_mm_add_ps(velocity, lanes::flush(lanes::load_vec(base, p + kAcceleration)))),
      _mm_set1_ps(damping)));
  lanes::store_vec(base, p + kPrevious, position);
  lanes::store_vec(base, p + kPosition, moved);
  lanes::store_vec(base, p + kVelocity, damped);
  const float position_y = _mm_cvtss_f32(_mm_shuffle_ps(moved, moved, 0x55));
  const float velocity_y = _mm_cvtss_f32(_mm_shuffle_ps(damped, damped, 0x55));
  if (velocity_y < c0 && position_y < c0) {
    store_u32(base, p + kAgeing, 1);
    store_f32(base, p + kVelocity + 4, velocity_y * load_f32(base, kBounce));
  }
  store_f32(base, p + kColour + 12, c1 - age / life);
}

// Spawn: r3 = the emitter, r4 = a 128-byte template particle. Does nothing
// when the free list is empty.
PPC_FUNC_IMPL(__imp__sub_82629650) {
  const uint32_t emitter = r32(ctx.r3), source = r32(ctx.r4);
  const uint32_t particle = load_u32(base, emitter + kFreeHead);
  if (particle == 0) return;
  unlink(base, emitter + kFreeHead, particle);
  insert(base, emitter + kLiveHead, particle);
  const uint32_t next = load_u32(base, particle + kNext), prev = load_u32(base, particle + kPrev);
  guest::copy_guest(base, particle, source, kParticleSize);
  store_u32(base, particle + kNext, next);
  store_u32(base, particle + kPrev, prev);
  store_f32(base, particle + kAge, load_f32(base, kZero));
}

// Initialise: r3 = the emitter, r4 = the index of its sprite texture in the
// owner's packed resource block, r5 to r7 = the start, update and test
// callbacks (0 installs the default of each).
PPC_FUNC_IMPL(__imp__sub_82628408) {
  namespace ls = velra::game::location_scenes;
  const uint32_t emitter = r32(ctx.r3), texture = r32(ctx.r4);
  const uint32_t callbacks[3] = {r32(ctx.r5), r32(ctx.r6), r32(ctx.r7)};
  if (load_u32(base, ls::kEmitterDeclaration) == 0) {
    ctx.r3 = 0x83DC4EE8;
    ctx.r4 = ls::kEmitterDeclarationElements;
    ctx.r5 = ls::kEmitterDeclaration;
    guest::call_indirect(ctx, base, 0x82410D68);
  }
  auto& record = guest::at<ls::ParticleEmitter>(base, emitter);
  record.texture_index = texture;
  record.start_callback = callbacks[0] != 0 ? callbacks[0] : ls::kDefaultStartCallback;
  record.update_callback = callbacks[1] != 0 ? callbacks[1] : ls::kDefaultUpdateCallback;
  record.test_callback = callbacks[2] != 0 ? callbacks[2] : ls::kDefaultTestCallback;
}

// Reset: r3 = the emitter, r4 = the particle array, r5 = its particle count,
// r6 to r9 = the vertex arrays B0, B1, A0, A1. Every particle is reset and
// chained into the free list in array order; the live list is empty.
PPC_FUNC_IMPL(__imp__sub_826282F0) {
  namespace ls = velra::game::location_scenes;
  const uint32_t emitter = r32(ctx.r3), particles = r32(ctx.r4), count = r32(ctx.r5);
  auto& record = guest::at<ls::ParticleEmitter>(base, emitter);
  record.particles = particles;
  record.free = particles;
  record.count = count;
  record.live = 0;
  for (uint32_t i = 0; i < count; ++i) reset(base, particles + kParticleSize * i);
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const uint32_t particle = particles + kParticleSize * i;
    store_u32(base, particle + kNext, particle + kParticleSize);
    store_u32(base, particle + kParticleSize + kPrev, particle);
  }
  record.quads[0] = r32(ctx.r6);
  record.quads[1] = r32(ctx.r7);
  record.streaks[0] = r32(ctx.r8);
  record.streaks[1] = r32(ctx.r9);
}
