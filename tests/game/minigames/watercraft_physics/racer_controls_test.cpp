// The racer's input sampling (pad, override slot, no pad; stick dead zone and
// clamp) and its steering controls (turn bias decay and push, hold counters,
// target and clamps, steer easing and its rounding, scripted steer, the
// one-call control flags and the trick choice of state 2).
#include <bit>
#include <limits>

#include "racer_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kIndex = 1;      // racer 1, so that a racer index mix-up shows
constexpr uint32_t kPadRecord = 6;  // cast record bound to slot 1
constexpr uint32_t kSlot = 0x82C20000;
constexpr uint32_t kMoves = 0x82C21000;  // the chooser's move descriptors
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class RacerControlsTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x823E9434, 0.0f);     // side test
    put_f32(0x821CE4B8, 0.25f);    // dead zone
    put_f32(0x823EBAF0, 2.0f);     // stick scale
    put_f64(0x823EBB10, 0.375);    // positive: inside the dead zone
    put_f32(0x823EBB18, 0.875f);   // positive: upper threshold
    put_f64(0x823EBB20, 1.125);    // positive: above it
    put_f32(0x823EBB08, -0.875f);  // negative: lower threshold
    put_f64(0x823EBAF8, -1.0625);  // negative: below it
    put_f32(0x821E3034, -0.25f);   // negative: dead-zone threshold
    put_f64(0x823EBB00, -0.5);     // negative: inside the dead zone
    put_f32(0x821CE4BC, 0.125f);   // bias decay
    put_f64(0x823EB800, 0.03125);  // bias floor
    put_f32(0x82064494, 0.5f);     // bias push
    put_f32(0x82063DE0, 1.0f);     // upper clamp threshold
    put_f64(0x823EB870, 0.9375);   // its value
    put_f32(0x8228B9B0, -1.0f);    // lower clamp threshold
    put_f64(0x823EB878, -0.875);   // its value
    put_f32(0x821CE820, 0.5f);     // stick factor
    put_f32(0x821CD678, 0.25f);    // bias factor
    put_f32(0x823EBF24, 100.0f);   // target scale
    put_f32(0x821CB088, 0.5f);     // easing outward
    put_f32(0x82200B40, 0.25f);    // easing inward
    put_f32(0x820BD90C, 0.5f);     // rounding offset
    put_f32(0x823EBF20, 0.01f);    // steer angle per unit
    put_f32(0x821CE840, 10.0f);    // jump speed
    put_f32(0x823EBF1C, 0.25f);    // jump pitch bound
    put_f32(0x823EB96C, 2.0f);     // angle scale
    put_f32(0x821CE848, 0.5f);     // upright x bound
    put_f32(0x821E277C, 0.75f);    // upright z bound
    // Slot 1 is bound to cast record 6; slot 0 is not.
    put_u32(0x83426238 + 4 * kIndex, 1);
    put_u32(0x83426248 + 4 * kIndex, kPadRecord);
    JetRacer& r = me();
    r.index = kIndex;
    r.state = 3;
    r.trick_index = 4;
    // The moves of the chooser: descriptor 5 of group 0 (jump) and descriptor
    // 3 of group 1 (upright), each of no steps, so that either matches at
    // once; the others belong to group 9.
    for (uint32_t i = 0; i < 7; ++i) {
      const uint32_t d = kMoves + 24 * i;
      put_u32(kTrickTable + 4 * i, d);
      put_u32(d, i == 5 ? 0 : i == 3 ? 1 : 9);
    }
  }
  JetRacer& me() { return racer(base, kIndex); }
  JetRig& craft_state() { return rig(base, kIndex); }
  RacerInputSlot& slot() { return guest::at<RacerInputSlot>(base, kSlot); }
  uint32_t pad() const { return 0x834A3508 + 44 * kPadRecord; }

  void sample() {
    ctx.r3 = racer_address(kIndex);
    ctx.r4 = kSlot;
    sub_82631670(ctx, base);
  }
  void controls(float x, float y = 0.0f, uint32_t held = 0, uint32_t pressed = 0) {
    calls.clear();
    ctx.r3 = racer_address(kIndex);
    ctx.r4 = (uint64_t{std::bit_cast<uint32_t>(x)} << 32) | std::bit_cast<uint32_t>(y);
    ctx.r5 = (uint64_t{held} << 32) | pressed;
    sub_82631908(ctx, base);
  }
  // State 2 on a craft that lets the bias be pushed.
  void pushable() {
    me().state = 2;
    craft_state().word_720 = 1;
    craft_state().word_24 = 0;
  }
};

