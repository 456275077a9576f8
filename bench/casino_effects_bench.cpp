// The casino effects' per-frame work on full pools, through their translated
// entry points on guest memory, against plain host loops doing the same work
// on the same particles held as host-order arrays:
//   sparkle_motion: both sparkle pools (2 x 1,024) moved, turned, aged;
//   sparkle_quads:  their quads, four vertices each, into a vertex block;
//   splash_motion:  the splash pool's 2,048 particles moved and aged;
//   splash_quads:   their eye-facing quads through the render-queue draw.
// Nobody dies while the pairs run (the lifetimes are long) and the decays are
// 1, so every frame does the same work.
//
// Before timing, each quad pair checks ours against the host: the colours
// exactly, the corners within kTolerance (the host's sine, cosine and square
// root are the library's). The pairs are <name>/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "guest_world.h"
#include "minigames/casino_games/particle_pools.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "minigames/casino_games/splash_particles.h"
#include "platform/d3d/d3d.h"

namespace velra::bench {
namespace {

namespace cg = velra::game::casino_games;
namespace d3d = velra::platform::d3d;
using V = std::array<float, 4>;
using SP = cg::SparkleParticle;
using LP = cg::SplashParticle;

// Particles per pool. There are two sparkle pools and one splash pool, so the vertex arrays take 8
// * kSparkles and 4 * kSplashes entries at four vertices a quad.
constexpr uint32_t kSparkles = cg::ParticlePool::kNodes;
constexpr uint32_t kSplashes = cg::SplashParticlePool::kNodes;
constexpr int32_t kLongLife = 1'000'000'000;
constexpr float kTolerance = 1e-3f;

constexpr uint32_t kPools[2] = {cg::kSparkleEffect + cg::SparkleEffect::kPoolA,
                                cg::kSparkleEffect + cg::SparkleEffect::kPoolB};
constexpr uint32_t kVertices = kBufferA;  // sparkle vertex blocks, one per pool
constexpr uint32_t kDevice = 0x83E40000;
constexpr uint32_t kCommands = kBufferB;

// Image constants.
constexpr float kAngleScale = 0.5f, kSpread = 0.75f, kDepth = 0.0f, kAlphaScale = 255.0f,
                kCentre = 0.5f, kSplashAlpha = 200.0f;
// put_constants copies both corner tables into guest memory, so the two sides expand the same
// quads in the same vertex order.
constexpr float kSparkleCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
constexpr float kSplashCorners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
constexpr V kEye = {100.0f, 50.0f, 200.0f, 1.0f};

void put_constants(uint8_t* base) {
  put_sine_cosine_constants(base);  // 0x82063DE0 = 1: decays, scales
  // The host formulas use the same named values, so changing one of those moves both sides
  // together.
  const std::pair<uint32_t, float> constants[] = {
      {0x8228A570, 1.0f},        {0x82200800, 1.0f},        {0x823EB8F8, kAngleScale},
      {0x821CD814, kSpread},     {0x823EBE58, 2 * kSpread}, {0x823E9434, kDepth},
      {0x82289470, kAlphaScale}, {0x820BD90C, kCentre},     {0x823EC098, kSplashAlpha},
  };
  for (const auto& [address, value] : constants) guest::store_f32(base, address, value);
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_f32(base, 0x82E718D0 + 16 * i, kSparkleCorners[i][0]);
    guest::store_f32(base, 0x82E718D0 + 16 * i + 4, kSparkleCorners[i][1]);
    for (uint32_t k = 0; k < 3; ++k)
      guest::store_f32(base, 0x82E71910 + 16 * i + 4 * k, kSplashCorners[i][k]);
  }
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, 0x839BC290 + 4 * i, kEye[i]);
}

// ---- Sparkles ----

struct HostSparkle {
  V position, velocity, acceleration;
  float angle, spin, size;
  uint32_t colour_a, colour_b;
  int32_t lifetime, fade_start, age;
};

