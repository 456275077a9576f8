// The four-lane arctangents of the eye angles.
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr float kPiF = static_cast<float>(std::numbers::pi);
constexpr float kInf = std::numeric_limits<float>::infinity();
// Distinct stand-ins for the half, quarter, eighth and three-eighths turns,
// so that each special case shows which constant it took.
constexpr float kTurns[4] = {3.0f, 1.5f, 0.75f, 2.25f};

class EyeArctangentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x823BD290 + 4 * i, kTurns[i]);
  }
  // Runs four (y, x) lanes at once and returns the four results.
  std::array<float, 4> atan2_lanes(const float (&y)[4], const float (&x)[4]) {
    for (int i = 0; i < 4; ++i) {
      guest::v128_set_element(ctx.v[1], i, y[i]);
      guest::v128_set_element(ctx.v[2], i, x[i]);
    }
    sub_82518290(ctx, base);
    std::array<float, 4> out{};
    for (int i = 0; i < 4; ++i) out[i] = guest::v128_element(ctx.v[1], i);
    return out;
  }
};

TEST_F(EyeArctangentTest, EachLaneFollowsTheSpecialCasesAndStaysWithinAQuarterTurn) {
  struct Case {
    float y, x, expected;
  };
  const Case cases[] = {
      {1.0f, -1.0f, -kPiF / 4},  // arctan(-1), not three eighths of a turn
      {-1.0f, -1.0f, kPiF / 4},   {1.0f, 1.0f, kPiF / 4},     {0.5f, 2.0f, std::atan(0.25f)},
      {0.0f, 1.0f, 0.0f},         {-0.0f, 1.0f, -0.0f},       {0.0f, -1.0f, kTurns[0]},
      {-0.0f, -1.0f, -kTurns[0]}, {1.0f, 0.0f, kTurns[1]},    {-1.0f, -0.0f, -kTurns[1]},
      {kInf, 5.0f, kTurns[1]},    {-kInf, -5.0f, -kTurns[1]}, {kInf, kInf, kTurns[2]},
      {-kInf, -kInf, -kTurns[3]}, {2.0f, kInf, 0.0f},         {2.0f, -kInf, kTurns[0]},
      {-2.0f, kInf, -0.0f},       {-2.0f, -kInf, 0.0f},       {0.0f, 0.0f, 0.0f},
      {0.0f, -0.0f, kTurns[0]},
  };
  // Four cases a call, each case in each lane, so the lanes are shown
  // independent of their neighbours.
  constexpr size_t n = std::size(cases);
  for (size_t start = 0; start < n; ++start) {
    float y[4], x[4];
    for (int lane = 0; lane < 4; ++lane) {
      y[lane] = cases[(start + lane) % n].y;
      x[lane] = cases[(start + lane) % n].x;
    }
    const auto out = atan2_lanes(y, x);
    for (int lane = 0; lane < 4; ++lane) {
      const Case& c = cases[(start + lane) % n];
      SCOPED_TRACE(testing::Message() << "y " << c.y << " x " << c.x << " lane " << lane);
      EXPECT_NEAR(out[lane], c.expected, 1e-6f);
      EXPECT_EQ(std::signbit(out[lane]), std::signbit(c.expected));
    }
  }
}

TEST_F(EyeArctangentTest, SingleArgumentArctangentKeepsTheSign) {
  const float t[4] = {-1.0f, 0.0f, -0.0f, 1.0e6f};
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, t[i]);
  // Only v1 is written: its neighbouring registers keep their lanes.
  for (int i = 0; i < 4; ++i) {
    guest::v128_set_element(ctx.v[0], i, 1.0f);
    guest::v128_set_element(ctx.v[2], i, 1.0f);
  }
  sub_825180F0(ctx, base);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(guest::v128_element(ctx.v[0], i), 1.0f) << i;
    EXPECT_EQ(guest::v128_element(ctx.v[2], i), 1.0f) << i;
  }
  EXPECT_NEAR(guest::v128_element(ctx.v[1], 0), -kPiF / 4, 1e-6f);
  EXPECT_TRUE(std::signbit(guest::v128_element(ctx.v[1], 2)));
  EXPECT_FALSE(std::signbit(guest::v128_element(ctx.v[1], 1)));
  EXPECT_NEAR(guest::v128_element(ctx.v[1], 3), kPiF / 2, 1e-5f);
}

}  // namespace
}  // namespace velra::test
