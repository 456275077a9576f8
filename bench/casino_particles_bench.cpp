// One frame of the casino particle list at its limit of 300 particles: the
// update (no burst, since the list is full: the move and the box of every
// particle) and the draw of every particle into the particle item list, set
// back to empty before each draw. The host reference runs a plain loop of the
// same formulas on the same particles held as host-order floats: the move,
// the box, and for each particle the two Euler-angle matrices (its own angles
// and the fixed ones, each from the same half-angle sine and cosine series),
// their product with the position row and the offset, appended to a host
// item array.
//
// The pair is casino_particles/{ours,host}. The pair skips with an error when
// the two sides' particles or items differ after a few frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "guest_world.h"
#include "minigames/casino_games/casino_particle_list.h"
#include "trig_constants.h"

namespace velra::bench {
namespace {

namespace cg = velra::game::casino_games;
using V = std::array<float, 4>;
using M = std::array<V, 4>;

constexpr uint32_t kList = 0x839F22C0;
// Equal to the limit that put_list stores, and to the room in HostFrame::items. A change here has
// to keep all three in step.
constexpr uint32_t kParticles = 300;

struct HostParticle {
  V position, velocity, acceleration, angles;
};

// sine and cosine use slots 1 to 11, so an index matches the term of the series; slot 0 stays
// zero.
struct HostConstants {
  float threshold, x_low, x_high, z_low, z_high, half, fall, wall, friction, one;
  V fixed, offset;
  float period, per_period, sine[12], cosine[12];
};

// particles, lift and frame carry over from one frame to the next; the items are rebuilt by each
// host_draw after host_frame sets item_count to 0.
struct HostFrame {
  std::array<HostParticle, kParticles> particles;
  uint32_t frame = 0;
  float lift = 0.0f;
  std::array<M, 300> items;
  std::array<float, 300> item_scale;
  int32_t item_count = 0;
};

void put_constants(uint8_t* base) {
  velra::test::place_sine_cosine_constants(base);
  // With a wall factor of -1 and a friction of 1, a wall hit reverses the particle at full speed
  // and the friction step changes no value.
  const std::pair<uint32_t, float> constants[] = {
      {cg::kParticleThreshold, 1.0f}, {cg::kParticleXLow, -10.0f},
      {cg::kParticleXHigh, 10.0f},    {cg::kParticleZLow, -8.0f},
      {cg::kParticleZHigh, 8.0f},     {cg::kParticleHalfSize, 0.5f},
      {cg::kParticleFallStep, 0.01f}, {cg::kParticleWallFactor, -1.0f},
      {cg::kParticleFriction, 1.0f},  {cg::kParticleOne, 1.0f},
  };
  for (const auto& [address, value] : constants) guest::store_f32(base, address, value);
  const float fixed[4] = {0.3f, -0.7f, 1.1f, 0.0f}, offset[4] = {0.0f, 0.25f, -0.5f, 0.0f};
  for (uint32_t l = 0; l < 4; ++l) {
    guest::store_f32(base, cg::kParticleFixedAngles + 4 * l, fixed[l]);
    guest::store_f32(base, cg::kParticleOffsets + 4 * l, offset[l]);
  }
}

// Reads the constants back from guest memory instead of repeating them, so both sides compute with
// the same bits, the series coefficients included.
HostConstants host_constants(const uint8_t* base) {
  auto f = [&](uint32_t a) { return guest::load_f32(base, a); };
  HostConstants k{};
  k.threshold = f(cg::kParticleThreshold), k.x_low = f(cg::kParticleXLow);
  k.x_high = f(cg::kParticleXHigh), k.z_low = f(cg::kParticleZLow);
  k.z_high = f(cg::kParticleZHigh), k.half = f(cg::kParticleHalfSize);
  k.fall = f(cg::kParticleFallStep), k.wall = f(cg::kParticleWallFactor);
  k.friction = f(cg::kParticleFriction), k.one = f(cg::kParticleOne);
  for (uint32_t l = 0; l < 4; ++l) {
    k.fixed[l] = f(cg::kParticleFixedAngles + 4 * l);
    k.offset[l] = f(cg::kParticleOffsets + 4 * l);
  }
  k.period = f(0x82050334), k.per_period = f(0x8205033C);
  for (uint32_t n = 1; n <= 11; ++n) {
    k.sine[n] = f(0x820502A0 + 4 * n);
    k.cosine[n] = f(0x820502D0 + 4 * n);
  }
  return k;
}

// Particles in and above the box, some outside it, turning every way.
std::array<HostParticle, kParticles> initial_particles() {
  // The fixed seed gives the same particles on each call, which lets the check, the timed guest
  // run and the host run start alike. Braced initialisers run left to right, so the order of the
  // draws is fixed too.
  std::mt19937 random(129);
  std::uniform_real_distribution<float> across(-12.0f, 12.0f), height(-0.5f, 3.0f),
      speed(-0.2f, 0.2f), angle(-3.0f, 3.0f);
  std::array<HostParticle, kParticles> out;
  for (HostParticle& p : out) {
    p.position = {across(random), height(random), across(random), 1.0f};
    p.velocity = {speed(random), speed(random), speed(random), 0.0f};
    p.acceleration = {0.0f, 0.0f, 0.0f, 0.0f};
    p.angles = {angle(random), angle(random), angle(random), 0.0f};
  }
  return out;
}

// ---- Host reference ----

void sine_cosine(const HostConstants& k, float a, float& s, float& c) {
  // Takes off the nearest whole number of periods, leaving u within about half a period of 0, so
  // that the short series is enough.
  const float q = std::nearbyint(a * k.per_period);
  const float u = a - q * k.period;
  float power[24];
  power[1] = u;
  power[2] = u * u;
  for (int n = 3; n <= 23; ++n) power[n] = power[n - 2] * power[2];
  s = u, c = 1.0f;
  for (int n = 1; n <= 11; ++n) {
    // Term n uses u to the power 2n + 1 for the sine and 2n for the cosine, up to 23 and 22. The
    // loop only adds, so the signs have to be in the coefficients.
    s = s + k.sine[n] * power[2 * n + 1];
    c = c + k.cosine[n] * power[2 * n];
  }
}

// Half angles give a quaternion, which becomes a row-vector matrix with no translation. For angles
// (0, 0, a) only qz and qw remain, and the first row is (cos a, sin a, 0).
M euler(const HostConstants& k, const V& angles) {
  float s[3], c[3];
  for (int i = 0; i < 3; ++i) sine_cosine(k, 0.5f * angles[i], s[i], c[i]);
  const float qx = s[0] * c[1] * c[2] + c[0] * s[1] * s[2];
  const float qy = c[0] * s[1] * c[2] - s[0] * c[1] * s[2];
  const float qz = c[0] * c[1] * s[2] - s[0] * s[1] * c[2];
  const float qw = c[0] * c[1] * c[2] + s[0] * s[1] * s[2];
  const float dx = qx + qx, dy = qy + qy, dz = qz + qz;
  return {{{1.0f - dy * qy - dz * qz, qx * dy + qw * dz, qx * dz - qw * dy, 0.0f},
           {qx * dy - qw * dz, 1.0f - dx * qx - dz * qz, qy * dz + qw * dx, 0.0f},
           {qx * dz + qw * dy, qy * dz - qw * dx, 1.0f - dx * qx - dy * qy, 0.0f},
           {0.0f, 0.0f, 0.0f, 1.0f}}};
}

// Moves each particle, then treats it by height: below the threshold the box walls turn it back;
// at or above it, being outside only makes it fall faster.
void host_update(const HostConstants& k, HostFrame& h) {
  ++h.frame;
  for (HostParticle& p : h.particles) {
    for (int l = 0; l < 4; ++l) {
      p.velocity[l] = p.velocity[l] + p.acceleration[l];
      p.position[l] = p.position[l] + p.velocity[l];
    }
    float &x = p.position[0], &z = p.position[2];
    if (p.position[1] < k.threshold) {
      // The test uses the particle's edge, not its centre: x = 9.7 with half size 0.5 reaches
      // 10.2, so x goes back to 9.5 and the x velocity changes sign.
      if (x + k.half > k.x_high) {
        x = k.x_high - k.half;
        p.velocity[0] = p.velocity[0] * k.wall;
      } else if (x - k.half < k.x_low) {
        x = k.x_low + k.half;
        p.velocity[0] = p.velocity[0] * k.wall;
      }
      if (z + k.half > k.z_high) {
        z = k.z_high - k.half;
        p.velocity[2] = p.velocity[2] * k.wall;
      } else if (z - k.half < k.z_low) {
        z = k.half - k.z_high;
        p.velocity[2] = p.velocity[2] * k.wall;
      }
      for (float& v : p.velocity) v = v * k.friction;
      // One shared value that grows by 0.01 for each particle below the threshold in each frame.
      // host_draw adds it to the height of all particles, while the box tests do not see it.
      h.lift = h.lift + k.fall;
    } else {
      // Two separate tests, so a particle beyond both an x and a z wall gains two fall steps. The
      // position has already moved, so the change shows in the next frame.
      if (x + k.half > k.x_high || x - k.half < k.x_low) p.velocity[1] = p.velocity[1] - k.fall;
      if (z + k.half > k.z_high || z - k.half < k.z_low) p.velocity[1] = p.velocity[1] - k.fall;
    }
  }
}

void host_draw(const HostConstants& k, HostFrame& h) {
  for (const HostParticle& p : h.particles) {
    M a = euler(k, p.angles);
    // euler leaves this row as (0, 0, 0, 1). The position goes in before the product, so the fixed
    // rotation turns it as well.
    a[3] = {p.position[0], p.position[1] + h.lift, p.position[2], 1.0f};
    const M e = euler(k, k.fixed);
    M m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        m[i][j] = ((a[i][0] * e[0][j] + a[i][1] * e[1][j]) + a[i][2] * e[2][j]) + a[i][3] * e[3][j];
    // row[3] is 0 in the first three rows and 1 in the last, so the offset shifts the position
    // only, after both rotations.
    for (V& row : m)
      for (int j = 0; j < 3; ++j) row[j] = row[j] + row[3] * k.offset[j];
    if (h.item_count < 300) {
      h.items[h.item_count] = m;
      h.item_scale[h.item_count] = k.one;
      ++h.item_count;
    }
  }
}

// ---- Ours ----

void put_list(uint8_t* base, const std::array<HostParticle, kParticles>& particles) {
  for (uint32_t i = 0; i < kParticles; ++i) {
    const uint32_t p = kList + cg::kParticleSize * i;
    const V* vectors[4] = {&particles[i].position, &particles[i].velocity,
                           &particles[i].acceleration, &particles[i].angles};
    for (uint32_t v = 0; v < 4; ++v)
      for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, p + 16 * v + 4 * l, (*vectors[v])[l]);
  }
  guest::store_u32(base, kList + cg::kListCount, kParticles);
  guest::store_u32(base, kList + cg::kListLimit, kParticles);
  guest::store_u32(base, kList + cg::kListFrame, 0);
  guest::store_u32(base, kList + cg::kListOffsetIndex, 0);
  guest::store_f32(base, kList + cg::kListLift, 0.0f);
}

// The item count is cleared between update and draw, so each frame's items replace the last ones.
// r3 is loaded again because the first call may have changed it.
void our_frame(GuestWorld& world) {
  world.ctx.r3 = kList;
  sub_82440748(world.ctx, world.base);
  guest::store_u32(world.base, cg::kParticleItemCount, 0);
  world.ctx.r3 = kList;
  sub_82440B88(world.ctx, world.base);
}

void host_frame(const HostConstants& k, HostFrame& h) {
  host_update(k, h);
  h.item_count = 0;
  host_draw(k, h);
}

// Allows 0.0001 up to a magnitude of 1 and scales with b beyond it: 0.0008 at 8. A NaN fails.
bool close(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b)); }

