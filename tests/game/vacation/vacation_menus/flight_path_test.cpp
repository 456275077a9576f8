// The slideshow's flight paths: entry side and motion kind from the
// previous flight (seeded draws against the reference generator), the
// exit side each kind takes, and the straight and clamped axes.
#include <cstring>
#include <random>
#include <vector>

#include "slideshow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kOut = 0x83100000, kPrev = 0x83100040;

uint32_t draw_below(uint32_t y, uint32_t n) {
  const float t = static_cast<float>(y) * static_cast<float>(n);
  return static_cast<uint32_t>(std::ldexp(1.0f, -32) * t);
}

uint32_t walk(const std::vector<uint32_t>& weights, uint32_t n) {
  for (uint32_t i = 0; i < weights.size(); ++i) {
    if (weights[i] > n) return i;
    n -= weights[i];
  }
  return static_cast<uint32_t>(weights.size());
}

// The picker's corner points: its spread is zero (no share of the area
// and no random length), so corner c of the area between the margins
// (left 20, right 40 of a 560 width; top 210, height 15) is its point.
constexpr float kXs[4] = {20, 520, 520, 20}, kYs[4] = {210, 210, 15, 15};

class FlightPathTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821E301C, 0.75f);
    put_f32(0x820BD90C, 0.375f);
    put_u32(0x82E53F38, 240);
    put_f32(0x821E31A8, 560.0f);
    put_f32(0x82E53F40, 20.0f);
    put_f32(0x82E53F44, 40.0f);
    put_f32(0x82E53F48, 210.0f);
    put_f32(0x8228AD70, 15.0f);
    put_f32(0x821CE85C, 0.0f);
    put_f32(0x823EB99C, 0.0f);
  }
  void build(uint32_t h, uint8_t prev_kind, uint8_t prev_side) {
    put_u8(kPrev, prev_kind);
    put_u8(kPrev + 1, prev_side);
    ctx.r3 = kOut;
    ctx.r4 = show::kAnimator;
    ctx.r5 = h;
    ctx.r6 = kPrev;
    sub_826C2068(ctx, base);
  }
};

// Side weights 2, 2, 3, 3; the previous side's weight goes to its partner
// (0 and 1, 2 and 3) from the second flight on.
TEST_F(FlightPathTest, EntrySideAndKindFollowThePreviousFlight) {
  struct Case {
    uint32_t h;
    uint8_t prev_kind, prev_side;
    std::vector<uint32_t> kind_weights;
  };
  const Case cases[] = {
      {0, 2, 0, {0, 0, 0, 4}},  // first flight: kind 1, no side excluded
      {4, 1, 0, {}},           {4, 0, 1, {}},           {4, 3, 2, {}},
      {4, 1, 3, {}},           {4, 2, 2, {0, 0, 0, 4}},  // kind 3 only from sides 2 and 3
      {4, 2, 0, {0, 0, 0, 0}},                           // nothing covers the draw: kind 0
      {4, 2, 1, {1, 0, 3, 0}},
  };
  for (const Case& c : cases) {
    for (uint32_t s = 1; s <= 12; ++s) {
      SCOPED_TRACE(testing::Message()
                   << "prev " << int(c.prev_kind) << "/" << int(c.prev_side) << " seed " << s);
      for (uint32_t i = 0; i < c.kind_weights.size(); ++i)
        put_u32(0x823E7234 + 4 * i, c.kind_weights[i]);
      seed(s);
      std::mt19937 mt(s);
      std::vector<uint32_t> sides = {2, 2, 3, 3};
      if (c.h != 0) {
        sides[c.prev_side ^ 1] += sides[c.prev_side];
        sides[c.prev_side] = 0;
      }
      const uint32_t side = walk(sides, draw_below(mt(), 10));
      uint32_t kind = 1;
      if (c.h != 0 && c.prev_kind != 2) kind = 2;
      if (c.h != 0 && c.prev_kind == 2) {
        kind = walk(c.kind_weights, draw_below(mt(), 4));
        if (kind == 4) kind = 0;
        if (kind == 3 && side < 2) kind = 1;
      }
      build(c.h, c.prev_kind, c.prev_side);
      EXPECT_EQ(u8(kOut), kind);
      EXPECT_EQ(u8(kOut + 1), side);
      if (c.h != 0) {
        EXPECT_NE(side, c.prev_side);
      }
      const uint32_t exit_side = kind == 2 ? 3 - side : (side + 2) & 3;
      EXPECT_EQ(u8(kOut + 2), exit_side);
      // The path runs from the entry side's corner to the exit side's.
      if (kind != 3) {
        EXPECT_EQ(f32(kOut + 24), kYs[side]);
        EXPECT_EQ(f32(kOut + 28), kYs[exit_side]);
      }
      if (kind < 2) {
        EXPECT_EQ(f32(kOut + 4), kXs[side]);
        EXPECT_EQ(f32(kOut + 8), kXs[exit_side]);
      }
      EXPECT_EQ(u32(kOut + 44), 240u);
      // One draw for each of the two points; only kind 1 draws beyond them.
      mt();
      mt();
      if (kind != 1) {
        sub_8273FA10(ctx, base);
        EXPECT_EQ(guest::r32(ctx.r3), mt());
      }
    }
  }
}

