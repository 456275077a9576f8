// The racer update: the pause, the state selection with the advance trigger,
// the respawn placement of state 12, the boost start, the input ring, the
// finish pose and the tricks and gestures of the steering states.
#include <cmath>
#include <limits>

#include "minigames/volleyball/volleyball_records.h"
#include "minigames/watercraft_events/course_lists_fixture.h"
#include "race_random_state.h"
#include "racer_fixture.h"

namespace velra::test {
namespace {

using velra::game::volleyball::character;

constexpr uint32_t kIndex = 1;               // racer 1, so that a racer index mix-up shows
constexpr uint32_t kTrick = 0x82C10000;      // a trick record placed by the tests
constexpr uint32_t kOtherMove = 0x82C10100;  // a move of no group the controls ask for
constexpr uint32_t kCharacterCode = 6;
constexpr uint32_t kCharacterNumber = 3;

class RacerUpdateTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x823E9434, 0.0f);    // zero
    put_f32(0x823EB96C, 2.0f);    // angle scale
    put_f32(0x821CE7D4, 0.5f);    // tilt limit
    put_f32(0x821CE840, 10.0f);   // jump speed
    put_f32(0x821E2778, 3.0f);    // flip speed
    put_f32(0x823E9438, 0.5f);    // boost scale
    put_f32(0x8228A5C0, 0.5f);    // bias limit
    put_f32(0x8228BBA8, 0.25f);   // bias fraction
    put_f32(0x823EBAEC, 4.0f);    // thrust unit
    put_f32(0x821CD504, 1.5f);    // start frame
    put_f32(0x823EB94C, 100.0f);  // heading scale
    put_f32(0x8228B9A4, 0.25f);   // heading offset
    put_u8(character_address(kIndex) + 1, kCharacterCode);
    put_u8(kCharacterNumbers + kCharacterCode, kCharacterNumber);
    JetRacer& r = me();
    r.index = kIndex;
    r.state = 2;
    r.trick_index = -1;
    r.trick_record = kTrick;
    race_slot(base, kIndex).input_allowed = 1;  // the slot keeps what a test puts there
  }
  static uint32_t character_address(uint32_t i) { return 0x833B8520 + 152 * i; }
  JetRacer& me() { return racer(base, kIndex); }
  CraftPhysics& craft() { return guest::at<CraftPhysics>(base, craft_address(base, kIndex)); }
  // The input of the next update: the override slot, which the sampler copies
  // into the ring while `control_flags` asks for it. The steering controls
  // clear the flags, so a 4 left after an update shows they did not run.
  RacerInputSlot& slot() { return me().override_input; }
  bool controls_ran() { return me().control_flags == 0u; }
  void step() {
    calls.clear();
    me().control_flags = 4;
    ctx.r3 = racer_address(kIndex);
    sub_82630458(ctx, base);
  }
  // The physics events from which the rider state query makes its request:
  // a direction code alone, or a reaction of kind 2 (an impact) whose code
  // comes from the impact direction.
  void request_direction(int32_t code) {
    guest::store_u32(base, craft_address(base, kIndex) + 1168, 1);
    craft().impact_direction = code - 4;
  }
  void request_impact(int32_t code) {
    guest::store_u32(base, craft_address(base, kIndex) + 1160, 1);
    craft().impact_direction = code - 4;
  }
  // The rider's answer whether its reaction is over: the character's end
  // flag outside the trick states, no rider animation inside them.
  void set_ready(uint32_t ready, int32_t state) {
    character(base, kIndex).wait_done = static_cast<uint8_t>(ready);
    if (state >= 5 && state <= 8) craft().anim_id = ready != 0 ? -1 : 0x55;
  }
  // A started rider animation leaves its id in the craft; the others keep
  // the marker.
  static constexpr int32_t kNoStart = 0x4D;

  // A course whose one cell holds the craft and, when `object` is not 0, a
  // jump object of the first kind there, under the craft and turned its way.
  void put_jump_object(uint32_t object) {
    course_lists::put_open_course(base, 4);
    put_f64(0x823EB878, 1.0);   // heading factor ahead of the object
    put_f32(0x821CE100, 1.0f);  // side tolerance
    rig(base, kIndex).world_z_axis = {0.0f, 0.0f, 1.0f, 0.0f};
    put_u32(course_lists::kObjectHeads[0], 0);
    if (object != 0) course_lists::put_object(base, 0, 0, object, {0.0f, 0.0f, 0.0f});
  }
};

