// The particle effects' per-frame updates on full pools, through their
// translated entry points on guest memory, against plain host loops that do
// the same work on the same records in host byte order:
//   spiral/...: both spiral pools (500 + 300 records) moved, banded and faded;
//   screen/...: the 1,024 screen particles moved with one random draw each,
//               bounded and counted, and the accumulation buffer's fade quad
//               and particle quads written (the host writes them to an array).
//
// The pairs are spiral/ours and spiral/host, screen/ours and screen/host.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "guest_world.h"
#include "platform/kernel/kernel_exports.h"
#include "render/effect_passes/screen_particles.h"
#include "render/effect_passes/spiral_particles.h"

namespace velra::bench {
namespace {

using namespace velra::game::effect_passes;

constexpr uint32_t kEngineRandom = 0x83DC6870, kEngineRandomLock = 0x83DC7238;
constexpr uint32_t kSeed = 5489;
// The highest offset this benchmark writes in the device block is 13184, below 0x10000, so the
// command area that starts there does not overlap it.
constexpr uint32_t kDevice = kBufferA, kCommands = kBufferA + 0x10000;
constexpr uint32_t kNoOp = 0x82410400;

// Image constants of both effects, the same for ours and the host's.
constexpr float kTop = 2.0f, kUpper = 1.8f, kLower = 1.0f, kBottom = 0.5f, kSlope = 2.0f;
constexpr float kFadeIn = 0.25f, kLifeStep = 0.0625f, kFall = 0.01f;
constexpr float kHalf = 0.5f, kAreaMin = 0.0f, kAreaMax = 1.0f, kUnits = 2.0f;

void no_op(PPCContext&, uint8_t*) {}

void put_constants(uint8_t* base) {
  // Where an entry has a name, the host loops use the same name, so one edit changes both sides.
  // 0x1p-32f and -1.0f are written out again in Screen_Host and have to be changed there by hand.
  const std::pair<uint32_t, float> constants[] = {
      {0x823E9434, 0.0f},      {0x82063DE0, 1.0f},     {0x820BD90C, kHalf},
      {0x821CE4A4, kTop},      {0x823EBE18, kUpper},   {0x82200B40, kLower},
      {0x8228BBA8, kBottom},   {0x823EBE1C, kSlope},   {0x8228A5C0, kFadeIn},
      {0x823EB9D8, kLifeStep}, {0x82E72078, kFall},    {0x821CD7CC, kAreaMin},
      {0x821CE348, kAreaMax},  {0x823EC090, 0x1p-32f}, {0x8228B9B0, -1.0f}};
  for (const auto& [address, value] : constants) guest::store_f32(base, address, value);
}

// ---- Spiral pools ----

struct HostSpiral {
  float position[4];
  uint32_t visible;
  float omega, phi, radius, height;
  uint32_t colour;
  float alpha, half_size;
  // All of these count update calls. age advances on every call after the delay, fade only on
  // calls where the height band lets the particle show.
  uint32_t delay, age, fade, life_left, lifetime;
};

// Heights run from 0.4 to 2.1, so both ends of a pool fall outside the visible range (0.5, 2.0]
// and every branch of the band test is taken. Delays are 0 to 6 calls and lifetimes 50 to 65.
HostSpiral spiral_start(uint32_t i) {
  HostSpiral p{};
  p.omega = 0.03f;
  p.phi = 0.01f * static_cast<float>(i);
  p.radius = 1.0f + 0.001f * static_cast<float>(i % 97);
  p.height = 0.4f + 1.7f * static_cast<float>(i % 101) / 100.0f;
  p.colour = 0xFFFFFFFFu;
  p.delay = i % 7;
  p.life_left = p.lifetime = 50 + i % 16;
  return p;
}

void Spiral_Ours(benchmark::State& state) {
  GuestWorld world;
  uint8_t* base = world.base;
  put_constants(base);
  for (const SpiralPool* pool : {&kSpiralPoolB, &kSpiralPoolA}) {
    for (uint32_t i = 0; i < pool->count; ++i) {
      const HostSpiral h = spiral_start(i);
      auto& p = guest::at<SpiralParticle>(base, spiral_record(*pool, i));
      p.omega = h.omega, p.phi = h.phi, p.radius = h.radius, p.height = h.height;
      p.colour = h.colour, p.delay = h.delay, p.life_left = h.life_left, p.lifetime = h.lifetime;
    }
  }
  for (auto _ : state) {
    sub_825331B0(world.ctx, base);
    sub_825341A8(world.ctx, base);
    benchmark::ClobberMemory();
  }
}

void host_spiral_update(std::vector<HostSpiral>& pool, uint32_t& visible, float ox, float oz) {
  visible = 0;
  for (HostSpiral& p : pool) {
    // Life runs down during the delay too, and stops at 0. If it wrapped, the signed cast below
    // would read -1 and give a negative alpha.
    if (p.life_left != 0) --p.life_left;
    if (p.delay != 0) {
      --p.delay;
      p.visible = 0;
      continue;
    }
    // The age before its increment: the first moved call has n = 0 and places the particle at
    // angle phi and at its full height.
    const float n = static_cast<float>(p.age);
    const float theta = p.omega * n + p.phi;
    p.position[0] = ox + static_cast<float>(double{p.radius} * std::cos(double{theta}));
    p.position[1] = p.height - n * kFall;
    p.position[2] = oz + static_cast<float>(double{p.radius} * std::sin(-double{theta}));
    p.position[3] = 0.0f;
    ++p.age;
    // The band comes from the stored height, not from the falling position[1], so a particle keeps
    // its band for good.
    const float d = p.height;
    float alpha;
    if (d > kTop || d <= kBottom) {
      p.visible = 0;
      continue;
    }
    // Height 1.9 gives 1 - 0.1 * 2 = 0.8, heights above 1.0 up to 1.8 give 1, and 0.75 gives 0.25
    // * 2 = 0.5.
    alpha = d > kUpper ? 1.0f - (d - kUpper) * kSlope : d > kLower ? 1.0f : (d - kBottom) * kSlope;
    ++p.fade;
    // The first four visible calls scale alpha by 0.25, 0.5, 0.75 and 1.
    if (p.fade < 5) alpha *= static_cast<float>(p.fade) * kFadeIn;
    // Signed, so that l - 15 goes negative for a lifetime under 15 instead of wrapping to a huge
    // value.
    const int32_t m = static_cast<int32_t>(p.life_left), l = static_cast<int32_t>(p.lifetime);
    // The last calls fade out in sixteenths: 14 left gives 0.875, 0 left gives 0. This test comes
    // first, so it wins where a short lifetime makes both ranges overlap.
    if (m <= 14) {
      alpha = static_cast<float>(m) * alpha * kLifeStep;
    } else if (m > l - 15) {
      // Fade-in over the start of the life: with m = l - 1 the factor is 1 - 14 / 16 = 0.125, with
      // m = l - 14 it is 0.9375.
      alpha = (1.0f - static_cast<float>(m - l + 15) * kLifeStep) * alpha;
    }
    p.alpha = alpha;
    p.visible = 1;
    ++visible;
  }
}

void Spiral_Host(benchmark::State& state) {
  // These sizes repeat the guest pools' counts, which Spiral_Ours reads from the pool
  // descriptions.
  std::vector<HostSpiral> b(500), a(300);
  for (uint32_t i = 0; i < 500; ++i) b[i] = spiral_start(i);
  for (uint32_t i = 0; i < 300; ++i) a[i] = spiral_start(i);
  uint32_t visible_b = 0, visible_a = 0;
  // The pools carry over from pass to pass. After 65 passes every life_left is 0, yet particles in
  // the visible band still take the whole path, with alpha 0.
  for (auto _ : state) {
    host_spiral_update(b, visible_b, 0.0f, 0.0f);
    host_spiral_update(a, visible_a, 0.0f, 0.0f);
    benchmark::DoNotOptimize(visible_a + visible_b);
    benchmark::ClobberMemory();
  }
}

// ---- Screen particles ----

struct HostScreen {
  float position[4], velocity[4];
  float jitter, step, half_width, half_height;
  uint32_t off_screen, live, group;
};

// A 32 by 32 grid from 0.01 to about 0.98, inside the area on both axes. Velocity and step stay 0,
// so only the jitter moves a particle, by at most 0.00025 in x per pass.
HostScreen screen_start(uint32_t i) {
  HostScreen p{};
  p.position[0] = static_cast<float>(i % 32) / 32.0f + 0.01f;
  p.position[1] = static_cast<float>(i / 32) / 32.0f + 0.01f;
  p.jitter = 0.0005f;
  p.half_width = 0.01f;
  p.half_height = 0.02f;
  p.live = 1;
  p.group = i % 4;
  return p;
}

void Screen_Ours(benchmark::State& state) {
  GuestWorld world;
  uint8_t* base = world.base;
  PPCContext& ctx = world.ctx;
  put_constants(base);
  ctx.r3 = kEngineRandomLock;
  // The lock is initialised before the generator is seeded; Screen_Host seeds its own generator
  // with the same kSeed.
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = kEngineRandom;
  ctx.r4 = kSeed;
  sub_824707C0(ctx, base);
  // A device whose render-state setters do nothing and whose command buffer
  // starts again on every pass, as a new frame's would.
  guest::store_u32(base, 0x83DC4F30, kDevice);
  guest::store_u32(base, 0x83DC4EE8 + 72, kDevice);
  guest::store_u32(base, kDevice + 13184, kCommands);
  guest::store_u32(base, kDevice + 48, kCommands + 0x100000);
  world.put_function(kNoOp, no_op);
  // Fills the 18 words from kDevice + 96 to kDevice + 164, clear of the command pointers at + 40
  // and + 48.
  for (uint32_t state_number = 40; state_number <= 108; state_number += 4)
    guest::store_u32(base, kDevice + 56 + state_number, kNoOp);
  guest::store_u32(base, kScreenParticleVS1, 1);  // the objects exist
  for (uint32_t i = 0; i < kScreenParticleCount; ++i) {
    const HostScreen h = screen_start(i);
    auto& p = guest::at<ScreenParticle>(base, screen_particle(i));
    p.position[0] = h.position[0], p.position[1] = h.position[1];
    p.jitter = h.jitter, p.half_width = h.half_width, p.half_height = h.half_height;
    p.live = 1, p.group = h.group;
  }
  for (auto _ : state) {
    guest::store_u32(base, kDevice + 40, kCommands);
    sub_8253A848(ctx, base);
    benchmark::ClobberMemory();
  }
}

void Screen_Host(benchmark::State& state) {
  std::vector<HostScreen> pool(kScreenParticleCount);
  for (uint32_t i = 0; i < kScreenParticleCount; ++i) pool[i] = screen_start(i);
  std::mt19937 random(kSeed);
  // Room for the fade quad, four corners of five floats, and for four corners of three floats for
  // every particle, should all be visible.
  std::vector<float> vertices(4 * 5 + 4 * 3 * kScreenParticleCount);
  uint32_t counts[8];
  for (auto _ : state) {
    uint32_t visible = 0;
    std::memset(counts, 0, sizeof(counts));
    for (HostScreen& p : pool) {
      if (p.live == 0) continue;
      // A particle that has left is frozen and draws no random number, so it fails the bounds test
      // again on each later pass.
      if (p.off_screen == 0) {
        for (int l = 0; l < 4; ++l) p.position[l] += p.velocity[l];
        const double u = 0x1p-32 * static_cast<double>(random());
        p.position[1] += p.step;
        // A draw of u = 0.75 moves x by 0.25 * 0.0005 = 0.000125.
        p.position[0] = static_cast<float>(std::fma(double{static_cast<float>(u - double{kHalf})},
                                                    double{p.jitter}, double{p.position[0]}));
      }
      const float x = p.position[0], y = p.position[1];
      // y has no lower bound: a particle above the top edge still counts as visible.
      if (y > kAreaMax || x < kAreaMin || x > kAreaMax) {
        // The old count is tested, so live is cleared on the 257th pass outside.
        if (p.off_screen++ >= 256) p.live = 0;
        continue;
      }
      ++visible;
      if (p.group < 8) ++counts[p.group];
    }
    // Corners as x, y, z, u, v over the full clip range, in the order upper left, lower left,
    // lower right, upper right, which the particle quads share.
    const float fade[20] = {-1, 1, 0, 0, 0, -1, -1, 0, 0, 1, 1, -1, 0, 1, 1, 1, 1, 0, 1, 0};
    std::memcpy(vertices.data(), fade, sizeof(fade));
    float* out = vertices.data() + 20;
    for (const HostScreen& p : pool) {
      // Keeps just the particles that passed the bounds test in this pass. Their quads are packed
      // without gaps, and floats past the last one are left from earlier passes.
      if (p.live == 0 || p.off_screen != 0) continue;
      // Maps the 0 to 1 area to clip space with y turned over: (0.25, 0.25) becomes (-0.5, 0.5).
      // The half sizes are added afterwards, so they are in clip units.
      const float cx = static_cast<float>(std::fma(double{p.position[0]}, kUnits, -1.0));
      const float cy = static_cast<float>(std::fma(-double{p.position[1]}, kUnits, 1.0));
      const float w = p.half_width, h = p.half_height;
      const float quad[12] = {cx - w, cy + h, 0, cx - w, cy - h, 0,
                              cx + w, cy - h, 0, cx + w, cy + h, 0};
      std::memcpy(out, quad, sizeof(quad));
      out += 12;
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(counts);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Spiral_Ours)->Name("spiral/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Spiral_Host)->Name("spiral/host")->Unit(benchmark::kMicrosecond);
BENCHMARK(Screen_Ours)->Name("screen/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Screen_Host)->Name("screen/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
