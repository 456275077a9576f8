// The effect particles' Update and WriteQuad over a full pool of 512 records
// for 60 frames, through the per-frame walk of the translated code on guest
// memory (the class table leads to the real Update, WriteQuad, Kill, Gravity
// and Colour), against a plain host loop that applies the same formulas to
// the same particles held as host-order float arrays and writes the same
// quads into a host array by kind. Every pass starts from the same pool:
// particles of 23 kinds with spread lifetimes and fade starts, so close to a
// third of them die during the 60 frames, some expired and some faded out.
//
// Before timing, ours checks its survivors, their quad counts and their
// quads against the host's: the same particles live, the same counts, the
// corners within kTolerance (the host's sine and cosine are the library's,
// ours the scene code's series) and the colour words exactly.
//
// The pair is effect_quads/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "guest_world.h"
#include "scene/effect_emitters/effect_records.h"

namespace velra::bench {
namespace {

namespace fx = velra::game::effects;

constexpr uint32_t kPoolSize = 512;
constexpr int kFrames = 60;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kGravity = -9.8f;
constexpr float kMinimumAlpha = 0.05f;
constexpr float kCorner = -0.5f;
constexpr float kAlphaScale = 255.0f;
constexpr double kAlphaLow = 0.0, kAlphaHigh = 1.0;
constexpr float kPitch = 0.3f, kYaw = 0.7f;
constexpr float kTolerance = 1e-3f;

constexpr uint32_t kPool = kBufferA;
constexpr uint32_t kClass = kBufferA + 0x20000;
constexpr uint32_t kStart = kBufferA + 0x30000;  // the pool's starting image
constexpr uint32_t kQuads = kBufferB;

using V4 = std::array<float, 4>;
using M4 = std::array<std::array<float, 4>, 4>;

struct HostParticle {
  V4 position, velocity, acceleration, size, size_rate;
  float drag, angle, spin, alpha, fade, fade_start, lifetime, age;
  int32_t kind;
};

struct HostVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

uint32_t kind_colour(uint32_t k) { return 0x00102030u + 0x00010101u * k; }

std::vector<HostParticle> make_particles() {
  std::vector<HostParticle> out;
  uint32_t seed = 2024;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
  };
  for (uint32_t i = 0; i < kPoolSize; ++i) {
    HostParticle p{};
    p.position = {10 * next() - 5, 2 * next(), 10 * next() - 5, 1};
    p.velocity = {2 * next() - 1, 3 + 2 * next(), 2 * next() - 1, 0};
    p.acceleration = {0.1f * next(), 0, 0.1f * next(), 0};
    p.size = {0.2f + next(), 0.2f + next(), 0, 0};
    p.size_rate = {0.5f * next(), 0.5f * next(), 0, 0};
    p.drag = 0.9f + 0.1f * next();
    p.angle = 6 * next();
    p.spin = 4 * next() - 2;
    p.alpha = 0.6f + 0.6f * next();  // some above one: clamped when packed
    p.fade = 0.5f - 3.5f * next();   // down to a keep of 1 - 4 dt a frame
    p.fade_start = 0.8f * next();
    p.lifetime = 0.5f + 2 * next();
    p.age = 0;
    p.kind = static_cast<int32_t>(i % fx::kKindCount);
    out.push_back(p);
  }
  return out;
}

void put_vec(uint8_t* b, uint32_t a, const V4& v) {
  for (uint32_t l = 0; l < 4; ++l) guest::store_f32(b, a + 4 * l, v[l]);
}

// The image constants, the class table, the kind colours, the quad arrays,
// the billboard matrices of the camera and the starting image of the pool.
void put_world(GuestWorld& w, const std::vector<HostParticle>& particles) {
  uint8_t* b = w.base;
  put_sine_cosine_constants(b);
  guest::store_f32(b, 0x823E9434, 0.0f);
  guest::store_f32(b, 0x82063DE0, 1.0f);
  guest::store_f32(b, 0x8228B9B0, kCorner);
  guest::store_f32(b, 0x82E72078, kMinimumAlpha);
  guest::store_f64(b, 0x823EB800, kAlphaLow);
  guest::store_f64(b, 0x823EB870, kAlphaHigh);
  guest::store_f32(b, 0x82289470, kAlphaScale);
  guest::store_f32(b, 0x823EB980, kGravity);
  guest::store_f32(b, 0x82E2DD44, kDt);
  const uint32_t slots[8] = {0x826719B0, 0x826719C8, 0x82671B60, 0x82673B78,
                             0x82673B18, 0x825CFE58, 0x825CFEC0, 0x825CFEE0};
  for (uint32_t i = 0; i < 8; ++i) guest::store_u32(b, kClass + 4 * i, slots[i]);
  for (uint32_t k = 0; k < fx::kKindCount; ++k)
    guest::store_u32(b, fx::kKindColour + 4 * k, kind_colour(k));
  guest::store_u32(b, fx::kParticlePoolCapacity, kPoolSize);
  guest::store_u32(b, fx::kParticlePoolBase, kPool);
  guest::store_u8(b, fx::kActiveSlotByte, 0);
  w.ctx.r3 = 0;
  w.ctx.r4 = kQuads;
  sub_82673768(w.ctx, b);
  guest::store_f32(b, 0x839BC410, kPitch);
  guest::store_f32(b, 0x839BC414, kYaw);
  sub_826715F8(w.ctx, b);

  for (uint32_t i = 0; i < kPoolSize; ++i) {
    const HostParticle& p = particles[i];
    const uint32_t r = kStart + fx::kParticleSize * i;
    guest::store_u32(b, r + fx::kParticleClass, kClass);
    put_vec(b, r + fx::kParticlePosition, p.position);
    put_vec(b, r + fx::kParticleVelocity, p.velocity);
    put_vec(b, r + fx::kParticleAcceleration, p.acceleration);
    put_vec(b, r + fx::kParticleSize4, p.size);
    put_vec(b, r + fx::kParticleSizeRate, p.size_rate);
    const std::pair<uint32_t, float> scalars[] = {
        {fx::kParticleDrag, p.drag},         {fx::kParticleAngle, p.angle},
        {fx::kParticleSpin, p.spin},         {fx::kParticleAlpha, p.alpha},
        {fx::kParticleFade, p.fade},         {fx::kParticleFadeStart, p.fade_start},
        {fx::kParticleLifetime, p.lifetime}, {fx::kParticleAge, p.age}};
    for (const auto& [offset, value] : scalars) guest::store_f32(b, r + offset, value);
    guest::store_u32(b, r + fx::kParticleKind, static_cast<uint32_t>(p.kind));
    guest::store_u32(b, r + fx::kParticlePoolIndex, i);
    // The links as they stand once the starting image is copied into the pool.
    const uint32_t at = kPool + fx::kParticleSize * i;
    guest::store_u32(b, r + fx::kParticlePrev, i == 0 ? 0 : at - fx::kParticleSize);
    guest::store_u32(b, r + fx::kParticleNext, i + 1 == kPoolSize ? 0 : at + fx::kParticleSize);
  }
}

// One pass: the pool back at its start, then 60 frames of the walk.
void run_ours(GuestWorld& w) {
  uint8_t* b = w.base;
  std::memcpy(w.host(kPool), w.host(kStart), kPoolSize * fx::kParticleSize);
  guest::store_u32(b, fx::kLiveListHead, kPool);
  guest::store_u32(b, fx::kLiveListTail, kPool + fx::kParticleSize * (kPoolSize - 1));
  guest::store_u32(b, fx::kBuildParity, 0);
  for (int f = 0; f < kFrames; ++f) sub_82672C20(w.ctx, b);
}

// ---- The host reference ----

M4 multiply(const M4& a, const M4& b) {
  M4 out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
  return out;
}

M4 billboard() {
  const float sx = std::sin(-kPitch), cx = std::cos(-kPitch);
  const float sy = std::sin(kYaw), cy = std::cos(kYaw);
  const M4 x = {{{1, 0, 0, 0}, {0, cx, sx, 0}, {0, -sx, cx, 0}, {0, 0, 0, 1}}};
  const M4 y = {{{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {0, 0, 0, 1}}};
  return multiply(x, y);
}

struct HostWorld {
  std::vector<HostParticle> start, particles;
  std::vector<uint32_t> live;  // indices in live-list order
  uint32_t faded = 0, expired = 0;
  std::array<std::vector<HostVertex>, fx::kKindCount> quads;
  M4 billboard;
};

enum class Fate { Lives, FadedOut, Expired };

Fate host_update(HostParticle& p) {
  for (int l = 0; l < 4; ++l) p.position[l] += p.velocity[l] * kDt;
  const float keep = p.drag + (1 - p.drag) * (1 - kDt);
  for (int l = 0; l < 4; ++l) p.velocity[l] = p.velocity[l] * keep + p.acceleration[l] * kDt;
  p.velocity[1] += kGravity * kDt;
  for (int l = 0; l < 4; ++l) p.size[l] += p.size_rate[l] * kDt;
  p.angle += p.spin * kDt;
  if (p.age > p.fade_start) {
    p.alpha *= p.fade + (1 - p.fade) * (1 - kDt);
    if (kMinimumAlpha > p.alpha) return Fate::FadedOut;
  }
  p.age += kDt;
  return p.lifetime > p.age ? Fate::Lives : Fate::Expired;
}

void host_write_quad(const HostParticle& p, const M4& board, std::vector<HostVertex>& out) {
  const float s = std::sin(p.angle), c = std::cos(p.angle);
  const M4 rz = {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  M4 m = multiply(rz, board);
  for (int l = 0; l < 3; ++l) m[3][l] += p.position[l];
  double a = p.alpha;
  if (!(a >= 0)) a = kAlphaLow;
  if (a - 1 >= 0) a = kAlphaHigh;
  const uint32_t colour = (static_cast<uint32_t>(static_cast<int32_t>(a * kAlphaScale)) << 24) |
                          kind_colour(static_cast<uint32_t>(p.kind));
  const float corners[4][2] = {{kCorner, kCorner}, {1, kCorner}, {1, 1}, {kCorner, 1}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i][0] * p.size[0], y = corners[i][1] * p.size[1];
    HostVertex v{};
    v.x = x * m[0][0] + y * m[1][0] + m[3][0];
    v.y = x * m[0][1] + y * m[1][1] + m[3][1];
    v.z = x * m[0][2] + y * m[1][2] + m[3][2];
    v.colour = colour;
    v.u = uv[i][0], v.v = uv[i][1];
    out.push_back(v);
  }
}

void run_host(HostWorld& h) {
  h.particles = h.start;
  h.live.clear();
  h.faded = h.expired = 0;
  for (uint32_t i = 0; i < kPoolSize; ++i) h.live.push_back(i);
  for (int f = 0; f < kFrames; ++f) {
    size_t kept = 0;
    for (uint32_t i : h.live) {
      const Fate fate = host_update(h.particles[i]);
      if (fate == Fate::Lives) h.live[kept++] = i;
      h.faded += fate == Fate::FadedOut;
      h.expired += fate == Fate::Expired;
    }
    h.live.resize(kept);
    for (auto& q : h.quads) q.clear();
    for (uint32_t i : h.live) {
      const HostParticle& p = h.particles[i];
      host_write_quad(p, h.billboard, h.quads[static_cast<size_t>(p.kind)]);
    }
  }
}

HostWorld make_host() {
  HostWorld h;
  h.start = make_particles();
  h.billboard = billboard();
  for (auto& q : h.quads) q.reserve(4 * kPoolSize);
  return h;
}

// The last frame's survivors, quad counts and quads agree with the host's.
bool same_as_host(GuestWorld& w, const HostWorld& h) {
  const uint8_t* b = w.base;
  std::vector<uint32_t> live;
  for (uint32_t p = guest::load_u32(b, fx::kLiveListHead); p != 0 && live.size() <= kPoolSize;
       p = guest::load_u32(b, p + fx::kParticleNext))
    live.push_back((p - kPool) / fx::kParticleSize);
  if (live != h.live || guest::load_u32(b, fx::kLiveParticleCount) != h.live.size()) return false;
  const uint32_t parity = guest::load_u32(b, fx::kBuildParity) ^ 1;  // the last one built
  for (uint32_t k = 0; k < fx::kKindCount; ++k) {
    const std::vector<HostVertex>& want = h.quads[k];
    if (guest::load_u32(b, fx::quad_count_slot(parity, k)) * 4 != want.size()) return false;
    const uint32_t array = guest::load_u32(b, fx::quad_array_slot(0, parity, k));
    for (uint32_t i = 0; i < want.size(); ++i) {
      const uint32_t v = array + 24 * i;
      const float got[5] = {guest::load_f32(b, v), guest::load_f32(b, v + 4),
                            guest::load_f32(b, v + 8), guest::load_f32(b, v + 16),
                            guest::load_f32(b, v + 20)};
      const float expected[5] = {want[i].x, want[i].y, want[i].z, want[i].u, want[i].v};
      for (int c = 0; c < 5; ++c)
        if (std::fabs(got[c] - expected[c]) > kTolerance) return false;
      if (guest::load_u32(b, v + 12) != want[i].colour) return false;
    }
  }
  return true;
}

void Quads_Ours(benchmark::State& state) {
  GuestWorld world;
  HostWorld host = make_host();
  put_world(world, host.start);
  run_ours(world);
  run_host(host);
  if (!same_as_host(world, host)) {
    state.SkipWithError("the particles or quads differ from the host loop");
    return;
  }
  for (auto _ : state) {
    run_ours(world);
    benchmark::ClobberMemory();
  }
  state.counters["survivors"] =
      static_cast<double>(guest::load_u32(world.base, fx::kLiveParticleCount));
}

void Quads_Host(benchmark::State& state) {
  HostWorld host = make_host();
  for (auto _ : state) {
    run_host(host);
    benchmark::DoNotOptimize(host.quads.data());
    benchmark::ClobberMemory();
  }
  state.counters["survivors"] = static_cast<double>(host.live.size());
  state.counters["faded"] = host.faded;
  state.counters["expired"] = host.expired;
}

}  // namespace

BENCHMARK(Quads_Ours)->Name("effect_quads/ours");
BENCHMARK(Quads_Host)->Name("effect_quads/host");

}  // namespace velra::bench
