// The producers' slot search, planar rotation and random spread.
#include <cmath>
#include <numbers>

#include "wave_producer_fixture.h"

namespace velra::test {
namespace {

using WaveProducerHelpersTest = WaveProducerFixture;

constexpr uint32_t kRun = 0x834F55A8;

TEST_F(WaveProducerHelpersTest, SlotSearchTakesTheFirstExpiredElseTheLeastTimeLeft) {
  struct Case {
    std::vector<int32_t> timers;
    int32_t count;
    uint32_t picked;
  };
  const Case cases[] = {
      {{5, 0, -2, 3}, 4, 1},  // the first expired, not the most expired
      {{2, 9, 0}, 3, 2},      // an expired slot beats one with little time left
      {{5, 3, 7, 3}, 4, 1},   // least time left, the earliest of equals
      {{5, 3, 7, 0}, 3, 1},   // only the first `count` slots count
      {{5, 3}, 0, 0},         // an empty run gives its first slot
      {{5, 3}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    for (size_t i = 0; i < c.timers.size(); ++i) {
      put_u32(kRun + 124 * i + 20, static_cast<uint32_t>(c.timers[i]));
    }
    ctx.r3 = kRun;
    ctx.r4 = guest::sign_extend(c.count);
    sub_82659EC0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kRun + 124 * c.picked);
  }
}

// (2, 3) turned by a third of a turn: x' = x c + z s, z' = z c - x s.
TEST_F(WaveProducerHelpersTest, PlanarRotationTurnsThePairInPlace) {
  const uint32_t pair = 0x834F4928;
  put_f32(pair, 2.0f);
  put_f32(pair + 4, 3.0f);
  const float a = static_cast<float>(2 * std::numbers::pi / 3);
  ctx.r3 = pair;
  ctx.f1 = a;
  sub_82659F50(ctx, base);
  EXPECT_NEAR(f32(pair), 2 * std::cos(a) + 3 * std::sin(a), 1e-5);
  EXPECT_NEAR(f32(pair + 4), 3 * std::cos(a) - 2 * std::sin(a), 1e-5);
}

// The sign comes from the lowest bit of the generator's next word; a weight
// of 0 gives the base whatever the sign.
TEST_F(WaveProducerHelpersTest, RandomSpreadAddsOrTakesTheWeightedSpread) {
  struct Case {
    uint32_t word;
    float weight, result;
  };
  const Case cases[] = {
      {0x12345679, 0.75f, 10.0f - 4.0f * 0.75f},
      {0x12345678, 0.75f, 10.0f + 4.0f * 0.75f},
      {0x00000001, 0.0f, 10.0f},
      {0x00000002, 0.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    queue_words({c.word});
    ctx.f1 = 10.0f;
    ctx.f2 = 4.0f;
    ctx.f3 = c.weight;
    sub_82659FC8(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), c.result);
    EXPECT_EQ(words_drawn(), 1u);
  }
}

}  // namespace
}  // namespace velra::test
