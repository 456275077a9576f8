// The approach of a value and of an angle toward a target: dead zone, divisor
// (through its single reciprocal), floor constant, step limit and the wrap of
// angles into one turn.
#include <cmath>
#include <limits>
#include <numbers>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class ValueApproachTest : public GameTest {
 protected:
  static constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
  static constexpr float kPerTurn = 1.0f / kTurn;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // K0
    put_f64(0x823EB800, 0.0);   // floor of the step clamps
    put_f32(0x82050330, 9.0f);  // the turn vector: lanes 1 and 3 are read
    put_f32(0x82050334, kTurn);
    put_f32(0x82050338, 9.0f);
    put_f32(0x8205033C, kPerTurn);
  }

  double approach(bool angle, double current, double goal, double dead_zone, double divisor,
                  double limit) {
    ctx.f1 = current;
    ctx.f2 = goal;
    ctx.f3 = dead_zone;
    ctx.f4 = divisor;
    ctx.f5 = limit;
    angle ? sub_824173E0(ctx, base) : sub_82417358(ctx, base);
    return ctx.f1;
  }

  // x - rint(x / turn) turn with one rounding at the end: q turn and the
  // difference are exact in double for the small q of these cases.
  static float wrapped(float x) {
    const double q = std::nearbyint(static_cast<float>(x * kPerTurn));
    return static_cast<float>(static_cast<double>(x) - q * static_cast<double>(kTurn));
  }
};

TEST_F(ValueApproachTest, StepIsTheExcessOverTheDeadZoneByTheDivisorUpToTheLimit) {
  struct Case {
    double current, goal, dead_zone, divisor, limit, floor;
    double expected;
    const char* what;
  };
  const Case cases[] = {
      {0, 10, 2, 4, 1, 0, 1, "min(8 / 4, 1)"},
      {0, 10, 2, 4, 5, 0, 2, "8 / 4 below the limit"},
      {0, 1.5, 2, 4, 1, 0, 0, "inside the dead zone"},
      {0, 10, -2, 4, 5, 0, 2, "the dead zone's magnitude is used"},
      {0, -10, 2, 4, 1, 0, -1, "below: max(-8 / 4, -1)"},
      {0, -10, 2, 4, 5, 0, -2, "below: -8 / 4 above the limit"},
      {1, 5, 0, 1, 4, 0, 5, "a step equal to the limit"},
      {0, 10, 2, -4, 5, 0.25, 0.25, "a wrong-signed step takes the floor"},
      {0, -10, 2, -4, 5, -0.25, -0.25, "below: a wrong-signed step takes the ceiling"},
      {0, 10, 2, kNaN, 5, 0.5, 0.5, "a NaN divisor goes on and its NaN step takes the floor"},
      {0, kNaN, 2, 4, 5, 0, 0, "a NaN difference leaves the value"},
  };
  for (const Case& c : cases) {
    put_f64(0x823EB800, c.floor);
    EXPECT_EQ(approach(false, c.current, c.goal, c.dead_zone, c.divisor, c.limit), c.expected)
        << c.what;
  }
}

TEST_F(ValueApproachTest, StepMultipliesByTheSingleReciprocalOfTheDivisor) {
  // e = 7 over a divisor of 3: 7 x single(1/3) rounds up where 7 / 3 rounds down.
  const float expected = 7.0f * (1.0f / 3.0f);
  ASSERT_NE(expected, 7.0f / 3.0f);
  EXPECT_EQ(approach(false, 0, 9, 2, 3, 10), expected);
  EXPECT_EQ(approach(true, 0, 2.5, 0.5, 3, 10), 2.0f * (1.0f / 3.0f));
}

TEST_F(ValueApproachTest, OnlyADivisorEqualToK0ReturnsTheValueUntouched) {
  // The value comes back bit for bit, even one that is not a single.
  EXPECT_EQ(approach(false, 0.1, 10, 0, 0, 5), 0.1);
  EXPECT_EQ(approach(false, 0.1, 0.1, 0, 4, 5), 0.1) << "goal equal to the value";
  EXPECT_EQ(approach(true, 0.1, 10, 0, 0, 5), 0.1) << "angles: not wrapped either";
  // With K0 = 3, a divisor of 3 is the shortcut and a zero divisor goes on:
  // its infinite step is held at the limit.
  put_f32(0x823E9434, 3.0f);
  EXPECT_EQ(approach(false, 1, 10, 0, 3, 5), 1.0);
  EXPECT_EQ(approach(false, 1, 10, 0, 0, 5), 6.0);
}

TEST_F(ValueApproachTest, AngleTakesTheShortWayAndWrapsEvenWithoutAStep) {
  struct Case {
    float current, goal, dead_zone;
    float expected;
    const char* what;
  };
  const Case cases[] = {
      {0.1f, 6.1f, 0, 0.1f + wrapped(6.1f - 0.1f), "almost a turn: the short way round"},
      {0.1f, 6.1f, 0.5f, 0.1f, "short difference inside the dead zone"},
      {7.0f, 7.0f, 0, wrapped(7.0f), "equal angles are still wrapped"},
      {19.0f, 19.0f, 0, wrapped(19.0f), "three turns off: one fused multiply-subtract"},
      {0.5f, kNaN, 0, wrapped(0.5f), "a NaN difference: the current angle wrapped"},
  };
  ASSERT_LT(wrapped(6.1f - 0.1f), 0.0f) << "the difference less one turn";
  ASSERT_NE(wrapped(19.0f), 19.0f - static_cast<float>(3.0f * kTurn)) << "needs the fused form";
  for (const Case& c : cases)
    EXPECT_EQ(approach(true, c.current, c.goal, c.dead_zone, 1, 10), c.expected) << c.what;
}

TEST_F(ValueApproachTest, AngleWrapOfAZeroIsNegativeZero) {
  // The wrap's negated multiply-subtract turns an exact zero into -0.0.
  const double r = approach(true, 0, 0, 0, 1, 1);
  EXPECT_EQ(r, 0.0);
  EXPECT_TRUE(std::signbit(r));
}

}  // namespace
}  // namespace velra::test
