// The ball's closed-form flight: the damped displacement, the time to cover a
// distance, the height crossings and the position at a clock value.
#include "ball_flight_fixture.h"

namespace velra::test {
namespace {

using BallFlightModelTest = BallFlightFixture;

TEST_F(BallFlightModelTest, WithoutDampingTheMotionIsUniform) {
  // The damping rate equals K0 (chosen apart from zero so that K0 is read).
  put_f32(kK0, 0.25f);
  b().damping = 0.25f;
  EXPECT_EQ(displacement(3.5f), 3.5f);
  EXPECT_EQ(time_to_cover(3.0f, 2.0f), 1.5f);
  // A speed of K0 answers K1 whatever the distance or damping.
  put_f32(kK1, 1.75f);
  EXPECT_EQ(time_to_cover(3.0f, 0.25f), 1.75f);
  b().damping = 0.5f;
  EXPECT_EQ(time_to_cover(9.0f, 0.25f), 1.75f);
}

TEST_F(BallFlightModelTest, DampedDisplacementAndItsOverflow) {
  b().damping = 0.5f;
  const float e = static_cast<float>(std::exp(-1.0));
  EXPECT_EQ(displacement(2.0f), (e - 1.0f) / -0.5f);
  // e^100 is finite as a double but not as a float: the undamped answer.
  b().damping = -10.0f;
  EXPECT_EQ(displacement(10.0f), 10.0f);
}

TEST_F(BallFlightModelTest, TimeToCoverADampedDistance) {
  b().damping = 0.5f;
  // q = K1 / v = 0.5, r = 0.25: the argument K1 − r·d.
  struct Case {
    float d;
    double log_argument;
  };
  for (const Case& c : {Case{3.0f, 0.25}, Case{5.0f, 0.125} /* −0.25 is below KM */}) {
    const float l = static_cast<float>(std::log(c.log_argument));
    EXPECT_EQ(time_to_cover(c.d, 2.0f), (-1.0f / 0.5f) * l) << c.d;
  }
  // With KM = 0 the logarithm is infinite: the undamped q·d.
  put_f32(kKM, 0.0f);
  EXPECT_EQ(time_to_cover(5.0f, 2.0f), 2.5f);
  // The argument K1 − r·d is formed with one rounding: with q = 1 the
  // product r·d of r = 1 − 2^-12 and d = 1 − 3·2^-13 has a bit below a float's
  // last one, and the small difference keeps it.
  put_f32(kKM, std::ldexp(1.0f, -20));
  const float r = 1.0f - std::ldexp(1.0f, -12);
  const float d = 1.0f - 3.0f * std::ldexp(1.0f, -13);
  b().damping = r;
  const float fused = static_cast<float>(1.0 - static_cast<double>(r) * d);  // exact
  EXPECT_EQ(time_to_cover(d, 1.0f), (-1.0f / r) * static_cast<float>(std::log(fused)));
}

TEST_F(BallFlightModelTest, HeightCrossingsPickTheirRoot) {
  // y(τ) = 4τ − τ²: height 3 at τ = 1 and 3, the ground at 0 and 4, never 5.
  flight(0, 0, 0, 0, 4.0f, 0, 2.0f, 0);
  ctx.f1 = 3.0f;
  sub_82685198(ctx, base);
  EXPECT_EQ(ctx.f1, 3.0);
  sub_82685220(ctx, base);  // at KH = 3
  EXPECT_EQ(ctx.f1, 1.0);
  ctx.f1 = 5.0f;
  sub_82685198(ctx, base);
  EXPECT_EQ(ctx.f1, -1.0);  // KN
  put_f32(kKH, 5.0f);
  sub_82685220(ctx, base);
  EXPECT_EQ(ctx.f1, -1.0);
  // The landing root from c and b; f3 is never read.
  put_f32(kK0, 0.0f);
  for (const float f3 : {kNaN, 1e30f}) {
    EXPECT_EQ(landing(0.0f, 4.0f, f3), 4.0f);
    EXPECT_EQ(landing(-5.0f, 4.0f, f3), 0.0f);  // no real root: K0
  }
  put_f32(kK0, -8.0f);  // the discriminant −4 is now above K0
  EXPECT_TRUE(std::isnan(landing(-5.0f, 4.0f, 0)));
}

TEST_F(BallFlightModelTest, DiscriminantIsFused) {
  flight(0, 0, 0, 0, 0, 0, 2.0f, 0);  // a = −1
  // b² − 4·a·c with b = 1 + 2^-12 and c = −(1 + 2^-11)/4 is 2^-24 fused, 0 unfused.
  EXPECT_EQ(landing(-kFineSquare / 4.0f, kFine, 0), 0.5f + std::ldexp(1.0f, -12));
}

TEST_F(BallFlightModelTest, PositionAtAClockOffset) {
  // Undamped, under gravity: τ = ball_t + dt − K1.
  put_f32(kK1, 1.5f);
  flight(1.0f, 1.0f, -2.0f, 2.0f, 4.0f, -1.0f, 2.0f, 0);
  b().ball_t = 2.0f;
  const VolleyVec3 p = position_after(2.5f);  // τ = 3
  EXPECT_EQ(p.x.get(), 7.0f);
  EXPECT_EQ(p.y.get(), 4.0f);  // 1 + 12 − 0.5·2·9
  EXPECT_EQ(p.z.get(), -5.0f);
  // Each coordinate is one fused step: origin + v·τ with v·τ one bit finer than a float.
  put_f32(kK1, 1.0f);
  flight(-kFineSquare, -kFineSquare, kFineSquare, kFine, kFine, -kFine, 0.0f, 0);
  b().ball_t = 1.0f;
  const VolleyVec3 q = position_after(kFine);
  const float tiny = std::ldexp(1.0f, -24);
  EXPECT_EQ(q.x.get(), tiny);
  EXPECT_EQ(q.y.get(), tiny);
  EXPECT_EQ(q.z.get(), -tiny);
}

TEST_F(BallFlightModelTest, AdvanceToTheClockAndMeasureTheVelocity) {
  put_f32(kK1, 1.5f);
  flight(1.0f, 2.0f, 3.0f, 2.0f, 3.0f, -4.0f, 0.5f, 0.5f);
  b().ball_t = 2.0f;
  const VolleyVec3 expected = position_after(1.5f);  // dt = K1: the current clock
  struct Case {
    float step;
    bool measured;
  };
  for (const Case& c : {Case{2.0f, true}, Case{0.0f /* K0 */, false}, Case{kNaN, true}}) {
    put_f32(kStep, c.step);
    b().previous = {0.5f, 1.0f, -1.0f};
    b().velocity = {9.0f, 9.0f, 9.0f};
    b().pos = {0.0f, 0.0f, 0.0f};
    sub_82685040(ctx, base);
    EXPECT_EQ(b().pos.x.get(), expected.x.get());
    EXPECT_EQ(b().pos.y.get(), expected.y.get());
    EXPECT_EQ(b().pos.z.get(), expected.z.get());
    const float s = 1.5f / c.step;
    if (!c.measured) {
      EXPECT_EQ(b().velocity.x.get(), 9.0f);
      EXPECT_EQ(b().velocity.z.get(), 9.0f);
    } else if (std::isnan(s)) {
      EXPECT_TRUE(std::isnan(b().velocity.y.get()));
    } else {
      EXPECT_EQ(b().velocity.x.get(), (expected.x.get() - 0.5f) * s);
      EXPECT_EQ(b().velocity.y.get(), (expected.y.get() - 1.0f) * s);
      EXPECT_EQ(b().velocity.z.get(), (expected.z.get() + 1.0f) * s);
    }
  }
  // The measurement alone reads the current position.
  put_f32(kStep, 3.0f);
  b().pos = {2.0f, 4.0f, 6.0f};
  b().previous = {1.0f, 1.0f, 1.0f};
  sub_82685128(ctx, base);
  EXPECT_EQ(b().velocity.x.get(), 0.5f);
  EXPECT_EQ(b().velocity.y.get(), 1.5f);
  EXPECT_EQ(b().velocity.z.get(), 2.5f);
}

}  // namespace
}  // namespace velra::test