TEST_F(RacerUpdateTest, PausedChangesNothing) {
  put_u8(kPauseByte.address, 1);
  me().state_frames = 33;
  me().input_index = 31;
  me().boost_timer = 4;
  me().cycle4 = 2;
  me().control_flags = 4;  // as the step sets it
  const auto before = bytes(racer_address(kIndex), sizeof(JetRacer));
  step();
  EXPECT_EQ(bytes(racer_address(kIndex), sizeof(JetRacer)), before);
  EXPECT_TRUE(calls.empty());
}

TEST_F(RacerUpdateTest, AdvanceTriggerMovesTheStateAndCallsTheEnterHandler) {
  struct Case {
    int32_t from, to;
  };
  // The enter handler resets the speed; entering state 2 also ends the rider
  // animation.
  const auto entered = [&](int32_t to) {
    return me().throttle == 0 && (to != 2 || (craft().anim_id == -1 && craft().anim_mode == 1));
  };
  for (const Case c : {Case{10, 2}, Case{11, 12}, Case{12, 13}, Case{13, 2}, Case{2, 2}}) {
    SCOPED_TRACE(c.from);
    me().state = c.from;
    me().state_frames = 90;
    me().advance_trigger = 1;
    me().throttle = 50;
    me().throttle_max = 100;
    craft().anim_id = kNoStart;
    craft().anim_mode = 3;
    step();
    EXPECT_EQ(me().state, c.to);
    EXPECT_EQ(me().previous_state, c.from);
    if (c.from == c.to) {
      // Outside states 10 to 13 the trigger waits; the state just counts on.
      EXPECT_EQ(me().advance_trigger, 1);
      EXPECT_EQ(me().state_frames, 93);
      EXPECT_GT(me().throttle, 0);  // no reset (the throttle step may lower it)
      continue;
    }
    EXPECT_EQ(me().advance_trigger, 0);
    EXPECT_EQ(me().state_frames, 0);
    EXPECT_TRUE(entered(c.to));
    me().throttle = 50;
    step();  // the same state for one more update
    EXPECT_EQ(me().state_frames, 3);
    EXPECT_GT(me().throttle, 0);  // no reset (the throttle step may lower it)
  }
}

TEST_F(RacerUpdateTest, DirectionRequestIsIgnoredDuringTricksButTakenInTheFinishState) {
  put_u32(kTrick, 1);
  put_u32(0x82B5F150 + 4 * 6, 0x0B06);  // the turn motion of column 6
  for (int32_t state : {3, 5, 6, 7, 8, 4}) {
    SCOPED_TRACE(state);
    me().state = state;
    me().state_frames = 30;
    me().state_param = 0;
    slot().held = 0x40;  // keeps state 6 in its hold
    craft().anim_id = kNoStart;
    request_direction(6);
    step();
    if (state == 4) {
      // The enter handler starts the turn motion of column 6.
      EXPECT_EQ(me().state, 3);
      EXPECT_EQ(me().state_param, 6);
      EXPECT_EQ(me().state_frames, 0);
      EXPECT_EQ(craft().anim_id, 0x0B06);
    } else {
      EXPECT_EQ(me().state, state);
      EXPECT_EQ(me().state_param, 0);
      EXPECT_EQ(me().state_frames, 33);
    }
  }
  // An impact breaks a trick: state 11, entered with the reaction kind as
  // its selector and the impact direction's code as its parameter.
  put_u32(craft_address(base, kIndex) + 1168, 0);
  me().state = 5;
  request_impact(3);
  step();
  EXPECT_EQ(me().state, 11);
  EXPECT_EQ(me().state_param, 3);
  EXPECT_EQ(me().respawn_kind, 2);
  EXPECT_EQ(me().state_frames, 0);
}

