// The sweep kernels of the moving-point collider pass through their
// translated entry points on guest memory, against a plain host loop on
// host-order float arrays that computes the same formulas:
//
//   softbody_kernels/sweeps/{ours,host}
//       100,000 random segments, each swept against a ball collider (kind 2,
//       a scaled and shifted frame) and a capsule collider (the flat-capped
//       cylinder of kinds 1, 8 and 9, a rotated, scaled and shifted frame).
//       The segments start and end in a box around both solids, so the slab
//       rejections, the starts inside, the misses, the wall and ball entries
//       and the cap entries all occur.
//
// Before timing, "ours" checks its answers against the host's: the stop
// flags exactly and the output vectors within kSweepTolerance (the host
// loop leaves out the guest's flushing of denormal results).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/engine/shader_state.h"
#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kSegments = 100000;
constexpr float kSweepTolerance = 1e-4f;

// The image constants the kernels read: zero, unit, lower bound, back-off.
constexpr float kC0 = 0.0f, kC1 = 1.0f, kC2 = -1.0f, kC3 = 0.03125f;

constexpr uint32_t kCollider = kBufferA;           // kind-2 record, frame word +64
constexpr uint32_t kBallFrame = kBufferA + 0x400;  // +0 local to world, +64 world to local
constexpr uint32_t kCapsuleFrame = kBufferA + 0x800;
constexpr uint32_t kOut = kBufferA + 0xC00;

using M = std::array<float, 16>;  // rows of four, host order
struct V {
  float x = 0, y = 0, z = 0, w = 0;
};

// ---- Host reference ----

