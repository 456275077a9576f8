// Sparkles: the emitter's pool choice, draws and starting values, the frame
// step of a pool and the random integer range.
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

constexpr uint32_t kEffect = 0x83A404A0;
constexpr uint32_t kPoolA = kEffect, kPoolB = kEffect + 0x18010;
constexpr uint32_t kUsedHead = 0x18000, kFreeHead = 0x18004, kUsedCount = 0x1800C;
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kVectorState = 0x83DC74D0;
constexpr uint32_t kGirlCode = 0x83989EA9, kGirlCodeMap = 0x82BE4B58;
constexpr uint32_t kColours = 0x8228A518;

// Image constants of the fixture; 0x82063DE0 (pool B's factor, the speed
// decay and one spin sign) is 1 as the sine constants place it.
constexpr float kPoolAFactor = 3, kJitter = 2, kSpeedBase = 10, kSpeedRange = 4;
constexpr float kRest = 0.25f, kFall = -0.5f;
constexpr float kSpinBase = 5, kSpinRange = 2, kSpinScale = 0.75f, kOtherSign = -1;
constexpr float kSizeScale = 6, kSizeBase = 0.5f, kShrink = 0.5f;
const float kAngleScale = static_cast<float>(2 * kPi);

// Vector generator state words: with shifts of 31 and no masks draw k hands
// out the state rotated by k + 1 lanes: (0.5, 0, -0.25, 0), then
// (0, -0.25, 0, 0.5), whose length is a quarter.
constexpr std::array<uint32_t, 4> kSpread = {0, 0x40000000, 0, 0xE0000000};

float unit(uint32_t y) { return static_cast<float>(static_cast<double>(y)) * 0x1p-32f; }
uint32_t below(uint32_t y, uint32_t n) {
  return static_cast<uint32_t>(static_cast<float>(static_cast<double>(y)) * static_cast<float>(n) *
                               0x1p-32f);
}

class SparkleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place();
  }
  // The image constants, the girl, the vector generator and two empty pools.
  void place() {
    place_scalar_sine_cosine(base);
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x821CE610, kPoolAFactor);
    put_f32(0x82064494, kJitter);
    put_f32(0x823EC318, 0.0f);  // no turn
    put_f32(0x82B49034, 0.0f);
    put_f32(0x8228A500, kSpeedBase);
    put_f32(0x821CE3C0, kSpeedRange);
    put_f32(0x823E9434, kRest);
    put_f32(0x82289978, kFall);
    put_f32(0x821CE354, kSpinBase);
    put_f32(0x8228B9D8, kSpinRange);
    put_f32(0x823EB8F8, kSpinScale);
    put_f32(0x8228B9B0, kOtherSign);
    put_f32(0x823EC5A0, kSizeScale);
    put_f32(0x821CB0C0, kSizeBase);
    put_f32(0x8228A570, kShrink);
    for (uint32_t g = 0; g < 9; ++g) {
      put_u32(kColours + 8 * g, 0xA0000000 + g);
      put_u32(kColours + 8 * g + 4, 0xB0000000 + g);
    }
    put_u8(kGirlCodeMap + 5, 3);
    put_u8(kGirlCode, 5);  // girl 3
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(0x83DC7480 + 4 * i, 31);
      put_u32(0x83DC74B0 + 4 * i, 31);
      put_u32(kVectorState + 4 * i, kSpread[i]);
    }
    for (const uint32_t pool : {kPoolA, kPoolB}) {
      ctx.r3 = pool;
      sub_82446D60(ctx, base);
    }
  }

  void put_vec(uint32_t a, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  uint32_t used(uint32_t pool) const { return u32(pool + kUsedCount); }

  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  uint32_t next_word() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  void emit(int32_t count, const Vec& origin, const Vec& dir) {
    for (int i = 0; i < 4; ++i) {
      guest::v128_set_element(ctx.v[1], i, origin[i]);
      guest::v128_set_element(ctx.v[2], i, dir[i]);
    }
    ctx.r3 = kEffect;
    ctx.r4 = static_cast<uint32_t>(count);
    sub_82443D18(ctx, base);
  }
  // A seed whose first word draws `d` of 100.
  static uint32_t seed_drawing(uint32_t d) {
    for (uint32_t s = 1;; ++s)
      if (below(std::mt19937(s)(), 100) == d) return s;
  }
  // Fills the pool up to its last free node.
  void fill(uint32_t pool, uint32_t leave_free) {
    for (uint32_t i = leave_free; i < 1024; ++i) {
      ctx.r3 = pool;
      sub_82446FB8(ctx, base);
    }
  }
};

