// The per-frame steps of the scene particle effect's two pools and of the
// trail jet, through their translated entry points on full pools in guest
// memory, against plain host loops doing the same advance (same types, same
// fades, same colour blend, same trail shift and counts) on the same records
// held in host byte order.
//
// The pairs are particle_pool/{ours,host}, coloured_pool/{ours,host} and
// trail_jet/{ours,host}. Nothing is emitted: the effect is off, so a frame is
// the advance of every live record and, for the first pool, the draw
// parameters.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"
#include "render/render_passes/particle_effect.h"

namespace velra::bench {
namespace {

using namespace velra::game::render_passes;

// Doubling this for the coloured pool gives 2,000,000,000, which still fits in int32_t.
constexpr int32_t kLongLife = 1'000'000'000;  // no record expires while a benchmark runs

struct HostParticle {
  std::array<float, 4> position, local, velocity, acceleration;
  uint32_t active, colour;
  float fade, half_size;
  int32_t life, start_life, type, side, joint;
};
struct HostTrail {
  std::array<std::array<float, 4>, 4> trail;
  std::array<float, 4> velocity;
  uint32_t moved, delay, life, start_life;
};

void put_constants(uint8_t* base) {
  const std::pair<uint32_t, float> constants[] = {
      {kFill, 0.0f},       {kCentre, 0.5f},     {kFull, 1.0f},      {0x820021F0, 0.125f},
      {0x823EB984, 0.25f}, {0x8228A5C0, 0.06f}, {0x821CE4B8, 1.0f}, {0x823EB9D8, 0.06f},
      {0x821CD7A4, 0.75f}, {0x82064494, 5.0f},  {0x821CE4A4, 7.0f}, {0x82B7CCB4, 0.0f},
  };
  for (const auto& [address, value] : constants) guest::store_f32(base, address, value);
  // Joints 5 and 11 of actor 0: identity matrices far below the particles.
  for (int32_t joint : {5, 11}) {
    const uint32_t m = joint_matrix(0, joint);
    // Elements 0, 5, 10 and 15 form the diagonal. The store after the loop then replaces element
    // 13, the y translation, matching the joint array in Pool_Host.
    for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    guest::store_f32(base, m + 52, -1000.0f);
  }
}

// The records every pair starts from: all four types in the first pool,
// types 3 and 4 in the coloured pool, every jet particle in flight.
HostParticle initial_particle(uint32_t i, bool coloured) {
  const float f = static_cast<float>(i);
  HostParticle p{};
  p.position = {f, 100.0f + f, -f, 0.0f};
  p.local = {0.5f, 0.25f, -0.5f, 0.0f};
  p.velocity = {0.01f, 0.02f, -0.01f, 0.0f};
  p.acceleration = {0.0f, -0.001f, 0.0f, 0.0f};
  p.active = 1;
  p.colour = 0x00FF0C68;
  p.life = kLongLife;
  // With twice the life as start life, a coloured record begins exactly at its halfway point, so
  // Coloured_Host takes the second blend from the first frame.
  p.start_life = coloured ? 2 * kLongLife : kLongLife;
  // Gives types 3 and 4 in turn for the coloured pool and 1 to 4 in turn for the other.
  p.type = coloured ? 3 + static_cast<int32_t>(i % 2) : 1 + static_cast<int32_t>(i % 4);
  p.side = static_cast<int32_t>(i % 2);
  // Only joints 5 and 11 have matrices from put_constants, so the side must map to one of these.
  p.joint = p.side == 1 ? 11 : 5;
  return p;
}
// All four trail points start at the same place, 1000 above the floor of zero used by Jet_Host,
// and the upward y velocity keeps them clear of it.
HostTrail initial_trail(uint32_t i) {
  const float f = static_cast<float>(i);
  HostTrail t{};
  for (auto& point : t.trail) point = {f, 1000.0f, -f, 1.0f};
  t.velocity = {0.01f, 0.001f, -0.01f, 1.0f};
  t.life = static_cast<uint32_t>(kLongLife);
  t.start_life = 60;
  return t;
}

void store_particle(uint8_t* base, uint32_t address, const HostParticle& h) {
  auto& p = guest::at<EffectParticle>(base, address);
  // Copies lane by lane because each assignment to a be<float> converts from host order; a plain
  // memory copy would leave the bytes the wrong way round.
  const auto put = [](be<float>(&to)[4], const std::array<float, 4>& from) {
    for (int i = 0; i < 4; ++i) to[i] = from[i];
  };
  put(p.position, h.position);
  put(p.local_offset, h.local);
  put(p.velocity, h.velocity);
  put(p.acceleration, h.acceleration);
  p.active = h.active;
  p.colour = h.colour;
  p.fade = h.fade;
  p.life = h.life;
  p.start_life = h.start_life;
  p.type = h.type;
  p.side = h.side;
  p.joint = h.joint;
}

// The position takes the old velocity before the acceleration is added. Pool_Host spells out the
// same two steps, because its type 1 height test has to sit between them.
void host_drift(HostParticle& p) {
  for (int i = 0; i < 4; ++i) {
    p.position[i] += p.velocity[i];
    p.velocity[i] += p.acceleration[i];
  }
}
float host_fade(int32_t life, int32_t last, float step) {
  return life <= last ? static_cast<float>(life) * step : 1.0f;
}
// Row vector times matrix, with p[3] ignored and treated as one. Under the bench matrix the point
// (0.5, 0.25, -0.5) becomes (0.5, -999.75, -0.5).
std::array<float, 4> host_joint_point(const std::array<float, 16>& m,
                                      const std::array<float, 4>& p) {
  std::array<float, 4> r{};
  for (int lane = 0; lane < 4; ++lane)
    r[lane] = p[0] * m[lane] + p[1] * m[4 + lane] + p[2] * m[8 + lane] + m[12 + lane];
  return r;
}

// A pool's per-frame step for actor 0 over a full pool.
void run_pool_step(benchmark::State& state, uint32_t pool, bool coloured, PPCFunc* step) {
  GuestWorld world;
  put_constants(world.base);
  // Records lie 112 bytes apart, and filling every slot makes each step visit a full pool.
  for (uint32_t i = 0; i < kPoolRecords; ++i)
    store_particle(world.base, pool + 112 * i, initial_particle(i, coloured));
  for (auto _ : state) {
    // Actor 0 is passed again on every iteration, since the call may leave something else in r3.
    world.ctx.r3 = 0;
    step(world.ctx, world.base);
    benchmark::ClobberMemory();
  }
}

void Pool_Ours(benchmark::State& state) { run_pool_step(state, kJointPool, false, sub_82551A00); }

void Pool_Host(benchmark::State& state) {
  std::vector<HostParticle> pool;
  for (uint32_t i = 0; i < kPoolRecords; ++i) pool.push_back(initial_particle(i, false));
  std::array<float, 16> joint{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1000, 0, 1};
  const std::array<std::array<float, 4>, 2> side_offsets{};
  std::array<float, 20> draw_block{};
  uint32_t companion_request = 0;
  for (auto _ : state) {
    uint32_t live = 0;
    for (auto& p : pool) {
      if (p.active == 0) continue;
      // A record at life zero is released without moving or being counted, so a life of n gives n
      // advances and then one frame for the release.
      if (p.life == 0) {
        p.active = 0;
        continue;
      }
      int32_t life = p.life;
      // Type 2 stays fixed to its joint: the position is rebuilt from the local offset every
      // frame, and velocity and acceleration play no part.
      if (p.type == 2) {
        std::array<float, 4> local = p.local;
        for (int i = 0; i < 3; ++i) local[i] += side_offsets[p.side][i];
        p.position = host_joint_point(joint, local);
        p.fade = host_fade(life, 5, 0.06f);
      } else {
        for (int i = 0; i < 4; ++i) p.position[i] += p.velocity[i];
        // A type 1 particle less than one unit above the joint, or below it, has its life cut to
        // 3. Its fade this frame is then 3 * 0.25 = 0.75, and it gets this advance and two more.
        // The test for at least 4 keeps a record that is already ending from being set back to 3.
        if (p.type == 1 && life >= 4 && joint[13] + 1.0f > p.position[1]) {
          life = 3;
          companion_request = 1;
        }
        for (int i = 0; i < 4; ++i) p.velocity[i] += p.acceleration[i];
        p.fade = p.type == 1 ? host_fade(life, 3, 0.25f) : host_fade(life, 8, 0.125f);
      }
      p.life = life - 1;
      ++live;
    }
    // The draw block is written only when some record advanced; an empty pool leaves the earlier
    // values in place.
    if (live != 0) {
      draw_block = {0,     0, 5, 7, 1, 0, 0,    0,    0.75f, 0.75f,
                    0.75f, 0, 1, 1, 1, 0, 0.5f, 0.5f, 0.5f,  0};
    }
    // Keeps the compiler from dropping the counts and the draw block, which nothing else reads.
    benchmark::DoNotOptimize(live);
    benchmark::DoNotOptimize(companion_request);
    benchmark::DoNotOptimize(draw_block.data());
    benchmark::ClobberMemory();
  }
}

void Coloured_Ours(benchmark::State& state) {
  run_pool_step(state, kColouredPool, true, sub_82552D98);
}

// Mixes three bytes with weight t on a and 1 - t on b; the top byte comes out zero. Blending
// 0x00FF0C68 with 0x00FF0000 at t = 0.5 gives 255, 6 and 52, or 0x00FF0634.
uint32_t host_blend(uint32_t a, uint32_t b, float t) {
  uint32_t result = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const float at = static_cast<float>((a >> shift) & 0xFF) * t;
    const float v = std::fma(static_cast<float>((b >> shift) & 0xFF), 1.0f - t, at);
    result = (result << 8) | static_cast<uint32_t>(guest::to_s32(v));
  }
  return result;
}

void Coloured_Host(benchmark::State& state) {
  std::vector<HostParticle> pool;
  for (uint32_t i = 0; i < kPoolRecords; ++i) pool.push_back(initial_particle(i, true));
  for (auto _ : state) {
    uint32_t live = 0;
    for (auto& p : pool) {
      // One unsigned comparison accepts just types 3 and 4: a smaller type wraps to a huge value
      // and fails as well.
      if (p.active == 0 || static_cast<uint32_t>(p.type - 3) > 1) continue;
      if (p.life == 0) {
        p.active = 0;
        continue;
      }
      const int32_t life = p.life;
      host_drift(p);
      p.fade = host_fade(life, 15, 0.06f);
      const auto half = static_cast<int32_t>(static_cast<uint32_t>(p.start_life) >> 1);
      const float h = static_cast<float>(half);
      // The colour runs from 0x00FF0C68 to 0x00FF0000 over the first half of the life and on to
      // 0x00FFB10C over the second. Both branches give 0x00FF0000 at the halfway point, so there
      // is no jump. The start life must be at least 2, or h is zero.
      p.colour = life > half
                     ? host_blend(0x00FF0C68, 0x00FF0000, static_cast<float>(life - half) / h)
                     : host_blend(0x00FF0000, 0x00FFB10C, static_cast<float>(life) / h);
      p.life = life - 1;
      ++live;
    }
    benchmark::DoNotOptimize(live);
    benchmark::ClobberMemory();
  }
}

void Jet_Ours(benchmark::State& state) {
  GuestWorld world;
  put_constants(world.base);
  for (uint32_t i = 0; i < kJetRecords; ++i) {
    const HostTrail h = initial_trail(i);
    // Jet records are 96 bytes apart, and each float is stored through the record type to get
    // guest byte order.
    auto& t = guest::at<TrailParticle>(world.base, kJetPool + 96 * i);
    for (int k = 0; k < 4; ++k)
      for (int lane = 0; lane < 4; ++lane) t.trail[k][lane] = h.trail[k][lane];
    for (int lane = 0; lane < 4; ++lane) t.velocity[lane] = h.velocity[lane];
    t.life = h.life;
    t.start_life = h.start_life;
  }
  for (auto _ : state) {
    sub_82550508(world.ctx, world.base);
    benchmark::ClobberMemory();
  }
}

void Jet_Host(benchmark::State& state) {
  std::vector<HostTrail> jet;
  for (uint32_t i = 0; i < kJetRecords; ++i) jet.push_back(initial_trail(i));
  const float floor = 0.0f, gravity = 0.0f;
  for (auto _ : state) {
    uint32_t count = 0;
    for (auto& t : jet) {
      // Cleared before the early exits, so a waiting or finished record does not keep the mark of
      // an earlier frame.
      t.moved = 0;
      if (t.delay != 0) {
        --t.delay;
        continue;
      }
      // Read before the decrement: the life is unsigned, and taking one from zero would wrap to a
      // huge value.
      const bool spent = t.life == 0;
      if (!spent) --t.life;
      if (spent || t.trail[0][1] < floor) continue;  // no restart happens in this run
      t.moved = 1;
      // The shift starts at the oldest point. In the reverse order, the newest point would be
      // copied into all the others.
      t.trail[3] = t.trail[2];
      t.trail[2] = t.trail[1];
      t.trail[1] = t.trail[0];
      for (int lane = 0; lane < 4; ++lane) t.trail[0][lane] += t.velocity[lane];
      t.velocity[1] -= gravity;
      ++count;
    }
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Pool_Ours)->Name("particle_pool/ours");
BENCHMARK(Pool_Host)->Name("particle_pool/host");
BENCHMARK(Coloured_Ours)->Name("coloured_pool/ours");
BENCHMARK(Coloured_Host)->Name("coloured_pool/host");
BENCHMARK(Jet_Ours)->Name("trail_jet/ours");
BENCHMARK(Jet_Host)->Name("trail_jet/host");

}  // namespace
}  // namespace velra::bench
