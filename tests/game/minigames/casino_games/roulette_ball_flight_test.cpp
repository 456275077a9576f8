// The roulette ball's flight step, its frame update, launch and pocket
// result, over a bowl whose every zone has a flat floor at h = 0.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/kernel/kernel_exports.h"
#include "roulette_ball_fixture.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kAirborne = 0x83DC88B8, kContact = 0x83DC88B9;
constexpr uint32_t kPresentation = 0x83A763CC, kPresentationFlag = 0x83A763D4;
constexpr uint32_t kIdentity = 0x82B77110;
constexpr float kFall = -0.25f;

class BallSimFlightTest : public BallSimTest {
 protected:
  void SetUp() override {
    BallSimTest::SetUp();
    // Feature 0 of every zone: the floor from (100, 0) to (0, 0), distance
    // h; feature 1: a wall from (0, 0) to (0, 100), distance r.
    profile(0, 100, 0);
    profile(1, 0, 0);
    profile(2, 0, 100);
    // (Zone 7's bytes begin inside zone 6's.)
    for (uint32_t z = 0; z < 7; ++z) zone(z, 0, 1, 2);
    put_f32(0x823EC6FC, kFall);  // free flight
    put_f32(0x823EC6F4, 0.5f);   // normal load
    put_f32(0x821CB0B8, 0.25f);  // friction
    put_f32(0x823EC700, -2.0f);  // track restitution
    put_f32(0x823EC6F0, -3.0f);  // deflector restitution
    put_f32(bs::kFloorHeight, -50.0f);
    put_f64(0x823EC6E8, 0.01);
    put_f32(bs::kPocketWindowLow, -10.0f);
    put_f32(bs::kPocketWindowHigh, 10.0f);
    put_f32(bs::kPocketSlotScale, 10.0f);
    for (uint32_t i = 0; i < 16; ++i) put_f32(kIdentity + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    probe.ready({bs::kRollingSound, bs::kPocketSound, bs::kDeflectorSound});
    auto& b = ball();
    b.pocket_slot = -1;
    b.in_flight = 1;
  }
  // The ball at (r, h) with the angle 0.25, moving only vertically.
  void place(float r, float h, float dh) {
    auto& b = ball();
    b.theta = 0.25f;
    b.r = r;
    b.h = h;
    b.dh = dh;
  }
  uint32_t fly() {
    ctx.r3 = bs::kRouletteBall;
    sub_82450790(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // The states of the voices of `event`, in start order.
  std::vector<int32_t> states_of(uint32_t event) {
    std::vector<int32_t> out;
    for (const PlayedVoice& v : probe.voices())
      if (v.cue == event) out.push_back(static_cast<int32_t>(u32(v.address + 100)));
    return out;
  }
  SoundProbe probe{ctx, base, 0x83E21000};
};

TEST_F(BallSimFlightTest, AContactTimeOfZeroIsAnImpact) {
  // Touching the floor (h = the ball radius) while falling at 1: the
  // restitution -2 turns dh into +1, then the frame flies freely.
  place(35, 1, -1);
  EXPECT_EQ(fly(), 1u);
  EXPECT_EQ(ball().dh, 1.0f + kFall);
  EXPECT_EQ(ball().h, 2.0f);
}

TEST_F(BallSimFlightTest, After250ZeroLengthSubStepsOneStepEndsTheFrame) {
  // Without restitution the touch changes nothing, so every sub-step meets
  // the floor at time 0; the frame still ends, with one free step of 1.
  put_f32(0x823EC700, 0.0f);
  place(35, 1, -1);
  EXPECT_EQ(fly(), 1u);
  EXPECT_EQ(ball().dh, -1.0f + kFall);
  EXPECT_EQ(ball().h, 1.0f);  // sunk to 0, pushed back out to the radius
}

TEST_F(BallSimFlightTest, TheFirstRestInsideTheSettleRingLocksTheSlotOnce) {
  probe.play(bs::kRollingSound);
  put_f32(bs::kWheelAngle, 1.25f);
  // Inside T[5], slightly sunk into the floor and rising: a resting contact.
  place(7, 0.5f, 0.1f);
  put_u32(kPresentation, 3);
  fly();
  // (0.25 - 1.25 + one turn) x 10 = 52.8: low byte 52, slot 52 mod 38.
  EXPECT_EQ(ball().pocket_slot, 14);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{bs::kRollingSound, bs::kPocketSound}));
  EXPECT_EQ(states_of(bs::kRollingSound), (std::vector<int32_t>{5}));
  EXPECT_EQ(u32(kPresentation), 7u);
  EXPECT_EQ(u8(kPresentationFlag), 1);
  EXPECT_EQ(ball().alpha, 0.0f);
  put_u8(kPresentationFlag, 0);
  place(7, 0.5f, 0.1f);
  fly();
  EXPECT_EQ(ball().pocket_slot, 14);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{bs::kRollingSound, bs::kPocketSound}));
  EXPECT_EQ(u8(kPresentationFlag), 0);
}

