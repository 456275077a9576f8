// The location scenes' particle emitter: its update (with the default
// per-particle motion) and its quad build over a full pool of 256 live
// particles, through the translated routines on guest memory, against a
// plain host loop of the same formulas on host-order float arrays. Before
// timing, ours runs ten frames and checks the particles and the last quads
// against the host's: positions, velocities, ages and fades within
// kTolerance of the host's (the host's sine and cosine are the library's,
// ours the scene code's), the quad count and the colour words exactly.
//
// The pair is particle_emitter/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

// Each particle becomes four vertices of 24 bytes, so one full build writes 1024 vertices, or
// 0x6000 bytes, at kQuads.
constexpr uint32_t kPoolSize = 256;
constexpr int kCheckFrames = 10;
constexpr float kTolerance = 1e-3f;
constexpr float kDamping = 0.98f, kBounce = -0.6f;
constexpr float kColourScale = 255.0f, kBlueScale = 255.0f;
constexpr float kLeft = -0.5f, kTop = 0.5f, kRight = 0.5f, kBottom = -0.5f;
constexpr uint32_t kFrames = 16;  // atlas frames: cells of 1/8 x 1/2

constexpr uint32_t kEmitter = kBufferA;
// The pool starts 0x1000 past the emitter record; 256 records of 128 bytes take 0x8000 bytes,
// ending at kBufferA + 0x9000.
constexpr uint32_t kPool = kBufferA + 0x1000;
constexpr uint32_t kQuads = kBufferB;
constexpr uint32_t kCamera = 0x839BC0F0;

struct HostParticle {
  std::array<float, 4> position, velocity, acceleration, colour;
  float angle, sx, sy, age, life;
  uint32_t frame;
};
struct HostVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// Seeds both sides, so they start from identical floats. Particle 10, for example, starts at (1.0,
// 1.1, -0.5) with y velocity -0.06, angle 0.3 (10 % 7 = 3), sx 1.1 and frame 10.
HostParticle start_particle(uint32_t i) {
  HostParticle p{};
  const float f = static_cast<float>(i);
  p.position = {0.1f * f, 1.0f + 0.01f * f, -0.05f * f, 1.0f};
  p.velocity = {0.02f, -0.05f - 0.001f * f, 0.01f, 0.0f};
  p.acceleration = {0.0f, -0.01f, 0.0f, 0.0f};
  p.colour = {1.0f, 0.5f, 0.25f, 1.0f};
  p.angle = 0.1f * static_cast<float>(i % 7);
  p.sx = 1.0f + 0.01f * f;
  p.sy = 2.0f;
  p.age = 0.0f;
  p.life = 1.0e9f;  // none expires: the pool stays full
  p.frame = i % kFrames;
  return p;
}

void put_world(GuestWorld& world) {
  uint8_t* b = world.base;
  const std::pair<uint32_t, float> constants[] = {
      {0x823E9434, 0.0f},    {0x82063DE0, 1.0f},         {0x821CD7A4, kDamping},
      {0x820B8E8C, kBounce}, {0x820021F0, 0.125f},       {0x820BD90C, 0.5f},
      {0x821CE554, 0.25f},   {0x823EBF2C, kColourScale}, {0x82289470, kBlueScale}};
  for (const auto& [a, v] : constants) guest::store_f32(b, a, v);
  put_sine_cosine_constants(b);
  guest::store_f32(b, kCamera + 768 + 8, 2.0f);
  // The clear has to come before the stores below, since whatever they leave out must read as
  // zero.
  guest::fill_guest(b, kEmitter, 0, 128);
  guest::store_u32(b, kEmitter + 4, kPool);
  guest::store_u32(b, kEmitter + 12, kPool);
  // Both words hold the same address, which lets same_as_host read the vertices from kQuads
  // whichever buffer index was filled last.
  guest::store_u32(b, kEmitter + 16, kQuads);
  guest::store_u32(b, kEmitter + 20, kQuads);
  guest::store_u32(b, kEmitter + 48, kPoolSize);
  const float extents[4] = {kLeft, kTop, kRight, kBottom};
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(b, kEmitter + 64 + 4 * i, extents[i]);
  guest::store_u32(b, kEmitter + 80, kFrames);
  guest::store_u32(b, kEmitter + 88, 0x826281F0);
  for (uint32_t i = 0; i < kPoolSize; ++i) {
    const uint32_t at = kPool + 128 * i;
    const HostParticle p = start_particle(i);
    guest::fill_guest(b, at, 0, 128);
    for (uint32_t k = 0; k < 4; ++k) {
      guest::store_f32(b, at + 4 * k, p.position[k]);
      guest::store_f32(b, at + 16 + 4 * k, p.position[k]);
      guest::store_f32(b, at + 32 + 4 * k, p.velocity[k]);
      guest::store_f32(b, at + 48 + 4 * k, p.acceleration[k]);
      guest::store_f32(b, at + 64 + 4 * k, p.colour[k]);
    }
    guest::store_f32(b, at + 80, p.angle);
    guest::store_f32(b, at + 84, p.sx);
    guest::store_f32(b, at + 88, p.sy);
    // The age at +92 is not stored: the fill above left it zero, which equals p.age at the start.
    guest::store_f32(b, at + 96, p.life);
    guest::store_u32(b, at + 104, 1);
    // Links the records in address order, with zero ending the list at both ends. Record 0 points
    // on to kPool + 128 and record 255 holds 0; same_as_host relies on this order.
    guest::store_u32(b, at + 108, i + 1 < kPoolSize ? at + 128 : 0);
    guest::store_u32(b, at + 112, i > 0 ? at - 128 : 0);
    guest::store_u32(b, at + 116, p.frame);
  }
}

