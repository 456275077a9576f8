// The roulette wheel's spin and the ball geometry.
#include <cmath>
#include <limits>
#include <numbers>

#include "game_test.h"

namespace velra::test {
namespace {

// Three floats in a row: angle, speed and acceleration, at offsets 0, 4 and 8.
constexpr uint32_t kWheel = 0x8398A438;
constexpr uint32_t kUnits = 0x83983FA8;
constexpr uint32_t kPaused = 0x833B74B1;
// The step reads its constants from guest memory, so SetUp has to supply them before any step; the
// expected numbers below follow from those values.
constexpr uint32_t kRest = 0x823E9434, kScale = 0x821E277C, kSlowingSpeed = 0x8228A06C;
constexpr uint32_t kSlowing = 0x823EC094, kAngleUnits = 0x823EB94C;
// One turn for the angle wrap, f32 and f64.
constexpr uint32_t kTurn = 0x821E0854, kTurnF64 = 0x823EB7E8;
constexpr double kTwoPi = 2 * std::numbers::pi;

class RouletteWheelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kRest, 0.125f);
    put_f32(kScale, 10.0f);
    put_f32(kSlowingSpeed, 4.0f);
    put_f32(kSlowing, -0.0625f);
    put_f32(kAngleUnits, 1000.0f);
    put_f32(kTurn, static_cast<float>(kTwoPi));
    put_f64(kTurnF64, kTwoPi);
  }
  void wheel(float angle, float speed, float acceleration) {
    put_f32(kWheel, angle);
    put_f32(kWheel + 4, speed);
    put_f32(kWheel + 8, acceleration);
  }
  void step() { sub_82451D60(ctx, base); }
};

TEST_F(RouletteWheelTest, TheAngleMovesByTheOldSpeedAndIsPublishedInUnits) {
  wheel(1.0f, 0.5f, -0.25f);  // scaled speed 2.5 after the step: below 4
  step();
  // The old speed 0.5 is added; the new one, 0.25, would give 1.25.
  EXPECT_FLOAT_EQ(f32(kWheel), 1.5f);
  EXPECT_FLOAT_EQ(f32(kWheel + 4), 0.25f);
  EXPECT_FLOAT_EQ(f32(kWheel + 8), -0.25f);
  EXPECT_EQ(static_cast<int32_t>(u32(kUnits)), 1500);
  // Past a full turn the angle is wrapped before it is published.
  wheel(6.0f, 0.5f, 0.0f);
  step();
  const float wrapped = static_cast<float>(std::fmod(6.5, kTwoPi));
  EXPECT_FLOAT_EQ(f32(kWheel), wrapped);
  EXPECT_EQ(static_cast<int32_t>(u32(kUnits)), static_cast<int32_t>(wrapped * 1000.0f));
  // The integer angle truncates towards zero: -1500.9 units give -1500.
  put_f32(kAngleUnits, -1000.0f);
  wheel(1.0009f, 0.5f, 0.0f);
  step();
  EXPECT_EQ(static_cast<int32_t>(u32(kUnits)), -1500);
}

TEST_F(RouletteWheelTest, AFastWheelTakesTheSlowingAccelerationAndAnEmptyOneStops) {
  // The new speed is the one compared: the old 0.25 would scale to 2.5 and leave the acceleration
  // at 0.25.
  wheel(0.0f, 0.25f, 0.25f);  // speed 0.5: scaled 5 reaches 4
  step();
  EXPECT_FLOAT_EQ(f32(kWheel + 4), 0.5f);
  EXPECT_FLOAT_EQ(f32(kWheel + 8), -0.0625f);
  wheel(0.0f, 0.375f, 0.0f);  // scaled 3.75 stays below 4: the acceleration stays
  step();
  EXPECT_FLOAT_EQ(f32(kWheel + 8), 0.0f);
  wheel(2.0f, 0.25f, -0.125f);  // speed 0.125 is no longer above the rest speed
  step();
  EXPECT_FLOAT_EQ(f32(kWheel), 2.25f);
  EXPECT_FLOAT_EQ(f32(kWheel + 4), 0.125f);
  // The word at kRest is both the threshold and the value stored, so the acceleration turns from
  // -0.125 into 0.125, not 0.
  EXPECT_FLOAT_EQ(f32(kWheel + 8), 0.125f);
}

TEST_F(RouletteWheelTest, APausedGameLeavesTheWheelAndAHugeAngleSaturates) {
  put_u8(kPaused, 1);
  wheel(1.0f, 0.5f, 0.0f);
  // A marker: publishing the unmoved angle would overwrite it with 1000.
  put_u32(kUnits, 77);
  step();
  EXPECT_FLOAT_EQ(f32(kWheel), 1.0f);
  EXPECT_EQ(u32(kUnits), 77u);
  EXPECT_FLOAT_EQ(f32(kWheel + 4), 0.5f);
  put_u8(kPaused, 0);
  // 3.5 is below a full turn, so no wrap shrinks it, and 3.5e9 is beyond the largest int32,
  // 2147483647.
  put_f32(kAngleUnits, 1.0e9f);  // 3.5 radians: 3.5e9 units
  wheel(3.0f, 0.5f, 0.0f);
  step();
  EXPECT_EQ(static_cast<int32_t>(u32(kUnits)), std::numeric_limits<int32_t>::max());
}