TEST_F(RacerControlsTest, SamplerShapesBothSticksAndCopiesTheButtonWords) {
  me().pad_flag = 0;
  put_u32(pad(), 0x00014010);
  put_u32(pad() + 4, 0x0BAD0BAD);
  put_u32(pad() + 8, 0x2000);
  // Each row: stick value and the shaped value times the stick scale.
  struct Case {
    float v;
    float shaped;
  } cases[] = {
      {0.5f, 0.5f},       // outside the dead zone: v - dz
      {0.125f, 0.25f},    // inside the positive dead zone: Pz - dz
      {1.0f, 1.75f},      // above the upper threshold: Pv - dz
      {0.0f, -0.5f},      // exactly the side value: negative side, Nzv + dz
      {-0.625f, -0.75f},  // v + dz
      {-1.0f, -1.625f},   // below the lower threshold: Nv + dz
      {kNaN, -1.625f},    // NaN takes the negative side's lower value
  };
  for (const Case& c : cases) {
    put_f32(pad() + 20, c.v);
    put_f32(pad() + 24, c.v);
    sample();
    EXPECT_EQ(slot().steer_x, -c.shaped) << c.v;
    EXPECT_EQ(slot().stick_y, c.shaped) << c.v;
  }
  EXPECT_EQ(slot().held, 0x00014010u);
  EXPECT_EQ(slot().pressed, 0x2000u);
}

TEST_F(RacerControlsTest, SamplerTakesTheOverrideSlotOrZeroWithoutAPad) {
  const uint8_t junk[16] = {0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB,
                            0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB};
  put_f32(pad() + 20, 0.5f);
  put_u32(pad(), 0x4000);
  me().pad_flag = -1;
  put_bytes(kSlot, junk, sizeof(junk));
  sample();
  EXPECT_EQ(slot().steer_x, 0.0f);
  EXPECT_EQ(slot().stick_y, 0.0f);
  EXPECT_EQ(slot().held, 0u);
  EXPECT_EQ(slot().pressed, 0u);

  // The override wins over the missing pad, bit for bit.
  me().control_flags = 4;
  me().override_input.steer_x = 0.3f;
  me().override_input.stick_y = kNaN;
  me().override_input.held = 0x8010;
  me().override_input.pressed = 0x2000;
  sample();
  EXPECT_EQ(guest::load_u32(base, kSlot + 4), std::bit_cast<uint32_t>(kNaN));
  EXPECT_EQ(slot().steer_x, 0.3f);
  EXPECT_EQ(slot().held, 0x8010u);
  EXPECT_EQ(slot().pressed, 0x2000u);
  EXPECT_EQ(me().control_flags, 4u);  // the sampler leaves the request to the controls
}

TEST_F(RacerControlsTest, ThrottleUpdateRunsFirstWithTheSlotAndTheFlags) {
  put_f32(0x821CE540, 10.0f);  // imposed speed to speed units
  put_f32(0x823EBAEC, 0.5f);   // speed units to the float speed
  me().throttle_rise = 5;
  me().throttle_max = 70;
  me().scripted_thrust = 3.5f;
  me().control_flags = 7;
  me().stick_y = 9.0f;
  me().control_748 = 9.0f;
  controls(0.5f, -0.75f, 0x10, 0x2000);
  // The throttle still saw the scripted-thrust request: 3.5 imposed.
  EXPECT_EQ(me().throttle, 35);
  EXPECT_EQ(me().thrust, 3.5f);
  EXPECT_EQ(me().throttle_fraction, 0.5f);
  EXPECT_EQ(me().control_flags, 0u);
  EXPECT_EQ(me().stick_x, 0.5f);
  EXPECT_EQ(me().stick_x_copy, 0.5f);
  EXPECT_EQ(me().control_768, std::bit_cast<uint32_t>(-0.75f));
  EXPECT_EQ(me().stick_y, -0.75f);
  EXPECT_EQ(me().control_748, 0.0f);
  EXPECT_EQ(me().boost_pressed, 1);
  controls(0.5f, 0.0f, 0x2000, 0x4000);  // held boost bit alone is no press
  EXPECT_EQ(me().boost_pressed, 0);
  EXPECT_EQ(me().throttle, 27);  // the held word without the throttle bit: 35 - 8
  controls(0.5f, 0.0f, 0x10, 0);
  EXPECT_EQ(me().throttle, 32);  // the held word's throttle bit: + 5
  EXPECT_EQ(me().thrust, 16.0f);
}

