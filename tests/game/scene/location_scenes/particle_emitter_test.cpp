// The particle emitter: spawn from the free list, the update that runs the
// per-particle callback and retires expired particles, and the default
// per-particle motion.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Tests a fixed pool of particles that move between a live list and a free list, both linked
// through words inside the particles. The fixture starts with all four free, and spawn() fills a
// template and runs the spawn routine on it. The update test puts a fake in place of the
// per-particle callback, so list handling is checked apart from motion. The default motion then
// runs directly on one particle, without the emitter.
constexpr uint32_t kEmitter = 0x83E50000;
constexpr uint32_t kPool = 0x83E51000;
constexpr uint32_t kTemplate = 0x83E52000;
constexpr uint32_t kCallback = 0x82500440;
constexpr uint32_t kCount = 4;

constexpr uint32_t particle(uint32_t i) { return kPool + 128 * i; }

class ParticleEmitterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CD7A4, 0.5f);   // damping
    put_f32(0x820B8E8C, -0.5f);  // bounce
    // All four particles in the free list, 0 first.
    put_u32(kEmitter + 4, 0);
    put_u32(kEmitter + 8, particle(0));
    put_u32(kEmitter + 48, kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
      put_u32(particle(i) + 108, i + 1 < kCount ? particle(i + 1) : 0);
      put_u32(particle(i) + 112, i > 0 ? particle(i - 1) : 0);
    }
  }
  // Every template word gets the marker, links included, so a spawn that copied +108 or +112 would
  // break the lists. The age of 7 is there to show that it is not copied.
  void spawn(float life, uint32_t marker) {
    for (uint32_t i = 0; i < 128; i += 4) put_u32(kTemplate + i, marker);
    put_f32(kTemplate + 96, life);
    put_f32(kTemplate + 92, 7.0f);
    put_f32(kTemplate + 100, 0.0f);
    ctx.r3 = kEmitter;
    ctx.r4 = kTemplate;
    sub_82629650(ctx, base);
  }
  // The list from `head`, following the next words; checks the back links.
  std::vector<uint32_t> list(uint32_t head) {
    std::vector<uint32_t> out;
    uint32_t prev = 0;
    // The size bound ends the walk on a circular list: it stops at five entries, one more than the
    // pool holds, so the comparison with the expected list still fails.
    for (uint32_t p = u32(head); p != 0 && out.size() <= kCount; p = u32(p + 108)) {
      EXPECT_EQ(u32(p + 112), prev) << std::hex << p;
      out.push_back(p);
      prev = p;
    }
    return out;
  }
};

TEST_F(ParticleEmitterTest, SpawnInsertsBehindTheLiveHeadAndKeepsItsOwnLinks) {
  spawn(5.0f, 0x11111111);
  spawn(5.0f, 0x22222222);
  spawn(5.0f, 0x33333333);
  // The first spawn becomes the head and later ones go in right after it: 0, then 0 1, then 0 2 1.
  EXPECT_EQ(list(kEmitter + 4), (std::vector<uint32_t>{particle(0), particle(2), particle(1)}));
  EXPECT_EQ(list(kEmitter + 8), (std::vector<uint32_t>{particle(3)}));
  EXPECT_EQ(u32(particle(2) + 80), 0x33333333u);  // the template's content
  EXPECT_EQ(f32(particle(2) + 92), 0.0f);         // its age is not taken
  spawn(5.0f, 0x44444444);
  const auto before = bytes(kPool, 128 * kCount);
  spawn(5.0f, 0x55555555);  // nothing free: nothing changes
  EXPECT_EQ(bytes(kPool, 128 * kCount), before);
  EXPECT_EQ(u32(kEmitter + 8), 0u);
}

TEST_F(ParticleEmitterTest, UpdateRunsTheCallbackOnEveryLiveParticleAndRetiresTheExpired) {
  spawn(5.0f, 0x11111111);
  spawn(0.0f, 0x22222222);  // life <= c0: expired as soon as it is updated
  spawn(5.0f, 0x33333333);
  std::vector<uint32_t> seen;
  fake(kCallback, [&](PPCContext& x, uint8_t*) {
    EXPECT_EQ(r32(x.r4), 0xABCDu);
    seen.push_back(r32(x.r3));
  });
  put_u32(kEmitter + 88, kCallback);
  put_f32(particle(1) + 16, 42.0f);  // the previous position survives a reset
  ctx.r3 = kEmitter;
  ctx.r4 = 0xABCD;
  sub_826284B0(ctx, base);
  // Particle 1 is in the log although its life is 0, so the callback runs on a particle before
  // expiry retires it.
  EXPECT_EQ(seen, (std::vector<uint32_t>{particle(0), particle(2), particle(1)}));
  EXPECT_EQ(list(kEmitter + 4), (std::vector<uint32_t>{particle(0), particle(2)}));
  // The retired particle goes behind the free head, so the next spawn would still take particle 3.
  EXPECT_EQ(list(kEmitter + 8), (std::vector<uint32_t>{particle(3), particle(1)}));
  const uint32_t p = particle(1);
  for (uint32_t offset : {0u, 32u, 48u, 64u})
    for (uint32_t lane = 0; lane < 16; lane += 4) EXPECT_EQ(u32(p + offset + lane), 0u);
  EXPECT_EQ(f32(p + 16), 42.0f);
  const std::pair<uint32_t, float> reset[] = {{80, 0.0f}, {84, 1.0f}, {88, 1.0f},
                                              {92, 0.0f}, {96, 1.0f}, {100, 0.0f}};
  for (const auto& [offset, value] : reset) EXPECT_EQ(f32(p + offset), value) << offset;
  EXPECT_EQ(u32(p + 104), 1u);
  EXPECT_EQ(u32(p + 116), 0u);
  // The reset leaves this word as the template filled it.
  EXPECT_EQ(u32(p + 120), 0x22222222u);

  seen.clear();
  ctx.r3 = kEmitter;
  ctx.r4 = 0xABCD;
  sub_826284B0(ctx, base);
  EXPECT_EQ(seen, (std::vector<uint32_t>{particle(0), particle(2)}));
}

