// The ball's own motion: the launch to a target in a number of frames, the
// spin rates by flight kind, and the per-frame arc, ground roll and path
// replay steps with their spin.
#include "minigames/volleyball/ball_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRollFactor = 0x823EBB18, kRollStop = 0x822894E8, kFastServe = 0x821CE554;
constexpr uint32_t kEntry = 0x82AE4E00 + 24 * 3;
constexpr uint32_t kCurrent = 0x834C1230;

class BallFlightMotionTest : public BallFrameFixture {
 protected:
  void SetUp() override {
    BallFrameFixture::SetUp();
    put_f32(kRollFactor, 0.5f);
    put_f32(kRollStop, 0.25f);
    put_f32(kFastServe, 20.0f);
    put_f32(kStep, 0.5f);
  }
  void entry(float x, float y, float z, int32_t a, int32_t b, int32_t frames) {
    put_f32(kEntry, x);
    put_f32(kEntry + 4, y);
    put_f32(kEntry + 8, z);
    put_u32(kEntry + 12, static_cast<uint32_t>(a));
    put_u32(kEntry + 16, static_cast<uint32_t>(b));
    put_u32(kEntry + 20, static_cast<uint32_t>(frames));
  }
  void launch(int32_t player) {
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(player));
    ctx.r4 = kEntry;
    sub_82686FF8(ctx, base);
  }
  void step() { sub_826871B8(ctx, base); }
};

TEST_F(BallFlightMotionTest, ALaunchReachesItsTargetInTheEntrysFrames) {
  // From (1, 2, 3) to (4, 3, 7) in 3 frames under g = 2: the vertical speed
  // is (1 + 0.5·2·9)·(1/3), which rounds away from 10/3; across, 5 units in
  // 3 frames along (0.6, 0.8).
  b().pos = {1.0f, 2.0f, 3.0f};
  b().ball_t = 6.0f;
  b().whole_frames = 9;
  b().spin_rate[2] = 77;
  b().spin_damping = 0.25f;
  entry(4.0f, 3.0f, 7.0f, 300, -200, 3);
  launch(-1);
  const float vy = 10.0f * (1.0f / 3.0f);
  ASSERT_NE(vy, 10.0f / 3.0f);
  EXPECT_EQ(b().velocity.y.get(), vy);
  EXPECT_EQ(b().flight_velocity.y.get(), vy);
  EXPECT_FLOAT_EQ(b().velocity.x.get(), 1.0f);
  EXPECT_FLOAT_EQ(b().velocity.z.get(), 4.0f / 3.0f);
  EXPECT_EQ(b().flight_velocity.x.get(), b().velocity.x.get());
  EXPECT_EQ(b().flight_velocity.z.get(), b().velocity.z.get());
  const float speed = std::sqrt(1.0f + vy * vy + 16.0f / 9.0f);
  EXPECT_FLOAT_EQ(b().speed.get(), speed);
  EXPECT_EQ(b().launch_speed.get(), b().speed.get());
  EXPECT_EQ(b().target.x.get(), 4.0f);
  EXPECT_EQ(b().target.y.get(), 3.0f);
  EXPECT_EQ(b().target.z.get(), 7.0f);
  EXPECT_EQ(b().origin.x.get(), 1.0f);
  EXPECT_EQ(b().origin.y.get(), 2.0f);
  EXPECT_EQ(b().origin.z.get(), 3.0f);
  EXPECT_EQ(b().spin_rate[0].get(), 300);
  EXPECT_EQ(b().spin_rate[1].get(), -200);
  EXPECT_EQ(b().spin_rate[2].get(), 77);
  EXPECT_EQ(b().spin_damping.get(), 1.0f);
  EXPECT_EQ(b().ball_t.get(), 0.0f);
  EXPECT_EQ(b().whole_frames.get(), 0);
  EXPECT_EQ(b().ball_state, 1);
  EXPECT_EQ(b().contact_flag, 1);
  EXPECT_EQ(kLaunchFlag(base).get(), 1u);
  EXPECT_TRUE(queries.empty());  // an absolute target asks for no ground
}

TEST_F(BallFlightMotionTest, ALaunchOfNoFramesFliesForOneFrame) {
  // From (1, 2, 3) to (4, 3, 7) under g = 2: one frame takes the whole
  // distance, (3, 1 + 0.5·2·1, 4), where a division by 0 frames would store
  // infinities and NaNs.
  b().pos = {1.0f, 2.0f, 3.0f};
  entry(4.0f, 3.0f, 7.0f, 0, 0, 0);
  launch(-1);
  const float want[] = {3.0f, 2.0f, 4.0f};
  const float got[] = {b().velocity.x, b().velocity.y, b().velocity.z};
  const float flight[] = {b().flight_velocity.x, b().flight_velocity.y, b().flight_velocity.z};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(flight[i], got[i]) << i;
  }
  EXPECT_FLOAT_EQ(b().speed.get(), std::sqrt(29.0f));
  EXPECT_EQ(b().ball_state, 1);
}

