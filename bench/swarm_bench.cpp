// The swarm records' instance build (the scene's message 4) over 15 records
// of 64 members each, through the translated build on guest memory (the
// rotation builders and matrix products of the scene code, and a batch class
// whose add copies each world matrix into a guest buffer), against a plain
// host loop that forms the same record matrix RotX(-x) RotY(y) RotZ(z) T(c)
// with the library's sine and cosine, the same member products T(p) M and
// stores them by batch in a host array.
//
// Before timing, ours checks its batch counts and matrices against the
// host's: the same counts, every element within kTolerance (the scene code's
// sine and cosine are a series, the host's the library's).
//
// The pair is swarm_instances/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"
#include "scene/motion_prop_scenes/swarm_records.h"

namespace velra::bench {
namespace {

namespace ls = velra::game::location_scenes;

constexpr uint32_t kRecords = 15;
constexpr uint32_t kMembers = 64;
constexpr uint32_t kFrames = 2;
constexpr float kTolerance = 1e-3f;

constexpr uint32_t kRecordBase = kBufferA;
constexpr uint32_t kMemberBase = kBufferA + 0x10000;
constexpr uint32_t kBatchBase = kBufferA + 0x40000;  // 4 batches of 200 bytes a record
constexpr uint32_t kBatchTable = kBufferA + 0x50000;
constexpr uint32_t kModelWords = kBufferA + 0x50100;
constexpr uint32_t kMatrices = kBufferB;  // kMembers matrices a batch
constexpr uint32_t kBeginCode = 0x82500200, kAddCode = 0x82500204, kCloseCode = 0x82500208;

using M4 = std::array<std::array<float, 4>, 4>;

struct HostMember {
  float x, y, z;
  uint32_t shown, frame;
};
struct HostRecord {
  float centre[3], angles[3];
  std::vector<HostMember> members;
};

uint32_t batch_number(uint32_t batch) { return (batch - kBatchBase) / 200; }

void batch_begin(PPCContext& ctx, uint8_t* base) {
  guest::store_u32(base, guest::r32(ctx.r3) + 8, 0);
}
void batch_add(PPCContext& ctx, uint8_t* base) {
  const uint32_t batch = guest::r32(ctx.r3);
  const uint32_t n = guest::load_u32(base, batch + 8);
  guest::copy_guest(base, kMatrices + (batch_number(batch) * kMembers + n) * 64, guest::r32(ctx.r4),
                    64);
  guest::store_u32(base, batch + 8, n + 1);
}
void batch_close(PPCContext&, uint8_t*) {}

std::vector<HostRecord> make_records() {
  uint32_t seed = 77;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  std::vector<HostRecord> out(kRecords);
  for (auto& r : out) {
    for (float& c : r.centre) c = 20 * next() - 10;
    for (float& a : r.angles) a = 2 * next() - 1;
    for (uint32_t j = 0; j < kMembers; ++j) {
      r.members.push_back({4 * next() - 2, 4 * next() - 2, 4 * next() - 2,
                           static_cast<uint32_t>(4 * next()), static_cast<uint32_t>(2 * next())});
    }
  }
  return out;
}

void put_world(GuestWorld& w, const std::vector<HostRecord>& records) {
  put_sine_cosine_constants(w.base);
  guest::store_f32(w.base, 0x82063DE0, 1.0f);
  guest::store_f32(w.base, 0x823E9434, 0.0f);
  w.put_function(kBeginCode, batch_begin);
  w.put_function(kAddCode, batch_add);
  w.put_function(kCloseCode, batch_close);
  guest::store_u32(w.base, kBatchTable + 4 * 3, kCloseCode);
  guest::store_u32(w.base, kBatchTable + 4 * 11, kBeginCode);
  guest::store_u32(w.base, kBatchTable + 4 * 13, kAddCode);
  for (uint32_t i = 0; i < kRecords; ++i) {
    const HostRecord& h = records[i];
    auto& r = guest::at<ls::SwarmRecord>(w.base, kRecordBase + 288 * i);
    for (int c = 0; c < 3; ++c) {
      r.centre[c] = h.centre[c];
      r.orientation[c] = h.angles[c];
    }
    r.members = kMemberBase + 96 * kMembers * i;
    r.member_count = kMembers;
    r.models = kModelWords;
    r.frames = kFrames;
    r.first_batch = 0;
    r.batches = kBatchBase + 4 * 200 * i;
    for (uint32_t k = 0; k < 2 * kFrames; ++k) {
      guest::store_u32(w.base, r.batches + 200 * k, kBatchTable);
    }
    for (uint32_t j = 0; j < kMembers; ++j) {
      auto& m = guest::at<ls::SwarmMember>(w.base, r.members + 96 * j);
      m.position[0] = h.members[j].x;
      m.position[1] = h.members[j].y;
      m.position[2] = h.members[j].z;
      m.shown = h.members[j].shown;
      m.frame = h.members[j].frame;
    }
  }
}

void run_ours(GuestWorld& w) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    w.ctx.r3 = kRecordBase + 288 * i;
    sub_825DAD18(w.ctx, w.base);
  }
}