TEST_F(FlightPathTest, StraightPathRunsBetweenThePickedPoints) {
  put_u32(0x823E7234, 0);
  put_u32(0x823E7238, 0);
  put_u32(0x823E723C, 0);
  put_u32(0x823E7240, 0);
  put_f32(0x823E9434, 0.5f);  // the zero float, for the unused coefficients
  seed(3);
  build(2, 2, 0);
  ASSERT_EQ(u8(kOut), 0u);
  const uint32_t side = u8(kOut + 1);
  const float* xs = kXs;
  const float* ys = kYs;
  const uint32_t e = (side + 2) & 3;
  EXPECT_EQ(f32(kOut + 4), xs[side]);
  EXPECT_EQ(f32(kOut + 8), xs[e]);
  EXPECT_EQ(f32(kOut + 12), xs[e] - xs[side]);
  EXPECT_EQ(f32(kOut + 16), 0.5f);
  EXPECT_EQ(f32(kOut + 20), 0.5f);
  EXPECT_EQ(f32(kOut + 24), ys[side]);
  EXPECT_EQ(f32(kOut + 28), ys[e]);
  EXPECT_EQ(f32(kOut + 32), ys[e] - ys[side]);
  EXPECT_EQ(f32(kOut + 36), 0.5f);
  EXPECT_EQ(f32(kOut + 40), 0.5f);
}

// Entering from side 1 at x = 520 on a screen whose right limit W is 600:
// 520 lies inside W - 50, so the start is clamped to W - 100 and the end
// is W.
TEST_F(FlightPathTest, ClampedPathStartsNoFurtherInThanItsSecondLength) {
  put_f32(0x823E7244, 640.0f);
  put_f32(0x823EC3E8, 50.0f);
  put_f32(0x823BD024, 100.0f);
  uint32_t s = 1;
  for (;; ++s) {
    std::mt19937 mt(s);
    if (walk({2, 2, 6, 0}, draw_below(mt(), 10)) == 1) break;
  }
  seed(s);
  build(5, 1, 3);
  ASSERT_EQ(u8(kOut), 2u);
  ASSERT_EQ(u8(kOut + 1), 1u);
  EXPECT_EQ(u8(kOut + 2), 2u);
  EXPECT_EQ(f32(kOut + 4), 500.0f);
  EXPECT_EQ(f32(kOut + 8), 600.0f);
  EXPECT_EQ(f32(kOut + 12), 100.0f);
  EXPECT_EQ(f32(kOut + 24), 210.0f);
  EXPECT_EQ(f32(kOut + 28), 15.0f);
  EXPECT_EQ(f32(kOut + 32), -195.0f);
}

}  // namespace
}  // namespace velra::test
