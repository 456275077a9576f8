// The poolside item set's step over 256 steered motion records (random
// jitter, speed bound, world matrix from a scale, five rotations and two
// translations) against a plain host loop of the same formulas.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "guest_world.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::bench {
namespace {

constexpr uint32_t kItemSet = 0x82E3AE60;
// 256 records of 176 bytes take 0xB000 bytes, far short of kBufferB, where the parameters and the
// item start.
constexpr uint32_t kRecords = kBufferA;
constexpr uint32_t kParams = kBufferB;
constexpr uint32_t kItems = kBufferB + 0x100;
constexpr uint32_t kItemClass = kBufferB + 0x200;
constexpr uint32_t kNoOp = 0x82A78400;
constexpr uint32_t kRecordCount = 256;

// Leaves the context untouched, so the item's class slots bound to it add no work beyond the call.
void no_op(PPCContext&, uint8_t*) {}

void put_f32(uint8_t* base, uint32_t at, float v) { guest::store_f32(base, at, v); }

void ItemStep_Ours(benchmark::State& state) {
  GuestWorld world;
  PPCContext& ctx = world.ctx;
  uint8_t* base = world.base;
  // The lock is set up before the call that gets 5489, the same number that seeds the host side's
  // generator.
  ctx.r3 = 0x83DC7238;
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = 0x83DC6870;
  ctx.r4 = 5489;
  sub_824707C0(ctx, base);
  put_sine_cosine_constants(base);
  const std::pair<uint32_t, float> constants[] = {{0x8228B9A4, 0.5f},
                                                  {0x820BD90C, 1.0f},
                                                  {0x82063DE0, 1.0f},
                                                  {0x8228A5C0, 0.1f},
                                                  {0x823E9434, 0.0f}};
  for (const auto& [a, v] : constants) put_f32(base, a, v);
  // ItemStep_Host repeats these values as gain, push, jitter, decay and top; a change here needs
  // the same change there, or the two sides do different work.
  const float params[] = {0.1f, 0.1f, 0.2f, 0.05f, 0.05f, 0.05f, 0.99f, 3.0f};
  for (uint32_t i = 0; i < 8; ++i) put_f32(base, kParams + 4 * i, params[i]);
  // Slots are word indices, so these are the class table's bytes +12, +44 and +52.
  for (uint32_t slot : {3u, 11u, 13u}) guest::store_u32(base, kItemClass + 4 * slot, kNoOp);
  world.put_function(kNoOp, no_op);
  guest::store_u32(base, kItems, kItemClass);
  guest::store_u32(base, kItemSet, kRecords);
  guest::store_u32(base, kItemSet + 4, kItems);
  guest::store_u32(base, kItemSet + 20, kRecordCount);
  guest::store_u32(base, kItemSet + 24, 1);
  for (uint32_t j = 0; j < kRecordCount; ++j) {
    // The floats at +64, +80, +112 and +128 get the same starting values as f, p, s and v of
    // HostRecord.
    const uint32_t r = kRecords + 176 * j;
    for (uint32_t k = 0; k < 3; ++k) {
      put_f32(base, r + 64 + 4 * k, 0.01f * static_cast<float>(j % 7 + k));
      put_f32(base, r + 80 + 4 * k, static_cast<float>(j));
      put_f32(base, r + 112 + 4 * k, 1.0f);
      put_f32(base, r + 128 + 4 * k, 0.5f);
    }
    guest::store_u32(base, r + 156, kParams);
    guest::store_u32(base, r + 164, 0);
  }
  // Records are not reset between iterations, so each step continues from the last one, as on the
  // host side.
  for (auto _ : state) {
    sub_825F3110(ctx, base);
    benchmark::DoNotOptimize(guest::load_f32(base, kRecords + 48));
  }
}

struct HostRecord {
  float m[4][4];
  float f[4], p[4], turn[3], s[3], v[4];
  float alpha, beta;
};

void multiply(float out[4][4], const float a[4][4], const float b[4][4]) {
  // The product is built apart from out because the caller passes the same matrix as out and a.
  float r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i][j] = r[i][j];
}

