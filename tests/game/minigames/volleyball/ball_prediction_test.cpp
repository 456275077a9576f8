// The predicted trajectory: the entry count from the clearance crossing, the
// entries at one clock step apart, and the after-launch update with its
// side-change flag.
#include "ball_flight_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGC = 0x82064494;
constexpr float kClearance = 0.5f;
constexpr int16_t kUntouched = 0x1234;

class BallPredictionTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kGC, kClearance);
  }
  // An undamped flight from the clearance height that comes back down
  // through it at τ = v: y = GC + v·τ − τ².
  void flight_down_at(float v) { flight(1.0f, kClearance, 2.0f, 2.0f, v, 3.0f, 2.0f, 0.0f); }
  int16_t build() {
    b().trajectory_count = kUntouched;
    sub_82684F60(ctx, base);
    return b().trajectory_count.get();
  }
};

TEST_F(BallPredictionTest, TheCountIsTheLowHalfOfTheTruncatedDifferenceClampedToTheTable) {
  struct Case {
    float down;    // T: the flight comes down through GC at τ = down
    float ball_t;  // T − ball_t is the difference
    int16_t count;
  };
  // Powers of two keep the crossing exact.
  const Case cases[] = {
      {1024.0f, 1024.0f - 599.75f, 599},     // truncated toward zero
      {1024.0f, 1024.0f - 600.5f, 600},      //
      {1024.0f, 1024.0f - 700.5f, 600},      // 700 frames ahead
      {131072.0f, 131072.0f - 65541.5f, 5},  // 65536 + 5 folds to 5
      {65536.0f, 65536.0f - 32778.25f, 0},   // low half 0x800A is negative
      {1024.0f, 1030.0f, 0},                 // the clock is past T
      {1024.0f, -3.0e9f, 0},                 // saturates to 0x7FFFFFFF: low half −1
      {1024.0f, kNaN, 0},                    // 0x80000000: low half 0
  };
  for (const Case& c : cases) {
    flight_down_at(c.down);
    b().ball_t = c.ball_t;
    EXPECT_EQ(build(), c.count) << c.down << " " << c.ball_t;
  }
}

TEST_F(BallPredictionTest, AFlightThatNeverReachesTheClearanceCountsFromTheNoCrossingAnswer) {
  put_f32(kKN, 40.0f);
  flight(1.0f, -9.0f, 2.0f, 0.0f, 1.0f, 0.0f, 2.0f, 0.0f);  // peaks at −8.75
  b().ball_t = 1.0f;
  EXPECT_EQ(build(), 39);
  put_f32(kKN, 900.0f);
  EXPECT_EQ(build(), 600);
}

TEST_F(BallPredictionTest, EntryIIsThePositionAtTheClockPlusK0PlusIStepsLessOneStep) {
  // K0 and K1 apart from 0 and 1, so that dt = K0 + i·K1 and τ = ball_t +
  // dt − K1 differ from every neighbouring reading.
  put_f32(kK0, 0.25f);
  put_f32(kK1, 0.5f);
  flight(1.0f, kClearance, 2.0f, 2.0f, 4.0f, 3.0f, 2.0f, 0.25f);  // damping K0: undamped
  b().ball_t = 0.75f;                                             // T − ball_t = 3.25
  const VolleyVec3 sentinel{-7.0f, -7.0f, -7.0f};
  b().trajectory[3] = sentinel;
  ASSERT_EQ(build(), 3);
  for (int i = 0; i < 3; ++i) {
    const float tau = 0.5f + 0.5f * i;
    EXPECT_EQ(b().trajectory[i].x.get(), 1.0f + 2.0f * tau) << i;
    EXPECT_EQ(b().trajectory[i].y.get(), kClearance + 4.0f * tau - tau * tau) << i;
    EXPECT_EQ(b().trajectory[i].z.get(), 2.0f + 3.0f * tau) << i;
  }
  EXPECT_EQ(b().trajectory[3].x.get(), -7.0f);
}

TEST_F(BallPredictionTest, TheUpdateRebuildsOnlyOnTheLaunchFlag) {
  flight_down_at(16.0f);
  b().ball_t = 1.0f;
  kLaunchFlag(base) = 0;
  b().trajectory_count = kUntouched;
  sub_82684E58(ctx, base);
  EXPECT_EQ(b().trajectory_count.get(), kUntouched);

  kLaunchFlag(base) = 1;
  sub_82684E58(ctx, base);
  EXPECT_EQ(kLaunchFlag(base).get(), 0u);
  EXPECT_EQ(b().trajectory_count.get(), 15);

  // A second update in the same frame without a new set-up leaves the table.
  b().trajectory_count = kUntouched;
  sub_82684E58(ctx, base);
  EXPECT_EQ(b().trajectory_count.get(), kUntouched);
}

TEST_F(BallPredictionTest, TheSideChangeFlagIsRaisedOnlyInTheRallyForTheOtherSide) {
  put_f32(kK0, 0.25f);
  struct Case {
    uint8_t phase;
    float target_z;  // the far side is z > K0
    uint32_t side_word;
    uint8_t ball_side;
    bool raised;
  };
  const Case cases[] = {
      {3, 0.5f, 0, 0, true},    // far side, ball recorded on side 0
      {3, 0.5f, 0, 1, false},   //
      {3, 0.5f, 1, 0, false},   // the side word turns the sides round
      {3, 0.25f, 0, 0, false},  // z equal to K0 is the near side
      {3, 0.1f, 1, 0, true},    //
      {3, 0.1f, 2, 0, true},    // a side word beyond 1 never matches the byte
      {2, 0.5f, 0, 0, false},   // serve phase
      {4, 0.5f, 0, 0, false},   //
  };
  for (const Case& c : cases) {
    flight_down_at(16.0f);
    b().ball_t = 1.0f;
    b().target.z = c.target_z;
    kLaunchFlag(base) = 1;
    kMatchPhase(base) = c.phase;
    kSideWord(base) = c.side_word;
    kBallSide(base) = c.ball_side;
    kSideChangeFlag(base) = 0;
    sub_82684E58(ctx, base);
    EXPECT_EQ(kSideChangeFlag(base), c.raised ? 1 : 0)
        << int(c.phase) << " " << c.target_z << " " << c.side_word << " " << int(c.ball_side);
  }
  // The flag is only ever set here.
  kLaunchFlag(base) = 1;
  kMatchPhase(base) = 3;
  kSideWord(base) = 1;
  kBallSide(base) = 0;
  b().target.z = 0.5f;
  kSideChangeFlag(base) = 1;
  sub_82684E58(ctx, base);
  EXPECT_EQ(kSideChangeFlag(base), 1);
}

}  // namespace
}  // namespace velra::test