// Depends only on pool and i, so each benchmark can rebuild the same sparkles. Every thirtieth has
// age 0, equal to fade_start, and takes the full-alpha branch of the quads; the others go through
// host_fade.
HostSparkle initial_sparkle(uint32_t pool, uint32_t i) {
  const float f = static_cast<float>(i);
  HostSparkle s{};
  s.position = {f, 2 * f + static_cast<float>(pool), 0.0f, 0.0f};
  s.velocity = {0.01f, 0.02f, 0.0f, 0.0f};
  s.acceleration = {0.0f, 0.001f, 0.0f, 0.0f};
  s.angle = 0.001f * f;
  s.spin = 0.01f;
  s.size = 1.0f + 0.25f * static_cast<float>(i % 8);
  // With i up to 1023 the steps reach into green but no further: 0x2030 + 0x3FF is 0x242F.
  s.colour_a = 0xFF102030 + i;
  s.colour_b = 0x80A0B0C0 - i;
  s.lifetime = kLongLife;
  s.fade_start = 0;
  s.age = static_cast<int32_t>(i % 30);
  return s;
}

void put_vec(uint8_t* base, uint32_t a, const V& v) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, a + 4 * i, v[i]);
}

// Both pools full; the host's arrays hold the same sparkles, newest first.
void put_sparkles(uint8_t* base, std::vector<HostSparkle>* host) {
  for (uint32_t k = 0; k < 2; ++k) {
    // A pool is initialised before it is filled, and the loop then makes exactly kNodes
    // allocations; a larger count would need a test of the result.
    cg::ParticlePool::initialise(base, kPools[k]);
    std::vector<HostSparkle> made;
    for (uint32_t i = 0; i < kSparkles; ++i) {
      const HostSparkle s = initial_sparkle(k, i);
      const uint32_t p = cg::ParticlePool::allocate(base, kPools[k]);
      put_vec(base, p + SP::kPosition, s.position);
      put_vec(base, p + SP::kVelocity, s.velocity);
      put_vec(base, p + SP::kAcceleration, s.acceleration);
      guest::store_f32(base, p + SP::kAngle, s.angle);
      guest::store_f32(base, p + SP::kSpin, s.spin);
      guest::store_f32(base, p + SP::kSize, s.size);
      guest::store_u32(base, p + SP::kColourA, s.colour_a);
      guest::store_u32(base, p + SP::kColourB, s.colour_b);
      guest::store_u32(base, p + SP::kLifetime, static_cast<uint32_t>(s.lifetime));
      guest::store_u32(base, p + SP::kFadeStart, static_cast<uint32_t>(s.fade_start));
      guest::store_u32(base, p + SP::kAge, static_cast<uint32_t>(s.age));
      made.push_back(s);
    }
    // The check compares vertices by their place in the list, so the host copy is reversed to
    // match the pool's newest-first walk. host[0] is sparkle 1023 of the first pool and host[1024]
    // is sparkle 1023 of the second. A null host skips the copy.
    if (host) host->insert(host->end(), made.rbegin(), made.rend());
  }
}

// Velocity takes the acceleration before the position moves, and the decay comes last. The first
// frame therefore raises y by 0.02 + 0.001 = 0.021, and the decay is felt only in the next move.
void host_sparkle_motion(std::vector<HostSparkle>& sparkles, float decay, float shrink) {
  for (HostSparkle& s : sparkles) {
    for (int i = 0; i < 4; ++i) {
      s.velocity[i] += s.acceleration[i];
      s.position[i] += s.velocity[i];
      s.velocity[i] *= decay;
    }
    s.angle += s.spin;
    s.size *= shrink;
    ++s.age;
  }
}

// The members follow the guest vertex: six 4-byte fields, 24 bytes in all, with the colour at +12.
struct HostVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// Blends each byte apart. A channel going from 0x10 to 0xA0 at t = 0.25 gives 16 + 36 = 52, or
// 0x34. fma rounds once and the cast drops the fraction; another rounding could change a colour,
// which the check compares exactly.
uint32_t host_blend(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (const uint32_t shift : {24u, 16u, 8u, 0u}) {
    const auto x = static_cast<float>((a >> shift) & 0xFF);
    const auto y = static_cast<float>((b >> shift) & 0xFF);
    out |= (static_cast<uint32_t>(static_cast<int32_t>(std::fma(y - x, t, x))) & 0xFF) << shift;
  }
  return out;
}