TEST_F(RacerControlsTest, TurnBiasDecaysTowardZeroAndStopsAtTheFloor) {
  struct Case {
    float in, out;
  } cases[] = {
      {0.5f, 0.375f},   {0.0625f, 0.03125f},  // would cross zero from above
      {0.0f, 0.03125f},                       // at the side value: rises, reaches zero or above
      {-0.5f, -0.375f}, {-0.0625f, 0.03125f},
  };
  for (const Case& c : cases) {
    me().turn_bias = c.in;
    controls(0.0f);
    EXPECT_EQ(me().turn_bias, c.out) << c.in;
  }
}

TEST_F(RacerControlsTest, BiasPushOnlyInStateTwoOnAnAllowingCraft) {
  struct Case {
    const char* name;
    int32_t state;
    uint32_t word_720, word_24;
    float x, bias;
    uint32_t held;
    float out;
  } cases[] = {
      {"push right", 2, 1, 0, 0.5f, 0.5f, 0x4000, 0.875f},
      {"right clamp", 2, 1, 0, 0.5f, 0.75f, 0x4000, 0.9375f},
      {"push left", 2, 1, 0, -0.5f, -0.25f, 0x8000, -0.625f},
      {"left clamp", 2, 1, 0, -0.5f, -0.75f, 0x8000, -0.875f},
      {"wrong button for the side", 2, 1, 0, 0.5f, 0.5f, 0x8000, 0.375f},
      {"stick at the side value", 2, 1, 0, 0.0f, 0.5f, 0xC000, 0.375f},
      {"craft word 720 is 2", 2, 2, 0, 0.5f, 0.5f, 0x4000, 0.375f},
      {"craft word 24 set", 2, 1, 1, 0.5f, 0.5f, 0x4000, 0.375f},
      {"state 3", 3, 1, 0, 0.5f, 0.5f, 0x4000, 0.375f},
      {"state 7", 7, 1, 0, 0.5f, 0.5f, 0x4000, 0.375f},
  };
  // Racer 0's craft state would allow every push: only racer 1's counts.
  rig(base, 0).word_720 = 1;
  for (const Case& c : cases) {
    me().state = c.state;
    craft_state().word_720 = c.word_720;
    craft_state().word_24 = c.word_24;
    me().turn_bias = c.bias;
    controls(c.x, 0.0f, c.held);
    EXPECT_EQ(me().turn_bias, c.out) << c.name;
  }
}

TEST_F(RacerControlsTest, HoldCountersRiseWithThrottleHeldPushesAndFallByThree) {
  pushable();
  struct Case {
    const char* name;
    float x;
    uint32_t held;
    int32_t boost_timer, right, left;
    int32_t right_out, left_out, trick_flag;
  } cases[] = {
      {"right push held", 0.5f, 0x4010, 0, 5, 2, 6, 0, 0},
      {"left push held", -0.5f, 0x8010, 0, 5, 7, 2, 8, 0},
      {"push without throttle", 0.5f, 0x4000, 0, 5, 4, 2, 1, 0},
      {"limit 80 reached", 0.5f, 0x4010, 0, 79, 0, 80, 0, 1},
      {"limit 30 while boosting", -0.5f, 0x8010, 1, 0, 29, 0, 30, 1},
      {"29 is below the boost limit", -0.5f, 0x8010, 1, 0, 28, 0, 29, 0},
      {"falling counter still at the limit", 0.0f, 0, 0, 83, 0, 80, 0, 1},
  };
  for (const Case& c : cases) {
    me().boost_timer = c.boost_timer;
    me().hold_counters[0] = c.right;
    me().hold_counters[1] = c.left;
    me().hold_trick_flag = 0;
    me().turn_bias = 0.0f;
    controls(c.x, 0.0f, c.held);
    EXPECT_EQ(me().hold_counters[0], c.right_out) << c.name;
    EXPECT_EQ(me().hold_counters[1], c.left_out) << c.name;
    EXPECT_EQ(me().hold_trick_flag, c.trick_flag) << c.name;
  }
}

TEST_F(RacerControlsTest, TargetsClampTheStickAndTheRawTarget) {
  struct Case {
    float x, bias;
    float clamped, scaled;
  } cases[] = {
      // raw = 0.5 x + 0.25 * (bias after decay)
      {0.5f, 0.5f, 0.34375f, 0.171875f},
      {3.0f, 0.5f, 0.9375f, 1.59375f * 0.9375f},
      {-3.0f, -0.5f, -0.875f, 1.59375f * -0.875f},
  };
  for (const Case& c : cases) {
    me().turn_bias = c.bias;
    controls(c.x);
    EXPECT_EQ(me().target_clamped, c.clamped) << c.x;
    EXPECT_EQ(me().target_scaled, c.scaled) << c.x;
  }
}

