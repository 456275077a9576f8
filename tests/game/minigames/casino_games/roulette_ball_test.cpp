// The roulette ball's kinematics and its queries against the track's
// cross-section and the deflectors.
#include <cmath>
#include <cstdint>

#include "roulette_ball_fixture.h"

namespace velra::test {
namespace {

// ---- Kinematics ------------------------------------------------------------

class BallSimKinematicsTest : public BallSimTest {
 protected:
  static constexpr uint32_t kTriple = 0x40002000;
  void triple(float value, float rate, float acceleration) {
    put_f32(kTriple, value);
    put_f32(kTriple + 4, rate);
    put_f32(kTriple + 8, acceleration);
  }
  void integrate(float dt) {
    ctx.r3 = kTriple;
    ctx.f1 = dt;
    sub_824502A0(ctx, base);
  }
};

TEST_F(BallSimKinematicsTest, TheUnitStepAddsAndOtherStepsFuseWithTheOldRate) {
  // A unit step of 0.5: integrating by it adds rate and acceleration whole,
  // where a multiply-add would take half of each.
  put_f32(bs::kUnitStep, 0.5f);
  triple(1.0f, 2.0f, 3.0f);
  integrate(0.5f);
  EXPECT_EQ(f32(kTriple), 3.0f);
  EXPECT_EQ(f32(kTriple + 4), 5.0f);
  EXPECT_EQ(f32(kTriple + 8), 3.0f);
  integrate(0.25f);  // 5 x 0.25 + 3 with the old rate 5; 3 x 0.25 + 5
  EXPECT_EQ(f32(kTriple), 4.25f);
  EXPECT_EQ(f32(kTriple + 4), 5.75f);
  integrate(0.0f);  // the zero step changes nothing
  EXPECT_EQ(f32(kTriple), 4.25f);
  EXPECT_EQ(f32(kTriple + 4), 5.75f);
  // Rounded once: (1 + 2^-23)^2 - (1 + 2^-22) is 2^-46 fused, 0 in two steps.
  const float q = 1.0f + 0x1p-23f;
  triple(-(1.0f + 0x1p-22f), q, 0.0f);
  integrate(q);
  EXPECT_EQ(f32(kTriple), 0x1p-46f);
}

TEST_F(BallSimKinematicsTest, TheWrapTakesTheDoubleTurnAndRaisesByTheSingleOne) {
  // Different turns tell which one each stage uses.
  put_f64(bs::kFullTurnF64, 8.0);
  put_f32(bs::kFullTurn, 6.0f);
  constexpr uint32_t kAngle = 0x40002000;
  const struct {
    float in, out;
  } cases[] = {{8.0f, 0.0f},  {17.0f, 1.0f}, {3.5f, 3.5f},
               {-0.5f, 5.5f}, {-8.5f, 5.5f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    put_f32(kAngle, c.in);
    ctx.r3 = kAngle;
    sub_824502F8(ctx, base);
    EXPECT_EQ(f32(kAngle), c.out) << c.in;
  }
}

TEST_F(BallSimKinematicsTest, TheSpinTurnsTheOrientationOnABorrowedMatrix) {
  constexpr uint32_t kStackHeader = 0x83986368, kSaveArea = 0x40003000;
  constexpr uint32_t kCurrent = 0x834C1230, kIdentity = 0x82B77110;
  put_u32(kStackHeader, kSaveArea);
  put_u32(kStackHeader + 4, 4);
  put_u32(kStackHeader + 8, 4);
  for (uint32_t i = 0; i < 16; ++i) {
    put_f32(kCurrent + 4 * i, 100.0f + i);
    put_f32(kIdentity + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }
  const uint32_t spin = bs::kBallSpinBlock;
  auto& b = ball();
  const struct { float dt, turned; } cases[] = {{1.0f, 0.25f}, {0.5f, 0.125f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    b.spin_axis[0] = 0.0f;
    b.spin_axis[1] = 0.0f;
    b.spin_axis[2] = 1.0f;
    for (int i = 0; i < 3; ++i) b.orientation[i] = 0.0f;
    b.spin_rate = 0.25f;
    ctx.r3 = spin;
    ctx.f1 = c.dt;
    sub_82450358(ctx, base);
    // About the z axis from rest: only the z angle moves, by rate x dt.
    EXPECT_NEAR(b.orientation[0], 0.0f, 1e-6f) << c.dt;
    EXPECT_NEAR(b.orientation[1], 0.0f, 1e-6f) << c.dt;
    EXPECT_NEAR(std::fabs(b.orientation[2]), c.turned, 1e-6f) << c.dt;
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(kCurrent + 4 * i), 100.0f + i) << i;
    EXPECT_EQ(u32(kStackHeader + 8), 4u);
  }
}

// ---- Track cross-section -----------------------------------------------------

class BallSimTrackTest : public BallSimTest {
 protected:
  std::pair<int, int> bracket(float r) {
    ball().r = r;
    ctx.r4 = kOut;
    ctx.r5 = kOut + 1;
    sub_82450470(ctx, base);
    return {static_cast<int8_t>(u8(kOut)), u8(kOut + 1)};
  }
  float clearance(int lo, int hi, uint32_t out) {
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(lo));
    ctx.r5 = static_cast<uint64_t>(hi);
    ctx.r6 = out;
    sub_82451C20(ctx, base);
    return f1();
  }
  float corner_time(float pr, float ph, float cr, float ch, float vr, float vh, float rho) {
    point(kP, pr, ph);
    point(kC, cr, ch);
    point(kV, vr, vh);
    ctx.r3 = kP;
    ctx.r4 = kC;
    ctx.r5 = kV;
    ctx.f1 = rho;
    sub_82450088(ctx, base);
    return f1();
  }
  float segment_time(float ph, float vr, float vh, float ar, float ah, float br, float bh,
                     float rho = 3.0f) {
    point(kP, 0.0f, ph);
    point(kA, ar, ah);
    point(kB, br, bh);
    point(kV, vr, vh);
    ctx.r3 = kP;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.r6 = kV;
    ctx.f1 = rho;
    sub_824501A0(ctx, base);
    return f1();
  }
  std::pair<float, float> normal(uint32_t zone, uint32_t k) {
    ctx.r3 = bs::kRouletteBall;
    ctx.r4 = zone;
    ctx.r5 = k;
    ctx.r6 = kOut;
    sub_82450670(ctx, base);
    return {f32(kOut), f32(kOut + 4)};
  }
};

TEST_F(BallSimTrackTest, TheBracketFindsTheRingsAroundTheRadius) {
  const struct {
    float r;
    int lo, hi;
  } cases[] = {{61, -1, 0}, {60, 0, 0}, {55, 0, 1}, {40, 2, 2}, {35, 2, 3}, {30, 3, 3},
               {20, 4, 4},  {12, 4, 5}, {10, 5, 5}, {5, 6, 6},  {4, 6, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(bracket(c.r), std::make_pair(c.lo, c.hi)) << c.r;
  }
}

TEST_F(BallSimTrackTest, OnABoundaryTheClearanceLooksAtBothFeatures) {
  // Zone 2: a floor from (50, 0) to (0, 0) (distance = h) and a wall from
  // (0, 0) up to (0, 50) (distance = r); zone 3 holds a corner at point 4.
  profile(0, 50, 0);
  profile(1, 0, 0);
  profile(2, 0, 50);
  profile(4, 33, 4);
  zone(2, 0, 1, 2);
  zone(3, 4, 9, 9);
  ball().r = 40.0f;
  ball().h = 60.0f;
  put_u8(kOut, 7);
  EXPECT_EQ(clearance(2, 2, kOut), 39.0f);  // the wall, 40 - 1
  EXPECT_EQ(u8(kOut), 1);
  EXPECT_EQ(clearance(1, 2, kOut), 59.0f);  // inside the zone only the floor
  EXPECT_EQ(u8(kOut), 0);
  ball().r = 30.0f;
  ball().h = 0.0f;
  EXPECT_EQ(clearance(2, 3, 0), 4.5f);               // |(33, 4) - (30, 0)| - 0.5, no index stored
  EXPECT_EQ(clearance(0, 2, kOut), kNoContactTime);  // a bracket wider than one zone
}

TEST_F(BallSimTrackTest, ACornerIsTimedWhileApproachingAndStandsStillAtZeroSpeed) {
  const struct {
    const char* what;
    float pr, ch, vr, rho, t;
  } cases[] = {
      // From r = pr toward a corner at (10, ch), moving along r at vr.
      {"approaching", 0, 0, 2, 2, 4.0f},
      {"tangent", 0, 2.5f, 1, 2.5f, 10.0f},
      {"passing by", 0, 5, 1, 2, kNoContactTime},
      {"moving away", 0, 0, -2, 2, kNoContactTime},
      {"apart at rest", 0, 0, 0, 2, kNoContactTime},
      {"touching at rest", 9, 0, 0, 2, kStandstillTime},
      {"touching, approaching", 9, 0, 1, 2, 0.0f},
      {"inside, leaving", 9, 0, -1, 2, -1.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(corner_time(c.pr, 0, 10, c.ch, c.vr, 0, c.rho), c.t) << c.what;
  }
}

TEST_F(BallSimTrackTest, ASegmentIsTimedByTheBallRadiusOverAnUnscaledSpeed) {
  // The floor from (10, 0) to (0, 0): distance h, approach speed -10 dh.
  const struct {
    const char* what;
    float ph, vr, vh, ar, br, t;
  } cases[] = {
      {"falling", 5, 0, -1, 10, 0, 0.4f},  // (5 - 1) / 10, not 4 frames
      {"shorter segment", 5, 0, -1, 5, 0, 0.8f},
      {"rising away", 5, 0, 1, 10, 0, kNoContactTime},
      {"leaving while inside", 0.5f, 0, 1, 10, 0, -0.05f},
      {"touching, falling", 0.5f, 0, -1, 10, 0, 0.0f},
      {"sliding along, touching", 1, 1, 0, 10, 0, kStandstillTime},
      {"sliding along, apart", 2, 1, 0, 10, 0, kNoContactTime},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(segment_time(c.ph, c.vr, c.vh, c.ar, 0, c.br, 0), c.t) << c.what;
  }
  // One point is a corner of the ball radius, not of f1: from (0, 10) at
  // speed 2 toward (10, 10) with radius 2 it is 4 frames (radius 3: 3.5).
  put_f32(bs::kBallRadius, 2.0f);
  EXPECT_EQ(segment_time(10, 2, 0, 10, 10, 10, 10, 3.0f), 4.0f);
}

TEST_F(BallSimTrackTest, TheNormalNeverPointsDownAndAZeroOneStaysZero) {
  profile(0, 0, 0);
  profile(1, 10, 10);
  profile(4, 10, 0);
  zone(1, 0, 1, 4);
  // Segment (0, 0) -> (10, 10): (10, -10) flattened to (10, 0).
  EXPECT_EQ(normal(1, 0), std::make_pair(1.0f, 0.0f));
  // Corner at point 4 seen from the ball at (13, 4): (3, 4) / 5.
  ball().r = 13.0f;
  ball().h = 4.0f;
  const auto [nr, nh] = normal(1, 1);
  EXPECT_FLOAT_EQ(nr, 0.6f);
  EXPECT_FLOAT_EQ(nh, 0.8f);
  // The ball's centre on the corner: no direction, and no NaN either.
  ball().r = 10.0f;
  ball().h = 0.0f;
  EXPECT_EQ(normal(1, 1), std::make_pair(0.0f, 0.0f));
}

TEST_F(BallSimTrackTest, TheCartesianVelocityMatchesThePosition) {
  auto& b = ball();
  b.theta = 0.0f;
  b.omega = 3.0f;
  b.r = 2.0f;
  b.dr = 5.0f;
  b.dh = 7.0f;
  ctx.r3 = bs::kRouletteBall;
  ctx.r4 = kOut;
  sub_824505D0(ctx, base);
  EXPECT_EQ(ctx.r3, kOut);
  EXPECT_EQ(f32(kOut), 6.0f);  // r omega along x at angle 0
  EXPECT_EQ(f32(kOut + 4), 7.0f);
  EXPECT_EQ(f32(kOut + 8), 5.0f);
  ctx.r3 = bs::kRouletteBall;
  ctx.r4 = 0;
  sub_824505D0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

// ---- Deflectors ------------------------------------------------------------

class BallSimDeflectorTest : public BallSimTest {
 protected:
  // The wedge at the origin spanned by (1, 0, 0) and (0, 0, 1): x >= 0 and
  // z >= 0.
  void SetUp() override {
    BallSimTest::SetUp();
    point(kA, 0, 0, 0);
    point(kB, 1, 0, 0);
    point(kC, 0, 0, 1);
  }
  uint32_t in_wedge(float x, float y, float z) {
    point(kP, x, y, z);
    ctx.r3 = kP;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.r6 = kC;
    sub_82452238(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  float exit_time(float x, float z, float vx, float vz) {
    point(kP, x, 0, z);
    point(kV, vx, 0, vz);
    ctx.r3 = kP;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.r6 = kC;
    ctx.r7 = kV;
    sub_82452320(ctx, base);
    return f1();
  }
  float plane_time(float y, float vx, float vy) {
    point(kP, 0.2f, y, 0.3f);
    point(kV, vx, vy, 0);
    ctx.r3 = kP;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.r6 = kC;
    ctx.r7 = kV;
    ctx.f1 = 50.0f;
    sub_824524F8(ctx, base);
    return f1();
  }
};

TEST_F(BallSimDeflectorTest, TheWedgeHoldsItsSidesAndIgnoresTheThirdEdge) {
  EXPECT_EQ(in_wedge(0.5f, 3, 0.5f), 1u);
  EXPECT_EQ(in_wedge(0, 0, 2), 1u);  // on a side
  EXPECT_EQ(in_wedge(5, 0, 5), 1u);  // far beyond B-C
  EXPECT_EQ(in_wedge(-0.1f, 0, 1), 0u);
  EXPECT_EQ(in_wedge(1, 0, -0.1f), 0u);
}

TEST_F(BallSimDeflectorTest, TheExitTimeIsTheNearestSideAheadAndNothingOutside) {
  EXPECT_EQ(exit_time(1, 2, -0.5f, 0), 2.0f);
  EXPECT_EQ(exit_time(1, 2, -1, -1), 1.0f);
  EXPECT_EQ(exit_time(1, 2, 1, 1), kNoContactTime);
  EXPECT_EQ(exit_time(-1, 2, 5, 0), kNoContactTime);  // outside: no velocity test
}

TEST_F(BallSimDeflectorTest, ThePlaneTimeIsTakenAlongTheUnitNormal) {
  // The face (0, 1, 0), (0, 1, 2), (2, 1, 0): the plane y = 1, its normal
  // (0, 4, 0) pointing up.
  point(kA, 0, 1, 0);
  point(kB, 0, 1, 2);
  point(kC, 2, 1, 0);
  const struct {
    const char* what;
    float y, vx, vy, t;
  } cases[] = {
      {"falling", 5, 0, -2, 1.5f},  // (5 - 1 - 1) / 2
      {"rising", 5, 0, 2, kNoContactTime},
      {"touching, falling", 1.5f, 0, -2, 0.0f},
      {"inside, rising", 1.5f, 0, 1, -0.5f},
      {"parallel, touching", 1.5f, 1, 0, kStandstillTime},
      {"parallel, apart", 5, 1, 0, kNoContactTime},
  };
  for (const auto& c : cases) EXPECT_EQ(plane_time(c.y, c.vx, c.vy), c.t) << c.what;
}

}  // namespace
}  // namespace velra::test