// Computes scale * (1 - fraction) with a single rounding: 200 at a fraction of 0.25 gives 150.
uint32_t host_fade(float scale, float fraction) {
  return static_cast<uint32_t>(guest::to_s32(std::fma(-scale, fraction, scale)));
}

// Writes four vertices a sparkle, so out needs room for four times the list's length.
void host_sparkle_quads(const std::vector<HostSparkle>& sparkles, HostVertex* out) {
  for (const HostSparkle& s : sparkles) {
    const float theta = s.angle * kAngleScale;
    const float c = std::cos(theta), sn = std::sin(theta);
    const float t = static_cast<float>(s.age) / static_cast<float>(s.lifetime);
    // The fade runs from fade_start to the end of life, and its division needs a lifetime above
    // fade_start.
    const uint32_t alpha =
        s.age > s.fade_start
            ? host_fade(kAlphaScale, static_cast<float>(s.age - s.fade_start) /
                                         static_cast<float>(s.lifetime - s.fade_start))
            : 255u;
    const uint32_t colour = (host_blend(s.colour_a, s.colour_b, t) & 0x00FFFFFF) | (alpha << 24);
    for (const auto& corner : kSparkleCorners) {
      // kSpread narrows x but not y. At angle 0 and size 2, corner (1, -1) is offset by (1.5, -2)
      // from the position, with u and v both 1.5.
      const float lx = corner[0] * s.size, ly = corner[1] * s.size;
      *out++ = {lx * c * kSpread - ly * sn * kSpread + s.position[0],
                lx * sn + ly * c + s.position[1],
                kDepth,
                colour,
                corner[0] + kCentre,
                kCentre - corner[1]};
    }
  }
}

void Sparkle_Motion_Ours(benchmark::State& state) {
  GuestWorld world;
  put_constants(world.base);
  put_sparkles(world.base, nullptr);
  for (auto _ : state) {
    for (const uint32_t pool : kPools) {
      world.ctx.r3 = pool;
      sub_82446DE0(world.ctx, world.base);
    }
    benchmark::ClobberMemory();
  }
}

void Sparkle_Motion_Host(benchmark::State& state) {
  std::vector<HostSparkle> sparkles;
  for (uint32_t k = 0; k < 2; ++k)
    for (uint32_t i = 0; i < kSparkles; ++i) sparkles.push_back(initial_sparkle(k, i));
  float decay = 1.0f, shrink = 1.0f;
  for (auto _ : state) {
    // Hides from the optimiser that both factors are 1; otherwise the multiplications could be
    // dropped.
    benchmark::DoNotOptimize(decay);
    benchmark::DoNotOptimize(shrink);
    host_sparkle_motion(sparkles, decay, shrink);
    benchmark::DoNotOptimize(sparkles.data());
    benchmark::ClobberMemory();
  }
}

// Absolute near zero and relative for large values: 0.001 at b = 0, about 1 at b = 1000. A NaN on
// either side fails.
bool near(float a, float b) { return std::fabs(a - b) <= kTolerance * (1.0f + std::fabs(b)); }

// Ours against the host: the same colours, the corners within tolerance.
bool same_vertices(uint8_t* base, uint32_t at, const HostVertex* host, uint32_t count) {
  // Texture coordinates are compared exactly, like the colour: they are sums of 0.5 and plus or
  // minus 1, which floats hold without rounding.
  for (uint32_t i = 0; i < count; ++i, at += 24) {
    const HostVertex& h = host[i];
    if (!near(guest::load_f32(base, at), h.x) || !near(guest::load_f32(base, at + 4), h.y) ||
        !near(guest::load_f32(base, at + 8), h.z) || guest::load_u32(base, at + 12) != h.colour ||
        guest::load_f32(base, at + 16) != h.u || guest::load_f32(base, at + 20) != h.v)
      return false;
  }
  return true;
}