TEST_F(BallFlightMotionTest, APlayersLaunchAimsFromTheGroundUnderHer) {
  character(base, 2).position = {10.0f, 9.0f, -4.0f};
  ground = 1.5f;
  b().pos = {10.0f, 0.0f, -4.0f};  // straight below the target
  entry(0.0f, 2.0f, 0.0f, 1, 1, 4);
  launch(2);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].r3, kSceneObject);
  EXPECT_EQ(queries[0].r6, 0u);
  EXPECT_EQ(queries[0].f1, 10.0);
  EXPECT_EQ(queries[0].f2, -4.0);
  EXPECT_EQ(queries[0].f3, 0.25);
  EXPECT_EQ(b().target.x.get(), 10.0f);
  EXPECT_EQ(b().target.y.get(), 3.5f);
  EXPECT_EQ(b().target.z.get(), -4.0f);
  // No horizontal distance: the direction stays unnormalised and the
  // horizontal speed is zero, not a division by a zero length.
  EXPECT_EQ(b().velocity.x.get(), 0.0f);
  EXPECT_EQ(b().velocity.z.get(), 0.0f);
  EXPECT_EQ(b().velocity.y.get(), (3.5f + 16.0f) * 0.25f);
}

TEST_F(BallFlightMotionTest, SpinRatesFollowTheFlightKind) {
  struct Case {
    uint8_t kind, contact, crossing;
    float speed;
    int32_t out[3];
  };
  const Case cases[] = {
      {1, 0, 0, 0.0f, {1024, 1024, -7}},  {2, 0, 0, 0.0f, {1024, 1024, -7}},
      {3, 5, 4, 20.5f, {3072, 3072, -7}}, {3, 5, 4, 20.0f, {1536, 1536, -7}},
      {3, 5, 3, 30.0f, {512, 512, -7}},   {3, 7, 4, 30.0f, {512, 512, -7}},
      {4, 5, 4, 30.0f, {9, -1, -7}},      {5, 0, 0, 0.0f, {4, -1, -4}},
      {6, 0, 0, 0.0f, {9, -1, -7}},       {0, 0, 0, 0.0f, {9, -1, -7}},
  };
  for (const Case& c : cases) {
    b().ball_state = c.kind;
    b().contact_code = c.contact;
    b().crossing_class = c.crossing;
    b().speed = c.speed;
    b().spin_rate[0] = 9;
    b().spin_rate[1] = -1;
    b().spin_rate[2] = -7;
    sub_82686A30(ctx, base);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(b().spin_rate[k].get(), c.out[k]) << int{c.kind} << " " << c.speed << " " << k;
  }
}

TEST_F(BallFlightMotionTest, AnArcMovesAcrossByVelocityAndUpByItsParabolaAndSpins) {
  b().ball_state = 1;
  b().pos = {1.0f, 50.0f, 1.0f};
  b().velocity = {2.0f, 9.0f, -1.0f};
  b().origin = {0.0f, 3.0f, 0.0f};
  b().flight_velocity = {0.0f, 4.0f, 0.0f};
  b().ball_t = 2.0f;
  b().spin[0] = 100;
  b().spin[1] = -5;
  b().spin[2] = 0x7FFFFFFF;
  b().spin_rate[0] = 10;
  b().spin_rate[1] = -3;
  b().spin_rate[2] = 1;
  b().spin_damping = 0.5f;
  step();
  EXPECT_EQ(b().pos.x.get(), 2.0f);
  EXPECT_EQ(b().pos.y.get(), 7.0f);  // 3 + 4·2 − 0.5·2·4
  EXPECT_EQ(b().pos.z.get(), 0.5f);
  EXPECT_EQ(b().ball_state, 1);
  EXPECT_EQ(b().spin[0].get(), 110);
  EXPECT_EQ(b().spin[1].get(), -8);
  EXPECT_EQ(b().spin[2].get(), static_cast<int32_t>(0x80000000u));  // wraps
  EXPECT_EQ(b().spin_rate[0].get(), 5);
  EXPECT_EQ(b().spin_rate[1].get(), -1);  // −1.5 truncates toward zero
  EXPECT_EQ(b().spin_rate[2].get(), 0);
  EXPECT_TRUE(trace.empty());

  // Falling to the ground: the bounce runs and the ball rolls.
  b().velocity = {0.0f, -1.0f, 0.0f};
  ground = 20.0f;
  step();
  EXPECT_EQ(b().ball_state, 5);
  EXPECT_EQ(b().spin[0].get(), 115);  // the spin step after the bounce
}