// Both sides from the same particles for a few frames: the particles, the
// lift and every item agree.
bool sides_agree(GuestWorld& world, const HostConstants& k) {
  HostFrame h;
  h.particles = initial_particles();
  put_list(world.base, h.particles);
  for (int f = 0; f < 4; ++f) {
    our_frame(world);
    host_frame(k, h);
  }
  if (static_cast<int32_t>(guest::load_u32(world.base, cg::kParticleItemCount)) != h.item_count)
    return false;
  if (!close(guest::load_f32(world.base, kList + cg::kListLift), h.lift)) return false;
  for (uint32_t i = 0; i < kParticles; ++i) {
    const uint32_t p = kList + cg::kParticleSize * i, item = cg::kParticleItems + 80 * i;
    for (uint32_t l = 0; l < 4; ++l) {
      if (!close(guest::load_f32(world.base, p + 4 * l), h.particles[i].position[l])) return false;
      if (!close(guest::load_f32(world.base, p + 16 + 4 * l), h.particles[i].velocity[l]))
        return false;
    }
    for (uint32_t e = 0; e < 16; ++e)
      if (!close(guest::load_f32(world.base, item + 4 * e), h.items[i][e / 4][e % 4])) return false;
    if (guest::load_f32(world.base, item + 64) != h.item_scale[i]) return false;
  }
  return true;
}

void CasinoParticles_Ours(benchmark::State& state) {
  GuestWorld world;
  put_constants(world.base);
  const HostConstants k = host_constants(world.base);
  if (!sides_agree(world, k)) {
    state.SkipWithError("the particles or items differ from the host reference");
    return;
  }
  // The check has moved the particles on by four frames, so the list is set back before timing.
  put_list(world.base, initial_particles());
  for (auto _ : state) {
    our_frame(world);
    benchmark::ClobberMemory();
  }
}

void CasinoParticles_Host(benchmark::State& state) {
  // This world only supplies the constants; no translated update or draw runs here.
  GuestWorld world;
  put_constants(world.base);
  const HostConstants k = host_constants(world.base);
  auto h = std::make_unique<HostFrame>();
  h->particles = initial_particles();
  for (auto _ : state) {
    host_frame(k, *h);
    benchmark::DoNotOptimize(h.get());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::CasinoParticles_Ours)->Name("casino_particles/ours");
BENCHMARK(velra::bench::CasinoParticles_Host)->Name("casino_particles/host");