void Sparkle_Quads_Ours(benchmark::State& state) {
  GuestWorld world;
  put_constants(world.base);
  std::vector<HostSparkle> host;
  put_sparkles(world.base, &host);
  const auto draw = [&] {
    for (uint32_t k = 0; k < 2; ++k) {
      world.ctx.r3 = kPools[k];
      // Four vertices of 24 bytes make 96 a sparkle, so the second pool's block starts 98,304
      // bytes after the first's, and same_vertices can walk both as one array.
      world.ctx.r4 = kVertices + 96 * kSparkles * k;
      sub_82446F58(world.ctx, world.base);
    }
  };
  draw();
  std::vector<HostVertex> expected(8 * kSparkles);
  host_sparkle_quads(host, expected.data());
  if (!same_vertices(world.base, kVertices, expected.data(), 8 * kSparkles)) {
    state.SkipWithError("the sparkle quads differ from the host's");
    return;
  }
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
}

void Sparkle_Quads_Host(benchmark::State& state) {
  std::vector<HostSparkle> sparkles;
  for (uint32_t k = 0; k < 2; ++k)
    for (uint32_t i = 0; i < kSparkles; ++i) sparkles.push_back(initial_sparkle(k, i));
  std::vector<HostVertex> out(8 * kSparkles);
  for (auto _ : state) {
    host_sparkle_quads(sparkles, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// ---- Splashes ----

struct HostSplash {
  V position, velocity;
  int32_t lifetime, age;
  float size;
};

// Sets the splashes on a grid 64 wide: number 200 is at (8, 3, -4). x stays below 64 while the eye
// is at 100, so the view directions in host_splash_quads are never vertical or of zero length.
HostSplash initial_splash(uint32_t i) {
  HostSplash s{};
  s.position = {static_cast<float>(i % 64), static_cast<float>(i / 64), -static_cast<float>(i % 7),
                1.0f};
  s.velocity = {0.01f, 0.03f, -0.02f, 0.0f};
  s.lifetime = kLongLife;
  s.age = static_cast<int32_t>(i % 40);
  s.size = 0.5f + 0.125f * static_cast<float>(i % 5);
  return s;
}

void put_splashes(uint8_t* base, std::vector<HostSplash>* host) {
  cg::SplashParticlePool::initialise(base, cg::kSplashPool);
  std::vector<HostSplash> made;
  for (uint32_t i = 0; i < kSplashes; ++i) {
    const HostSplash s = initial_splash(i);
    const uint32_t p = cg::SplashParticlePool::allocate(base, cg::kSplashPool);
    put_vec(base, p + LP::kPosition, s.position);
    put_vec(base, p + LP::kVelocity, s.velocity);
    guest::store_u32(base, p + LP::kLifetime, static_cast<uint32_t>(s.lifetime));
    guest::store_u32(base, p + LP::kAge, static_cast<uint32_t>(s.age));
    guest::store_f32(base, p + LP::kSize, s.size);
    made.push_back(s);
  }
  // Reversed for the same newest-first order as the sparkles; assign replaces the old contents, as
  // there is only one pool.
  if (host) host->assign(made.rbegin(), made.rend());
}

void Splash_Motion_Ours(benchmark::State& state) {
  GuestWorld world;
  put_constants(world.base);
  put_splashes(world.base, nullptr);
  for (auto _ : state) {
    world.ctx.r3 = cg::kSplashPool;
    sub_824470D8(world.ctx, world.base);
    benchmark::ClobberMemory();
  }
}

void Splash_Motion_Host(benchmark::State& state) {
  std::vector<HostSplash> splashes;
  for (uint32_t i = 0; i < kSplashes; ++i) splashes.push_back(initial_splash(i));
  float decay = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decay);
    for (HostSplash& s : splashes) {
      // The age moves first, so a splash gets its last move at an age equal to its lifetime and is
      // passed over after that.
      if (++s.age > s.lifetime) continue;
      for (int i = 0; i < 4; ++i) {
        s.position[i] += s.velocity[i];
        s.velocity[i] *= decay;
      }
    }
    benchmark::DoNotOptimize(splashes.data());
    benchmark::ClobberMemory();
  }
}

// Needs a vector of nonzero length, since a zero one would divide by zero. The fourth lane is set
// to 0.
V unit3(const V& v) {
  const float n = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] * n, v[1] * n, v[2] * n, 0.0f};
}
V cross(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0f};
}

