// The spark burst of a player's blackjack: the pool choice, the stop on an
// empty pool, the centre in effect space and each spark's starting values.
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

constexpr uint32_t kBurst = 0x8228B710;  // what the caller passes in r3
constexpr uint32_t kPoolA = 0x83A404A0, kPoolB = 0x83A584B0;
constexpr uint32_t kUsedHead = 0x18000, kFreeHead = 0x18004, kFreeTail = 0x18008,
                   kUsedCount = 0x1800C;
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kVectorState = 0x83DC74D0;
constexpr uint32_t kScratch = 0x83400100, kBound = 0x83400200;

// Image constants of the fixture.
constexpr float kLift = 60, kUnitScale = 2, kJitter = 2, kRestZ = 0.25f;
constexpr int32_t kWidth = 640, kHeight = 480;
constexpr float kScale48 = 3, kScale56 = 5, kOffset56 = 7, kScale68 = 100, kScale72 = 1000,
                kOffset72 = 0.5f;
// Vector generator state words: with the shifts and masks below each draw
// hands out the state rotated by one lane, as fractions of 2^31.
constexpr std::array<uint32_t, 4> kSpread = {0x40000000, 0xC0000000, 0x20000000, 0x60000000};
constexpr std::array<float, 4> kSpreadValue = {0.5f, -0.5f, 0.25f, 0.75f};

class SparkBurstTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, kRestZ);
    put_f32(0x8228B6E4, kLift);
    put_f32(0x821CFF04, kUnitScale);
    put_f32(0x820021F0, kJitter);
    put_u32(0x83DC8680, static_cast<uint32_t>(kWidth));
    put_u32(0x83DC8684, static_cast<uint32_t>(kHeight));
    put_f32(0x82060854, kScale48);
    put_f32(0x821CB088, kScale56);
    put_f32(0x821CF134, kOffset56);
    put_f32(0x821CEF64, kScale68);
    put_f32(0x821D0000, kScale72);
    put_f32(0x8228B9D8, kOffset72);
    put_vec(0x8228B740, {0.125f, -9.5f, 3, 0});
    // The launch range record and the launch routine's own constants.
    put_f32(0x8228B730 + 32, 2.0f);
    put_f32(0x8228B730 + 36, 6.0f);
    put_f32(0x8228B730 + 40, 0.5f);
    put_f32(0x8228B730 + 44, 1.5f);
    put_f32(0x8228B9B0, -0.5f);
    put_f32(0x823EB8F8, 0.75f);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(0x83DC7480 + 4 * i, 31);
      put_u32(0x83DC74B0 + 4 * i, 31);
      put_u32(kVectorState + 4 * i, kSpread[i]);
    }
  }

  void put_vec(uint32_t a, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  // A pool with nothing in use whose free list is its first n nodes, in
  // address order (the pools start with no free node).
  void give(uint32_t pool, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t node = pool + 96 * i;
      put_u32(node, i == 0 ? 0 : node - 96);
      put_u32(node + 4, i + 1 == n ? 0 : node + 96);
    }
    put_u32(pool + kFreeHead, n == 0 ? 0 : pool);
    put_u32(pool + kFreeTail, n == 0 ? 0 : pool + 96 * (n - 1));
    put_u32(pool + kUsedHead, 0);
    put_u32(pool + kUsedCount, 0);
  }
  uint32_t used(uint32_t pool) const { return u32(pool + kUsedCount); }

  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  uint32_t int_draw(uint32_t bound) {
    put_u32(kBound, bound);
    ctx.r3 = kBound;
    sub_8273FB98(ctx, base);
    return guest::r32(ctx.r3);
  }
  float unit_draw() {
    sub_8273F948(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  // The pool draws of the first n sparks of seed s: every spark takes nine
  // words of the engine (its pool draw, three in the launch, five values).
  std::vector<uint32_t> pool_draws(uint32_t s, uint32_t n) {
    seed(s);
    std::vector<uint32_t> k;
    for (uint32_t i = 0; i < n; ++i) {
      k.push_back(int_draw(100));
      for (int d = 0; d < 8; ++d) unit_draw();
    }
    return k;
  }
  template <typename Pred>
  uint32_t seed_where(Pred pred, uint32_t n) {
    for (uint32_t s = 1; s < 20000; ++s)
      if (pred(pool_draws(s, n))) return s;
    ADD_FAILURE() << "no seed found";
    return 1;
  }

  void burst(float x, float y) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, Vec{x, y, 99, 77}[i]);
    ctx.r3 = kBurst;
    sub_8243FC98(ctx, base);
  }
};

TEST_F(SparkBurstTest, BothPoolsEmptyCostOneIntegerDrawAndWriteNoSpark) {
  seed(7);
  int_draw(100);
  const float after = unit_draw();
  seed(7);
  burst(160, 120);
  EXPECT_EQ(used(kPoolA) + used(kPoolB), 0u);
  EXPECT_EQ(unit_draw(), after);  // the next word of the engine is the second one
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kVectorState + 4 * i), kSpread[i]);
  for (uint32_t a = 0; a < 80; a += 4) EXPECT_EQ(u32(a), 0u) << "offset " << a;
}