class RouletteBallGeometryTest : public GameTest {
 protected:
  static constexpr uint32_t kA = 0x40001000, kB = 0x40001010, kC = 0x40001020, kP = 0x40001030;
  static constexpr uint32_t kOut = 0x40001040;
  // The w of 99 is a marker: it belongs to no expected result, so a routine that read the fourth
  // lane would give a wrong number.
  void point(uint32_t at, float x, float y, float z = 0.0f, float w = 99.0f) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
    put_f32(at + 12, w);
  }
  float line_distance() {
    ctx.r3 = kP;
    ctx.r4 = kA;
    ctx.r5 = kB;
    sub_8244FFB8(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(RouletteBallGeometryTest, TheBallPositionComesFromItsPolarState) {
  // The angle is at offset 0, the radius at 12 and the height at 24. The angle is measured from
  // the z axis, so x takes the sine and z the cosine.
  constexpr uint32_t kPolar = 0x82E226A8;
  put_f32(kPolar, 0.5f);
  put_f32(kPolar + 12, 3.0f);
  put_f32(kPolar + 24, -7.25f);
  // Only three floats may be written; this fourth one must survive.
  put_f32(kOut + 12, 42.0f);
  const uint64_t sp = ctx.r1;
  ctx.r4 = kOut;
  sub_82450550(ctx, base);
  EXPECT_EQ(ctx.r3, kOut);
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_FLOAT_EQ(f32(kOut), static_cast<float>(std::sin(0.5)) * 3.0f);
  EXPECT_FLOAT_EQ(f32(kOut + 4), -7.25f);
  EXPECT_FLOAT_EQ(f32(kOut + 8), static_cast<float>(std::cos(0.5)) * 3.0f);
  EXPECT_FLOAT_EQ(f32(kOut + 12), 42.0f);
  // Without an output address the routine returns 0; the 5 in r3 makes sure that the 0 is really
  // written.
  ctx.r4 = 0;
  ctx.r3 = 5;
  sub_82450550(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(RouletteBallGeometryTest, TheNormalAndThePlaneDistanceFollowTheWinding) {
  // B - A = (3, 4, 0), C - A = (0, 0, 5): the normal is (20, -15, 0), length 25.
  point(kA, 1, 2, 3);
  point(kB, 4, 6, 3);
  point(kC, 1, 2, 8);
  point(kOut, 0, 0, 0, 42.0f);
  ctx.r3 = kA;
  ctx.r4 = kB;
  ctx.r5 = kC;
  ctx.r6 = kOut;
  sub_82452150(ctx, base);
  EXPECT_FLOAT_EQ(f32(kOut), 20.0f);
  EXPECT_FLOAT_EQ(f32(kOut + 4), -15.0f);
  EXPECT_FLOAT_EQ(f32(kOut + 8), 0.0f);
  EXPECT_FLOAT_EQ(f32(kOut + 12), 42.0f);
  // This margin is taken off the signed distance: 250 / 25 - 0.5 = 9.5.
  put_f32(0x823EBBC0, 0.5f);
  point(kP, 1 + 8, 2 - 6, 3 + 7);  // N . (P - A) = 250
  const uint64_t sp = ctx.r1;
  ctx.r3 = kP;
  ctx.r4 = kA;
  ctx.r5 = kB;
  ctx.r6 = kC;
  sub_82452658(ctx, base);
  EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), 10.0f - 0.5f);
  EXPECT_EQ(ctx.r1, sp);
  ctx.r3 = kP;
  ctx.r4 = kA;
  // The margin does not change sign with the normal, so the result is -10.5 and not -9.5.
  ctx.r5 = kC;  // the other winding turns the normal round
  ctx.r6 = kB;
  sub_82452658(ctx, base);
  EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), -10.0f - 0.5f);
}

TEST_F(RouletteBallGeometryTest, TheLineDistanceIsSignedByTheSide) {
  put_f32(0x821CE4A4, 2.0f);
  point(kA, 1, 1, 50);  // the z lanes are not read
  point(kB, 4, 5, -50);
  // A to B is (3, 4), length 5, and A to P is (4, 0). The signed value is (4 * 4 - 3 * 0) / 5 =
  // 3.2; for the next point, at (0, 4) from A, it is (4 * 0 - 3 * 4) / 5 = -2.4.
  point(kP, 5, 1, 9);
  EXPECT_FLOAT_EQ(line_distance(), 16.0f / 5.0f);
  point(kP, 1, 5, 9);
  EXPECT_FLOAT_EQ(line_distance(), -12.0f / 5.0f);
  // A and B the same point: the distance to it, never negative.
  point(kA, 3, 4, 1);
  point(kB, 3, 4, 2);
  point(kP, 6, 8);
  EXPECT_FLOAT_EQ(line_distance(), 5.0f);
  point(kP, 3, 4);
  EXPECT_FLOAT_EQ(line_distance(), 0.0f);
}

}  // namespace
}  // namespace velra::test