void axis(float out[4][4], int which, float a) {
  const float c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i][j] = i == j ? 1.0f : 0.0f;
  // u and w are the two axes that turn, in rising order: which = 1 gives 0 and 2. The sine is
  // positive in row u and negative in row w for all three axes.
  const int u = which == 0 ? 1 : 0, w = which == 2 ? 1 : 2;
  out[u][u] = c;
  out[u][w] = s;
  out[w][u] = -s;
  out[w][w] = c;
}

void ItemStep_Host(benchmark::State& state) {
  std::mt19937 random(5489);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<HostRecord> records(kRecordCount);
  for (uint32_t j = 0; j < kRecordCount; ++j) {
    HostRecord& r = records[j];
    // Zeroes turn, alpha, beta and the fourth components, so the three middle rotations start as
    // identities but are still computed and multiplied.
    r = {};
    for (int k = 0; k < 3; ++k) {
      r.f[k] = 0.01f * static_cast<float>(j % 7 + k);
      r.p[k] = static_cast<float>(j);
      r.s[k] = 1.0f;
      r.v[k] = 0.5f;
    }
  }
  const float gain = 0.1f, push = 0.2f, jitter = 0.05f, decay = 0.99f, top = 3.0f;
  for (auto _ : state) {
    for (HostRecord& r : records) {
      const float speed = std::sqrt(r.v[0] * r.v[0] + r.v[1] * r.v[1] + r.v[2] * r.v[2]);
      // Falls from 2 at rest to about 1.88 at top speed, so a faster record is pushed a little
      // less.
      const float omega = std::cos(0.5f * speed / top) + 1.0f;
      const float theta = std::atan2(r.f[0], r.f[2]);
      const float steer = std::sqrt(r.f[0] * r.f[0] + r.f[1] * r.f[1] + r.f[2] * r.f[2]);
      // Zero when beta already matches the heading of f; otherwise its sign turns beta towards it.
      // Both angles use this one value but draw their own jitter.
      const float lean = std::sin(theta - r.beta);
      r.alpha += (lean + jitter * unit(random)) * gain * steer;
      r.beta += (lean + jitter * unit(random)) * gain * steer;
      // Uses the beta just updated, so the push depends on the new heading error.
      const float k = 0.1f + std::fabs(std::cos(theta - r.beta)) + jitter * unit(random);
      for (int l = 0; l < 4; ++l) r.v[l] += k * r.f[l] * push * omega;
      // Measured again after the push; a speed of 6 against a top of 3 halves every component.
      const float now = std::sqrt(r.v[0] * r.v[0] + r.v[1] * r.v[1] + r.v[2] * r.v[2]);
      if (now > top)
        for (float& l : r.v) l = l / now * top;
      float m[4][4] = {{r.s[0], 0, 0, 0}, {0, r.s[1], 0, 0}, {0, 0, r.s[2], 0}, {0, 0, 0, 1}};
      float t[4][4];
      const std::pair<int, float> turns[] = {
          {1, r.alpha}, {0, r.turn[0]}, {1, r.turn[1]}, {2, r.turn[2]}, {1, r.beta}};
      // Each turn multiplies on the right, so for row vectors the scale applies first, then alpha,
      // the three fixed turns and beta last.
      for (const auto& [a, angle] : turns) {
        axis(t, a, angle);
        multiply(m, m, t);
      }
      // Added after the rotations, so the translation is not turned. v shifts only x and z, and p
      // itself never changes, so the offset does not build up from step to step.
      for (int l = 0; l < 3; ++l) m[3][l] += r.p[l] + (l == 1 ? 0.0f : r.v[l]);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j];
      // Steering fades by 1% per step, which also shrinks later turns and pushes; after 100 steps
      // about 37% is left.
      for (float& l : r.f) l *= decay;
    }
    benchmark::DoNotOptimize(records[0].m[3][0]);
  }
}

BENCHMARK(ItemStep_Ours)->Name("item_motion_256/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(ItemStep_Host)->Name("item_motion_256/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