TEST_F(RacerUpdateTest, StateTwelvePlacesTheCraftUprightAfterNinetyUpdates) {
  JetRig& g = rig(base, kIndex);
  g.angles = {0.25f, 1.5f, -0.75f, 0.0f};
  g.position = {10.0f, 2.0f, -30.0f, 1.0f};
  struct Case {
    int32_t frames;
    int32_t respawn_kind;
    bool placed;
  };
  for (const Case c :
       {Case{267, 0, true}, Case{264, 0, false}, Case{267, 3, false}, Case{600, 4, false}}) {
    SCOPED_TRACE(c.frames * 10 + c.respawn_kind);
    command(base, kIndex) = CraftCommand{};
    me().state = 12;
    me().state_frames = c.frames;
    me().state12_frames = 9;
    me().respawn_kind = c.respawn_kind;
    me().respawn_sent = 0;
    me().respawn_stage = 0;
    guest::fill_guest(base, kCraftPhysics + 2528 * kIndex + 1600, 0x7F, 16);
    step();
    EXPECT_EQ(me().state12_frames, 12);
    EXPECT_EQ(me().state_frames, c.frames + 3);
    // The craft step places the craft at once: its transform update builds
    // the body matrix and stores the body's orientation angles over the fill.
    EXPECT_EQ(bytes(kCraftPhysics + 2528 * kIndex + 1600, 16) != std::vector<uint8_t>(16, 0x7F),
              c.placed);
    if (c.placed) {
      const CraftCommand& cmd = command(base, kIndex);
      EXPECT_EQ(cmd.place, 1u);
      EXPECT_EQ(cmd.position.x, 10.0f);
      EXPECT_EQ(cmd.position.z, -30.0f);
      EXPECT_EQ(cmd.position.w, 1.0f);
      EXPECT_EQ(cmd.rotation.x, 0.0f);
      EXPECT_EQ(cmd.rotation.y, 1.5f);
      EXPECT_EQ(cmd.rotation.z, 0.0f);
      const auto& who = character(base, kIndex);
      EXPECT_EQ(who.placed, 1);
      EXPECT_EQ(who.position.x, 10.0f);
      EXPECT_EQ(who.position.y, 2.0f);
      EXPECT_EQ(who.position.z, -30.0f);
      EXPECT_EQ(who.facing, 125u);  // 100 * (1.5 - 0.25)
      EXPECT_EQ(me().state, 13);
      // State 13 with no reset of the count: the throttle runs at once, and
      // once (off the throttle, 20 falls by 8).
      me().throttle = 20;
      me().throttle_max = 100;
      step();
      EXPECT_EQ(me().throttle, 12);
      continue;
    }
    EXPECT_EQ(command(base, kIndex).place, 0u);
    EXPECT_EQ(me().state, 12);
    if (c.respawn_kind == 0) continue;
    // The end-of-update step takes the request on at once: the racer is not
    // the local one, so it only moves to the placement step.
    EXPECT_EQ(me().respawn_stage, 2);
    EXPECT_EQ(me().respawn_sent, 1);
    me().respawn_stage = 0;  // the request is made once
    step();
    EXPECT_EQ(me().respawn_stage, 0);
    EXPECT_EQ(me().state, 12);
  }
}