TEST_F(BallSimFlightTest, TheRollingSoundFollowsTheContactAndAirborneFrames) {
  // Sunk into the floor, with a restitution that only ends the fall: pushed
  // out on the first frame,
  // then touching every frame. The loop starts on the frame after the fourth
  // contact frame.
  put_f32(0x823EC700, -1.0f);
  place(35, 0.5f, 0);
  for (int frame = 1; frame <= 5; ++frame) {
    fly();
    EXPECT_EQ(ball().rolling_sound, frame == 5 ? 1 : 0) << frame;
    EXPECT_EQ(u8(kContact), frame);
  }
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{bs::kRollingSound}));
  // Lifted clear of the floor: it stops on the third airborne frame.
  place(35, 30, 0);
  for (int frame = 1; frame <= 3; ++frame) {
    fly();
    EXPECT_EQ(ball().rolling_sound, frame == 3 ? 0 : 1) << frame;
    EXPECT_EQ(u8(kAirborne), frame);
  }
  EXPECT_EQ(states_of(bs::kRollingSound), (std::vector<int32_t>{5}));
  // After seven airborne frames the first touch starts it at once.
  for (int frame = 4; frame <= 7; ++frame) fly();
  place(35, 1, -1);
  fly();
  EXPECT_EQ(ball().rolling_sound, 1);
  EXPECT_EQ(probe.cues().size(), 2u);
}

TEST_F(BallSimFlightTest, ADeflectorImpactClacksEvenWithoutTheRollingLoop) {
  // Sector 0 of the second ring: face 0 is the plane y = 5 over the wedge
  // x >= 0, z >= 0 (apex (0, 5, 0), corners (0, 5, 100) and (100, 5, 0)).
  constexpr uint32_t kSector = bs::kDeflectorSectors;
  point(kSector, 0, 5, 100);
  point(kSector + 16, 100, 5, 0);
  point(kSector + bs::kFaceApex, 0, 5, 0);
  point(kSector + bs::kWedgeApex, 0, 5, 0);
  // Touching it from above while falling at 1: the restitution -3 of the
  // deflectors (not the track's -2) sends the ball up at 2.
  place(45, 6, -1);
  EXPECT_EQ(fly(), 1u);
  EXPECT_EQ(ball().dh, 2.0f + kFall);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{bs::kDeflectorSound}));
  EXPECT_EQ(ball().rolling_sound, 0);
  EXPECT_EQ(u8(kAirborne), 0);
}

TEST_F(BallSimFlightTest, ACaughtBallIsReflectedIntoItsWindowAndPulledToTheWheel) {
  // Slot 0, window [0.5, 1]: an offset of 1.25 is reflected about 1 to 0.75
  // (theta moves by 2 x (1 - 1.25)), and the rate is pulled halfway to the
  // wheel's. An offset on a bound is left alone.
  put_f32(0x823EC6DC, 0.5f);
  put_f32(bs::kPocketWindowLow, 0.5f);
  put_f32(bs::kPocketWindowHigh, 1.0f);
  put_f32(bs::kWheelRate, 0.5f);
  place(35, 30, 0);
  ball().pocket_slot = 0;
  ball().theta = 1.25f;
  ball().omega = 0.0f;
  put_f32(bs::kWheelAngle, 0.0f);
  fly();  // one free frame: no contact, omega 0 keeps theta
  EXPECT_FLOAT_EQ(ball().theta, 0.75f);
  EXPECT_EQ(ball().omega, 0.25f);
  ball().theta = 1.0f;
  ball().omega = 0.0f;
  fly();
  EXPECT_EQ(ball().theta, 1.0f);
  EXPECT_EQ(ball().omega, 0.0f);
  // An empty window would reflect for ever; the passes are bounded.
  put_f32(bs::kPocketWindowLow, 0.0f);
  put_f32(bs::kPocketWindowHigh, 0.0f);
  ball().theta = 1.0f;
  fly();
  EXPECT_TRUE(std::isfinite(ball().theta));
}

// ---- Frame update, launch, pocket ------------------------------------------