// The position moves by the old velocity, then the velocity becomes (velocity + acceleration) *
// 0.5. A bounce multiplies that by -0.5 when the moved height and the new velocity are both
// negative. In the first case y goes from 0.5 to -0.5 and stays there, while the velocity goes
// from -1 to -0.5 and then to 0.25.
TEST_F(ParticleEmitterTest, DefaultMotionMovesDampsBouncesOnTheMovedStateAndFades) {
  struct Case {
    const char* name;
    float y, vy, ay;
    uint32_t ageing;
    float delay;
    float age_after, y_after, vy_after;
    uint32_t ageing_after;
  };
  // Two rows tell old state from new. Velocity -0.5 with acceleration 2 becomes 0.75, so there is
  // no bounce at y = -1.5; y = -0.25 moves up to 0.25, so the falling -0.75 stays. With ageing 0
  // an age of 2 comes out as 1 instead of 3, and a bounce sets ageing to 1.
  const Case cases[] = {
      {"falls through the floor", 0.5f, -1.0f, 0.0f, 1, 0.0f, 3.0f, -0.5f, 0.25f, 1},
      {"held age until a bounce", 0.5f, -1.0f, 0.0f, 0, 0.0f, 1.0f, -0.5f, 0.25f, 1},
      {"held age without one", 4.0f, -1.0f, 0.0f, 0, 0.0f, 1.0f, 3.0f, -0.5f, 0},
      {"rising below the floor", -2.0f, 1.0f, 0.0f, 1, 0.0f, 3.0f, -1.0f, 0.5f, 1},
      {"old velocity falling", -1.0f, -0.5f, 2.0f, 0, 0.0f, 1.0f, -1.5f, 0.75f, 0},
      {"old position below", -0.25f, 0.5f, -2.0f, 0, 0.0f, 1.0f, 0.25f, -0.75f, 0},
      {"delayed", 0.5f, -1.0f, 0.0f, 1, 2.0f, 2.0f, 0.5f, -1.0f, 1},
  };
  const uint32_t p = particle(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_f32(p + 0, 1.0f);
    put_f32(p + 4, c.y);
    put_f32(p + 32, 2.0f);
    put_f32(p + 36, c.vy);
    put_f32(p + 48, 0.0f);
    put_f32(p + 52, c.ay);
    put_f32(p + 92, 2.0f);  // age
    put_f32(p + 96, 4.0f);  // life
    put_f32(p + 100, c.delay);
    put_u32(p + 104, c.ageing);
    put_f32(p + 76, 9.0f);
    ctx.r3 = p;
    sub_826281F0(ctx, base);
    EXPECT_EQ(f32(p + 92), c.age_after);
    EXPECT_EQ(f32(p + 4), c.y_after);
    EXPECT_EQ(f32(p + 36), c.vy_after);
    EXPECT_EQ(u32(p + 104), c.ageing_after);
    // A running delay loses one per call and holds the rest: the age stays 2 although ageing is 1,
    // and +76 keeps its 9.
    if (c.delay > 0.0f) {
      EXPECT_EQ(f32(p + 100), c.delay - 1.0f);
      EXPECT_EQ(f32(p + 76), 9.0f);
    } else {
      EXPECT_EQ(f32(p + 0), 3.0f);   // x moved by its velocity
      EXPECT_EQ(f32(p + 16), 1.0f);  // and the old position kept
      EXPECT_EQ(f32(p + 20), c.y);
      EXPECT_EQ(f32(p + 32), 1.0f);  // damped
      // The fade uses the age after the update: age 3 of life 4 gives 0.25.
      EXPECT_EQ(f32(p + 76), 1.0f - c.age_after / 4.0f);
    }
  }
  // An expired particle is left alone.
  put_f32(p + 92, 4.0f);
  // Age equal to life already counts as expired. The last case left a delay of 1 at +100, so
  // unchanged bytes also show that expiry is decided before the delay counts down.
  const auto before = bytes(p, 128);
  ctx.r3 = p;
  sub_826281F0(ctx, base);
  EXPECT_EQ(bytes(p, 128), before);
}

}  // namespace
}  // namespace velra::test
