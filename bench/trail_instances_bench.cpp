// The table-game scene's trail and path instances: one frame of copies strewn
// along 160 point trails of 100 points each (every third point and the last
// two) and 56 paths of 20 points (in steps of three, then every point of the
// last five; half of them in the compact heading form), each instance with
// the world matrix scale . Ry(heading) . translate, against a plain host loop
// of the same formulas on host arrays. The instance sets and the path
// positions are stand-ins that both sides share: an added instance is its
// matrix and seat set appended to a buffer, a path point's position a
// formula of its record and index. Before timing, ours checks its instances
// against the host loop's (the rotation's sine and cosine come from the
// image's series, so within a tolerance).
//
// The pair is trail_instances_160x100/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

using M4 = std::array<std::array<float, 4>, 4>;

constexpr uint32_t kTrails = 0x832D4820, kTrailSize = 2028, kTrailCount = 160, kPoints = 100;
constexpr uint32_t kPaths = 0x83A765C0, kPathSize = 1680, kPathCountWord = 0x83A8D540;
constexpr uint32_t kPathCount = 56, kPathPoints = 20, kCompactSplit = 7;
constexpr uint32_t kSeatOf = 0x834BE19C, kSeatSets = 0x82E40878;
constexpr uint32_t kParticipants = 9;
constexpr uint32_t kCy = 0x82063DE0, kCxz = 0x820BD90C, kAngleUnit = 0x823EB8F8;
constexpr float kCxzValue = 0.9f, kAngleUnitValue = 6.2831855f / 65536.0f;
constexpr uint32_t kSink = kBufferA;  // {matrix, set} per added instance
constexpr uint32_t kSinkEntry = 68;
constexpr uint32_t kSinkCount = kBufferB;
constexpr float kTolerance = 1e-5f;

uint32_t trail(uint32_t k) { return kTrails + kTrailSize * k; }
uint32_t path(uint32_t i) { return kPaths + kPathSize * i; }
int32_t heading_units(uint32_t k, uint32_t i) {
  return static_cast<int32_t>((k * 100 + i) * 37 % 65536) - 32768;
}
float path_full_heading(uint32_t i, uint32_t j) { return 0.05f * static_cast<float>(i + 3 * j); }
float path_compact_heading(uint32_t i, uint32_t j) {
  return -0.07f * static_cast<float>(2 * i + j);
}
std::array<float, 3> path_position(uint32_t i, uint32_t j) {
  return {static_cast<float>(i), 0.25f * static_cast<float>(j), 1.0f};
}
uint32_t seat_of(uint32_t participant) { return participant % 4; }

// ---- Stand-ins both sides share ----

void prepare_set(PPCContext&, uint8_t* base) { guest::store_u32(base, kSinkCount, 0); }
void add_instance(PPCContext& ctx, uint8_t* base) {
  const uint32_t n = guest::load_u32(base, kSinkCount);
  const uint32_t at = kSink + kSinkEntry * n;
  guest::copy_guest(base, at, guest::r32(ctx.r4), 64);
  guest::store_u32(base, at + 64, guest::r32(ctx.r3));
  guest::store_u32(base, kSinkCount, n + 1);
}
void step_set(PPCContext&, uint8_t*) {}
void path_point(PPCContext& ctx, uint8_t* base) {
  const uint32_t out = guest::r32(ctx.r3);
  const auto p = path_position((guest::r32(ctx.r4) - kPaths) / kPathSize, guest::r32(ctx.r5));
  for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, out + 4 * l, p[l]);
  guest::store_f32(base, out + 12, 1.0f);
}

// ---- The host side: the records as host arrays ----

struct HostPoint {
  float x, y, z;
  int32_t heading;
  uint8_t participant;
};
struct HostTrail {
  std::array<HostPoint, kPoints> points;
  uint16_t count;
  uint8_t state;
  int16_t timer;
};
struct HostPath {
  std::array<float, kPathSize / 4> words;  // the record's float words
  bool compact;
  uint32_t split;
  int32_t participant, count;
};
struct HostInstance {
  M4 m;
  uint32_t set;
};

struct HostScene {
  std::vector<HostTrail> trails{kTrailCount};
  std::vector<HostPath> paths{kPathCount};
  std::vector<HostInstance> instances;
};

HostScene make_scene() {
  HostScene s;
  for (uint32_t k = 0; k < kTrailCount; ++k) {
    HostTrail& t = s.trails[k];
    t.count = kPoints;
    t.state = 0;
    t.timer = 0;
    for (uint32_t i = 0; i < kPoints; ++i) {
      t.points[i] = {static_cast<float>(k), 0.1f * static_cast<float>(i), -static_cast<float>(k),
                     heading_units(k, i), static_cast<uint8_t>((k + i) % kParticipants)};
    }
  }
  for (uint32_t i = 0; i < kPathCount; ++i) {
    HostPath& p = s.paths[i];
    p.words.fill(0.0f);
    p.compact = i % 2 == 1;
    p.split = kCompactSplit;
    p.participant = static_cast<int32_t>(i % kParticipants);
    p.count = kPathPoints;
    // Compact headings first, full-form headings over them where they meet,
    // as the guest record is written below.
    for (uint32_t j = 0; j < kPathPoints; ++j)
      p.words[(436 + 4 * j) / 4] = path_compact_heading(i, j);
    for (uint32_t j = 0; j < kPathPoints; ++j) p.words[(36 + 80 * j) / 4] = path_full_heading(i, j);
  }
  return s;
}

