// Net clearance: the vertical speed that meets the net plane at a height,
// the test of the height at the net plane, the lift and the drop that
// relaunch the ball, and the receiving point's reach time.
#include <cmath>

#include "net_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kC = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kTDef = 0x8228A57C;
constexpr uint32_t kLDef = 0x823EBA68;
constexpr uint32_t kLLift = 0x823EBEA4;
constexpr uint32_t kHLift = 0x82C09C4C;
constexpr uint32_t kHNet = 0x821CE4A4;
constexpr uint32_t kBY = 0x823EBA6C;
constexpr uint32_t kBZN = 0x821CE398;
constexpr uint32_t kBAdd = 0x821CB16C;
constexpr uint32_t kWalkScale = 0x823EBD8C;

// Without damping the time to the net plane is −z / vz. The flight from
// height 1 at vertical speed 5 under gravity 2 (heights 1 + 5τ − τ²) is at
// τ = 4 when the ball at z = −6, vz = 2 and `ball_t` = 2 meets the plane:
// height 5 there.
class NetClearanceTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    put_f32(kC, 1.0f);
    put_f32(kHalf, 0.5f);
    b().damping = 0.0f;
    b().gravity = 2.0f;
    b().origin = {0.0f, 1.0f, 0.0f};
    b().flight_velocity = {0.0f, 5.0f, 0.0f};
    b().ball_t = 2.0f;
    b().pos = {1.5f, 3.0f, -6.0f};
    b().velocity = {-0.75f, 7.0f, 2.0f};
  }
  float speed_for(float h) {
    ctx.f1 = h;
    sub_82685910(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  uint64_t below(float limit) {
    ctx.f1 = limit;
    sub_82685990(ctx, base);
    return ctx.r3;
  }
  void expect_relaunched(float vy) {
    EXPECT_EQ(kLaunchFlag(base).get(), 1u);
    EXPECT_EQ(b().flight_velocity.x.get(), -0.75f);
    EXPECT_EQ(b().flight_velocity.y.get(), vy);
    EXPECT_EQ(b().flight_velocity.z.get(), b().velocity.z.get());
    EXPECT_EQ(b().origin.z.get(), -6.0f);  // from the current position
  }
};

TEST_F(NetClearanceTest, TheSpeedForAHeightUsesTheTimeToTheNetOrTDef) {
  put_f32(kTDef, 4.0f);
  struct Case {
    float half, g, y, z, vz, h, speed;
  };
  const Case cases[] = {
      // t = 3: (2·3)·0.5 − (3 − 9)/3; at t = 3 the ball is at 3 + 15 − 9 = 9.
      {0.5f, 2.0f, 3.0f, -6.0f, 2.0f, 9.0f, 5.0f},
      // Moving away (t = −3), on the plane (t = −0) or NaN: t = TDEF = 4.
      {0.5f, 2.0f, 3.0f, -6.0f, -2.0f, 9.0f, 5.5f},
      {0.5f, 2.0f, 3.0f, 0.0f, 2.0f, 9.0f, 5.5f},
      {0.5f, 2.0f, 3.0f, kNaN, 2.0f, 9.0f, 5.5f},
      // t = 1: 3·0.33333334 − 1 keeps 2^-25 only with one rounding.
      {1.0f / 3.0f, 3.0f, 4.0f, -2.0f, 2.0f, 3.0f, std::ldexp(1.0f, -25)},
  };
  for (const Case& c : cases) {
    put_f32(kHalf, c.half);
    b().gravity = c.g;
    b().pos = {0.0f, c.y, c.z};
    b().velocity.z = c.vz;
    EXPECT_EQ(speed_for(c.h), c.speed) << c.z << " " << c.vz;
  }
}

TEST_F(NetClearanceTest, TheHeightAtTheNetPlaneLiesStrictlyBetweenK0AndTheLimit) {
  put_f32(kLDef, 5.5f);
  struct Case {
    float y0, z, vz, limit;
    uint64_t below;
  };
  const Case cases[] = {
      {1.0f, -6.0f, 2.0f, 6.0f, 1},   // height 5
      {1.0f, -6.0f, 2.0f, 5.0f, 0},   // exactly the limit
      {1.0f, -6.0f, 2.0f, 0.0f, 1},   // K0 stands for LDEF = 5.5
      {-4.0f, -6.0f, 2.0f, 6.0f, 0},  // height exactly K0
      {1.0f, -6.0f, -2.0f, 6.0f, 0},  // moving away
      {1.0f, -6.0f, 0.0f, 6.0f, 0},   // parallel to the net
      {1.0f, 0.0f, 2.0f, 6.0f, 0},    // on the plane
  };
  for (const Case& c : cases) {
    b().origin.y = c.y0;
    b().pos.z = c.z;
    b().velocity.z = c.vz;
    EXPECT_EQ(below(c.limit), c.below) << c.y0 << " " << c.vz << " " << c.limit;
  }
  b().origin.y = 1.0f;
  b().pos.z = -6.0f;
  b().velocity.z = 2.0f;
  put_f32(kLDef, 5.0f);
  EXPECT_EQ(below(0.0f), 0u);
}

TEST_F(NetClearanceTest, ABallBelowTheLiftHeightIsLiftedToPassAtHLift) {
  put_f32(kHLift, 12.0f);
  put_f32(kLLift, 5.0f);  // the height at the net is 5: not below
  sub_82685B60(ctx, base);
  EXPECT_EQ(kLaunchFlag(base).get(), 0u);
  EXPECT_EQ(b().flight_velocity.y.get(), 5.0f);

  put_f32(kLLift, 6.0f);
  sub_82685B60(ctx, base);
  expect_relaunched(6.0f);  // 3 − (3 − 12)/3
}

TEST_F(NetClearanceTest, ABallNotBelowTheNetHeightIsSentDownToIt) {
  b().pos.y = 6.0f;
  put_f32(kHNet, 6.0f);  // passes below: left alone
  sub_82685BE0(ctx, base);
  EXPECT_EQ(kLaunchFlag(base).get(), 0u);

  put_f32(kHNet, 3.0f);
  sub_82685BE0(ctx, base);
  expect_relaunched(2.0f);  // 3 − (6 − 3)/3

  // Moving away: a new flight with the ball's own vertical speed.
  b().pos.z = -6.0f;
  b().velocity = {-0.75f, 7.0f, -2.0f};
  kLaunchFlag(base) = 0;
  sub_82685BE0(ctx, base);
  expect_relaunched(7.0f);
}

TEST_F(NetClearanceTest, TheReceivingPointTimeAddsTheRemainingTimeTheReachAndTheAllowance) {
  // (2^24 + 1) + 1 rounds to 2^24; 2^24 + (1 + 1) would be exact.
  put_f32(kBAdd, 1.0f);
  put_f32(kBY, 0.75f);
  put_f32(kBZN, -7.0f);
  put_f32(kHalf, 7.0f);  // BZP is the same float
  // Player 3 still needs 2^24 frames for its action; its approach to the
  // point is the walk-up of one frame. Any other player needs none.
  place_busy(base, 3, 16777216.0f);
  place_walk_up(base, 1);
  constexpr uint32_t kOut = 0x40002000;
  struct Case {
    float z, depth;
    uint32_t out;
  };
  for (const Case& c : {Case{-0.5f, -7.0f, kOut}, Case{0.0f, 7.0f, kOut}, Case{-1.0f, -7.0f, 0}}) {
    put_bytes(kOut, std::vector<uint8_t>(12, 0xAB).data(), 12);
    character(base, 3).position = {2.5f, 9.0f, c.z};
    ctx.r3 = 3;
    ctx.r4 = c.out;
    sub_82686078(ctx, base);
    EXPECT_EQ(ctx.f1, 16777216.0) << c.z;
    if (c.out != 0) {
      const auto& q = guest::at<VolleyVec3>(base, kOut);
      EXPECT_EQ(q.x.get(), 2.5f);
      EXPECT_EQ(q.y.get(), 0.75f);
      EXPECT_EQ(q.z.get(), c.depth);
    } else {
      EXPECT_EQ(bytes(kOut, 12), std::vector<uint8_t>(12, 0xAB));
    }
  }

  // The approach is measured from where player 3's action leads (her
  // position here) to the receiving point: from (2.5, 9, −0.5) to
  // (2.5, 0.75, −7) the measure 6.5 is below the run-up limit, walked up in
  // 6.5 − 1 frames; with the walk-up's frame the reach rounds up to 7.
  // Measured from the others (at the origin) or to another depth the reach
  // would be 8 or more.
  put_f32(kHNet, 100.0f);  // the run-up limit
  put_f32(kWalkScale, 1.0f);
  place_busy(base, 3, 0.0f);
  character(base, 3).position = {2.5f, 9.0f, -0.5f};
  ctx.r3 = 3;
  ctx.r4 = 0;
  sub_82686078(ctx, base);
  EXPECT_EQ(ctx.f1, 8.0);  // (0 + 7) + 1
}

}  // namespace
}  // namespace velra::test