TEST_F(SparkBurstTest, DrawBelow65ChoosesPoolB) {
  for (const auto& [k, pool] : {std::pair{64u, kPoolB}, std::pair{65u, kPoolA}}) {
    const uint32_t s = seed_where([k](const auto& d) { return d[0] == k; }, 1);
    give(kPoolA, 0);
    give(kPoolB, 0);
    give(pool, 1);  // only the chosen pool has room: a wrong choice ends the burst
    seed(s);
    burst(160, 120);
    EXPECT_EQ(used(pool), 1u) << "draw " << k;
  }
}

TEST_F(SparkBurstTest, EmptyPoolBEndsTheBurstThoughPoolAHasRoom) {
  const uint32_t s =
      seed_where([](const auto& d) { return d[0] >= 65 && d[1] >= 65 && d[2] < 65; }, 3);
  give(kPoolA, 10);
  seed(s);
  burst(160, 120);
  EXPECT_EQ(used(kPoolA), 2u);
  EXPECT_EQ(u32(kPoolA + kFreeHead), kPoolA + 2 * 96);
  EXPECT_EQ(u32(kPoolA + 96 + 16 + 60), 0x00FFFFFFu);  // the second spark stays
}

TEST_F(SparkBurstTest, FullPoolsTakeFiftySparks) {
  give(kPoolA, 50);
  give(kPoolB, 50);
  seed(3);
  burst(160, 120);
  EXPECT_EQ(used(kPoolA) + used(kPoolB), 50u);
}

TEST_F(SparkBurstTest, CentreIsThePointInEffectUnitsAndTheCallersCopyIsLifted) {
  put_f32(0x820021F0, 0.0f);  // no spread: the start position is the centre
  struct Case {
    float x, y, cx, cy;
  };
  for (const Case& c : {Case{0, kLift, -1, 1}, Case{160, 120, -0.5f, 0.75f},
                        Case{kWidth, kHeight + kLift, 1, -1}}) {
    give(kPoolA, 1);
    give(kPoolB, 1);
    const uint32_t caller = guest::r32(ctx.r1);
    burst(c.x, c.y);
    ASSERT_GT(used(kPoolA) + used(kPoolB), 0u);
    for (const uint32_t pool : {kPoolA, kPoolB}) {
      if (used(pool) != 0) {
        EXPECT_EQ(vec(pool + 16), (Vec{c.cx, c.cy, kRestZ, 1})) << c.x << "," << c.y;
      }
    }
    EXPECT_EQ(vec(caller + 16), (Vec{c.x, c.y - kLift, 99, 77})) << c.x << "," << c.y;
  }
}

TEST_F(SparkBurstTest, SparkStartValuesFollowTheDrawsInOrder) {
  give(kPoolA, 2);
  give(kPoolB, 2);
  seed(11);
  burst(160, 120);

  seed(11);
  uint32_t first = 0;
  for (uint32_t n = 0; n < 2; ++n) {
    const uint32_t k = int_draw(100);
    const uint32_t pool = k < 65 ? kPoolB : kPoolA;
    const uint32_t p = pool + 16 + (n == 1 && first == pool ? 96 : 0);
    if (n == 0) first = pool;
    ctx.r3 = kScratch;
    ctx.r4 = 0x8228B730;
    sub_82437C60(ctx, base);
    const Vec launch = vec(kScratch);
    float t[5];
    for (float& v : t) v = unit_draw();

    Vec start;
    for (uint32_t i = 0; i < 4; ++i)
      start[i] = Vec{-0.5f, 0.75f, kRestZ, 1}[i] + kJitter * kSpreadValue[(i + n + 1) & 3];
    EXPECT_EQ(vec(p), start) << "spark " << n;
    EXPECT_EQ(vec(p + 16), launch) << "spark " << n;
    EXPECT_EQ(vec(p + 32), (Vec{0.125f, -9.5f, 3, 0})) << "spark " << n;
    EXPECT_EQ(f32(p + 48), t[0] * kScale48);
    EXPECT_EQ(f32(p + 52), t[1] * kRestZ);
    EXPECT_FLOAT_EQ(f32(p + 56), t[2] * kScale56 + kOffset56);
    EXPECT_EQ(u32(p + 60), 0x00FFFFFFu);
    EXPECT_EQ(u32(p + 64), 0x00FF8033u);
    EXPECT_EQ(static_cast<int32_t>(u32(p + 68)), static_cast<int32_t>((t[3] + 1) * kScale68));
    EXPECT_EQ(static_cast<int32_t>(u32(p + 72)), static_cast<int32_t>(t[4] * kScale72 + kOffset72));
    EXPECT_EQ(u32(p + 76), 0u);
  }
}

TEST_F(SparkBurstTest, CountsSaturateAndNaNGivesTheLowestWord) {
  put_f32(0x821CEF64, 3e9f);           // (t + 1) x 3e9 is past 2^31
  put_f32(0x821D0000, std::nanf(""));  // NaN
  give(kPoolA, 1);
  give(kPoolB, 1);
  put_u32(kPoolA + 16 + 76, 0xDEAD);
  put_u32(kPoolB + 16 + 76, 0xDEAD);
  seed(5);
  const uint32_t p = int_draw(100) < 65 ? kPoolB + 16 : kPoolA + 16;
  seed(5);
  burst(160, 120);
  EXPECT_EQ(u32(p + 68), 0x7FFFFFFFu);
  EXPECT_EQ(u32(p + 72), 0x80000000u);
  EXPECT_EQ(u32(p + 76), 0u);
}

}  // namespace
}  // namespace velra::test