TEST_F(SparkleTest, NoCountDrawsNothing) {
  for (const int32_t count : {0, -1, INT32_MIN}) {
    seed(9);
    emit(count, {1, 2, 3, 4}, {1, 0, 0, 0});
    EXPECT_EQ(next_word(), std::mt19937(9)()) << count;
    EXPECT_EQ(used(kPoolA) + used(kPoolB), 0u) << count;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kVectorState + 4 * i), kSpread[i]);
  }
}

// Draw 49 of 100 takes pool B with size factor 1, draw 50 pool A with its
// own factor.
TEST_F(SparkleTest, Draw49TakesPoolBAnd50PoolA) {
  for (const uint32_t d : {49u, 50u}) {
    place();
    const uint32_t s = seed_drawing(d);
    seed(s);
    emit(1, {0, 0, 0, 0}, {0, 0, 0, 0});
    const uint32_t pool = d == 49 ? kPoolB : kPoolA;
    const uint32_t other = d == 49 ? kPoolA : kPoolB;
    EXPECT_EQ(used(pool), 1u) << d;
    EXPECT_EQ(used(other), 0u) << d;
    std::mt19937 mt(s);
    for (int i = 0; i < 6; ++i) mt();  // pool, turn, speed, angle, spin, sign
    const float size = std::fmaf(unit(mt()), kSizeScale, kSizeBase);
    EXPECT_EQ(f32(pool + 16 + 0x38), (d == 49 ? 1.0f : kPoolAFactor) * size) << d;
  }
}

// With both pools full every sparkle costs only its pool draw and is dropped;
// a full pool A does not stop the sparkles that draw pool B.
TEST_F(SparkleTest, FullPoolsCostOnlyThePoolDraws) {
  fill(kPoolA, 0);
  fill(kPoolB, 0);
  seed(21);
  emit(5, {0, 0, 0, 0}, {1, 0, 0, 0});
  std::mt19937 mt(21);
  for (int i = 0; i < 5; ++i) mt();
  EXPECT_EQ(next_word(), mt());
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kVectorState + 4 * i), kSpread[i]);

  // Pool A full, pool B with room: a sparkle drawing A is dropped and the
  // next one, drawing B, still lives.
  place();
  fill(kPoolA, 0);
  uint32_t s = 1;
  for (;; ++s) {
    std::mt19937 m(s);
    if (below(m(), 100) >= 50 && below(m(), 100) < 50) break;
  }
  seed(s);
  emit(2, {0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(used(kPoolB), 1u);
  EXPECT_EQ(used(kPoolA), 1024u);
}

// Every starting value from the draws in their order: pool, vector (jitter),
// turn, vector (direction), speed, angle, spin, spin sign, size, lifetime.
TEST_F(SparkleTest, StartValuesFollowTheDrawsInOrder) {
  const uint32_t s = seed_drawing(50);
  seed(s);
  const uint32_t p = kPoolA + 16;
  put_u32(p + 0x48, 0x5555);  // the fade start is left as it is
  emit(1, {100, 50, 0.5f, 1}, {0.5f, -1, 2, 9});
  std::mt19937 mt(s);
  mt();  // pool
  mt();  // turn (none in this fixture)
  const float fs = unit(mt()), fa = unit(mt()), fspin = unit(mt());
  const uint32_t sign_draw = below(mt(), 3);
  mt();  // size
  const float fl = unit(mt());

  // Origin + (0.5, 0, -0.25, 0) x 2.
  EXPECT_EQ(vec(p), (Vec{101, 50, 0, 1}));
  // The unturned direction through the rotation rows (off-axis entries 0.25,
  // the w lane from row 3), plus the unit vector (0, -1, 0, 2) x 2.
  const Vec d2 = {0.5f, -1 - 2, 2 - 0.125f, 1 - 0.125f + 4};
  const float speed = std::fmaf(-fs, kSpeedRange, kSpeedBase);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(p + 0x10 + 4 * i), d2[i] * speed) << i;
  EXPECT_EQ(vec(p + 0x20), (Vec{kRest, kFall, kRest, kRest}));
  EXPECT_EQ(f32(p + 0x30), fa * kAngleScale);
  const float sign = sign_draw == 0 ? 1.0f : kOtherSign;
  EXPECT_EQ(f32(p + 0x34), sign * (std::fmaf(-fspin, kSpinRange, kSpinBase) * kSpinScale));
  EXPECT_EQ(u32(p + 0x3C), 0xA0000003u);
  EXPECT_EQ(u32(p + 0x40), 0xB0000003u);
  EXPECT_EQ(static_cast<int32_t>(u32(p + 0x44)), static_cast<int32_t>(std::fmaf(15, fl, 15)));
  EXPECT_EQ(u32(p + 0x48), 0x5555u);
  EXPECT_EQ(u32(p + 0x4C), 0u);
  EXPECT_EQ(next_word(), mt());  // nothing else drawn
}

