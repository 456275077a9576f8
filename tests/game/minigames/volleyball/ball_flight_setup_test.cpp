// The three flight set-ups: from a velocity, toward the target in a time and
// toward the target at a speed.
#include "ball_flight_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kDefaultSpeed = 0x8228A57C;  // KS

class BallFlightSetupTest : public BallFlightFixture {
 protected:
  void expect_started(float vx, float vy, float vz, float speed) {
    EXPECT_EQ(b().whole_frames.get(), 1);
    EXPECT_EQ(kLaunchFlag(base).get(), 1u);
    EXPECT_EQ(b().ball_t.get(), 1.0f);  // K1
    for (const VolleyVec3* v : {&b().velocity, &b().flight_velocity}) {
      EXPECT_EQ(v->x.get(), vx);
      EXPECT_EQ(v->y.get(), vy);
      EXPECT_EQ(v->z.get(), vz);
    }
    EXPECT_EQ(b().origin.x.get(), b().pos.x.get());
    EXPECT_EQ(b().origin.y.get(), b().pos.y.get());
    EXPECT_EQ(b().origin.z.get(), b().pos.z.get());
    EXPECT_EQ(b().speed.get(), speed);
    EXPECT_EQ(b().launch_speed.get(), speed);
  }
};

TEST_F(BallFlightSetupTest, FromAVelocityTheLandingPointFollows) {
  b().gravity = 2.0f;  // y = y0 + vy·τ − τ²
  struct Case {
    float y0;
    float landing;  // T, and D(T) without damping
  };
  // From the ground with vy = 4 the ball lands at τ = 4; from −5 it never
  // comes back to the ground: T = K0 and the landing point is the start.
  for (const Case& c : {Case{0.0f, 4.0f}, Case{-5.0f, 0.0f}}) {
    b().pos = {1.0f, c.y0, 2.0f};
    b().target = {7.0f, 7.0f, 7.0f};
    b().ball_t = 9.0f;
    kLaunchFlag(base) = 0;
    ctx.f1 = 3.0f;
    ctx.f2 = 4.0f;
    ctx.f3 = -1.0f;
    sub_82684D80(ctx, base);
    EXPECT_EQ(ctx.f1, c.landing);
    expect_started(3.0f, 4.0f, -1.0f, std::sqrt(26.0f));
    EXPECT_EQ(b().target.x.get(), 1.0f + 3.0f * c.landing);
    EXPECT_EQ(b().target.y.get(), 0.0f);
    EXPECT_EQ(b().target.z.get(), 2.0f - c.landing);
  }
}

TEST_F(BallFlightSetupTest, InATimeTheFlightReachesTheTarget) {
  b().gravity = 2.0f;
  b().pos = {0.0f, 1.0f, 0.0f};
  b().target = {3.0f, 2.0f, 4.0f};
  ctx.f1 = 2.0f;
  sub_82684B08(ctx, base);
  EXPECT_EQ(ctx.f1, 2.0);  // D(T) = T without damping
  // Horizontal 5 / 2 along (0.6, 0.8); vertical (1 + 4) / 2.
  const float lx = 3.0f * (1.0f / 5.0f), lz = 4.0f * (1.0f / 5.0f);
  const float vx = 2.5f * lx, vz = lz * 2.5f;
  expect_started(vx, 2.5f, vz, std::sqrt(vx * vx + (vz * vz + 6.25f)));
  EXPECT_EQ(b().target.x.get(), 3.0f);  // the target is kept
  const VolleyVec3 p = position_after(2.0f);
  EXPECT_FLOAT_EQ(p.x.get(), 3.0f);
  EXPECT_EQ(p.y.get(), 2.0f);
  EXPECT_FLOAT_EQ(p.z.get(), 4.0f);
  // With damping the displacement at T still covers the distance.
  b().damping = 0.5f;
  ctx.f1 = 2.0f;
  sub_82684B08(ctx, base);
  const VolleyVec3 q = position_after(2.0f);
  EXPECT_NEAR(q.x.get(), 3.0f, 1e-5);
  EXPECT_NEAR(q.z.get(), 4.0f, 1e-5);
  EXPECT_EQ(q.y.get(), 2.0f);
}

TEST_F(BallFlightSetupTest, AtASpeedNotAboveK0TheDefaultSpeedFlies) {
  b().gravity = 2.0f;
  put_f32(kDefaultSpeed, 26.0f);
  b().pos = {0.0f, 0.0f, 0.0f};
  b().target = {3.0f, 12.0f, 4.0f};  // 5 across, 13 in a straight line
  struct Case {
    float requested, flown;
  };
  for (const Case& c :
       {Case{13.0f, 13.0f}, Case{0.0f, 26.0f}, Case{-4.0f, 26.0f}, Case{kNaN, 26.0f}}) {
    ctx.f1 = c.requested;
    sub_82684C30(ctx, base);
    const float vh = (5.0f / 13.0f) * c.flown;
    const float t = 5.0f / vh;
    EXPECT_EQ(ctx.f1, t) << c.requested;
    const float vx = (3.0f * 0.2f) * vh, vz = (4.0f * 0.2f) * vh;
    const float vy = (t * (2.0f * t) * 0.5f + 12.0f) / t;
    expect_started(vx, vy, vz, std::sqrt(vx * vx + (vz * vz + vy * vy)));
  }
}

}  // namespace
}  // namespace velra::test
