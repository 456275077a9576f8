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
//   softbody_kernels/ring_wrap/{ours,host}
//       One call of the ring wrap kernel on a 64-vertex ring, started each
//       pass from the same positions: an ellipse round the z axis of a
//       shifted job frame (centre 2 off the axis, half-axes 3 towards it and
//       1 across, a small z wave), radius 0.9, no winding sign. Covers the
//       mean, the ring frame, the fit along the frame's x axis (the ring is
//       wide and reaches past both -r and r, so nothing shifts), the crossing
//       count of the far ray and the radius pass, which pushes the vertices
//       near the sides of the axis out to r. The ring crosses the far ray
//       once, farther out than r, so no segment is repaired and the host
//       leaves the two repairs and their spreading out (it reports when the
//       fixture would need them).
//   softbody_kernels/bend_limit/{ours,host}
//       One call of the bend-limit kernel on a 64-entry chain, started each
//       pass from the same positions: one open run from entry 1 forwards
//       over all 62 joints, a limit of 0.6 radians. The chain is a random
//       walk of segments of length 0.8 to 1.2 turning by up to 1.4 radians,
//       so many joints swing onto the limit cone; the run's clamp walk then
//       pulls every segment longer than the rest length 1 back to it. The
//       image's arc cosine table is the straight line pi/2 (1 - x), which
//       the host uses for the limit test.
//
// Before timing, "ours" checks its answers against the host's: the sweeps'
// stop flags exactly and the output vectors within kSweepTolerance (the host
// loop leaves out the guest's flushing of denormal results); the ring's and
// the chain's positions (all four lanes) within kRingTolerance and kBendTolerance
// (the host inverts the ring frame by transposing it, builds the rotation
// from the library sine and cosine in place of the image's series, and uses
// a plain reciprocal square root).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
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

// ---- Shared host vector helpers of the ring and the chain ----