M4 multiply(const M4& a, const M4& b) {
  M4 out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) out[i][j] += a[i][k] * b[k][j];
  return out;
}

M4 record_matrix(const HostRecord& r) {
  const float x = -r.angles[0], y = r.angles[1], z = r.angles[2];
  const M4 rx{{{1, 0, 0, 0},
               {0, std::cos(x), std::sin(x), 0},
               {0, -std::sin(x), std::cos(x), 0},
               {0, 0, 0, 1}}};
  const M4 ry{{{std::cos(y), 0, -std::sin(y), 0},
               {0, 1, 0, 0},
               {std::sin(y), 0, std::cos(y), 0},
               {0, 0, 0, 1}}};
  const M4 rz{{{std::cos(z), std::sin(z), 0, 0},
               {-std::sin(z), std::cos(z), 0, 0},
               {0, 0, 1, 0},
               {0, 0, 0, 1}}};
  const M4 t{
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {r.centre[0], r.centre[1], r.centre[2], 1}}};
  return multiply(multiply(multiply(rx, ry), rz), t);
}

struct HostWorld {
  std::vector<HostRecord> records;
  std::vector<M4> matrices;      // kMembers a batch
  std::vector<uint32_t> counts;  // one a batch
};

HostWorld make_host() {
  HostWorld h{make_records(), std::vector<M4>(kRecords * 4 * kMembers),
              std::vector<uint32_t>(kRecords * 4)};
  return h;
}

void run_host(HostWorld& h) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    for (uint32_t k = 0; k < kFrames; ++k) h.counts[4 * i + 2 * k] = 0;
    const M4 m = record_matrix(h.records[i]);
    for (const HostMember& p : h.records[i].members) {
      if (p.shown == 0) continue;
      const uint32_t batch = 4 * i + 2 * p.frame;
      const M4 t{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {p.x, p.y, p.z, 1}}};
      h.matrices[batch * kMembers + h.counts[batch]++] = multiply(t, m);
    }
  }
}

bool same_as_host(GuestWorld& w, const HostWorld& h) {
  for (uint32_t b = 0; b < kRecords * 4; ++b) {
    const uint32_t count = guest::load_u32(w.base, kBatchBase + 200 * b + 8);
    if (count != h.counts[b]) return false;
    for (uint32_t n = 0; n < count; ++n) {
      for (uint32_t e = 0; e < 16; ++e) {
        const float ours = guest::load_f32(w.base, kMatrices + (b * kMembers + n) * 64 + 4 * e);
        if (std::fabs(ours - h.matrices[b * kMembers + n][e / 4][e % 4]) > kTolerance) return false;
      }
    }
  }
  return true;
}

void SwarmInstances_Ours(benchmark::State& state) {
  GuestWorld world;
  HostWorld host = make_host();
  put_world(world, host.records);
  run_ours(world);
  run_host(host);
  if (!same_as_host(world, host)) {
    state.SkipWithError("the batch matrices differ from the host loop");
    return;
  }
  for (auto _ : state) {
    run_ours(world);
    benchmark::ClobberMemory();
  }
}

void SwarmInstances_Host(benchmark::State& state) {
  HostWorld host = make_host();
  for (auto _ : state) {
    run_host(host);
    benchmark::DoNotOptimize(host.matrices.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(SwarmInstances_Ours)->Name("swarm_instances/ours");
BENCHMARK(SwarmInstances_Host)->Name("swarm_instances/host");

}  // namespace velra::bench