V point(const M& m, const V& p) {
  V r;
  float* out = &r.x;
  for (int l = 0; l < 4; ++l) {
    const float e = p.z * m[8 + l] + m[12 + l];
    out[l] = (e + p.y * m[4 + l]) + p.x * m[l];
  }
  return r;
}
V sub(const V& a, const V& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
V madd(const V& d, float s, const V& a) {
  return {d.x * s + a.x, d.y * s + a.y, d.z * s + a.z, d.w * s + a.w};
}
float dot3(const V& a, const V& b) {
  const float s = a.x * b.x + a.y * b.y;
  return s + a.z * b.z;
}
bool in_range(float t) { return !(kC0 > t) && t < kC1; }
bool entry(float a, float b, float c, float& t) {
  const float disc = guest::fma(b, b, -(a * c));
  if (disc < kC0) return false;
  t = (-std::sqrt(disc) - b) / a;
  return true;
}

struct HostFrame {
  M to_world, to_local;
};

bool host_ball(const HostFrame& f, const V& p, const V& q, V& out) {
  out = q;
  const V a = point(f.to_local, p), b = point(f.to_local, q);
  const float* pa = &a.x;
  const float* pb = &b.x;
  for (int c = 0; c < 3; ++c) {
    if (!(pa[c] < kC1) && !(pb[c] < kC1)) return false;
    if (!(pa[c] > kC2) && !(pb[c] > kC2)) return false;
  }
  if (a.x == b.x && a.y == b.y && a.z == b.z) return false;
  const float a0 = dot3(a, a);
  if (!(a0 > kC1)) return false;
  const V d = sub(b, a);
  float t;
  if (!entry(dot3(d, d), dot3(d, a), a0 - kC1, t) || !in_range(t)) return false;
  out = point(f.to_world, madd(d, t - kC3, a));
  return true;
}

bool host_capsule(const HostFrame& f, const V& p, const V& q, V& out) {
  out = q;
  V a = point(f.to_local, p), b = point(f.to_local, q);
  if (std::fmin(a.x, b.x) > kC1 || std::fmin(a.y, b.y) > kC1 || -std::fmax(a.x, b.x) > kC1 ||
      -std::fmax(a.y, b.y) > kC1) {
    return false;
  }
  const auto xz = [](const V& v) { return V{v.x, kC0, v.z, v.w}; };
  if (std::fabs(a.y) < kC1 && dot3(xz(a), xz(a)) < kC1) return false;
  const auto cut = [](const V& from, const V& to, float h) {
    return madd(sub(to, from), (h - from.y) / (to.y - from.y), from);
  };
  if ((a.y - kC1) * (b.y - kC1) < kC0) {
    const V x = cut(a, b, kC1);
    (a.y < kC1 ? b : a) = x;
  }
  if ((kC1 + b.y) * (kC1 + a.y) < kC0) {
    const V x = cut(a, b, kC2);
    (a.y > kC2 ? b : a) = x;
  }
  const V d = sub(b, a);
  const float r = dot3(xz(a), xz(a));
  if (!(r > kC1)) {
    out = point(f.to_world, a);
    return true;
  }
  float t;
  if (!entry(dot3(xz(d), xz(d)), dot3(xz(a), xz(d)), r - kC1, t) || !in_range(t)) return false;
  out = point(f.to_world, madd(d, t - kC3, a));
  return true;
}

// ---- Data ----

struct SweepData {
  HostFrame ball, capsule;
  std::vector<V> start, end;
};

// Local to world: scale, then a turn about y by the angle with cosine c and
// sine s, then the shift; the inverse from the transposed turn.
HostFrame make_frame(float scale, float c, float s, const V& shift) {
  HostFrame f;
  f.to_world = {c * scale, 0, -s * scale, 0, 0,       scale,   0,       0,
                s * scale, 0, c * scale,  0, shift.x, shift.y, shift.z, 1};
  const float k = 1.0f / scale;
  const V t{-(shift.x * c + shift.z * s) * k, -shift.y * k, -(-shift.x * s + shift.z * c) * k, 1};
  f.to_local = {c * k, 0, s * k, 0, 0, k, 0, 0, -s * k, 0, c * k, 0, t.x, t.y, t.z, 1};
  return f;
}

SweepData make_data() {
  SweepData d;
  d.ball = make_frame(1.5f, 1.0f, 0.0f, {0.5f, 0.25f, -0.5f, 1});
  d.capsule = make_frame(1.25f, 0.8f, 0.6f, {-0.5f, 0.0f, 0.25f, 1});
  std::mt19937 gen(20261219);
  std::uniform_real_distribution<float> box(-3.0f, 3.0f), step(-2.5f, 2.5f);
  d.start.resize(kSegments), d.end.resize(kSegments);
  for (uint32_t i = 0; i < kSegments; ++i) {
    d.start[i] = {box(gen), box(gen), box(gen), 1};
    d.end[i] = {d.start[i].x + step(gen), d.start[i].y + step(gen), d.start[i].z + step(gen), 1};
  }
  return d;
}

void put_matrix(uint8_t* base, uint32_t address, const M& m) {
  for (int i = 0; i < 16; ++i) guest::store_f32(base, address + 4 * i, m[i]);
}
void put_world(GuestWorld& world, const SweepData& d) {
  uint8_t* base = world.base;
  guest::store_f32(base, 0x823E9434, kC0);
  guest::store_f32(base, 0x82063DE0, kC1);
  guest::store_f32(base, 0x8228B9B0, kC2);
  guest::store_f32(base, 0x822414CC, kC3);
  guest::store_u32(base, kCollider, 2);
  guest::store_u32(base, kCollider + 64, kBallFrame);
  put_matrix(base, kBallFrame, d.ball.to_world), put_matrix(base, kBallFrame + 64, d.ball.to_local);
  put_matrix(base, kCapsuleFrame, d.capsule.to_world);
  put_matrix(base, kCapsuleFrame + 64, d.capsule.to_local);
}

game::engine::Vec4 lanes(const V& v) { return {v.x, v.y, v.z, v.w}; }

// One pass of ours: per segment the ball sweep and the capsule sweep; the
// sum of the stop flags. `record` gets the flags and outputs when given.
template <bool kRecord>
uint32_t sweeps_ours(GuestWorld& world, const SweepData& d, std::vector<uint8_t>* stops = nullptr,
                     std::vector<V>* outs = nullptr) {
  uint32_t stopped = 0;
  for (uint32_t i = 0; i < kSegments; ++i) {
    for (int k = 0; k < 2; ++k) {
      game::engine::set_vreg(world.ctx, 1, lanes(d.start[i]));
      game::engine::set_vreg(world.ctx, 2, lanes(d.end[i]));
      world.ctx.r4 = kOut;
      if (k == 0) {
        world.ctx.r3 = kCollider;
        sub_824A43E8(world.ctx, world.base);
      } else {
        world.ctx.r3 = kCapsuleFrame;
        sub_8249EE88(world.ctx, world.base);
      }
      const uint32_t hit = guest::r32(world.ctx.r3);
      stopped += hit;
      if constexpr (kRecord) {
        (*stops)[2 * i + k] = static_cast<uint8_t>(hit);
        const game::engine::Vec4 o = game::engine::load_vec4(world.base, kOut);
        (*outs)[2 * i + k] = {o[0], o[1], o[2], o[3]};
      }
    }
  }
  return stopped;
}

uint32_t sweeps_host(const SweepData& d, std::vector<uint8_t>& stops, std::vector<V>& outs) {
  uint32_t stopped = 0;
  for (uint32_t i = 0; i < kSegments; ++i) {
    stops[2 * i] = host_ball(d.ball, d.start[i], d.end[i], outs[2 * i]);
    stops[2 * i + 1] = host_capsule(d.capsule, d.start[i], d.end[i], outs[2 * i + 1]);
    stopped += stops[2 * i] + stops[2 * i + 1];
  }
  return stopped;
}

void Sweeps_Ours(benchmark::State& state) {
  GuestWorld world;
  const SweepData d = make_data();
  put_world(world, d);
  std::vector<uint8_t> host_stops(2 * kSegments), stops(2 * kSegments);
  std::vector<V> host_outs(2 * kSegments), outs(2 * kSegments);
  const uint32_t expected = sweeps_host(d, host_stops, host_outs);
  sweeps_ours<true>(world, d, &stops, &outs);
  uint32_t ball = 0, capsule = 0;
  for (uint32_t j = 0; j < 2 * kSegments; ++j) {
    if (stops[j] != host_stops[j]) {
      state.SkipWithError("a sweep's stop differs from the host loop");
      return;
    }
    const float diff[4] = {outs[j].x - host_outs[j].x, outs[j].y - host_outs[j].y,
                           outs[j].z - host_outs[j].z, outs[j].w - host_outs[j].w};
    for (const float lane : diff) {
      if (!(std::fabs(lane) <= kSweepTolerance)) {
        state.SkipWithError("a sweep's output differs from the host loop");
        return;
      }
    }
    (j % 2 == 0 ? ball : capsule) += stops[j];
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(sweeps_ours<false>(world, d));
    benchmark::ClobberMemory();
  }
  state.counters["stopped"] = expected;
  state.counters["ball_stops"] = ball;
  state.counters["capsule_stops"] = capsule;
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void Sweeps_Host(benchmark::State& state) {
  const SweepData d = make_data();
  std::vector<uint8_t> stops(2 * kSegments);
  std::vector<V> outs(2 * kSegments);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sweeps_host(d, stops, outs));
    benchmark::DoNotOptimize(outs.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}

}  // namespace

BENCHMARK(Sweeps_Ours)->Name("softbody_kernels/sweeps/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Sweeps_Host)->Name("softbody_kernels/sweeps/host")->Unit(benchmark::kMicrosecond);

}  // namespace velra::bench
