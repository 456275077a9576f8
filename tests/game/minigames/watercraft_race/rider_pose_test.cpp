// The rider's poses: the steering pose blend (direction choice, rates,
// motion 9222 for direction 4), the side pose blend of state 6, the rider
// state handlers, the advance tests and the start of a list entry.
#include <cmath>
#include <limits>
#include <numbers>

#include "../watercraft_physics/craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 2;
constexpr uint32_t kMotionTable = 0x821CE138;
constexpr uint32_t kMove = 0x83E40000;
const float kTurn = static_cast<float>(2 * std::numbers::pi);

class RiderPoseTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f64(0x823EB870, 0.9375);  // HI
    put_f32(0x823E9434, 0.0f);    // Z
    put_f32(0x823EB93C, 0.01f);   // EPS
    put_f32(0x821E0854, kTurn);   // WRAP
    put_f32(0x823EBEE0, 8.0f / kTurn);
    put_f32(0x821E0820, kTurn / 8.0f);
    put_f32(0x8228B9B0, -100.0f);  // TH: every input passes
    put_f32(0x821CE4BC, 0.5f);     // Kpitch
    put_f32(0x821CE7D4, 0.25f);    // Tpitch
    put_f32(0x821CB190, 0.5f);     // ramp decay
    put_f32(0x821E2EC8, 1.0f);     // Q
    put_f32(0x82064494, 0.1f);     // U6
    put_f32(0x821E2CE0, 2.0f);     // side rate
    put_f32(0x823EBEDC, 0.5f);     // roll limit
    put_f32(0x834D99BC, 2.5f);     // neutral pose value
    for (uint32_t n = 0; n < 8; ++n) {
      put_u32(kMotionTable + 4 * n, 0x100 + n);
      put_u32(kMotionTable + 4 * (8 * 3 + n), 0x300 + n);
      put_f32(0x82B491E0 + 4 * n, 1.0f);
      put_f32(0x82B49200 + 4 * n, 1.0f);
    }
  }
  RiderState& r() { return rider(base, kRacer); }
  JetRacer& j() { return racer(base, kRacer); }
  static uint32_t ch(uint32_t offset) { return 0x833B8520 + 152 * kRacer + offset; }
  void call(void (*routine)(PPCContext&, uint8_t*), uint32_t k = kRacer) {
    ctx.r3 = rider_address(k);
    ctx.r4 = k;
    routine(ctx, base);
  }
  // Steering inputs held as they are (no smoothing).
  void steer(float in1, float in2) {
    put_f32(0x8228A5C0, 0.0f);
    r().steer_input[0] = in1;
    r().steer_input[1] = in2;
    call(sub_82643A38);
  }
  void fill_list() {
    for (int i = 0; i < 5; ++i) {
      r().list_motion[i] = 3;
      r().list_test[i] = 0x82500000;
    }
    r().list_index = 2;
    r().list_count = 4;
  }
  void expect_cleared_list() {
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(r().list_motion[i], -1);
      EXPECT_EQ(r().list_test[i], 0u);
    }
    EXPECT_EQ(r().list_index, 0);
    EXPECT_EQ(r().list_count, 0);
  }
};

TEST_F(RiderPoseTest, TheSteeringAngleChoosesTwoNeighbouringDirections) {
  struct Case {
    float in1, in2, wrap;
    int32_t a, b;
  };
  const Case cases[] = {
      {0.004f, 0.004f, kTurn, 0, 1},  // at most EPS together: angle Z
      {1.0f, 0.5f, kTurn, 1, 2},      // atan2(1, 0.5) = 1.107: sector 1.41
      {-1.0f, 0.5f, kTurn, 6, 7},     // negative: one turn on, sector 6.59
      {-0.001f, 1.0f, 7.0f, 7, 0},    // sector 8.9 is kept at 7, B wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    put_f32(0x821E0854, c.wrap);
    steer(c.in1, c.in2);
    EXPECT_EQ(r().pose_index[0], c.a);
    EXPECT_EQ(r().pose_index[1], c.b);
    EXPECT_EQ(u16(ch(52)), 0x100 + c.a);
    EXPECT_EQ(u16(ch(54)), 0x100 + c.b);
    EXPECT_EQ(u8(ch(56)), 2);
    EXPECT_EQ(u8(ch(57)), 2);
  }
  // The blend is the angle's part of its sector: 1.41 gives 0.41.
  put_f32(0x821E0854, kTurn);
  steer(1.0f, 0.5f);
  EXPECT_NEAR(f32(ch(124)), std::atan2(1.0f, 0.5f) * 8.0f / kTurn - 1.0f, 1e-5f);
}