TEST_F(RacerUpdateTest, BoostWaitsForTheTimerOfThePreviousBoost) {
  slot().pressed = 0x2000;  // the boost button
  me().boosts_left = 2;
  me().boost_timer = 1;
  me().boost_length = 60.0f;
  me().hold_trick_flag = 1;
  me().hold_counters[0] = 5;
  me().hold_counters[1] = 6;
  // The count of the racer's boost effect record: 45 once it starts.
  const auto effect_count = [&] { return u32(0x83CA3BD0 + 640 * kIndex + 52); };
  step();
  EXPECT_EQ(effect_count(), 0u);
  EXPECT_EQ(me().boost_started, 0);
  EXPECT_EQ(me().boosts_left, 2);
  EXPECT_EQ(me().boost_timer, 0);
  step();
  EXPECT_EQ(effect_count(), 45u);
  EXPECT_EQ(me().boost_started, 1);
  EXPECT_EQ(me().boosts_left, 1);
  EXPECT_EQ(me().boost_timer, 29);  // trunc(60 * 0.5), less the tail's step
  EXPECT_EQ(me().hold_trick_flag, 0);
  EXPECT_EQ(me().hold_counters[0], 0);
  EXPECT_EQ(me().hold_counters[1], 0);
  me().boosts_left = 0;
  me().boost_timer = 0;
  put_u32(0x83CA3BD0 + 640 * kIndex + 52, 0);
  step();
  EXPECT_EQ(effect_count(), 0u);
}

