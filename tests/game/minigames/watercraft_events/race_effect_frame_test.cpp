// The race effects' frame pass: nothing before the ready word, the spray
// level and the kept current matrix; the spray pass's per-side conditions
// (seen in the side spray's emitters);
// the wake spawner's level clamp and its kept slot.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "emitter_fixture.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kSprayLevel = 0x834E7D80;
constexpr uint32_t kStackHeader = 0x83986368;
constexpr uint32_t kStack = 0x83E60000;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kPool = 0x834E8420;
constexpr uint32_t kCounts = 0x821CD734;

class RaceEffectFrameTest : public EmitterFixture {
 protected:
  void SetUp() override {
    EmitterFixture::SetUp();
    put_f32(0x834F7ECC, 2.5f);   // water base height
    put_f32(0x82064468, 0.75f);  // spray depth
    put_u32(kStackHeader, kStack);
    put_u32(kStackHeader + 4, 8);
    put_u32(kStackHeader + 8, 8);  // nothing saved
    for (uint32_t n = 0; n < 16; ++n) put_f32(kCurrentMatrix + 4 * n, static_cast<float>(n + 1));
    put_u32(kEffectRandom + 2496, kEffectRandom);
    put_u32(kEffectRandom + 2500, 1000);
    place_flat_water(base, 0, -10.0f);  // the water, low
    for (uint32_t s = 0; s < 4; ++s) {
      const uint32_t record = racer_effects_address(s);
      put_u32(record, s);
      put_u32(record + 116, record + 16);
      put_u32(record + 120, record + 32);
    }
  }

  // The side sprays started since the last look (side 0's chain lies at
  // x = 5, side 1's at x = -5).
  std::vector<uint32_t> sprays() {
    std::vector<uint32_t> sides;
    for (const Emitter& e : emitters)
      if (e.type == 70) sides.push_back(e.at[0] > 0 ? 0 : 1);
    emitters.clear();
    return sides;
  }
};

TEST_F(RaceEffectFrameTest, ReadyWordZeroWritesNothing) {
  put_f32(kSprayLevel, 9.0f);
  put_u32(kRacerPresent + 4, 1);
  const auto records = bytes(kRacerEffects, 4 * 1360);
  const auto items = bytes(kEffectItems, 40 * 320);
  const auto matrix = bytes(kCurrentMatrix, 64);
  sub_8264C480(ctx, base);
  EXPECT_EQ(f32(kSprayLevel), 9.0f);
  EXPECT_EQ(bytes(kRacerEffects, 4 * 1360), records);
  EXPECT_EQ(bytes(kEffectItems, 40 * 320), items);
  EXPECT_EQ(bytes(kCurrentMatrix, 64), matrix);
  EXPECT_EQ(u32(kStackHeader + 8), 8u);
  EXPECT_EQ(bytes(kStack + 7 * 64, 64), std::vector<uint8_t>(64, 0));
  EXPECT_TRUE(sprays().empty());

  // Once ready: the level is the base height less the depth, and the matrix
  // saved for the items is taken back.
  kEffectsReady(base) = 1;
  sub_8264C480(ctx, base);
  EXPECT_EQ(f32(kSprayLevel), 1.75f);
  EXPECT_EQ(u32(kStackHeader + 8), 8u);
  EXPECT_EQ(bytes(kStack + 7 * 64, 64), matrix);
  EXPECT_EQ(bytes(kCurrentMatrix, 64), matrix);
}