TEST_F(BallFlightMotionTest, ARollLosesGravityEachFrameUntilBothAxesAreSlow) {
  // d = 0.5, e = 0.25, g = 2, dt = 0.5. |vz| = 0.25 is not below e: the
  // roll goes on a frame longer than a signed or inclusive test would.
  b().ball_state = 5;
  b().pos = {0.0f, 10.0f, 0.0f};
  b().velocity = {0.75f, 3.0f, -1.0f};
  b().spin_rate[0] = 8;
  b().spin_damping = 0.5f;
  struct Frame {
    float vx, vy, vz;
  };
  const Frame frames[] = {
      {0.375f, 1.0f, -0.5f}, {0.1875f, -1.0f, -0.25f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  for (const Frame& f : frames) {
    step();
    EXPECT_EQ(b().velocity.x.get(), f.vx);
    EXPECT_EQ(b().velocity.y.get(), f.vy);
    EXPECT_EQ(b().velocity.z.get(), f.vz);
  }
  EXPECT_EQ(b().pos.x.get(), 0.375f + 0.1875f + 0.09375f);
  EXPECT_EQ(b().pos.y.get(), 10.0f + 1.5f + 0.5f - 0.5f);
  EXPECT_EQ(b().ball_state, 5);
  EXPECT_EQ(b().spin_rate[0].get(), 8);  // a roll does not spin
}

TEST_F(BallFlightMotionTest, APathReplayTurnsItsPointsAndEndsAtTheEndPoint) {
  put_path(1, {{1, 2, 3}, {3, 4, 7}});
  const uint32_t saved[4] = {0x3F800000, 0x40000000, 0x40400000, 0x40800000};
  for (uint32_t k = 0; k < 4; ++k) put_u32(kCurrent + 4 * k, saved[k]);
  struct Case {
    float clock;
    float x, y, z;  // after a half turn about y, from the origin (10, 0, 20)
    uint8_t kind;
    float clock_after;
  };
  const Case cases[] = {
      {0.5f, 8.0f, 3.0f, 15.0f, 6, 1.0f},  // halfway between the points
      {1.0f, 7.0f, 4.0f, 13.0f, 0, 1.0f},  // the last point ends the replay
      {2.0f, 7.0f, 4.0f, 13.0f, 0, 2.0f},  // past it: the last point again
      {0.0f, 9.0f, 2.0f, 17.0f, 6, 0.5f},
  };
  for (const Case& c : cases) {
    b().ball_state = 6;
    b().path = path_address(1);
    b().path_angle = 0x8000;
    b().path_position = c.clock;
    b().origin = {10.0f, 0.0f, 20.0f};
    b().spin[0] = 0;
    b().spin_rate[0] = 6;
    b().spin_damping = 1.0f;
    step();
    EXPECT_NEAR(b().pos.x.get(), c.x, 1e-5) << c.clock;
    EXPECT_NEAR(b().pos.y.get(), c.y, 1e-5) << c.clock;
    EXPECT_NEAR(b().pos.z.get(), c.z, 1e-5) << c.clock;
    EXPECT_EQ(b().ball_state, c.kind) << c.clock;
    EXPECT_EQ(b().path_position.get(), c.clock_after) << c.clock;
    EXPECT_EQ(b().spin[0].get(), 6) << c.clock;
    // The current matrix is the one the step found.
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u32(kCurrent + 4 * k), saved[k]);
  }
}

TEST_F(BallFlightMotionTest, AnEmptyPathEndsTheReplayInPlace) {
  put_path(2, {});
  b().ball_state = 6;
  b().path = path_address(2);
  b().path_position = 0.0f;
  b().pos = {1.0f, 2.0f, 3.0f};
  b().origin = {10.0f, 0.0f, 20.0f};
  step();
  EXPECT_EQ(b().ball_state, 0);
  EXPECT_EQ(b().pos.x.get(), 1.0f);
  EXPECT_EQ(b().pos.z.get(), 3.0f);
  EXPECT_EQ(b().path_position.get(), 0.0f);
}

TEST_F(BallFlightMotionTest, OtherKindsDoNotMove) {
  for (const uint8_t kind : {0, 2, 3, 4, 7}) {
    b().ball_state = kind;
    b().pos = {1.0f, 2.0f, 3.0f};
    b().velocity = {1.0f, 1.0f, 1.0f};
    b().spin_rate[0] = 5;
    step();
    EXPECT_EQ(b().pos.x.get(), 1.0f) << int{kind};
    EXPECT_EQ(b().pos.y.get(), 2.0f) << int{kind};
    EXPECT_EQ(b().spin[0].get(), 0) << int{kind};
  }
}

}  // namespace
}  // namespace velra::test