V add(const V& a, const V& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
V mul(const V& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
V cross3(const V& a, const V& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
float length3(const V& a) { return std::sqrt(dot3(a, a)); }
V unit3(const V& a) {
  const float s = dot3(a, a);
  return s == 0.0f ? V{} : mul(a, 1.0f / std::sqrt(s));
}

void put_vec(uint8_t* base, uint32_t address, const V& v) {
  guest::store_f32(base, address, v.x), guest::store_f32(base, address + 4, v.y);
  guest::store_f32(base, address + 8, v.z), guest::store_f32(base, address + 12, v.w);
}
V get_vec(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}
bool near4(const V& a, const V& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

// ---- Ring wrap ----

constexpr uint32_t kRingSize = 64;
constexpr float kRingTolerance = 1e-5f;
constexpr float kRingRadius = 0.9f, kRingCa = 2.0f, kRingCb = 0.5f;
constexpr float kRingY0 = -1000.0f, kRingD0 = 1.0e30f, kRingXE = 1.0f / 1024.0f;
constexpr V kRingOrigin{0.5f, -0.25f, 0.0f, 1.0f};

constexpr uint32_t kRingJob = kBufferB;
constexpr uint32_t kRingPair = kBufferB + 0x200;
constexpr uint32_t kRingGroup = kBufferB + 0x400;
constexpr uint32_t kRingDefs = kBufferB + 0x800;       // 48 bytes each
constexpr uint32_t kRingVertices = kBufferB + 0x2000;  // 128 bytes each
constexpr uint32_t kRingSaved = kBufferB + 0x6000;

std::vector<V> ring_start() {
  std::vector<V> ring(kRingSize);
  for (uint32_t k = 0; k < kRingSize; ++k) {
    const float phi = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(k) + 0.5f) /
                      static_cast<float>(kRingSize);
    ring[k] = {kRingOrigin.x + 2.0f + 3.0f * std::cos(phi), kRingOrigin.y + std::sin(phi),
               kRingOrigin.z + 0.1f * std::sin(3.0f * phi), 1.0f};
  }
  return ring;
}

void put_ring(uint8_t* base, const std::vector<V>& ring) {
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x821CE4A4, kRingCa);
  guest::store_f32(base, 0x820BD90C, kRingCb);
  guest::store_f32(base, 0x823EC11C, kRingY0);
  guest::store_f32(base, 0x823EB8BC, kRingD0);
  guest::store_f32(base, 0x823EC1A0, kRingXE);
  // The job frame: a shift by the origin and back.
  for (uint32_t m = 0; m < 2; ++m) {
    for (uint32_t r = 0; r < 4; ++r) {
      V row{r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f, r == 3 ? 1.0f : 0.0f};
      if (r == 3) {
        const float sign = m == 0 ? 1.0f : -1.0f;
        row = {sign * kRingOrigin.x, sign * kRingOrigin.y, sign * kRingOrigin.z, 1.0f};
      }
      put_vec(base, kRingPair + 64 * m + 16 * r, row);
    }
  }
  guest::store_f32(base, kRingJob + 84, kRingRadius);
  guest::store_u32(base, kRingJob + 96, kRingGroup);
  guest::store_u32(base, kRingJob + 100, kRingSize);
  guest::store_f32(base, kRingJob + 104, 0.0f);  // winding sign
  guest::store_f32(base, kRingJob + 108, 0.5f);  // spread end weight
  guest::store_u32(base, kRingJob + 124, kRingPair);
  for (uint32_t i = 0; i < kRingSize; ++i) {
    const uint32_t vertex = kRingVertices + 128 * i;
    put_vec(base, vertex, ring[i]);
    guest::fill_guest(base, vertex + 64, 0, 16);
    guest::store_u32(base, kRingDefs + 48 * i + 44, vertex);
    guest::store_u32(base, kRingGroup + 4 * i, kRingDefs + 48 * i);
  }
  guest::copy_guest(base, kRingSaved, kRingVertices, 128 * kRingSize);
}

void ring_ours(GuestWorld& world) {
  guest::copy_guest(world.base, kRingVertices, kRingSaved, 128 * kRingSize);
  world.ctx.r3 = kRingJob;
  sub_824A79C0(world.ctx, world.base);
}

// The host ring: the same steps on the same ring in place. False when the
// ring would need a segment repair, which the host leaves out.
bool ring_host(std::vector<V>& p) {
  const uint32_t n = static_cast<uint32_t>(p.size());
  V sum{};
  for (const V& q : p) sum = add(sum, q);
  const V mean = mul(sum, static_cast<float>(1.0 / static_cast<double>(static_cast<float>(n))));
  const V axis{0, 0, 1, 0};
  const V foot = add(kRingOrigin, mul(axis, dot3(sub(mean, kRingOrigin), axis)));
  const V t = unit3(cross3(sub(foot, mean), axis));
  const V u = unit3(cross3(axis, t));
  if (dot3(t, t) == 0.0f || dot3(u, u) == 0.0f) return true;
  const auto local = [&](const V& q) {
    const V d = sub(q, foot);
    return V{dot3(d, t), dot3(d, u), dot3(d, axis), 1.0f};
  };
  const auto world = [&](const V& l) {
    return V{foot.x + l.x * t.x + l.y * u.x + l.z * axis.x,
             foot.y + l.x * t.y + l.y * u.y + l.z * axis.y,
             foot.z + l.x * t.z + l.y * u.z + l.z * axis.z, 1.0f};
  };
  // Fit along the ring frame's x axis.
  float lo = local(p[0]).x, hi = lo;
  for (const V& q : p) lo = std::fmin(lo, local(q).x), hi = std::fmax(hi, local(q).x);
  const float s = kRingRadius, extent = hi - lo, target = kRingCa * s;
  float scale_x = 1.0f, offset_x = 0.0f;
  if (extent < target) {
    scale_x = extent == 0.0f ? 1.0f : target / extent;
    offset_x = -kRingCb * (hi + lo);
  } else {
    offset_x = hi < s ? s - hi : (-s < lo ? -s - lo : 0.0f);
  }
  for (V& q : p) {
    V l = local(q);
    l.x = (l.x + offset_x) * scale_x;
    q = world(l);
  }
  // Crossings of the far ray x = 0, y > 0.
  uint32_t crossings = 0;
  float ymax = kRingY0;
  int32_t kmax = -1;
  V lc = local(p[0]);
  for (uint32_t k = 1; k <= n; ++k) {
    V ln = local(p[k == n ? 0 : k]);
    if (ln.x == 0.0f) ln.x = kRingXE;
    if (lc.x * ln.x < 0.0f) {
      const float yc = lc.y - lc.x / (ln.x - lc.x) * (ln.y - lc.y);
      if (yc > 0.0f) ++crossings;
      if (yc > ymax) ymax = yc, kmax = static_cast<int32_t>(k) - 1;
    }
    lc = ln;
  }
  if (crossings % 2 == 0) return false;     // nearest-segment repair
  if (s > ymax && kmax >= 0) return false;  // farthest-crossing push
  // The radius pass.
  for (V& q : p) {
    V l = sub(q, kRingOrigin);
    const float z = l.z;
    l.z = 0.0f;
    const float d2 = dot3(l, l);
    if (!(d2 < s * s && d2 > 0.0f)) continue;
    l = mul(unit3(l), s);
    q = {l.x + kRingOrigin.x, l.y + kRingOrigin.y, z + kRingOrigin.z, 1.0f};
  }
  return true;
}

void RingWrap_Ours(benchmark::State& state) {
  GuestWorld world;
  const std::vector<V> start = ring_start();
  put_ring(world.base, start);
  std::vector<V> expected = start;
  if (!ring_host(expected)) {
    state.SkipWithError("the ring fixture needs a segment repair the host leaves out");
    return;
  }
  ring_ours(world);
  uint32_t pushed = 0;
  for (uint32_t i = 0; i < kRingSize; ++i) {
    const V got = get_vec(world.base, kRingVertices + 128 * i);
    if (!near4(got, expected[i], kRingTolerance)) {
      state.SkipWithError("a ring position differs from the host loop");
      return;
    }
    pushed += !near4(expected[i], start[i], kRingTolerance);
  }
  for (auto _ : state) {
    ring_ours(world);
    benchmark::ClobberMemory();
  }
  state.counters["pushed"] = pushed;
  state.SetItemsProcessed(state.iterations() * kRingSize);
}

void RingWrap_Host(benchmark::State& state) {
  const std::vector<V> start = ring_start();
  std::vector<V> p;
  for (auto _ : state) {
    p = start;
    benchmark::DoNotOptimize(ring_host(p));
    benchmark::DoNotOptimize(p.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRingSize);
}

// ---- Bend limit ----

constexpr int32_t kChainSize = 64;
constexpr float kBendTolerance = 1e-4f;
constexpr float kBendLimit = 0.6f, kRestLength = 1.0f;

constexpr uint32_t kBendJob = kBufferB + 0x10000;
constexpr uint32_t kBendRuns = kBendJob + 0x100;
constexpr uint32_t kBendLink = kBendJob + 0x200;
constexpr uint32_t kBendEntries = kBendJob + 0x400;       // 12 bytes each
constexpr uint32_t kBendNodes = kBendJob + 0x1000;        // 48 bytes each
constexpr uint32_t kBendConstraints = kBendJob + 0x2000;  // two of 16 bytes each
constexpr uint32_t kBendPoints = kBendJob + 0x4000;       // 128 bytes each
constexpr uint32_t kBendSaved = kBendJob + 0x8000;

std::vector<V> chain_start() {
  std::mt19937 gen(20261220);
  std::uniform_real_distribution<float> turn(-1.4f, 1.4f), lift(-0.4f, 0.4f), length(0.8f, 1.2f);
  std::vector<V> chain(kChainSize);
  chain[0] = {0, 0, 0, 1};
  float heading = 0.0f;
  for (int32_t i = 1; i < kChainSize; ++i) {
    heading += turn(gen);
    const V d = mul(unit3({std::cos(heading), std::sin(heading), lift(gen), 0}), length(gen));
    chain[i] = add(chain[i - 1], d);
  }
  return chain;
}

void put_chain(uint8_t* base, const std::vector<V>& chain) {
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x820BD90C, 0.5f);
  // A straight-line arc cosine pi/2 (1 - x) for |x| < 2.
  for (uint32_t i = 0; i < 48; i += 4) guest::store_f32(base, 0x82050300 + i, 0.0f);
  guest::store_f32(base, 0x8205032C, std::numbers::pi_v<float> / 2);
  guest::store_f32(base, 0x82050330, std::numbers::pi_v<float>);
  for (uint32_t i = 0; i < 16; i += 4) guest::store_f32(base, 0x822A7660 + i, 2.0f);
  put_sine_cosine_constants(base);  // for the rotation builder
  guest::store_u32(base, kBendJob, 3);
  guest::store_u32(base, kBendJob + 48, kBendRuns);
  guest::store_u32(base, kBendJob + 52, 1);
  guest::store_f32(base, kBendJob + 56, 1.0f);  // length scale
  guest::store_u32(base, kBendJob + 60, kChainSize - 2);
  guest::store_f32(base, kBendJob + 64, kBendLimit);
  guest::store_u32(base, kBendRuns + 8, 1);   // open run
  guest::store_u32(base, kBendRuns + 12, 1);  // from entry 1
  guest::store_u32(base, kBendRuns + 20, 1);  // forwards
  guest::store_u32(base, kBendRuns + 28, kBendLink);
  guest::store_u32(base, kBendLink, 4);  // open chain
  guest::store_u32(base, kBendLink + 8, kBendEntries);
  guest::store_u32(base, kBendLink + 12, kChainSize);
  for (int32_t i = 0; i < kChainSize; ++i) {
    const uint32_t node = kBendNodes + 48 * i, point = kBendPoints + 128 * i;
    const uint32_t constraint = kBendConstraints + 32 * i;
    guest::store_u32(base, node + 20, constraint);
    guest::store_u32(base, node + 44, point);
    guest::store_u32(base, kBendEntries + 12 * i, node);
    guest::store_u32(base, kBendEntries + 12 * i + 4, 0);
    guest::store_u32(base, kBendEntries + 12 * i + 8, 1);
    guest::store_u32(base, constraint, kBendNodes + 48 * ((i + 1) % kChainSize));
    guest::store_u32(base, constraint + 16, kBendNodes + 48 * ((i + kChainSize - 1) % kChainSize));
    guest::store_f32(base, constraint + 4, kRestLength);
    guest::store_f32(base, constraint + 20, kRestLength);
    put_vec(base, point, chain[i]);
    guest::fill_guest(base, point + 64, 0, 16);
  }
  guest::copy_guest(base, kBendSaved, kBendPoints, 128 * kChainSize);
}

void bend_ours(GuestWorld& world) {
  guest::copy_guest(world.base, kBendPoints, kBendSaved, 128 * kChainSize);
  world.ctx.r3 = kBendJob;
  sub_824A8BB8(world.ctx, world.base);
}

// The host chain: the bend pass over the joints 1 to 62, then the clamp walk
// from entry 1. Returns the number of joints swung and of links pulled back.
struct BendCounts {
  uint32_t swung = 0, clamped = 0;
};
BendCounts bend_host(std::vector<V>& p) {
  const float cos_limit = std::cos(kBendLimit), sin_limit = std::sin(kBendLimit);
  BendCounts counts;
  for (int32_t j = 1; j + 1 < kChainSize; ++j) {
    const V d = sub(p[j], p[j - 1]), q = sub(p[j + 1], p[j]);
    const float dd = dot3(d, d), qq = dot3(q, q);
    if (!(dd > 0.0f) || !(qq > 0.0f)) continue;
    const float c = dot3(d, q) * (1.0f / std::sqrt(qq) * (1.0f / std::sqrt(dd)));
    if (!(std::numbers::pi_v<float> / 2 * (1.0f - c) > kBendLimit)) continue;
    const V k = unit3(cross3(d, q));
    const V turned = add(mul(d, cos_limit), mul(cross3(k, d), sin_limit));
    p[j + 1] = add(p[j], mul(turned, length3(q) / length3(turned)));
    p[j + 1].w = 1.0f;
    ++counts.swung;
  }
  for (int32_t i = 1; i + 1 < kChainSize; ++i) {
    const V d = sub(p[i + 1], p[i]);
    if (!(dot3(d, d) > kRestLength * kRestLength)) continue;
    p[i + 1] = add(p[i], mul(unit3(d), kRestLength));
    p[i + 1].w = 1.0f;
    ++counts.clamped;
  }
  return counts;
}

void BendLimit_Ours(benchmark::State& state) {
  GuestWorld world;
  const std::vector<V> start = chain_start();
  put_chain(world.base, start);
  std::vector<V> expected = start;
  const BendCounts counts = bend_host(expected);
  bend_ours(world);
  for (int32_t i = 0; i < kChainSize; ++i) {
    if (!near4(get_vec(world.base, kBendPoints + 128 * i), expected[i], kBendTolerance)) {
      state.SkipWithError("a chain position differs from the host loop");
      return;
    }
  }
  for (auto _ : state) {
    bend_ours(world);
    benchmark::ClobberMemory();
  }
  state.counters["swung"] = counts.swung;
  state.counters["clamped"] = counts.clamped;
  state.SetItemsProcessed(state.iterations() * kChainSize);
}

void BendLimit_Host(benchmark::State& state) {
  const std::vector<V> start = chain_start();
  std::vector<V> p;
  for (auto _ : state) {
    p = start;
    benchmark::DoNotOptimize(bend_host(p).swung);
    benchmark::DoNotOptimize(p.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kChainSize);
}

}  // namespace

BENCHMARK(Sweeps_Ours)->Name("softbody_kernels/sweeps/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Sweeps_Host)->Name("softbody_kernels/sweeps/host")->Unit(benchmark::kMicrosecond);

BENCHMARK(RingWrap_Ours)->Name("softbody_kernels/ring_wrap/ours");
BENCHMARK(RingWrap_Host)->Name("softbody_kernels/ring_wrap/host");
BENCHMARK(BendLimit_Ours)->Name("softbody_kernels/bend_limit/ours");
BENCHMARK(BendLimit_Host)->Name("softbody_kernels/bend_limit/host");

}  // namespace velra::bench