TEST_F(RacerControlsTest, SteerEasesTowardTheTargetAndRoundsSymmetricallyAboutZero) {
  struct Case {
    const char* name;
    float x, bias;
    int32_t steer, out;
  } cases[] = {
      // target 34.375 from 0: n = 17.1875 with the outward rate
      {"outward", 0.5f, 0.5f, 0, 17},
      {"outward, negative", -0.5f, -0.5f, 0, -17},
      // target 34.375 from 40: n = 38.59375 with the inward rate
      {"inward", 0.5f, 0.5f, 40, 39},
      {"inward, negative", -0.5f, -0.5f, -40, -39},
      // x = -0.0625 with bias to the floor: target -2.34375, n = -1.171875
      {"small negative", -0.0625f, 0.0f, 0, -1},
  };
  for (const Case& c : cases) {
    me().turn_bias = c.bias;
    me().steer = c.steer;
    controls(c.x);
    EXPECT_EQ(me().steer, c.out) << c.name;
    EXPECT_EQ(me().steer_angle, 0.01f * static_cast<float>(c.out)) << c.name;
  }
}

TEST_F(RacerControlsTest, ScriptedSteerJumpsTruncatedAndSaturated) {
  struct Case {
    float scripted;
    int32_t out;
  } cases[] = {
      {0.3456f, 34},
      {-0.3456f, -34},
      {1e30f, std::numeric_limits<int32_t>::max()},
      {kNaN, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    me().steer = 3;
    me().scripted_steer = c.scripted;
    me().control_flags = 2;
    controls(0.5f);
    EXPECT_EQ(me().steer, c.out) << c.scripted;
    EXPECT_EQ(me().control_flags, 0u);
  }
}

TEST_F(RacerControlsTest, TrickChoiceInStateTwo) {
  // The chooser answers the group's descriptor into racer 1's `trick_record`.
  const uint32_t jump = kMoves + 24 * 5;
  const uint32_t upright = kMoves + 24 * 3;
  struct Case {
    const char* name;
    int32_t state, countdown, jump_flag;
    float speed, pitch, roll, hull;
    uint32_t word_24;
    const char* call;  // nullptr: no chooser call, the record keeps its word
    int32_t trick;
  } cases[] = {
      {"jump at both bounds", 2, 1, 1, 10.0f, 0.25f, 5.0f, 0.0f, 0, "jump", 5},
      {"too slow: upright", 2, 1, 1, 9.5f, 0.25f, 0.375f, 1.0f, 0, "upright", 3},
      {"jump flag 2: upright", 2, 1, 2, 20.0f, 0.0f, -0.375f, 1.0f, 0, "upright", 3},
      {"no countdown: upright", 2, 0, 1, 20.0f, -0.25f, 0.0f, 1.0f, 0, "upright", 3},
      {"pitched: z in, x out", 2, 1, 1, 20.0f, 0.3f, 0.0f, 1.0f, 0, nullptr, -1},
      {"rolled past the bound", 2, 0, 0, 0.0f, 0.0f, 0.4f, 1.0f, 0, nullptr, -1},
      {"hull at the side value", 2, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr, -1},
      {"craft word 24 set", 2, 0, 0, 0.0f, 0.0f, 0.0f, 1.0f, 1, nullptr, -1},
      {"state 3 keeps the index", 3, 1, 1, 10.0f, 0.0f, 0.0f, 1.0f, 0, nullptr, 4},
  };
  for (const Case& c : cases) {
    me().state = c.state;
    me().trick_index = 4;
    me().jump_countdown = c.countdown;
    me().jump_flag = c.jump_flag;
    craft_state().horizontal_speed = c.speed;
    craft_state().angles.x = c.pitch;
    craft_state().angles.z = c.roll;
    craft_state().hull_value = c.hull;
    craft_state().word_24 = c.word_24;
    me().trick_record = 0xABCD;
    controls(0.0f);
    const uint32_t expected = !c.call ? 0xABCD : std::string(c.call) == "jump" ? jump : upright;
    EXPECT_EQ(me().trick_record, expected) << c.name;
    EXPECT_EQ(me().trick_index, c.trick) << c.name;
  }
}

}  // namespace
}  // namespace velra::test