TEST_F(RiderPoseTest, DirectionFourBecomesMotion9222WhileTheEffectDelayRuns) {
  put_f64(0x823EB800, 0.0);  // LO: a delay below zero clamps to no delay
  struct Case {
    float in1, in2;
    int32_t delay;
    uint32_t a, b;
  };
  // Sector 3.5 (angle 2.75) and 4.5 (angle 3.53, past the half turn).
  const float s35 = 3.5f * kTurn / 8.0f, s45 = 4.5f * kTurn / 8.0f;
  const Case cases[] = {
      {std::sin(s35), std::cos(s35), 5, 0x103, 9222},
      {std::sin(s35), std::cos(s35), 0, 0x103, 0x104},
      {std::sin(s45), std::cos(s45), 5, 9222, 0x105},
      {std::sin(s45), std::cos(s45), -2, 0x104, 0x105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    j().boost_timer = c.delay;
    steer(c.in1, c.in2);
    EXPECT_EQ(u16(ch(52)), c.a);
    EXPECT_EQ(u16(ch(54)), c.b);
  }
}

TEST_F(RiderPoseTest, RatesFollowTheRampTheSpeedAndTheSteeringMagnitude) {
  put_f32(0x82B49200 + 4, 3.0f);               // direction 1 at the top of the ramp
  rig(base, kRacer).horizontal_speed = 1.25f;  // wp = 0.5 * (1.25 - 0.25)
  struct Case {
    int32_t bias;
    float ramp_before, ramp, rate_a, weight_a;
  };
  // Ramp 0.75: pA = 2.5, pA' = 1.75; the magnitude 1.5 lifts the rate to it.
  // Ramp LO (0.125): pA = 1.25, pA' = 1.125.
  for (const Case c :
       {Case{1, 0.25f, 0.75f, 1.75f, 0.875f}, Case{0, 0.25f, 0.125f, 1.125f, 0.5625f},
        Case{1, 0.75f, 0.9375f, 0.9375f, 0.5f}}) {
    SCOPED_TRACE(c.ramp_before * 10 + c.bias);
    j().bias_flag = c.bias;
    r().pose_ramp = c.ramp_before;
    steer(1.0f, 0.5f);
    EXPECT_EQ(r().pose_ramp, c.ramp);
    if (c.ramp == 0.9375f) continue;  // HI, past the top: checked for the ramp only
    EXPECT_EQ(f32(ch(116)), c.rate_a);
    EXPECT_EQ(f32(ch(120)), 1.0f);  // direction 2: table rate 1 everywhere
    EXPECT_EQ(r().pose_weight[0], c.weight_a);
    EXPECT_EQ(r().pose_weight[1], 0.5f);
  }
}

TEST_F(RiderPoseTest, TheSidePoseTakesTheMotionOfTheInputsSide) {
  put_f32(0x8228A5C0, 0.5f);
  put_u32(kMove + 8, 0x10);
  put_u32(kMove + 12, 0x11);
  put_u32(kMove + 16, 0x12);
  j().trick_record = kMove;
  struct Case {
    float input, before, after;
    uint32_t side;
  };
  for (const Case c : {Case{0.5f, 0.0f, 0.25f, 0x12}, Case{-0.005f, 0.0f, -0.005f, 0x11},
                       Case{-1.0f, 0.5f, -0.25f, 0x11}}) {
    SCOPED_TRACE(c.input);
    j().stick_x_copy = c.input;
    r().steer_input[0] = c.before;
    call(sub_82643DD8);
    EXPECT_EQ(r().steer_input[0], c.after);
    EXPECT_EQ(u16(ch(52)), 0x10);
    EXPECT_EQ(u16(ch(54)), c.side);
    EXPECT_EQ(u8(ch(56)), 2);
    EXPECT_EQ(f32(ch(116)), 1.0f);
    EXPECT_EQ(f32(ch(120)), std::fabs(c.after) * 2.0f + 1.0f);
    EXPECT_EQ(f32(ch(124)), std::fabs(c.after));
  }
  // A move without one of its side motions, or no move yet: nothing.
  for (const uint32_t record : {kMove, 0u}) {
    put_u32(kMove + 12, 0xFFFFFFFF);
    j().trick_record = record;
    guest::fill_guest(base, ch(0), 0x5A, 152);
    r().steer_input[0] = 0.75f;
    call(sub_82643DD8);
    EXPECT_EQ(bytes(ch(0), 152), std::vector<uint8_t>(152, 0x5A));
    EXPECT_EQ(r().steer_input[0], 0.75f);
  }
}

TEST_F(RiderPoseTest, StateHandlersSetUpTheMotionsAndTheList) {
  CraftPhysics& p = guest::at<CraftPhysics>(base, craft_at(kRacer));
  // The craft's own rider motion, played as it is.
  p.anim_id = 0x10077;
  fill_list();
  call(sub_82643918);
  EXPECT_EQ(u16(ch(52)), 0x77);
  for (uint32_t o : {56u, 144u, 145u, 93u}) EXPECT_EQ(u8(ch(o)), 1) << o;
  EXPECT_EQ(f32(ch(116)), 0.0f);
  expect_cleared_list();
  // The steering start: neutral values, the blend, and only the entries
  // cleared.
  guest::fill_guest(base, ch(0), 0, 152);
  fill_list();
  r().steer_input[0] = 0.5f;
  r().pose_ramp = 0.5f;
  call(sub_826439A0);
  EXPECT_EQ(r().pose_value, 2.5f);
  EXPECT_EQ(r().neutral_value, 2.5f);
  EXPECT_EQ(r().steer_input[0], 0.0f);
  EXPECT_EQ(r().steer_input[1], 0.0f);
  EXPECT_EQ(u8(ch(57)), 2);  // the steering blend ran
  for (uint32_t o : {93u, 144u, 145u}) EXPECT_EQ(u8(ch(o)), 1) << o;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r().list_motion[i], -1);
  EXPECT_EQ(r().list_test[0], 0x82500000u);
  EXPECT_EQ(r().list_index, 2);
  EXPECT_EQ(r().list_count, 4);
  // Both motions in blend mode at the rest blend.
  fill_list();
  r().steer_input[0] = 0.5f;
  call(sub_82643F50);
  EXPECT_EQ(u8(ch(56)), 2);
  EXPECT_EQ(f32(ch(116)), 1.0f);
  EXPECT_EQ(f32(ch(120)), 1.0f);
  EXPECT_EQ(r().steer_input[0], 0.0f);
  expect_cleared_list();
  // A fresh start of the craft's motion, when it has one.
  for (const int32_t motion : {0x66, -1}) {
    guest::fill_guest(base, ch(0), 0, 152);
    p.anim_id = motion;
    fill_list();
    call(sub_82643FC8);
    EXPECT_EQ(u16(ch(52)), motion == -1 ? 0 : 0x66);
    EXPECT_EQ(u8(ch(56)), motion == -1 ? 0 : 1);
    EXPECT_EQ(f32(ch(116)), motion == -1 ? 0.0f : 1.0f);
    expect_cleared_list();
  }
}