TEST_F(RacerUpdateTest, InputRingWrapsAndAnInactiveRacerGetsAnEmptySlot) {
  me().state = 14;
  me().input_index = 31;
  slot() = RacerInputSlot{0.5f, -0.5f, 0x10, 0x40};
  me().cycle4 = 3;
  race_slot(base, kIndex).mode = 2;
  put_u32(0x839848D8 + 8, 0x1000);  // the pad record of a racer without a pad slot
  step();
  EXPECT_EQ(bytes(racer_address(kIndex) + 92 + 16 * 31, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(me().input_index, 0);
  EXPECT_EQ(me().cycle4, 0);
  // A racing racer samples the pad into the current slot.
  me().state = 2;
  race_slot(base, kIndex).input_allowed = 0;
  step();
  EXPECT_EQ(bytes(racer_address(kIndex) + 92, 16),
            bytes(racer_address(kIndex) + offsetof(JetRacer, override_input), 16));
  EXPECT_EQ(me().input_ring[0].held, 0x10u);
  EXPECT_EQ(me().input_index, 1);
  EXPECT_EQ(me().cycle4, 1);
}

TEST_F(RacerUpdateTest, FinishPoseDependsOnTheRankAndTheProgressPhase) {
  put_u16(kFinishPoses + 4 * kCharacterNumber, 0x0123);
  put_u16(kFinishPoses + 4 * kCharacterNumber + 2, 0x0456);
  kRaceRacerCount(base) = 4;  // upper half: rank below (4 + 1) / 2 = 2
  struct Case {
    int32_t phase, rank;
    uint32_t mode;
    uint32_t animation;  // 0: no pose
  };
  for (const Case c : {Case{3, 1, 2, 0x123}, Case{3, 2, 2, 0x456}, Case{5, 0, 2, 0x456},
                       Case{4, 0, 2, 0}, Case{3, 0, 12, 0}}) {
    SCOPED_TRACE(c.phase * 100 + c.rank * 10 + c.mode);
    me().state = 2;
    me().finish_pose_done = 0;
    me().steer = 40;
    me().throttle = 70;
    me().thrust = 2.0f;
    progress(base, kIndex).phase = c.phase;
    display(base, kIndex).rank = c.rank;
    race_slot(base, kIndex).mode = c.mode;
    craft().anim_id = kNoStart;
    step();
    if (c.animation == 0) {
      EXPECT_EQ(me().state, 2);
      EXPECT_EQ(me().finish_pose_done, 0);
      EXPECT_EQ(craft().anim_id, kNoStart);
      continue;
    }
    EXPECT_EQ(me().state, 4);
    EXPECT_EQ(me().finish_pose_done, 1);
    EXPECT_EQ(me().steer, 0);
    EXPECT_EQ(me().throttle, 0);
    EXPECT_EQ(me().thrust, 0.0f);
    EXPECT_EQ(craft().anim_frame, 1.5f);
    EXPECT_EQ(craft().anim_mode, 0);
    EXPECT_EQ(craft().anim_id, static_cast<int32_t>(c.animation));
  }
}

TEST_F(RacerUpdateTest, ChosenTrickWinsOverAGesture) {
  put_u16(kGestures + 4 * kCharacterNumber, 0x0777);
  put_u16(kGestures + 4 * kCharacterNumber + 2, 0x0888);
  put_u32(kTrick + 4, 0x0999);
  struct Case {
    int32_t trick_index, kind;
    float tilt_z, vertical_speed;
    int32_t state;
    uint32_t animation, mode;  // animation 0: none started
  };
  for (const Case c : {Case{-1, 0, 0.25f, 0.0f, 9, 0x888, 1},  // scaled tilt 0.5: at the limit
                       Case{-1, 0, 0.3f, 0.0f, 2, 0, 0},       // scaled tilt 0.6: too far
                       Case{2, 1, 0.0f, 0.0f, 5, 0x999, 0},    // hold trick
                       Case{2, 0, 0.0f, 3.0f, 8, 0x999, 1},    // jump trick
                       Case{2, 0, 0.0f, 2.5f, 2, 0, 0}}) {     // too slow to rise
    SCOPED_TRACE(c.state);
    me().state = 2;
    // The controls ask the chooser for a jump trick (group 0) on a jump at
    // speed, else for an upright one (group 1); the trick record is move 2,
    // of the group of its kind, and matches at once. No move matches for -1.
    for (uint32_t m = 0; m < 7; ++m) put_u32(kTrickTable + 4 * m, m == 2 ? kTrick : kOtherMove);
    put_u32(kOtherMove, 9);
    const bool jump = c.trick_index != -1 && c.kind == 0;
    me().jump_flag = jump ? 1 : 0;
    me().jump_countdown = jump ? 1 : 0;
    rig(base, kIndex).horizontal_speed = jump ? 10.0f : 0.0f;
    rig(base, kIndex).hull_value = 1.0f;
    me().motion_ready = 1;
    put_u32(kTrick, c.trick_index == -1 ? 9u : static_cast<uint32_t>(c.kind));
    slot() = RacerInputSlot{0.0f, 0.0f, 0, 0x40};
    rig(base, kIndex).angles.z = c.tilt_z;
    rig(base, kIndex).vertical_speed = c.vertical_speed;
    race_draws_give(base, 7);  // odd: the second gesture
    craft().anim_id = kNoStart;
    step();
    EXPECT_EQ(me().state, c.state);
    if (c.animation == 0) {
      EXPECT_EQ(craft().anim_id, kNoStart);
      continue;
    }
    EXPECT_EQ(craft().anim_id, static_cast<int32_t>(c.animation));
    EXPECT_EQ(craft().anim_mode, static_cast<int32_t>(c.mode));
    EXPECT_EQ(craft().anim_frame, 1.5f);
  }
}

TEST_F(RacerUpdateTest, TrickStatesMoveOnWhenTheRiderIsReady) {
  put_u32(kTrick + 4, 0x0A01);
  put_u32(kTrick + 8, 0x0A02);
  put_u32(kTrick + 16, 0x0A03);
  struct Case {
    int32_t state, kind;
    uint32_t held, ready;
    int32_t next;
    uint32_t animation, mode;  // animation 0: none started
    size_t controls;
  };
  for (const Case c : {Case{5, 1, 0x40, 1, 6, 0x0A03, 0, 1}, Case{5, 1, 0x40, 0, 5, 0, 0, 1},
                       Case{6, 1, 0x00, 0, 7, 0x0A02, 1, 1}, Case{6, 1, 0x40, 1, 6, 0, 0, 1},
                       Case{7, 1, 0x40, 1, 2, 0, 0, 1}, Case{7, 0, 0x40, 0, 7, 0, 0, 0},
                       Case{8, 0, 0x40, 1, 2, 0, 1, 0}, Case{9, 0, 0x40, 1, 2, 0, 0, 0},
                       Case{3, 0, 0x40, 1, 2, 0, 0, 1}}) {
    SCOPED_TRACE(c.state * 10 + c.ready);
    me().state = c.state;
    me().trick_index = c.state == 3 ? -1 : 4;
    put_u32(kTrick, static_cast<uint32_t>(c.kind));
    slot() = RacerInputSlot{0.0f, 0.0f, c.held, 0};
    craft().anim_id = kNoStart;
    craft().anim_mode = 3;
    set_ready(c.ready, c.state);
    const int32_t before = craft().anim_id;
    step();
    EXPECT_EQ(me().state, c.next);
    EXPECT_EQ(controls_ran(), c.controls == 1);
    if (c.animation != 0) {
      EXPECT_EQ(craft().anim_id, static_cast<int32_t>(c.animation));
      EXPECT_EQ(craft().anim_mode, static_cast<int32_t>(c.mode));
    } else if (c.next != 2) {
      EXPECT_EQ(craft().anim_id, before);
    }
    if (c.state == 7 && c.next == 2) {
      EXPECT_EQ(me().trick_index, -1);
    }
    // The state-8 trick ends with no rider animation.
    if (c.state == 8) {
      EXPECT_EQ(craft().anim_id, -1);
      EXPECT_EQ(craft().anim_mode, 1);
      EXPECT_EQ(craft().anim_frame, 1.5f);
    }
  }
}

TEST_F(RacerUpdateTest, TurnBiasFlagNeedsTheThrottleReleasedAndEnoughFraction) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    uint32_t held;
    float bias, fraction;
    int32_t flag;
  };
  for (const Case c :
       {Case{0, 0.75f, 0.25f, 1}, Case{0, -0.75f, nan, 1}, Case{0x10, 0.75f, 0.5f, 0},
        Case{0, 0.5f, 0.5f, 0}, Case{0, 0.75f, 0.2f, 0}}) {
    SCOPED_TRACE(c.bias * 100 + c.fraction);
    me().bias_flag = 7;
    me().turn_bias = c.bias;
    // The controls' throttle step gives the fraction: of a top speed of 100
    // with a throttle step of 0 (off the throttle the speed falls by 8), or
    // 0 / 0 for the NaN.
    me().throttle_rise = 0;
    me().throttle_max = std::isnan(c.fraction) ? 0 : 100;
    me().throttle = std::isnan(c.fraction)
                        ? 0
                        : static_cast<int32_t>(c.fraction * 100.0f) + (c.held & 0x10 ? 0 : 8);
    slot() = RacerInputSlot{0.0f, 0.0f, c.held, 0};
    step();
    EXPECT_EQ(me().bias_flag, c.flag);
  }
}

