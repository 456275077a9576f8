// The engine's random number generators against the MT19937 reference.
#include <cmath>
#include <random>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

constexpr uint32_t kEngine = 0x83DC6870;
constexpr uint32_t kEngineLock = 0x83DC7238;
constexpr uint32_t kScale = 0x823EC090;
constexpr uint32_t kOther = 0x83AB3938;

uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}

class RandomNumbersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {kEngineLock, kOther + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(kScale, 0x1p-32f);
  }
  void seed(uint32_t object, uint32_t value) {
    ctx.r3 = object;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  uint32_t raw() {
    sub_8273FA10(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Puts a state word that the next draw hands out untempered as `y`.
  void next_draw_untempered(uint32_t word) {
    put_u32(kEngine + 2500, 100);
    put_u32(kEngine + 2496, kEngine + 40);
    put_u32(kEngine + 40, word);
  }
};

TEST_F(RandomNumbersTest, SeedingAndRegenerationMatchTheReference) {
  seed(kOther, 0x12345678);
  std::mt19937 fresh(0x12345678);
  for (uint32_t i = 0; i < 624; ++i) {
    // The generator's first output is the tempered first twisted word.
    ASSERT_EQ(temper(u32(kOther + 4 * i)), fresh()) << i;
  }
  EXPECT_EQ(u32(kOther + 2496), kOther);
  EXPECT_EQ(u32(kOther + 2500), 624u);
}

TEST_F(RandomNumbersTest, EngineWordsFollowReferenceSkippingTheLastOfTheFirstGeneration) {
  seed(kEngine, 5489);
  std::mt19937 reference(5489);
  for (int i = 0; i < 623; ++i) ASSERT_EQ(raw(), reference()) << i;
  reference();  // the reference's 624th output is never handed out
  for (int i = 0; i < 700; ++i) ASSERT_EQ(raw(), reference()) << "after wrap " << i;
}

TEST_F(RandomNumbersTest, FloatFrontEndsScaleTheWordWithSingleRounding) {
  seed(kEngine, 42);
  std::mt19937 reference(42);
  const uint32_t y = reference();
  sub_8273F948(ctx, base);
  EXPECT_EQ(static_cast<float>(ctx.f1), 0x1p-32f * static_cast<float>(double(y)));

  const uint32_t bound = 0x83000000;
  put_f32(bound, 10.0f);
  const uint32_t y2 = reference();
  ctx.r3 = bound;
  sub_8273F890(ctx, base);
  EXPECT_EQ(static_cast<float>(ctx.f1), 0x1p-32f * (static_cast<float>(double(y2)) * 10.0f));

  // Words at or above 0xFFFFFF80 round up to 2^32: the unit float is exactly 1.
  next_draw_untempered(0xFFFFFFFFu);  // tempers to a word that stays high
  sub_8273F948(ctx, base);
  const uint32_t tempered = temper(0xFFFFFFFFu);
  EXPECT_EQ(static_cast<float>(ctx.f1), 0x1p-32f * static_cast<float>(double(tempered)));
}

TEST_F(RandomNumbersTest, IntegerFrontEndsAndTheirBounds) {
  const uint32_t bound = 0x83000000;
  struct Case {
    bool inclusive;
    uint32_t n;
    uint32_t word;
  };
  // The drawn y is the tempered form of the chosen word; the result is
  // single(single(y) x single(m)) / 2^32 truncated.
  const Case cases[] = {
      {true, 0xFFFFFFFFu, 0x12345678u},  // n = -1: m = 0
      {true, 0, 0x9ABCDEF0u},            // m = 1: always 0
      {false, 0, 0x9ABCDEF0u},           // n = 0 gives 0
      {false, 6, 0x80000000u},
      {true, 5, 0x80000000u},
      {false, 0xFFFFFFFEu, 0xFFFFFFFFu},  // a negative n counts as n + 2^32
  };
  for (const Case& c : cases) {
    next_draw_untempered(c.word);
    const uint32_t y = temper(c.word);
    put_u32(bound, c.n);
    ctx.r3 = bound;
    if (c.inclusive)
      sub_8273FAB8(ctx, base);
    else
      sub_8273FB98(ctx, base);
    const uint32_t m = c.inclusive ? c.n + 1 : c.n;
    const float t = static_cast<float>(double(y)) * static_cast<float>(double(m));
    const uint32_t want = static_cast<uint32_t>(static_cast<int64_t>(0x1p-32f * t));
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), want) << c.n;
    if (m <= 1) {
      EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    }
  }
}

