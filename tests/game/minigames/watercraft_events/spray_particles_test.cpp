// The spray particle stage: a paused game neither spawns nor moves, one frame
// of a live particle in each phase of its life, and a spawn's choice of
// particle (a full share recycles the smallest life, the lowest index on
// ties; nothing outside the pool), its launch velocity, emitters and scale.
#include <cmath>
#include <numbers>

#include "emitter_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEffectDrawsLeft = kEffectRandom + 2500;
constexpr uint32_t kPool = 0x834E8420;

class SprayParticlesTest : public EmitterFixture {
 protected:
  void SetUp() override {
    EmitterFixture::SetUp();
    put_u32(kParticlePool.address, kPool);
    put_f32(kFrameStep.address, 0.5f);
    put_f32(0x821CB16C, 5.0f);  // ticks = trunc(0.5 * 5 + 0.5) = 3
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CD730, 2.0f);   // fall
    put_f32(0x821CD678, 2.0f);   // largest size
    put_f32(0x821CE4BC, 0.5f);   // growth
    put_f32(0x82064494, 0.25f);  // fade rate, strength scale
    put_f32(0x8228BBA8, 1.0f);   // full opacity
    put_f32(0x821CD6F0, 2.0f);   // launch speed
    put_f32(0x821E2874, 4.0f);   // scale per strength
    put_f32(0x821CB090, 0.25f);
    put_f32(0x821CB094, 0.75f);
    put_u32(kEffectRandom + 2496, kEffectRandom);  // the effect generator's words
    put_u32(kEffectDrawsLeft, 100);
  }
  uint32_t draws_taken() const { return 100 - u32(kEffectDrawsLeft); }

  uint32_t particle(uint32_t n) const { return kPool + 64 * n; }
  void live(uint32_t n, int16_t life) { put_u16(particle(n) + 40, static_cast<uint16_t>(life)); }
  int16_t life(uint32_t n) const { return static_cast<int16_t>(u16(particle(n) + 40)); }
  void share(uint32_t record, int32_t first, int32_t count) {
    put_u32(record + 1336, static_cast<uint32_t>(first));
    put_u32(record + 1332, static_cast<uint32_t>(count));
  }
  uint32_t spawn(uint32_t record) {
    ctx.r3 = record;
    ctx.f1 = 0.5;
    sub_8264E6F0(ctx, base);
    return guest::r32(ctx.r3);
  }

  const uint32_t record1 = racer_effects_address(1);
};

TEST_F(SprayParticlesTest, PausedNothingSpawnsOrMoves) {
  live(3, 40);
  vec(particle(3) + 16, {8, 4, -16, 0});
  put_f32(particle(3) + 36, 0.5f);
  // Every racer spawns once (level 0 counts 1), at a spray point of its own.
  put_u32(0x821CD734, 1);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t record = racer_effects_address(i);
    put_u32(record, i);
    share(record, static_cast<int32_t>(i), 1);
    vec(record + 448, {static_cast<float>(i + 1), 0, 0, 1});
    racer(base, i).thrust = 1.0f;
  }
  const auto before = bytes(kPool, 64 * 40);
  put_u8(kPauseByte.address, 1);
  sub_8264E9F8(ctx, base);
  EXPECT_TRUE(emitters.empty());
  EXPECT_EQ(bytes(kPool, 64 * 40), before);

  put_u8(kPauseByte.address, 0);
  sub_8264E9F8(ctx, base);
  std::vector<float> spawners;  // the first emitter of each spawn
  for (size_t e = 0; e < emitters.size(); e += 3) spawners.push_back(emitters[e].at[0]);
  EXPECT_EQ(spawners, (std::vector<float>{1, 2, 3, 4}));
  EXPECT_NE(bytes(kPool, 64 * 40), before);
}