TEST_F(RaceEffectFrameTest, SprayPassFiresEachSideByItsOwnConditions) {
  // Record 2's racer is active, its craft exactly at the spray level.
  put_f32(kSprayLevel, 1.75f);
  const uint32_t record = racer_effects_address(2);
  put_u32(kRacerPresent + 8, 1);
  put_f32(record + 16 + 4, 1.75f);
  put_u32(0x821CD7D8, 3);  // Q: with rate and step 0.5, one particle a side
  put_f32(record + 412, 0.5f);
  put_f32(kFrameStep.address, 0.5f);
  put_f32(0x820BD90C, 0.5f);
  const uint32_t chains = 0x83E70000;
  put_u32(record + 1156, chains);
  put_u32(record + 1160, chains + 32);
  put_u32(record + 1164, 2);
  vec(chains, {5, 0, 0, 1});
  vec(chains + 16, {5, 0, 2, 1});
  vec(chains + 32, {-5, 0, 0, 1});
  vec(chains + 48, {-5, 0, 2, 1});
  put_f32(0x821E2790, 0.5f);    // least strength
  put_f32(0x821CE4D0, 2.0f);    // least speed
  put_f32(record + 296, 2.5f);  // speed
  struct Case {
    const char* name;
    float strength0, strength1;
    uint8_t byte1232, byte1233;
    std::vector<uint32_t> sides;
  } const cases[] = {
      {"both sides", 0.75f, 0.75f, 0, 0, {0, 1}},
      {"side 0 held by +1233", 0.75f, 0.75f, 0, 1, {1}},
      {"side 1 held by +1232", 0.75f, 0.75f, 1, 0, {0}},
      {"strength exactly at the bound", 0.5f, 0.75f, 0, 0, {1}},
      {"strength not a number", std::numeric_limits<float>::quiet_NaN(), 0.75f, 0, 0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_f32(record + 380, c.strength0);
    put_f32(record + 384, c.strength1);
    put_u8(record + 1232, c.byte1232);
    put_u8(record + 1233, c.byte1233);
    sub_82650918(ctx, base);
    EXPECT_EQ(sprays(), c.sides);
  }
  put_f32(record + 380, 0.75f);
  put_f32(record + 384, 0.75f);
  put_u8(record + 1232, 0);
  put_u8(record + 1233, 0);

  struct Gate {
    const char* name;
    int32_t quality;
    float height, speed;
    uint8_t pause;
    bool fires;
  } const gates[] = {
      {"quality 0", 0, 1.75f, 2.5f, 0, false},
      {"quality below 0", -1, 1.75f, 2.5f, 0, false},
      {"just above the level", 3, std::nextafter(1.75f, 2.0f), 2.5f, 0, false},
      {"height not a number", 3, std::numeric_limits<float>::quiet_NaN(), 2.5f, 0, true},
      {"speed at the bound", 3, 1.75f, 2.0f, 0, false},
      {"paused", 3, 1.75f, 2.5f, 1, false},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    put_u32(0x821CD7D8, static_cast<uint32_t>(g.quality));
    put_f32(record + 16 + 4, g.height);
    put_f32(record + 296, g.speed);
    put_u8(kPauseByte.address, g.pause);
    sub_82650918(ctx, base);
    EXPECT_EQ(sprays().size(), g.fires ? 2u : 0u);
  }
}

class WakeSpawnerTest : public RaceEffectFrameTest {
 protected:
  void SetUp() override {
    RaceEffectFrameTest::SetUp();
    put_u32(kParticlePool.address, kPool);
    for (uint32_t level = 0; level < 6; ++level) put_u32(kCounts + 4 * level, 2 + level);
    put_f32(0x82064494, 0.25f);  // least thrust
    put_f32(0x821E277C, 4.0f);   // longest low hull
    put_f32(0x821CB0B8, 3.0f);   // release speed
    racer(base, 1).thrust = 0.25f;
    record().shares[0] = {10, 10};
  }
  uint32_t record_address() const { return racer_effects_address(1); }
  JetRacerEffects& record() { return racer_effects(base, record_address()); }
  size_t spawner() {
    emitters.clear();
    ctx.r3 = record_address();
    sub_8264E5B8(ctx, base);
    return emitters.size() / 3;  // three emitters per spawn
  }
};

TEST_F(WakeSpawnerTest, LevelIsTruncatedAndHeldToZeroToFive) {
  struct Case {
    float level;
    size_t spawns;
  } const cases[] = {{7.9f, 7},
                     {5.0f, 7},
                     {4.99f, 6},
                     {2.6f, 4},
                     {0.0f, 2},
                     {-3.0f, 2},
                     {std::numeric_limits<float>::quiet_NaN(), 2}};
  for (const Case& c : cases) {
    record().spray_level = c.level;
    EXPECT_EQ(spawner(), c.spawns) << c.level;
  }
}

TEST_F(WakeSpawnerTest, KeepsTheFirstSpawnsParticle) {
  record().first_particle = 0x1234;
  EXPECT_EQ(spawner(), 2u);
  EXPECT_EQ(record().first_particle.get(), kPool + 64 * 10);

  // A level counting 0 spawns nothing and keeps the slot, unless the racer
  // is fast enough to let it go.
  put_u32(kCounts, 0);
  record().first_particle = 0x1234;
  record().speed = 3.0f;
  EXPECT_EQ(spawner(), 0u);
  EXPECT_EQ(record().first_particle.get(), 0x1234u);
  record().speed = 3.5f;
  EXPECT_EQ(spawner(), 0u);
  EXPECT_EQ(record().first_particle.get(), 0u);

  // No wake below the least thrust or after the hull stayed low too long.
  put_u32(kCounts, 2);
  racer(base, 1).thrust = std::nextafter(0.25f, 0.0f);
  EXPECT_EQ(spawner(), 0u);
  racer(base, 1).thrust = 0.25f;
  record().low_hull_time = std::nextafter(4.0f, 5.0f);
  EXPECT_EQ(spawner(), 0u);
  record().low_hull_time = 4.0f;
  EXPECT_EQ(spawner(), 2u);
}

}  // namespace
}  // namespace velra::test