TEST_F(RandomNumbersTest, ATopWordStaysBelowTheIntegerBound) {
  // 0x12DD9BB3 tempers to 0xFFFFFFFF, which rounds to 2^32: the unit draw is
  // exactly 1, and unclamped the integer front-ends would answer m itself.
  const uint32_t bound = 0x83000000;
  next_draw_untempered(0x12DD9BB3u);
  sub_8273F948(ctx, base);
  EXPECT_EQ(static_cast<float>(ctx.f1), 1.0f);
  struct Case {
    bool inclusive;
    uint32_t n, want;
  };
  const Case cases[] = {
      {false, 6, 5},                      // 0 .. 5
      {true, 5, 5},                       // 0 .. 5
      {false, 0x7FFFFFFFu, 0x7FFFFFFEu},  // single(m) rounds up to 2^31
      {true, 0xFFFFFFFFu, 0},             // m = 0: nothing to keep below
  };
  for (const Case& c : cases) {
    next_draw_untempered(0x12DD9BB3u);
    put_u32(bound, c.n);
    ctx.r3 = bound;
    if (c.inclusive)
      sub_8273FAB8(ctx, base);
    else
      sub_8273FB98(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.want) << c.n;
  }
}

TEST_F(RandomNumbersTest, DrawRegeneratesWhenTheCountRunsOut) {
  seed(kEngine, 7);
  put_u32(kEngine + 2500, 1);
  const uint32_t before = u32(kEngine);
  raw();
  EXPECT_NE(u32(kEngine), before);
  EXPECT_EQ(u32(kEngine + 2500), 624u);
  EXPECT_EQ(u32(kEngine + 2496), kEngine + 4);
}

TEST_F(RandomNumbersTest, VectorGeneratorStepsItsStateAndScalesLanes) {
  const uint32_t m1 = 0x83DC7460, m2 = 0x83DC7470, s1 = 0x83DC7480, s2 = 0x83DC7490,
                 s3 = 0x83DC74A0, s4 = 0x83DC74B0, x = 0x83DC74D0;
  const uint32_t state[4] = {0x7FFFFFC0u, 0x80000000u, 0x00000001u, 0x12345678u};
  for (int i = 0; i < 4; ++i) {
    put_u32(m1 + 4 * i, 0);
    put_u32(m2 + 4 * i, 0);
    put_u32(s1 + 4 * i, 32 + 0);  // only the low five bits count: a shift by 0
    put_u32(s2 + 4 * i, 0);
    put_u32(s3 + 4 * i, 0);
    put_u32(s4 + 4 * i, 31);
    put_u32(x + 4 * i, state[i]);
  }
  sub_827424D0(ctx, base);
  // A shift count of 32 acts as 0: A = R xor R = 0, so the state clears.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(u32(x + 4 * i), 0u);

  for (int i = 0; i < 4; ++i) {
    put_u32(s1 + 4 * i, 31);  // R >> 31 leaves at most one bit
    put_u32(s4 + 4 * i, 31);
    put_u32(x + 4 * i, state[i]);
  }
  sub_827424D0(ctx, base);
  for (int i = 0; i < 4; ++i) {
    const uint32_t r = state[(i + 1) & 3];
    const uint32_t c = r ^ (r >> 31);
    EXPECT_EQ(u32(x + 4 * i), c) << i;
    const uint32_t o = c ^ (c >> 31);
    EXPECT_EQ(guest::v128_element(ctx.v[1], i), static_cast<float>(int32_t(o)) * 0x1p-31f) << i;
  }
  // Lane 3 took 0x7FFFFFC0, which converts to exactly 1.0; lane 0 ends as
  // 0x80000000, which gives -1.0.
  EXPECT_EQ(guest::v128_element(ctx.v[1], 3), 1.0f);
  EXPECT_EQ(guest::v128_element(ctx.v[1], 0), -1.0f);
}

TEST_F(RandomNumbersTest, ShuffleGeneratorFromStateZero) {
  const uint32_t table = 0x82AA47A8, state = 0x83000010;
  for (uint32_t i = 0; i < 128; ++i) put_u32(table + 4 * i, 0x1000 + i);
  put_u32(state, 0);
  ctx.r3 = state;
  sub_82A07860(ctx, base);
  EXPECT_EQ(u32(state), 0x44Bu);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x1000u + 75);
  EXPECT_EQ(u32(table + 4 * 75), 0x7FFFFFC3u);
}

}  // namespace
}  // namespace velra::test