TEST_F(SprayParticlesTest, LiveParticleFrameMovesSlowsGrowsAndFades) {
  struct Case {
    const char* name;
    int16_t life;
    float opacity, size;
    int16_t life_after;
    float opacity_after, size_after;
  };
  const Case cases[] = {
      {"fading in", 40, 0.5f, 1.75f, 37, 0.625f, 2.25f},  // grows past the largest size once
      {"at 30 still fades in", 30, 0.5f, 2.0f, 27, 0.625f, 2.0f},
      {"held at full opacity", 40, 0.9375f, 1.0f, 37, 1.0f, 1.5f},
      {"fading out", 12, 0.5f, 1.0f, 12, 0.375f, 1.5f},
      {"life 0 still moves", 0, 0.5f, 1.0f, 0, 0.375f, 1.5f},
      {"faded to nothing is freed", 12, 0.125f, 1.0f, -1, 0.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t p = particle(7);
    live(7, c.life);
    vec(p, {1, 1, 1, 1});
    vec(p + 16, {8, 4, -16, 0});
    put_f32(p + 32, 0.5f);  // drag: times the step, a quarter per frame
    put_f32(p + 36, c.opacity);
    put_f32(p + 44, c.size);
    put_u16(p + 48, 0x7FF0);
    put_u16(p + 50, 0x0020);
    put_u8(p + 53, 1);
    sub_8264E9F8(ctx, base);
    expect_vec(vec(p), {5, 3, -7, 1});        // moved by the velocity from before
    expect_vec(vec(p + 16), {6, 2, -12, 0});  // slowed, then pulled down by step * fall
    EXPECT_EQ(u16(p + 48), 0x8010);           // 16-bit wrap
    EXPECT_EQ(u8(p + 53), 0);
    EXPECT_EQ(life(7), c.life_after);
    EXPECT_FLOAT_EQ(f32(p + 36), c.opacity_after);
    EXPECT_FLOAT_EQ(f32(p + 44), c.size_after);
  }
  // A free particle is left alone.
  live(9, -1);
  vec(particle(9), {1, 2, 3, 4});
  vec(particle(9) + 16, {8, 4, -16, 0});
  sub_8264E9F8(ctx, base);
  expect_vec(vec(particle(9)), {1, 2, 3, 4});
}

TEST_F(SprayParticlesTest, SpawnTakesTheFirstFreeElseTheSmallestLifeLowestIndexFirst) {
  struct Case {
    const char* name;
    int32_t first, count;
    std::vector<std::pair<uint32_t, int16_t>> lives;  // the share's others live with 50
    int64_t taken;                                    // -1: none
  };
  const Case cases[] = {
      {"full share: smallest life, lowest index of a tie", 10, 10, {{12, 7}, {14, 7}, {16, 9}}, 12},
      {"a life of 0 counts as free", 10, 10, {{12, 7}, {17, 0}}, 17},
      {"the first free one, not the smallest", 10, 10, {{13, 0}, {15, -1}}, 13},
      {"empty share: its first index", 20, 0, {{20, 50}}, 20},
      {"a share reaching past the pool", 35, 10, {{36, 8}, {41, 1}}, 36},
      {"empty share outside the pool", 40, 0, {}, -1},
      {"share below the pool", -10, 10, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t n = 0; n < 48; ++n) live(n, 50);
    for (const auto& [n, l] : c.lives) live(n, l);
    share(record1, c.first, c.count);
    put_u32(record1, 1);
    vec(record1 + 432, {4, 0, 0, 1});
    emitters.clear();
    const uint32_t drawn = draws_taken();
    const uint32_t got = spawn(record1);
    if (c.taken < 0) {
      EXPECT_EQ(got, 0u);
      EXPECT_TRUE(emitters.empty());
      EXPECT_EQ(draws_taken(), drawn);
      continue;
    }
    EXPECT_EQ(got, particle(static_cast<uint32_t>(c.taken)));
    expect_vec(vec(got), {4, 0, 0, 1});
    EXPECT_EQ(draws_taken(), drawn + 1);  // one draw per spawn
    EXPECT_EQ(emitters.size(), 3u);
  }
}

TEST_F(SprayParticlesTest, SpawnOfARecordWithoutARacerTakesNothing) {
  share(record1, 10, 10);
  put_u32(record1, 4);
  live(10, -1);
  EXPECT_EQ(spawn(record1), 0u);
  EXPECT_TRUE(emitters.empty());
  EXPECT_EQ(life(10), -1);
  expect_vec(vec(particle(10)), {0, 0, 0, 0});
}

TEST_F(SprayParticlesTest, SpawnLaunchesAlongTheTurnedDirectionAndStartsThreeEmitters) {
  put_f64(0x823EB800, std::numbers::pi / 2);  // the turn; also the strength's low clamp
  share(record1, 10, 10);
  put_u32(record1, 1);
  vec(record1 + 464, {1, 0.5f, 2, 0.25f});
  vec(record1 + 432, {4, 0, 0, 1});
  vec(record1 + 448, {8, 4, 0, 1});
  put_u32(racer_address(1) + 724, 2);  // strength 0.5
  put_u16(particle(10) + 40, 0xFFFF);
  put_f32(particle(10) + 44, 1.25f);  // kept from its last use
  const uint32_t p = spawn(record1);
  ASSERT_EQ(p, particle(10));
  // z' = z c - x s = -1, then x' = x c + z' s uses the new z': -1 (the old z would give 2).
  const Vec4 launch{-2, 1, -2, 0.5f};
  expect_vec(vec(p + 16), launch);
  EXPECT_EQ(f32(p + 44), 1.25f);
  EXPECT_EQ(life(10), -1);
  ASSERT_EQ(emitters.size(), 3u);
  const Vec4 at[3] = {{8, 4, 0, 1}, {5, 1, 0, 1}, {7, 3, 0, 1}};
  for (uint32_t e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(emitters[e].type, 74u);
    expect_vec(emitters[e].at, at[e]);
    expect_vec(emitters[e].velocity, launch);
    EXPECT_FLOAT_EQ(static_cast<float>(emitters[e].scale), 3.0f);  // 1 + 0.5 * 4
  }
}

TEST_F(SprayParticlesTest, SpawnScaleHoldsTheStrengthByTheClampDoubles) {
  struct Case {
    int32_t input;
    float scale;
  };
  // The low double is 0.125, the high 0.875 (craft fixture).
  const Case cases[] = {{2, 3.0f}, {0, 1.0f}, {-1, 1.5f}, {3, 4.0f}, {4, 4.5f}, {9, 4.5f}};
  share(record1, 10, 10);
  put_u32(record1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    put_u32(racer_address(1) + 724, static_cast<uint32_t>(c.input));
    emitters.clear();
    spawn(record1);
    ASSERT_EQ(emitters.size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(emitters[2].scale), c.scale);
  }
}

}  // namespace
}  // namespace velra::test