TEST_F(RacerUpdateTest, FinishedRacerCoastsOnTheRestThrottle) {
  put_f32(0x823E9434, 0.5f);  // the rest value, as a fraction of the maximum
  struct Case {
    uint32_t follow;
    int32_t phase;
    bool reset;
  };
  for (const Case c : {Case{0, 3, true}, Case{1, 3, false}, Case{0, 5, false}}) {
    SCOPED_TRACE(c.follow * 10 + c.phase);
    me().state = 4;
    me().throttle_max = 200;
    me().throttle = 180;
    me().thrust = 9.0f;
    me().throttle_fraction = 0.9f;
    put_u32(kFollowRequest + 4 * kIndex, c.follow);
    progress(base, kIndex).phase = c.phase;
    progress(base, kIndex).word_168 = 1;
    step();
    EXPECT_EQ(me().throttle, c.reset ? 100 : 180);
    EXPECT_EQ(me().thrust, c.reset ? 400.0f : 9.0f);
    EXPECT_EQ(me().throttle_fraction, c.reset ? 0.5f : 0.9f);
    EXPECT_FALSE(controls_ran());
    EXPECT_EQ(me().state, 4);
  }
}

TEST_F(RacerUpdateTest, JumpStartsOnAJumpObjectAtSpeed) {
  struct Case {
    int32_t state;
    float speed;
    uint32_t object, flags;
    int32_t boost_timer;
    bool tested, started;
    int32_t boost_flag;
  };
  for (const Case c :
       {Case{2, 10.0f, 0x82D00000, 8, 2, true, true, 1},
        Case{6, 12.0f, 0x82D00000, 0x18, 1, true, true, 0},  // timer run out
        Case{5, 12.0f, 0x82D00000, 0x10, 0, true, false, 0},
        Case{2, 12.0f, 0, 8, 0, true, false, 0}, Case{2, 9.5f, 0x82D00000, 8, 0, false, false, 0},
        Case{3, 12.0f, 0x82D00000, 8, 0, false, false, 0}}) {
    SCOPED_TRACE(c.state * 100 + c.speed);
    me().state = c.state;
    me().jump_flag = 0;
    me().jump_countdown = 4;
    me().jump_kind = 1;
    me().jump_detect = 77;
    me().boost_timer = c.boost_timer;
    rig(base, kIndex).horizontal_speed = c.speed;
    rig(base, kIndex).flags = c.flags;
    put_jump_object(c.object);
    slot().held = 0x40;  // keeps state 6 in its hold
    set_ready(0, c.state);
    step();
    EXPECT_EQ(me().jump_detect, c.tested ? static_cast<int32_t>(c.object) : 77);
    EXPECT_EQ(me().jump_flag, c.started ? 1 : 0);
    EXPECT_EQ(me().jump_countdown, c.started ? 7 : 0);
    EXPECT_EQ(me().jump_kind, c.started ? 0 : 1);
    if (c.started) {
      EXPECT_EQ(me().jump_boost_flag, c.boost_flag);
    }
  }
}

