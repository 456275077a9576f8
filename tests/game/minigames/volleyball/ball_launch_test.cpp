// The ball launch along the launch vector: the first step, the bounded
// launch speed and the answer for a reversing or fast launch.
#include "ball_flight_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFirstStep = 0x821CB0B8;
constexpr uint32_t kSpeedFactor = 0x8228BBA8;
constexpr uint32_t kLowSpeed = 0x821CB190;
constexpr uint32_t kLowValue = 0x823EBEB0;
constexpr uint32_t kHighSpeed = 0x821CE4B8;
constexpr uint32_t kHighValue = 0x823EBB10;
constexpr uint32_t kSoftSpeed = 0x821CE4D0;
// Just below 3 as a double, 3 once rounded to a float.
const double kLowLaunch = 3.0 - 1e-9;

class BallLaunchTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kFirstStep, 1.0f);
    put_f32(kSpeedFactor, 0.5f);
    put_f32(kLowSpeed, 2.0f);
    put_f64(kLowValue, kLowLaunch);
    put_f32(kHighSpeed, 8.0f);
    put_f64(kHighValue, 9.5);
    put_f32(kSoftSpeed, 3.0f);
    b().gravity = 2.0f;
  }
  void launch_vector(float x, float y, float z) {
    put_f32(kLaunchVector, x);
    put_f32(kLaunchVector + 4, y);
    put_f32(kLaunchVector + 8, z);
    put_f32(kLaunchVector + 12, kNaN);  // never read
  }
};

TEST_F(BallLaunchTest, SpeedBoundsAndTheAnswer) {
  struct Case {
    float incoming;  // ball speed before the launch, scaled by 0.5
    float uz;        // incoming velocity (0, 0, uz) or (1, 0, 0) when 0
    double flown;
    uint32_t answer;
  };
  const Case cases[] = {
      {7.0f, 1.0f, 3.5, 1},         // forward, 3.5 is not below 3
      {4.0f, 1.0f, 2.0, 0},         // KLO reached: kept, soft
      {3.0f, 1.0f, kLowLaunch, 0},  // below KLO: KLV at full width is below 3
      {kNaN, 1.0f, kLowLaunch, 0},  {16.0f, 1.0f, 9.5, 1},  // KHI reached: KHV
      {3.0f, -1.0f, kLowLaunch, 1},                         // turned back
      {3.0f, 0.0f, kLowLaunch, 1},                          // square to the ball: not forward
  };
  for (const Case& c : cases) {
    launch_vector(0.0f, 3.0f, 4.0f);
    b().pos = {1.0f, 2.0f, 3.0f};
    b().speed = c.incoming;
    b().velocity = c.uz == 0 ? VolleyVec3{1.0f, 0.0f, 0.0f} : VolleyVec3{0.0f, 0.0f, c.uz};
    sub_826836F8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.answer) << c.incoming << " " << c.uz;
    // One step of length 5 + KL along (0, 0.6, 0.8), then flight at the bounded speed.
    const float f = 6.0f / 5.0f;
    EXPECT_EQ(b().pos.y.get(), 2.0f + 3.0f * f);
    EXPECT_EQ(b().pos.z.get(), 3.0f + 4.0f * f);
    EXPECT_NEAR(b().flight_velocity.y.get(), 0.6 * c.flown, 1e-5);
    EXPECT_NEAR(b().flight_velocity.z.get(), 0.8 * c.flown, 1e-5);
    EXPECT_NEAR(b().speed.get(), c.flown, 1e-5);
    EXPECT_EQ(b().ball_t.get(), 0.0f);  // K0, after the set-up's K1
    EXPECT_EQ(b().whole_frames.get(), 0);
    EXPECT_EQ(kLaunchFlag(base).get(), 1u);
  }
}

TEST_F(BallLaunchTest, AShortVectorIsNeitherLengthenedNorRescaled) {
  put_f32(kK0, 0.5f);
  launch_vector(0.0f, 0.3f, 0.4f);  // length 0.5 = K0
  b().pos = {1.0f, 2.0f, 3.0f};
  b().speed = 20.0f;
  sub_826836F8(ctx, base);
  EXPECT_EQ(b().pos.y.get(), 2.0f + 0.3f);
  EXPECT_EQ(b().pos.z.get(), 3.0f + 0.4f);
  EXPECT_EQ(b().flight_velocity.y.get(), 0.3f);
  EXPECT_EQ(b().flight_velocity.z.get(), 0.4f);
  EXPECT_EQ(b().ball_t.get(), 0.5f);
}

}  // namespace
}  // namespace velra::test