void put_scene(uint8_t* base, const HostScene& s) {
  for (uint32_t k = 0; k < kTrailCount; ++k) {
    const HostTrail& t = s.trails[k];
    for (uint32_t i = 0; i < kPoints; ++i) {
      const uint32_t p = trail(k) + 20 * i;
      guest::store_f32(base, p, t.points[i].x);
      guest::store_f32(base, p + 4, t.points[i].y);
      guest::store_f32(base, p + 8, t.points[i].z);
      guest::store_u32(base, p + 12, static_cast<uint32_t>(t.points[i].heading));
      guest::store_u8(base, p + 16, t.points[i].participant);
    }
    guest::store_u16(base, trail(k) + 2004, t.count);
    guest::store_u8(base, trail(k) + 2008, t.state);
    guest::store_u16(base, trail(k) + 2024, static_cast<uint16_t>(t.timer));
  }
  for (uint32_t i = 0; i < kPathCount; ++i) {
    const HostPath& p = s.paths[i];
    for (uint32_t w = 0; w < kPathSize / 4; ++w)
      guest::store_f32(base, path(i) + 4 * w, p.words[w]);
    guest::store_u32(base, path(i) + 432, p.split);
    guest::store_u8(base, path(i) + 1641, p.compact ? 1 : 0);
    guest::store_u32(base, path(i) + 1648, static_cast<uint32_t>(p.participant));
    guest::store_u32(base, path(i) + 1652, static_cast<uint32_t>(p.count));
  }
  guest::store_u32(base, kPathCountWord, kPathCount);
  for (uint32_t p = 0; p < kParticipants; ++p) guest::store_u32(base, kSeatOf + 4 * p, seat_of(p));
}

M4 multiply(const M4& a, const M4& b) {
  M4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
  return r;
}

void host_instance(HostScene& s, uint32_t participant, float heading, float x, float y, float z) {
  const float c = std::cos(heading), sn = std::sin(heading);
  const M4 scale{{{kCxzValue, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, kCxzValue, 0}, {0, 0, 0, 1}}};
  const M4 turn{{{c, 0, -sn, 0}, {0, 1, 0, 0}, {sn, 0, c, 0}, {0, 0, 0, 1}}};
  const M4 move{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
  s.instances.push_back(
      {multiply(multiply(scale, turn), move), kSeatSets + 24 * seat_of(participant)});
}

void host_frame(HostScene& s) {
  s.instances.clear();
  for (HostTrail& t : s.trails) {
    if (t.state == 2) {
      if (t.timer > -2) --t.timer;
      if (t.timer < -1) continue;
    }
    const uint32_t n = t.count;
    for (uint32_t i = 0; i < n; ++i) {
      if (i % 3 != 0 && i + 2 < n) continue;
      const HostPoint& p = t.points[i];
      host_instance(s, p.participant, static_cast<float>(p.heading) * kAngleUnitValue, p.x, p.y,
                    p.z);
    }
  }
  for (uint32_t i = 0; i < s.paths.size(); ++i) {
    const HostPath& p = s.paths[i];
    const int32_t n = p.count;
    if (n < 1) continue;
    int32_t j = 0;
    do {
      if (j < n - 5) j += 2;
      const auto u = static_cast<uint32_t>(j);
      const float heading = !p.compact     ? p.words[(36 + 80 * u) / 4]
                            : u <= p.split ? p.words[(436 + 4 * u) / 4]
                                           : p.words[(36 + 80 * (u - p.split)) / 4];
      const auto at = path_position(i, u);
      host_instance(s, static_cast<uint32_t>(p.participant), heading, at[0], at[1], at[2]);
      ++j;
    } while (j < n);
  }
}

// ---- The pair ----

void TrailInstances_Ours(benchmark::State& state) {
  GuestWorld world;
  PPCContext& ctx = world.ctx;
  uint8_t* base = world.base;
  put_sine_cosine_constants(base);
  guest::store_f32(base, kCxz, kCxzValue);
  guest::store_f32(base, kCy, 1.0f);
  guest::store_f32(base, kAngleUnit, kAngleUnitValue);
  guest::store_f32(base, 0x823E9434, 0.0f);  // the rotation's off-axis entries
  world.put_function(0x825DF280, prepare_set);
  world.put_function(0x825DF300, add_instance);
  world.put_function(0x825ACE88, step_set);
  world.put_function(0x82446508, path_point);
  HostScene reference = make_scene();
  put_scene(base, reference);
  host_frame(reference);

  const uint32_t object = kBufferB + 0x100;
  ctx.r3 = object;
  sub_825FC490(ctx, base);
  bool same = guest::load_u32(base, kSinkCount) == reference.instances.size();
  for (uint32_t n = 0; same && n < reference.instances.size(); ++n) {
    const uint32_t at = kSink + kSinkEntry * n;
    same = guest::load_u32(base, at + 64) == reference.instances[n].set;
    for (uint32_t i = 0; i < 16; ++i) {
      const float want = reference.instances[n].m[i / 4][i % 4];
      const float got = guest::load_f32(base, at + 4 * i);
      same = same && std::fabs(got - want) <= kTolerance * std::fmax(1.0f, std::fabs(want));
    }
  }
  if (!same) {
    state.SkipWithError("the trail and path instances differ from the host loop");
    return;
  }
  for (auto _ : state) {
    ctx.r3 = object;
    sub_825FC490(ctx, base);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(reference.instances.size()));
}

void TrailInstances_Host(benchmark::State& state) {
  HostScene scene = make_scene();
  for (auto _ : state) {
    host_frame(scene);
    benchmark::DoNotOptimize(scene.instances.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.instances.size()));
}

BENCHMARK(TrailInstances_Ours)->Name("trail_instances_160x100/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(TrailInstances_Host)->Name("trail_instances_160x100/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