void run_ours(GuestWorld& world) {
  world.ctx.r3 = kEmitter;
  world.ctx.r4 = 0;
  sub_826284B0(world.ctx, world.base);
  // r3 carries the first argument and may also return a result, so the emitter address is loaded
  // again before the second call.
  world.ctx.r3 = kEmitter;
  sub_82628628(world.ctx, world.base);
}

struct HostWorld {
  std::vector<HostParticle> particles;
  std::vector<HostVertex> quads;
  uint32_t count = 0;
};

HostWorld make_host() {
  HostWorld h;
  for (uint32_t i = 0; i < kPoolSize; ++i) h.particles.push_back(start_particle(i));
  // Sized once for a full pool, so the timed host loop does no allocation.
  h.quads.resize(4 * kPoolSize);
  return h;
}

// One host frame: first the motion of the particles, then the quads from the moved positions, in
// the order run_ours makes its two calls.
void run_host(HostWorld& h) {
  for (HostParticle& p : h.particles) {
    if (!(p.age < p.life)) continue;
    p.age += 1.0f;
    for (int k = 0; k < 4; ++k) {
      // The position moves by the old velocity before acceleration and damping change it. Particle
      // 0 goes from y 1.0 to 0.95 in the first frame, and its y velocity then becomes (-0.05 -
      // 0.01) * 0.98 = -0.0588.
      p.position[k] += p.velocity[k];
      p.velocity[k] = (p.velocity[k] + p.acceleration[k]) * kDamping;
    }
    // Only a particle that is below zero and still falling bounces; a y velocity of -0.1 becomes
    // 0.06. The position itself is not lifted back.
    if (p.velocity[1] < 0.0f && p.position[1] < 0.0f) p.velocity[1] *= kBounce;
    p.colour[3] = 1.0f - p.age / p.life;
  }
  // The corner order must match the uv rows below: the bottom left corner takes (u0, v0), and the
  // top corners take v0 + vh.
  const float corners[4][2] = {{kLeft, kBottom}, {kLeft, kTop}, {kRight, kTop}, {kRight, kBottom}};
  const float uw = 0.125f, vh = 0.5f;
  h.count = 0;
  for (const HostParticle& p : h.particles) {
    const float c = std::cos(p.angle), s = std::sin(p.angle);
    const auto part = [](float x, float scale) { return static_cast<int64_t>(x * scale); };
    const int64_t packed =
        ((part(p.colour[3], kColourScale) * 256 + part(p.colour[0], kColourScale)) * 256 +
         part(p.colour[1], kColourScale)) *
        256;
    // The difference is negative here, so it is formed in signed 64 bits and the cast keeps the
    // low 32. With parts 255, 255 and 127 packed to 0xFFFF7F00 and a blue part of 63, the word is
    // 0x0000813F.
    const auto colour = static_cast<uint32_t>(part(p.colour[2], kBlueScale) - packed);
    // The low three bits pick the column and the next bit the row: frame 10 gives u0 = 2 * 0.125 =
    // 0.25 and v0 = 1 * 0.5 = 0.5.
    const float u0 = static_cast<float>(p.frame & 7) * uw;
    const float v0 = static_cast<float>(p.frame >> 3) * vh;
    const float uv[4][2] = {{u0, v0}, {u0, v0 + vh}, {u0 + uw, v0 + vh}, {u0 + uw, v0}};
    HostVertex* quad = &h.quads[4 * h.count];
    for (int k = 0; k < 4; ++k) {
      // Scaling comes before the rotation, so sx and sy stretch the quad along its own axes.
      const float x = corners[k][0] * p.sx, y = corners[k][1] * p.sy;
      quad[k] = {x * c - y * s + p.position[0],
                 x * s + y * c + p.position[1],
                 p.position[2],
                 colour,
                 uv[k][0],
                 uv[k][1]};
    }
    ++h.count;
  }
}