class BallSimFrameTest : public BallSimFlightTest {
 protected:
  static constexpr uint32_t kSettle = 0x83DC91A4, kLast = 0x82E7195C;
  uint32_t pocket() {
    sub_82452048(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(BallSimFrameTest, ALaunchTakesASeededSpeedAndRidesTheRim) {
  for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
    ctx.r3 = lock;
    RtlInitializeCriticalSection(ctx, base);
  }
  ctx.r3 = 0x83DC6870;
  ctx.r4 = 77;
  sub_824707C0(ctx, base);
  std::mt19937 reference(77);
  put_f32(0x823EC090, 0x1p-32f);
  put_f32(0x83A76594, 0.5f);  // low
  put_f32(0x83A76590, 1.5f);  // high
  put_f32(0x823EC6D8, 0.125f);
  put_f32(bs::kLaunchHeight, 12.0f);
  auto& b = ball();
  b.theta = 3.0f;
  b.dr = 4.0f;
  b.dh = 5.0f;
  b.pocket_slot = 9;
  b.rolling_sound = 0;
  sub_82451E28(ctx, base);
  const float u = 0x1p-32f * static_cast<float>(double(reference()));
  EXPECT_EQ(b.omega, std::fma(u, 1.0f, 0.5f) * 0.125f);
  EXPECT_EQ(b.theta, 0.0f);
  EXPECT_EQ(b.r, 60.0f);
  EXPECT_EQ(b.dr, 0.0f);
  EXPECT_EQ(b.h, 12.0f);
  EXPECT_EQ(b.dh, 0.0f);
  EXPECT_EQ(b.pocket_slot, -1);
  EXPECT_EQ(b.in_flight, 0);
  EXPECT_EQ(b.rolling_sound, 1);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{bs::kRollingSound}));
  // The ride: theta moves by the old rate, the rim and the height stay.
  const float omega = b.omega;
  b.alpha = 0.5f;
  sub_82451F08(ctx, base);
  EXPECT_EQ(b.theta, omega);
  EXPECT_EQ(b.omega, omega + 0.5f);
  EXPECT_EQ(b.r, 60.0f);
  EXPECT_EQ(f32(bs::kRouletteRenderState + 4), 12.0f);
}

TEST_F(BallSimFrameTest, TheFramePublishesTheBallAndAPauseFreezesIt) {
  auto& b = ball();
  b.in_flight = 0;
  b.theta = 0.0f;
  b.r = 60.0f;
  b.h = 7.0f;
  b.orientation[0] = 0.5004f;
  b.orientation[1] = -0.2504f;
  b.orientation[2] = 0.0f;
  put_f32(bs::kAngleUnits, 1000.0f);
  put_u8(bs::kBallPauseByte, 1);
  sub_82451F08(ctx, base);
  EXPECT_EQ(f32(bs::kRouletteRenderState + 8), 0.0f);
  EXPECT_EQ(u32(bs::kRenderOrientation), 0u);
  put_u8(bs::kBallPauseByte, 0);
  sub_82451F08(ctx, base);
  EXPECT_EQ(f32(bs::kRouletteRenderState), 0.0f);
  EXPECT_EQ(f32(bs::kRouletteRenderState + 4), 7.0f);
  EXPECT_EQ(f32(bs::kRouletteRenderState + 8), 60.0f);
  EXPECT_EQ(static_cast<int32_t>(u32(bs::kRenderOrientation)), 500);
  EXPECT_EQ(static_cast<int32_t>(u32(bs::kRenderOrientation + 4)), -250);
  EXPECT_EQ(static_cast<int32_t>(u32(bs::kRenderOrientation + 8)), 0);
}

TEST_F(BallSimFrameTest, APocketIsReportedOnTheTwentyFirstFrameInARow) {
  put_f32(bs::kSettleHeight, 2.0f);
  for (uint32_t k = 0; k < 38; ++k) put_u8(bs::kPocketNumbers + k, static_cast<uint8_t>(37 - k));
  auto& b = ball();
  put_f32(bs::kWheelAngle, 1.25f);
  b.theta = 0.25f;  // slot 14 as in the capture: pocket 23
  b.r = 7.0f;
  b.h = 2.0f;  // at the settle height: not down
  EXPECT_EQ(pocket(), 38u);
  EXPECT_EQ(u8(kLast), 38);
  b.h = 1.0f;
  b.r = 10.0f;  // on T[5]: not down either
  EXPECT_EQ(pocket(), 38u);
  b.r = 7.0f;
  for (int frame = 1; frame <= 20; ++frame) ASSERT_EQ(pocket(), 38u) << frame;
  EXPECT_EQ(pocket(), 23u);
  EXPECT_EQ(pocket(), 23u);
  // Another pocket restarts the count; so does a frame not down.
  b.theta = 0.35f;  // 53.8: slot 15, pocket 22
  for (int frame = 1; frame <= 20; ++frame) ASSERT_EQ(pocket(), 38u) << frame;
  b.h = 3.0f;
  EXPECT_EQ(pocket(), 38u);
  b.h = 1.0f;
  for (int frame = 1; frame <= 20; ++frame) ASSERT_EQ(pocket(), 38u) << frame;
  EXPECT_EQ(pocket(), 22u);
}

}  // namespace
}  // namespace velra::test
