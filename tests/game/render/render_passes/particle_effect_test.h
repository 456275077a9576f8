// ParticleEffectTest: guest memory for the scene particle effect and the
// trail jet: image constants with distinct values, an actor's joint
// matrices, the engine's random generator with draws the test chooses, and a
// render queue laid out by hand that takes the trail pass's requests.
#pragma once

#include <cmath>
#include <vector>

#include "platform/kernel/kernel_exports.h"
#include "render/effect_passes/pass_requests_test.h"

namespace velra::test {

struct Vec {
  float x, y, z, w;
};

class ParticleEffectTest : public PassRequestTest {
 protected:
  static constexpr uint32_t kJointPool = 0x834656B0, kColouredPool = 0x83468280;
  static constexpr uint32_t kJointLive = 0x83468270, kColouredLive = 0x8346827C;
  static constexpr uint32_t kMode = 0x83468278, kEnable = 0x834656A8;
  static constexpr uint32_t kCompanion = 0x834656A0, kSelector = 0x83459B1C;
  static constexpr uint32_t kSceneFrame = 0x833B4C84, kPause = 0x833B74B1;
  static constexpr uint32_t kGameMode = 0x834A390C, kTrailTexture = 0x83459B18;
  static constexpr uint32_t kSideOffsets = 0x82B8CCE0;
  static constexpr uint32_t kRandom = 0x83DC6870;
  static constexpr uint32_t kActor = 1;
  // Callback of the blur-and-combine pass request, which draws the trail.
  static constexpr uint32_t kMergeCallback = 0x82540D68;

  void SetUp() override {
    PassRequestTest::SetUp();
    // Command memory not yet written shows as 0xEE bytes.
    guest::fill_guest(base, kArena, 0xEE, 0x400);
    ctx.r3 = 0x83DC7238;
    RtlInitializeCriticalSection(ctx, base);
    put_f32(0x823EC090, 0x1p-32f);
    draws({});                  // every draw 0 until a test queues others
    put_f32(0x823E9434, 0.0f);  // fill
    put_f32(0x820BD90C, 0.5f);  // centre
    put_f32(0x82063DE0, 1.0f);  // full
    // Joint 5 of the actor at (10, 20, 30), joint 11 at (-10, 40, -30); both
    // matrices scale by 2 so that a transform shows itself.
    put_joint(5, {10, 20, 30, 1});
    put_joint(11, {-10, 40, -30, 1});
  }
  // The blur-and-combine requests among the commands queued since the queue
  // was laid out.
  uint32_t merge_requests() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < queued(); ++i) n += u32(command(i) + 4) == kMergeCallback;
    return n;
  }

  static uint32_t joint_matrix(uint32_t joint) { return 0x833B5310 + (32 * kActor + joint) * 64; }
  void put_joint(uint32_t joint, Vec position) {
    const uint32_t m = joint_matrix(joint);
    for (uint32_t i = 0; i < 16; ++i) put_f32(m + 4 * i, i % 5 == 0 ? 2.0f : 0.0f);
    put_vec(m + 48, position);
  }
  // The joint's matrix applied to a point: 2 x p + row 3.
  Vec through_joint(uint32_t joint, Vec p) const {
    const Vec r = vec(joint_matrix(joint) + 48);
    return {2 * p.x + r.x, 2 * p.y + r.y, 2 * p.z + r.z, r.w};
  }

  void put_vec(uint32_t a, Vec v) {
    put_f32(a, v.x), put_f32(a + 4, v.y), put_f32(a + 8, v.z), put_f32(a + 12, v.w);
  }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void set_v(int n, Vec value) {
    guest::v128_set_element(ctx.v[n], 0, value.x);
    guest::v128_set_element(ctx.v[n], 1, value.y);
    guest::v128_set_element(ctx.v[n], 2, value.z);
    guest::v128_set_element(ctx.v[n], 3, value.w);
  }

  // The generator hands out the given tempered words in order, then zeros.
  // A uniform draw of word t is t / 2^32; a coin toss is its bit 0.
  void draws(const std::vector<uint32_t>& tempered) {
    put_u32(kRandom + 2500, 600);
    put_u32(kRandom + 2496, kRandom);
    for (uint32_t i = 0; i < 600; ++i)
      put_u32(kRandom + 4 * i, i < tempered.size() ? untemper(tempered[i]) : 0);
  }
  static constexpr uint32_t kHeads = 1;           // a coin toss of 1
  static constexpr uint32_t kQuarter = 1u << 30;  // a uniform draw of 0.25
  static constexpr uint32_t kHalf = 1u << 31;
  static constexpr uint32_t kThreeQuarters = 3u << 30;

  // Inverse of the generator's tempering.
  static uint32_t untemper(uint32_t y) {
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t x = y;
    for (int i = 0; i < 4; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    x = y;
    for (int i = 0; i < 2; ++i) x = y ^ (x >> 11);
    return x;
  }

  uint32_t record(uint32_t pool, uint32_t i) const { return pool + 112 * i; }
  // An active record of the given type, life and motion.
  void put_particle(uint32_t pool, uint32_t i, int32_t type, int32_t life, Vec position = {},
                    Vec velocity = {}, Vec acceleration = {}) {
    const uint32_t r = record(pool, i);
    put_vec(r, position);
    put_vec(r + 32, velocity);
    put_vec(r + 48, acceleration);
    put_u32(r + 64, 1);
    put_u32(r + 80, static_cast<uint32_t>(life));
    put_u32(r + 84, static_cast<uint32_t>(life));
    put_u32(r + 88, static_cast<uint32_t>(type));
  }
  uint32_t active_count(uint32_t pool) const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 100; ++i) n += u32(record(pool, i) + 64) != 0;
    return n;
  }
  int32_t life(uint32_t pool, uint32_t i) const {
    return static_cast<int32_t>(u32(record(pool, i) + 80));
  }

  // The effect switched on in a mode, on an odd scene frame.
  void start_effect(int32_t mode, int32_t selector = 0) {
    put_u32(kEnable, 1);
    put_u32(kMode, static_cast<uint32_t>(mode));
    put_u32(kSelector, static_cast<uint32_t>(selector));
    put_f32(kSceneFrame, 3.0f);
  }
};

}  // namespace velra::test
