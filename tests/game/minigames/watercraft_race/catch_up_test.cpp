// The catch-up of the computer racers: the row chosen by the lead over racer
// 0 (limits inclusive, the last row past them all, row 0 for a NaN lead) and
// the two rescaled values; racer 0 and the free-race mode are left alone.
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kTable = 0x82B5EAD8;
constexpr uint32_t kProgress = 0x83CA5050;
constexpr uint32_t kA = 0x82C60000;
constexpr uint32_t kB = 0x82C60004;

class CatchUpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x834D89BC, 10.0f);  // course length
    put_f32(kProgress, 0.5f);    // racer 0
    // Row r applies up to a lead of 5r - 25; A' = (r + 1) A + 0.25, B' = B / 2 + r.
    for (uint32_t r = 0; r < 12; ++r) {
      const uint32_t row = kTable + 20 * r;
      put_f32(row, 5.0f * static_cast<float>(r) - 25.0f);
      put_f32(row + 4, static_cast<float>(r + 1));
      put_f32(row + 8, 0.25f);
      put_f32(row + 12, 0.5f);
      put_f32(row + 16, static_cast<float>(r));
    }
  }
  // The row taken for racer k at progress p, read back from B' (B = 0).
  float adjust(uint32_t k, float p) {
    put_f32(kProgress + 4 * k, p);
    put_f32(kA, 2.0f);
    put_f32(kB, 0.0f);
    ctx.r3 = k;
    ctx.r4 = kA;
    ctx.r5 = kB;
    sub_82638E50(ctx, base);
    return f32(kB);
  }
};

TEST_F(CatchUpTest, TheLeadOverRacerZeroPicksTheRow) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float progress;
    float row;
  } cases[] = {
      {1.0f, 6.0f},   // lead 5: exactly row 6's limit
      {1.25f, 7.0f},  // lead 7.5
      {-2.5f, 0.0f},  // lead -30: below every limit
      {3.5f, 11.0f},  // lead 30: row 11's limit
      {4.0f, 11.0f},  // past every limit
      {nan, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(adjust(2, c.progress), c.row) << c.progress;
    EXPECT_EQ(f32(kA), (c.row + 1.0f) * 2.0f + 0.25f) << c.progress;
  }
  // The rescaling of B: 3 / 2 + 6.
  put_f32(kProgress + 4, 1.0f);
  put_f32(kB, 3.0f);
  ctx.r3 = 1;
  ctx.r4 = kA;
  ctx.r5 = kB;
  sub_82638E50(ctx, base);
  EXPECT_EQ(f32(kB), 7.5f);
}

TEST_F(CatchUpTest, RacerZeroTheFreeRaceAndNoRacerAreLeftAlone) {
  EXPECT_EQ(adjust(0, 3.0f), 0.0f);
  EXPECT_EQ(f32(kA), 2.0f);
  put_f32(kProgress, 0.5f);
  EXPECT_EQ(adjust(4, 1.0f), 0.0f);  // past the four racers
  EXPECT_EQ(f32(kA), 2.0f);
  put_u32(0x834D9950, 4);
  EXPECT_EQ(adjust(3, 1.0f), 0.0f);
  EXPECT_EQ(f32(kA), 2.0f);
  put_u32(0x834D9950, 3);
  EXPECT_EQ(adjust(3, 1.0f), 6.0f);
}

}  // namespace
}  // namespace velra::test