// Builds a set of axes for each splash: f towards the eye, r0 level and across it, r1 the
// remaining upright one. With f = (0, 0, 1) they come out as r0 = (1, 0, 0) and r1 = (0, 1, 0), so
// the quad faces the eye.
void host_splash_quads(const std::vector<HostSplash>& splashes, HostVertex* out) {
  const V up = {0.0f, 1.0f, 0.0f, 0.0f};
  for (const HostSplash& s : splashes) {
    const V f = unit3({kEye[0] - s.position[0], kEye[1] - s.position[1], kEye[2] - s.position[2]});
    const V r0 = unit3(cross(up, f));
    // No unit3 here: f and r0 have unit length and are perpendicular, so their cross product
    // already has length 1.
    const V r1 = cross(f, r0);
    const uint32_t alpha =
        host_fade(kSplashAlpha, static_cast<float>(s.age) / static_cast<float>(s.lifetime));
    const uint32_t colour = 0x00F0F0F0 | (alpha << 24);
    for (const auto& corner : kSplashCorners) {
      const float lx = corner[0] * s.size, ly = corner[1] * s.size, lz = corner[2] * s.size;
      V p;
      for (int i = 0; i < 3; ++i) p[i] = lx * r0[i] + ly * r1[i] + lz * f[i] + s.position[i];
      *out++ = {p[0], p[1], p[2], colour, corner[0] + kCentre, kCentre - corner[1]};
    }
  }
}

// Points the global device slot at kDevice and gives the device an empty command space of 1 MiB.
// One draw's vertices take 96 * 2048 = 196,608 bytes of it.
void put_device(uint8_t* base) {
  guest::store_u32(base, 0x83DC4F30, kDevice);
  auto& device = d3d::device_record(base, kDevice);
  device.command_reset = kCommands;
  device.command_write = kCommands;
  device.command_limit = kCommands + 0x100000;
  device.inline_end = 0;
}

void Splash_Quads_Ours(benchmark::State& state) {
  GuestWorld world;
  put_constants(world.base);
  std::vector<HostSplash> host;
  put_splashes(world.base, &host);
  put_device(world.base);
  auto& device = d3d::device_record(world.base, kDevice);
  const auto draw = [&] {
    // Rewound before each draw, so that repeated draws write over the same space and do not run up
    // to command_limit.
    device.command_write = kCommands;
    world.ctx.r3 = cg::kSplashPool;
    sub_824447E8(world.ctx, world.base);
  };
  draw();
  std::vector<HostVertex> expected(4 * kSplashes);
  host_splash_quads(host, expected.data());
  // The quads are taken to be the last thing the draw writes, so they start 96 bytes a splash
  // before the final write position. Anything written after them would shift this address.
  const uint32_t out = device.command_write - 96 * kSplashes;
  if (!same_vertices(world.base, out, expected.data(), 4 * kSplashes)) {
    state.SkipWithError("the splash quads differ from the host's");
    return;
  }
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  d3d::CallLog().clear();
}

void Splash_Quads_Host(benchmark::State& state) {
  std::vector<HostSplash> splashes;
  for (uint32_t i = 0; i < kSplashes; ++i) splashes.push_back(initial_splash(i));
  std::vector<HostVertex> out(4 * kSplashes);
  for (auto _ : state) {
    host_splash_quads(splashes, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Sparkle_Motion_Ours)->Name("sparkle_motion/ours");
BENCHMARK(Sparkle_Motion_Host)->Name("sparkle_motion/host");
BENCHMARK(Sparkle_Quads_Ours)->Name("sparkle_quads/ours");
BENCHMARK(Sparkle_Quads_Host)->Name("sparkle_quads/host");
BENCHMARK(Splash_Motion_Ours)->Name("splash_motion/ours");
BENCHMARK(Splash_Motion_Host)->Name("splash_motion/host");
BENCHMARK(Splash_Quads_Ours)->Name("splash_quads/ours");
BENCHMARK(Splash_Quads_Host)->Name("splash_quads/host");

}  // namespace
}  // namespace velra::bench
