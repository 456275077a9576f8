// The roulette ball's flight step: 600 frames from a seeded launch, through
// the translated frame update on guest memory, against a plain host step
// doing the same work on host floats. The bowl is a floor rising toward the
// axis, so the launched ball falls, bounces and then rolls pressed against
// the rim: the resting-contact path with friction and spin, every frame.
// Both sides start each iteration from the same ball. The pair is
// roulette_flight/{ours,host}.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>

#include "guest_world.h"
#include "minigames/casino_games/roulette_ball.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::bench {
namespace {

namespace bs = velra::game::casino_games::ball_sim;

constexpr int kFrames = 600;
// Must stay in falling order: bracket halves the table on that assumption, and the first entry is
// also the outer limit at which host_frame holds the ball.
constexpr float kRadii[7] = {60, 50, 40, 30, 20, 10, 5};
// The floor from (100, 0) to (0, 20) and a wall up the axis.
constexpr float kFloor[3][2] = {{100, 0}, {0, 20}, {0, 120}};
// Both markers exceed a whole frame of 1. host_frame starts its contact time at kNoContact and
// accepts only smaller values, so neither marker is ever recorded as a hit.
constexpr float kNoContact = 1000.0f, kStandstill = 2000.0f, kBallRadius = 1.0f;
// kFall is added to the height's acceleration as it stands, hence its sign; kGravity is a
// magnitude, split by the contact normal while the ball is pressed down.
constexpr float kFall = -0.05f, kGravity = 0.05f, kFriction = 0.02f, kRestitution = -1.5f;
constexpr float kCoupling = 0.5f, kCoupling2 = 2.0f, kSpinGain = 1.0f, kLaunchHeight = 10.0f;
constexpr float kTurn = static_cast<float>(2 * std::numbers::pi);
constexpr uint32_t kSeed = 2024;

void put_f32(uint8_t* base, uint32_t at, float v) { guest::store_f32(base, at, v); }

// The guest side: the constants, the bowl and a launched ball set in flight.
void set_up_guest(GuestWorld& world) {
  PPCContext& ctx = world.ctx;
  uint8_t* base = world.base;
  // The lock is set up before the seeding call, and the fixed seed gives the separate worlds of
  // the two benchmarks the same launch.
  ctx.r3 = 0x83DC7238;
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = 0x83DC6870;
  ctx.r4 = kSeed;
  sub_824707C0(ctx, base);
  // The host step shares its physics values with this table through the k constants; change them
  // at their declarations, or the two sides no longer do the same work.
  const std::pair<uint32_t, float> constants[] = {
      {bs::kZero, 0.0f},
      {bs::kUnitStep, 1.0f},
      {bs::kFullTurn, kTurn},
      {bs::kNoContact, kNoContact},
      {bs::kStandstill, kStandstill},
      {bs::kBallRadius, kBallRadius},
      {bs::kCornerRadius, 0.5f},
      {0x821CE4A4, kCoupling2},
      {0x823EC6FC, kFall},
      {0x823EC6F4, kGravity},
      {0x821CB0B8, kFriction},
      {0x823EC700, kRestitution},
      {0x823EC6F0, kRestitution},
      {0x821CB124, kCoupling},
      {0x823EC6F8, kSpinGain},
      {bs::kFloorHeight, -50.0f},
      {bs::kLaunchHeight, kLaunchHeight},
      {0x823EC090, 0x1p-32f},
      {0x83A76594, 0.05f},
      {0x83A76590, 0.15f},
      {0x823EC6D8, 1.0f},
      {bs::kAngleUnits, 1000.0f},
  };
  for (const auto& [a, v] : constants) put_f32(base, a, v);
  guest::store_f64(base, bs::kFullTurnF64, 2 * std::numbers::pi);
  guest::store_f64(base, 0x823EC6E8, 0.01);
  for (int i = 0; i < 7; ++i) put_f32(base, bs::kRingRadii + 4 * i, kRadii[i]);
  for (uint32_t p = 0; p < 3; ++p) {
    put_f32(base, bs::profile_point(p), kFloor[p][0]);
    put_f32(base, bs::profile_point(p) + 4, kFloor[p][1]);
  }
  // Every zone lists the same indices 0, 1, 2, which is why the host step needs no zone lookup and
  // indexes kFloor directly.
  for (uint32_t z = 0; z < 7; ++z)
    for (uint32_t i = 0; i < 3; ++i) guest::store_u8(base, bs::zone_record(z) + i, uint8_t(i));
  for (uint32_t i = 0; i < 16; ++i) put_f32(base, 0x82B77110 + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  // A matrix stack with room for the borrowed matrix.
  guest::store_u32(base, 0x83986368, kBufferA);
  guest::store_u32(base, 0x83986368 + 4, 4);
  guest::store_u32(base, 0x83986368 + 8, 4);
  sub_82451E28(ctx, base);
  // Written after the launch call, so nothing that call stores in the flag can undo it.
  bs::roulette_ball(base).in_flight = 1;
}

// ---- The host step ----

struct Triple {
  float v, d, dd;
  // Value, rate and acceleration advance together, and the value moves by the rate from before the
  // step: v = 10, d = 2, dd = -4 with dt = 0.5 gives v = 11 and d = 0. The whole-frame case uses
  // the same rule without multiplying.
  void step(float dt) {
    if (dt == 0.0f) return;
    if (dt == 1.0f) {
      v = v + d;
      d = d + dd;
    } else {
      const float old = d;
      d = std::fma(dd, dt, d);
      v = std::fma(old, dt, v);
    }
  }
};

// axis and spin are rewritten only while the ball is pressed on the floor; in free flight it keeps
// turning about the last axis at the last rate.
struct HostBall {
  Triple theta, r, h;
  float axis[3], angles[3], spin;
};

using M3 = float[3][3];

void mul(M3& out, const M3& a, const M3& b) {
  // The product is built in a temporary because turn_ball passes the same matrix as input and
  // output.
  M3 t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  std::memcpy(out, t, sizeof t);
}

// u and v follow the axis cyclically, so axis 1 gives u = 2, v = 0 and puts -s at [0][2], the
// entry turn_ball reads that angle back from.
void rotation(M3& m, int axis, float a) {
  const float s = std::sin(a), c = std::cos(a);
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
  m[u][u] = c;
  m[u][v] = s;
  m[v][u] = -s;
  m[v][v] = c;
}

// Rebuilds the orientation matrix from the three angles, multiplies the spin about b.axis onto it
// from the left, and extracts the angles again. A zero axis comes with zero spin, which makes q
// the identity.
void turn_ball(HostBall& b, float dt) {
  if (dt == 0.0f) return;
  const float a = dt == 1.0f ? b.spin : b.spin * dt;
  M3 m = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, r;
  // Leaves m = R0 * R1 * R2, whose first row is (c1 c2, c1 s2, -s1). The atan2 calls below hold
  // only for this order.
  for (int axis = 2; axis >= 0; --axis) {
    rotation(r, axis, b.angles[axis]);
    mul(m, r, m);
  }
  const float s = std::sin(a), c = std::cos(a), t = 1.0f - c;
  const float x = b.axis[0], y = b.axis[1], z = b.axis[2];
  const M3 q = {{t * x * x + c, t * x * y + s * z, t * x * z - s * y},
                {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
                {t * x * z + s * y, t * y * z - s * x, t * z * z + c}};
  mul(m, q, m);
  b.angles[0] = std::atan2(m[1][2], m[2][2]);
  // The root is never negative, so this angle comes back within a quarter turn either way.
  b.angles[1] = -std::atan2(m[0][2], std::sqrt(m[1][2] * m[1][2] + m[2][2] * m[2][2]));
  b.angles[2] = std::atan2(m[0][1], m[0][0]);
}

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -1 becomes
// about 5.283. A tiny negative one can round up to kTurn itself.
float wrap(float a) {
  float v = static_cast<float>(std::fmod(double{a}, 2 * std::numbers::pi));
  return v < 0.0f ? v + kTurn : v;
}

// Finds the rings around r, lo being the larger radius: r = 35 gives lo = 2, hi = 3, and r exactly
// 30 gives 3 for both. Beyond the table, lo = -1 means outside the largest ring and hi = 7 inside
// the smallest, so callers must check before indexing.
void bracket(float r, int& lo, int& hi) {
  if (r <= kRadii[6]) {
    lo = 6, hi = r < kRadii[6] ? 7 : 6;
  } else if (r >= kRadii[0]) {
    hi = 0, lo = r > kRadii[0] ? -1 : 0;
  } else {
    lo = 0, hi = 6;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (kRadii[mid] > r)
        lo = mid;
      else if (kRadii[mid] < r)
        hi = mid;
      else
        lo = hi = mid;
    }
  }
}

// Feature k of every zone: the segment from point k to point k + 1.
float distance(int k, float r, float h) {
  // Signed distance to the endless line through the segment, positive on the ball's side: at r =
  // 50 the floor is 10 high, so h = 20 gives (-1000 + 2000) / 102, about 9.8.
  const float ar = kFloor[k][0], ah = kFloor[k][1], br = kFloor[k + 1][0], bh = kFloor[k + 1][1];
  return ((r - ar) * (bh - ah) - (h - ah) * (br - ar)) / std::hypot(br - ar, bh - ah);
}

// The sign of q tells whether the gap opens or closes. An overlapping ball that is leaving yields
// a negative value, which host_frame treats as pressed contact; one touching or overlapping while
// closing yields exactly 0, which triggers the bounce.
float segment_time(int k, float r, float h, float dr, float dh) {
  const float g = distance(k, r, h) - kBallRadius;
  const float q = dr * (kFloor[k + 1][1] - kFloor[k][1]) - dh * (kFloor[k + 1][0] - kFloor[k][0]);
  if (q > 0.0f) return g < 0.0f ? g / q : kNoContact;
  if (q < 0.0f) return g > 0.0f ? -(g / q) : 0.0f;
  return g <= 0.0f ? kStandstill : kNoContact;
}

// Unit normal on the side where distance is positive: about (0.196, 0.981) for the floor and (1,
// 0) for the wall. The segment must have length, or the division fails.
void normal(int k, float& nr, float& nh) {
  nr = kFloor[k + 1][1] - kFloor[k][1];
  nh = kFloor[k][0] - kFloor[k + 1][0];
  if (nh < 0.0f) nh = 0.0f;
  const float len = std::sqrt(nr * nr + nh * nh);
  nr /= len, nh /= len;
}

// On a ring (lo == hi) both segments count, between rings only the floor. nearest is written only
// when some gap is below kNoContact.
float clearance(int lo, int hi, float r, float h, int& nearest) {
  float best = kNoContact;
  const int count = hi == lo ? 2 : hi - lo == 1 ? 1 : 0;
  for (int k = 0; k < count; ++k) {
    const float c = distance(k, r, h) - kBallRadius;
    if (c < best) best = c, nearest = k;
  }
  return best;
}

// Splits one frame into substeps that end at the next ring crossing, contact or frame end. A
// bounce usually takes a pass of zero length: it changes the velocity, and the next pass measures
// again from the same place.
void host_frame(HostBall& b) {
  float t_acc = 0.0f;
  bool contact = false;
  for (int n = 0; t_acc < 1.0f; ++n) {
    int lo, hi;
    bracket(b.r.v, lo, hi);
    if (lo == -1) {
      b.r.v = kRadii[0];
      if (b.r.d > 0.0f) b.r.d = 0.0f;
    }
    const float r = b.r.v, dr = b.r.d, h = b.h.v, dh = b.h.d;
    float tb = kNoContact;
    // Time to the next ring in the direction of travel: r = 35 with dr = -10 heads for radius 30
    // and gives 0.5.
    if (dr > 0.0f && hi >= 1)
      tb = (kRadii[hi - 1] - r) / dr;
    else if (dr < 0.0f && lo < 6)
      tb = (kRadii[lo + 1] - r) / dr;
    float tc = kNoContact, pen = 0.0f;
    int hit = 0, pen_id = 0;
    if (hi - lo == 0 || hi - lo == 1) {
      for (int k = 0; k <= lo - hi + 1; ++k) {
        const float t = segment_time(k, r, h, dr, dh);
        if (t < 0.0f) {
          if (-t > pen) pen = -t, pen_id = k;
        } else if (t < tc) {
          tc = t, hit = k;
        }
      }
    }
    const float remaining = 1.0f - t_acc;
    float dt = remaining;
    // From pass 250 on, the step takes all the time left, so repeated zero-length contacts cannot
    // hold the loop.
    if (n < 250) {
      dt = pen > 0.0f ? std::fmin(std::fmin(tb, remaining), std::fmin(pen, tc))
                      : std::fmin(std::fmin(tc, tb), remaining);
    }
    if (tc == 0.0f) {
      contact = true;
      float qr, qh;
      normal(hit, qr, qh);
      int k;
      const float vn = qr * dr + qh * dh;
      if (clearance(lo, hi, r, h, k) <= 0.0f && vn < 0.0f) {
        // With -1.5, a normal speed of -2 gets +3 and leaves at 1: half the speed returns.
        const float c = kRestitution * vn;
        b.r.d = dr + c * qr;
        b.h.d = dh + c * qh;
      }
    }
    if (dt != 0.0f) {
      const float omega = b.theta.d, rr = b.r.v;
      const float cent = rr * (omega * omega);
      if (!(pen > 0.0f)) {
        b.r.dd = cent;
        b.h.dd = kFall;
        b.theta.dd = kCoupling * (omega / rr) * b.r.d;
      } else {
        float qr, qh;
        normal(pen_id, qr, qh);
        // The centrifugal part lifts the ball off the slope; once it outweighs gravity along the
        // normal, friction drops to zero.
        const float load = qh * kGravity - qr * cent;
        float f = load > 0.0f ? kFriction * load : 0.0f;
        const float drive = -qh * cent - qr * kGravity;
        const float vt = b.h.d * qr - b.r.d * qh;
        const float s = std::sin(b.theta.v), c = std::cos(b.theta.v);
        const float a = -qh * vt, e = qr * vt, bb = rr * omega;
        // Turns the velocity from radial, height and around-the-axis parts into fixed axes, where
        // theta = 0 lies along the third one.
        float v[3] = {a * s + bb * c, e, a * c - bb * s};
        const float w = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (w > 0.0f)
          for (float& x : v) x = x * (1.0f / w);
        const float nn[3] = {s * qr, qh, c * qr};
        // The rolling axis is the cross product of the contact normal and the direction of travel.
        b.axis[0] = nn[1] * v[2] - nn[2] * v[1];
        b.axis[1] = nn[2] * v[0] - nn[0] * v[2];
        b.axis[2] = nn[0] * v[1] - nn[1] * v[0];
        b.spin = w * kSpinGain;
        // Caps friction so that f * dt never exceeds the speed w.
        if (f * dt > w) f = w / dt;
        const float along = drive - f * vt;
        b.r.dd = -qh * along;
        b.h.dd = qr * along;
        b.theta.dd = -(kCoupling2 * b.r.d * omega) / rr - f * omega;
      }
      b.r.step(dt);
      b.theta.step(dt);
      b.theta.v = wrap(b.theta.v);
      b.h.step(dt);
      turn_ball(b, dt);
      t_acc = t_acc + dt;
    }
  }
  int lo, hi, k = 0;
  bracket(b.r.v, lo, hi);
  float d = clearance(lo, hi, b.r.v, b.h.v, k);
  // Pushes an overlapping ball out along the nearest segment's normal. Moving r can change the
  // ring pair, so it is looked up again each round; the limit ends the loop if segments keep
  // pushing back.
  for (int round = 0; d < 0.0f && round < 255; ++round) {
    float qr, qh;
    normal(k, qr, qh);
    contact = true;
    b.r.v = b.r.v - qr * d;
    b.h.v = b.h.v - qh * d;
    bracket(b.r.v, lo, hi);
    d = clearance(lo, hi, b.r.v, b.h.v, k);
  }
  benchmark::DoNotOptimize(contact);
}

HostBall host_ball(uint8_t* base) {
  const auto& g = bs::roulette_ball(base);
  HostBall b{};
  b.theta = {g.theta, g.omega, g.alpha};
  b.r = {g.r, g.dr, g.ddr};
  b.h = {g.h, g.dh, g.ddh};
  for (int i = 0; i < 3; ++i) b.axis[i] = g.spin_axis[i], b.angles[i] = g.orientation[i];
  b.spin = g.spin_rate;
  return b;
}

void Flight_Ours(benchmark::State& state) {
  GuestWorld world;
  set_up_guest(world);
  uint8_t start[sizeof(game::casino_games::RouletteBall)];
  std::memcpy(start, world.host(bs::kRouletteBall), sizeof start);
  for (auto _ : state) {
    // Only the ball is restored; other guest memory carries over between iterations.
    std::memcpy(world.host(bs::kRouletteBall), start, sizeof start);
    for (int frame = 0; frame < kFrames; ++frame) sub_82451F08(world.ctx, world.base);
    benchmark::DoNotOptimize(world.host(bs::kRouletteBall));
  }
}

void Flight_Host(benchmark::State& state) {
  // This world serves only to produce the starting ball; the timed loop works on host copies.
  GuestWorld world;
  set_up_guest(world);
  const HostBall start = host_ball(world.base);
  for (auto _ : state) {
    HostBall b = start;
    for (int frame = 0; frame < kFrames; ++frame) host_frame(b);
    benchmark::DoNotOptimize(b);
  }
}

BENCHMARK(Flight_Ours)->Name("roulette_flight/ours");
BENCHMARK(Flight_Host)->Name("roulette_flight/host");

}  // namespace
}  // namespace velra::bench