// The margin is absolute near zero and relative for large values: 0.001 at b = 0, 0.01 at b = 9. A
// NaN on either side fails the comparison.
bool close_to(float a, float b) { return std::fabs(a - b) <= kTolerance * (1.0f + std::fabs(b)); }

bool same_as_host(GuestWorld& w, const HostWorld& h) {
  const uint8_t* b = w.base;
  const uint32_t built = guest::load_u32(b, kEmitter + 40) ^ 1;  // the buffer last filled
  if (guest::load_u32(b, kEmitter + 32 + 4 * built) != h.count || h.count != kPoolSize)
    return false;
  uint32_t i = 0;
  for (uint32_t at = guest::load_u32(b, kEmitter + 4); at != 0;
       at = guest::load_u32(b, at + 108), ++i) {
    // Tested before h.particles is indexed, so a looping or reordered list ends in a mismatch
    // instead of a read past the vector; the count after the loop catches a list that ends early.
    if (i >= kPoolSize || at != kPool + 128 * i) return false;
    const HostParticle& p = h.particles[i];
    for (uint32_t k = 0; k < 3; ++k)
      if (!close_to(guest::load_f32(b, at + 4 * k), p.position[k]) ||
          !close_to(guest::load_f32(b, at + 32 + 4 * k), p.velocity[k]))
        return false;
    // Ages are small whole numbers here, which floats hold exactly, so no tolerance is needed.
    if (guest::load_f32(b, at + 92) != p.age || guest::load_f32(b, at + 76) != p.colour[3])
      return false;
  }
  if (i != kPoolSize) return false;
  for (uint32_t v = 0; v < 4 * h.count; ++v) {
    const uint32_t at = kQuads + 24 * v;
    const HostVertex& want = h.quads[v];
    const float got[5] = {guest::load_f32(b, at), guest::load_f32(b, at + 4),
                          guest::load_f32(b, at + 8), guest::load_f32(b, at + 16),
                          guest::load_f32(b, at + 20)};
    const float expected[5] = {want.x, want.y, want.z, want.u, want.v};
    for (int c = 0; c < 5; ++c)
      if (!close_to(got[c], expected[c])) return false;
    if (guest::load_u32(b, at + 12) != want.colour) return false;
  }
  return true;
}

void Particles_Ours(benchmark::State& state) {
  GuestWorld world;
  HostWorld host = make_host();
  put_world(world);
  // Both sides advance in step from the same seed, so any difference comes from the routines and
  // not from the frame count.
  for (int f = 0; f < kCheckFrames; ++f) {
    run_ours(world);
    run_host(host);
  }
  if (!same_as_host(world, host)) {
    state.SkipWithError("the particles or quads differ from the host loop");
    return;
  }
  // Timing goes on from the checked state; the pool is not reset between iterations.
  for (auto _ : state) {
    run_ours(world);
    benchmark::ClobberMemory();
  }
}

void Particles_Host(benchmark::State& state) {
  HostWorld host = make_host();
  for (auto _ : state) {
    run_host(host);
    benchmark::DoNotOptimize(host.quads.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Particles_Ours)->Name("particle_emitter/ours");
BENCHMARK(Particles_Host)->Name("particle_emitter/host");

}  // namespace velra::bench