TEST_F(RacerUpdateTest, JumpPhaseSetsItsKindAndEndsOnLanding) {
  struct Case {
    int32_t state, countdown, frames_20, frames_720;
    uint32_t flags;
    float vy;
    int32_t kind, flag;
  };
  for (const Case c : {Case{2, 1, 12, 0, 8, 1.0f, 1, 1},       // late jump: 15 frames clear
                       Case{2, 1, 9, 0, 8, 1.0f, 0, 1},        // 12 frames: not yet
                       Case{2, 3, 12, 0, 8, 1.0f, 0, 1},       // countdown still running
                       Case{8, 3, 0, 0, 8, 1.0f, 2, 1},        // the state-8 trick
                       Case{2, 3, 0, 0, 0x18, -1.0f, 0, 0},    // falls onto something else
                       Case{2, 3, 0, 4, 8, -1.0f, 0, 0},       // 7 frames of word 720
                       Case{2, 3, 0, 3, 8, -1.0f, 0, 1},       // 6 frames: still in the air
                       Case{2, 3, 0, 4, 0x18, 0.0f, 0, 1}}) {  // not falling
    SCOPED_TRACE(c.state * 1000 + c.frames_20 * 10 + c.frames_720);
    me().state = c.state;
    me().jump_flag = 1;
    me().jump_kind = 0;
    me().jump_countdown = c.countdown;
    me().frames_20_clear = c.frames_20;
    me().frames_720_set = c.frames_720;
    JetRig& g = rig(base, kIndex);
    g.contact_bits = 0;  // counts frames_20_clear on
    g.word_720 = 1;      // counts frames_720_set on
    g.flags = c.flags;
    g.velocity.y = c.vy;
    me().jump_detect = 77;
    put_jump_object(0x82D00000);
    set_ready(0, c.state);
    step();
    EXPECT_EQ(me().jump_countdown, c.countdown - 1);
    EXPECT_EQ(me().jump_kind, c.kind);
    EXPECT_EQ(me().jump_flag, c.flag);
    EXPECT_EQ(me().jump_detect, 77) << "no jump object looked for";
  }
}

}  // namespace
}  // namespace velra::test