TEST_F(RiderPoseTest, AdvanceTestsWaitForTheFallTimeOrAnUprightCraft) {
  struct Case {
    int32_t mode, frames;
    uint32_t advance;
  };
  for (const Case c : {Case{3, 134, 0}, Case{3, 135, 1}, Case{4, 89, 0}, Case{4, 90, 1},
                       Case{0, 149, 0}, Case{-1, 150, 1}}) {
    SCOPED_TRACE(c.mode * 1000 + c.frames);
    j().respawn_kind = c.mode;
    r().fall_frames = c.frames;
    call(sub_82644790);
    EXPECT_EQ(guest::r32(ctx.r3), c.advance);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float roll : {0.25f, -0.25f, 0.5f, -0.75f, nan}) {
    SCOPED_TRACE(roll);
    rig(base, kRacer).angles.z = roll;
    call(sub_826447E0);
    EXPECT_EQ(guest::r32(ctx.r3), std::fabs(roll) < 0.5f ? 1u : 0u);
  }
}

TEST_F(RiderPoseTest, TheCurrentEntryStartsItsMotionOfTheRidersColumn) {
  r().motion_column = 5;
  r().list_index = 1;
  r().list_motion[1] = 3;
  put_f32(ch(116), 4.0f);
  call(sub_82644820);
  EXPECT_EQ(u16(ch(52)), 0x305);
  EXPECT_EQ(u8(ch(56)), 1);
  EXPECT_EQ(u8(ch(93)), 1);
  EXPECT_EQ(f32(ch(116)), 0.0f);
  // An empty entry only marks the request.
  guest::fill_guest(base, ch(0), 0, 152);
  put_f32(ch(116), 4.0f);
  r().list_motion[1] = -1;
  call(sub_82644820);
  EXPECT_EQ(u8(ch(93)), 1);
  EXPECT_EQ(u8(ch(56)), 0);
  EXPECT_EQ(u16(ch(52)), 0);
  EXPECT_EQ(f32(ch(116)), 4.0f);
  // So does an index outside the five entries.
  r().list_motion[1] = 3;
  for (const int32_t index : {5, -1}) {
    r().list_index = index;
    call(sub_82644820);
    EXPECT_EQ(u8(ch(56)), 0);
    EXPECT_EQ(u16(ch(52)), 0);
  }
}

}  // namespace
}  // namespace velra::test