// The sign of the spin: the first of the three values of the draw up to 2
// keeps it, the other two take the image's other sign.
TEST_F(SparkleTest, SpinSignFromTheInclusiveDraw) {
  std::array<bool, 3> seen{};
  for (uint32_t s = 1; !(seen[0] && seen[1] && seen[2]) && s < 500; ++s) {
    place();
    std::mt19937 mt(s);
    const bool pool_b = below(mt(), 100) < 50;
    for (int i = 0; i < 3; ++i) mt();  // turn, speed, angle
    const float fspin = unit(mt());
    const uint32_t k = below(mt(), 3);
    seed(s);
    emit(1, {0, 0, 0, 0}, {0, 0, 0, 0});
    const float magnitude = std::fmaf(-fspin, kSpinRange, kSpinBase) * kSpinScale;
    EXPECT_EQ(f32((pool_b ? kPoolB : kPoolA) + 16 + 0x34), (k == 0 ? 1.0f : kOtherSign) * magnitude)
        << "seed " << s;
    seen[k] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// A zero random vector leaves the position at the origin and adds nothing to
// the direction; a turn of a quarter rotates x towards y.
TEST_F(SparkleTest, ZeroVectorAddsNothingAndTheTurnRotatesAboutZ) {
  for (uint32_t i = 0; i < 4; ++i) put_u32(kVectorState + 4 * i, 0);
  put_f32(0x823E9434, 0.0f);
  put_f32(0x823EC318, static_cast<float>(kPi));  // turn = f x pi - 0.5
  put_f32(0x82B49034, 0.5f);
  const uint32_t s = seed_drawing(50);
  seed(s);
  emit(1, {7, 8, 9, 10}, {1, 0, 0, 0});
  std::mt19937 mt(s);
  mt();
  const float turn = std::fmaf(unit(mt()), static_cast<float>(kPi), -0.5f);
  const float speed = std::fmaf(-unit(mt()), kSpeedRange, kSpeedBase);
  const uint32_t p = kPoolA + 16;
  EXPECT_EQ(vec(p), (Vec{7, 8, 9, 10}));
  EXPECT_NEAR(f32(p + 0x10), std::cos(turn) * speed, 1e-4);
  EXPECT_NEAR(f32(p + 0x14), std::sin(turn) * speed, 1e-4);
  EXPECT_EQ(f32(p + 0x18), 0.0f);
  EXPECT_EQ(f32(p + 0x1C), speed);
}

// Girls outside the nine-entry colour table (no girl: 254, 255) take entry 0.
TEST_F(SparkleTest, NoCurrentGirlTakesTheFirstColours) {
  for (const uint8_t code : {uint8_t{254}, uint8_t{255}}) {
    place();
    put_u8(kGirlCode, code);
    seed(seed_drawing(50));
    emit(1, {0, 0, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(u32(kPoolA + 16 + 0x3C), 0xA0000000u) << int{code};
    EXPECT_EQ(u32(kPoolA + 16 + 0x40), 0xB0000000u) << int{code};
  }
}

// One frame: velocity + acceleration, position by the new velocity, angle
// by the spin, age + 1, then the velocity and size decay; lifetime 15 is
// released in the 16th update, after that update's motion.
TEST_F(SparkleTest, MotionStepAndReleaseAfterTheLifetime) {
  put_f32(0x82063DE0, 0.5f);  // the velocity decay
  ctx.r3 = kPoolA;
  sub_82446FB8(ctx, base);
  const uint32_t p = guest::r32(ctx.r3);
  put_vec(p, {1, 2, 3, 4});
  put_vec(p + 0x10, {8, -8, 16, 0});
  put_vec(p + 0x20, {2, 4, -2, 1});
  put_f32(p + 0x30, 1.5f);
  put_f32(p + 0x34, 0.25f);
  put_f32(p + 0x38, 12);
  put_u32(p + 0x44, 15);
  ctx.r3 = kPoolA;
  sub_82446DE0(ctx, base);
  EXPECT_EQ(vec(p), (Vec{11, -2, 17, 5}));
  EXPECT_EQ(vec(p + 0x10), (Vec{5, -2, 7, 0.5f}));
  EXPECT_EQ(f32(p + 0x30), 1.75f);
  EXPECT_EQ(f32(p + 0x38), 6.0f);
  EXPECT_EQ(u32(p + 0x4C), 1u);
  for (uint32_t update = 2; update <= 16; ++update) {
    EXPECT_EQ(used(kPoolA), 1u) << "before update " << update;
    ctx.r3 = kPoolA;
    sub_82446DE0(ctx, base);
  }
  EXPECT_EQ(u32(p + 0x4C), 16u);  // moved in the update that released it
  EXPECT_EQ(used(kPoolA), 0u);
  EXPECT_EQ(u32(kPoolA + kUsedHead), 0u);
}

TEST_F(SparkleTest, RandomRangeIsTruncatedTowardsZero) {
  struct Case {
    int32_t lo, hi;
  };
  for (const Case& c : {Case{15, 30}, Case{30, 45}, Case{-5, 5}}) {
    seed(17);
    std::mt19937 mt(17);
    int32_t least = c.hi, most = c.lo - 1;
    for (int i = 0; i < 400; ++i) {
      ctx.r3 = static_cast<uint32_t>(c.lo);
      ctx.r4 = static_cast<uint32_t>(c.hi);
      sub_82447218(ctx, base);
      const auto got = static_cast<int32_t>(guest::r32(ctx.r3));
      const float exact =
          std::fmaf(static_cast<float>(c.hi - c.lo), unit(mt()), static_cast<float>(c.lo));
      ASSERT_EQ(got, static_cast<int32_t>(std::trunc(exact))) << c.lo << " draw " << i;
      least = std::min(least, got);
      most = std::max(most, got);
    }
    // Negative sums round up to the next integer: -5 only from an exact -5.
    EXPECT_EQ(least, c.lo < 0 ? -4 : c.lo) << c.lo;
    EXPECT_EQ(most, c.hi - 1) << c.lo;
  }
}

// The trail: start, end, frame counter and trail length after the pools.
constexpr uint32_t kStart = kEffect + 0x30020, kEnd = kEffect + 0x30030;
constexpr uint32_t kFrame = kEffect + 0x30040, kTrail = kEffect + 0x30044;

class SparkleTrailTest : public SparkleTest {
 protected:
  void start(int32_t burst, uint32_t frames, const Vec& from, const Vec& to) {
    for (int i = 0; i < 4; ++i) {
      guest::v128_set_element(ctx.v[1], i, from[i]);
      guest::v128_set_element(ctx.v[2], i, to[i]);
    }
    ctx.r3 = kEffect;
    ctx.r4 = static_cast<uint32_t>(burst);
    ctx.r5 = frames;
    sub_82443C60(ctx, base);
  }
  uint32_t frame() {
    ctx.r3 = kEffect;
    sub_82444040(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t live() const { return used(kPoolA) + used(kPoolB); }
  // The generator words one emitted sparkle takes: pool, turn, speed, angle,
  // spin, sign, size, lifetime.
  static void skip_sparkle(std::mt19937& mt) {
    for (int i = 0; i < 8; ++i) mt();
  }
  // Every live sparkle's age.
  std::vector<uint32_t> ages() const {
    std::vector<uint32_t> out;
    for (const uint32_t pool : {kPoolA, kPoolB})
      for (uint32_t n = u32(pool + kUsedHead); n != 0; n = u32(n + 4))
        out.push_back(u32(n + 16 + 0x4C));
    return out;
  }
};

TEST_F(SparkleTrailTest, InitialiseEmptiesThePoolsAndRestsThePoints) {
  emit(3, {0, 0, 0, 0}, {0, 0, 0, 0});
  put_u32(kFrame, 7);
  put_u32(kTrail, 9);
  ctx.r3 = kEffect;
  sub_82443B70(ctx, base);
  EXPECT_EQ(live(), 0u);
  EXPECT_EQ(u32(kPoolA + kFreeHead), kPoolA);
  EXPECT_EQ(vec(kStart), (Vec{kRest, kRest, kRest, kRest}));
  EXPECT_EQ(vec(kEnd), (Vec{kRest, kRest, kRest, kRest}));
  EXPECT_EQ(u32(kFrame), 0u);
  EXPECT_EQ(u32(kTrail), 0u);
}

// The burst leaves the start point along the unit direction to the end
// point; earlier sparkles are discarded.
TEST_F(SparkleTrailTest, StartDiscardsEarlierSparklesAndBurstsTowardsTheEnd) {
  put_f32(0x823E9434, 0.0f);  // plain rotation rows
  put_f32(0x82064494, 0.0f);  // no jitter
  emit(4, {0, 0, 0, 0}, {0, 0, 0, 0});
  const uint32_t s = seed_drawing(50);
  seed(s);
  start(1, 20, {10, 20, 1, 1}, {13, 24, 1, 5});
  EXPECT_EQ(live(), 1u);
  EXPECT_EQ(u32(kTrail), 20u);
  EXPECT_EQ(u32(kFrame), 0u);
  EXPECT_EQ(vec(kEnd), (Vec{13, 24, 1, 5}));
  std::mt19937 mt(s);
  mt();
  mt();
  const float speed = std::fmaf(-unit(mt()), kSpeedRange, kSpeedBase);
  const uint32_t p = kPoolA + 16;
  EXPECT_EQ(vec(p), (Vec{10, 20, 1, 1}));
  // (3, 4, 0, 4) / 5 through the rows, w from row 3: (0.6, 0.8, 0, 1).
  EXPECT_EQ(vec(p + 0x10), (Vec{0.6f * speed, 0.8f * speed, 0, speed}));

  // Start and end the same: no direction, the velocity only row 3's w.
  place();
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82064494, 0.0f);
  seed(s);
  start(1, 0, {10, 20, 1, 1}, {10, 20, 1, 1});
  EXPECT_EQ(vec(kPoolA + 16 + 0x10), (Vec{0, 0, 0, speed}));
}

// Trail length 20: the 20th frame still emits at 19/20 of the way, the 21st
// not; the last sparkle gone, frames answer 0 and only count.
TEST_F(SparkleTrailTest, TwentyFrameTrailEmitsOnFrame20AtNineteenTwentieths) {
  put_f32(0x82064494, 0.0f);  // sparkles start exactly at the trail point
  put_f32(0x8228A570, 1.0f);
  put_f32(0x82063DE0, 1.0f);
  uint32_t s = 1;
  std::mt19937 mt;
  // A seed whose 20th trail frame emits into pool A and the 21st would too.
  for (;; ++s) {
    mt.seed(s);
    bool ok = true;
    for (int f = 1; f <= 21 && ok; ++f) {
      const uint32_t d = below(mt(), 100);
      const uint32_t n = d < 30 ? 5 : d < 60 ? 4 : d < 90 ? 3 : 0;
      if (f >= 20 && n == 0) ok = false;
      for (uint32_t k = 0; k < n && ok; ++k) {
        const uint32_t pool = below(mt(), 100);
        if (f == 20 && k + 1 == n && pool < 50) ok = false;  // its last sparkle in pool A
        for (int i = 0; i < 7; ++i) mt();
      }
    }
    if (ok) break;
  }
  seed(s);
  start(0, 20, {0, 0, 0, 0}, {40, -80, 20, 0});
  for (int f = 1; f <= 19; ++f) ASSERT_EQ(frame(), 1u) << f;
  const uint32_t before = live();
  EXPECT_EQ(frame(), 1u);
  EXPECT_GT(live(), before);
  // The newest sparkle of pool A, moved once by the step after it.
  const uint32_t p = u32(kPoolA + kUsedHead) + 16;
  const Vec v = vec(p + 0x10);
  const Vec expected = {38, -76, 19, 0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_NEAR(f32(p + 4 * i) - v[i], expected[i], 1e-3) << i;
  EXPECT_EQ(u32(p + 0x4C), 1u);

  EXPECT_EQ(frame(), 1u);  // the trail is over: the sparkles only move
  for (const uint32_t age : ages()) EXPECT_GE(age, 2u);
  EXPECT_EQ(u32(kFrame), 21u);
  for (int f = 0; f < 40 && live() != 0; ++f) EXPECT_EQ(frame(), 1u);
  ASSERT_EQ(live(), 0u);
  const uint32_t counter = u32(kFrame);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(u32(kFrame), counter + 2);
}

// No trail: only the burst; frames move the sparkles and answer 1 even with
// none left.
TEST_F(SparkleTrailTest, NoTrailOnlyMovesAndAlwaysAnswersOne) {
  put_f32(0x8228A570, 1.0f);
  put_f32(0x82063DE0, 1.0f);
  seed(4);
  start(3, 0, {0, 0, 0, 0}, {1, 0, 0, 0});
  EXPECT_EQ(live(), 3u);
  for (int f = 0; f < 30; ++f) EXPECT_EQ(frame(), 1u) << f;
  EXPECT_EQ(live(), 0u);
  EXPECT_EQ(u32(kFrame), 0u);
  std::mt19937 mt(4);
  for (int k = 0; k < 3; ++k) skip_sparkle(mt);
  EXPECT_EQ(next_word(), mt());  // no frame drew
}

// The trail frame's draw of 100: below 30 five sparkles, below 60 four,
// below 90 three, else none.
TEST_F(SparkleTrailTest, TrailFrameCountsByTheDraw) {
  struct Case {
    uint32_t d, sparkles;
  };
  for (const Case& c :
       {Case{29, 5}, Case{30, 4}, Case{59, 4}, Case{60, 3}, Case{89, 3}, Case{90, 0}}) {
    place();
    start(0, 5, {0, 0, 0, 0}, {1, 0, 0, 0});
    const uint32_t s = seed_drawing(c.d);
    seed(s);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(live(), c.sparkles) << "draw " << c.d;
  }
}

}  // namespace
}  // namespace velra::test
