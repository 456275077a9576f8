// The course progress step of a racing racer (laps, timers and their digits,
// the buoy side chain, lap completion) and the progress state step around it.
#include "progress_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBuoy = 0x834DA180;

class RaceProgressTest : public ProgressFixture {
 protected:
  RacerProgress& r = progress(base, 0);
};

TEST_F(RaceProgressTest, CrossingTheStartGateForwardAddsALapBackwardRemovesOne) {
  struct Case {
    int32_t step, segment, last_segment, laps, expected;
  };
  // Last segment is 3 (four gates).
  const Case cases[] = {
      {1, 0, 3, 0, 1},    // forward over the start gate
      {-1, 3, 0, 1, 0},   // back over it
      {-1, 3, 0, 0, -1},  // back from lap 0
      {1, 2, 1, 1, 1},    // forward elsewhere
      {1, 0, 2, 1, 1},    // into segment 0, but not from the last one
      {0, 0, 3, 1, 1},    // no step
      {-1, 0, 3, 1, 1},   // a step back the wrong way round
  };
  for (const Case& c : cases) {
    r.segment_step = c.step;
    r.segment[1] = c.segment;
    r.last_segment = c.last_segment;
    r.laps = c.laps;
    r.highest_lap = c.laps < 0 ? 0 : c.laps;
    step();
    EXPECT_EQ(r.laps, c.expected) << c.step << " " << c.segment << " " << c.last_segment;
    EXPECT_EQ(r.segment_step, 0);
  }
}

TEST_F(RaceProgressTest, ANewHighestLapEndsAtTheStartGateCrossing) {
  put_f32(0x821CE108, 1.0f);  // the start lane's half width
  // The racer moved from x = -2 to x = 2 over the start gate (plane x = 0)
  // in this update: half of the update's time lies behind the crossing.
  race_status(base).race_time[0] = 40;  // 40 * 0.5 = 20
  r.segment_step = 1;
  r.segment[1] = 0;
  r.last_segment = 3;
  r.last_position = {-2.0f, 0.0f, 0.0f, 1.0f};
  at(2.0f, 0.0f);
  step();
  EXPECT_EQ(r.laps, 1);
  EXPECT_EQ(r.highest_lap, 1);
  EXPECT_EQ(r.lap_event, 1);
  // t = (1 / 4) * 2 = 0.5 of an update, times 1 * 0.5.
  EXPECT_FLOAT_EQ(r.race_time, 20.25f);
  EXPECT_FLOAT_EQ(r.lap_times.end_time[0], 20.25f);
  EXPECT_FLOAT_EQ(r.last_position.x, 2.0f);
  // The centre-line test of the lap bonus: the racer lies on gate 0's line.
  EXPECT_EQ(r.centre_bonus, 10000);
}

TEST_F(RaceProgressTest, TheLastLapCompletesThroughTheLapCountAtTheHighestLapLimit) {
  race_status(base).race_time[0] = 10;
  r.laps = 2;
  r.highest_lap = 2;
  r.segment_step = 1;
  r.segment[1] = 0;
  r.last_segment = 3;
  step();
  EXPECT_EQ(r.laps, 3);
  EXPECT_EQ(r.highest_lap, 2);
  EXPECT_EQ(r.lap_event, 3);
  EXPECT_FLOAT_EQ(r.lap_times.end_time[2], 5.0f);
}

TEST_F(RaceProgressTest, ThePauseByteLeavesTheRecordUntouched) {
  put_u8(kPauseByte.address, 1);
  r.segment_step = 1;
  r.segment[1] = 0;
  r.last_segment = 3;
  const std::vector<uint8_t> before = bytes(kRacerProgress, 288);
  step();
  EXPECT_EQ(bytes(kRacerProgress, 288), before);
}

TEST_F(RaceProgressTest, CountdownDigitsOfTheIdleAndFinishTimers) {
  put_u32(kLocalRacer.address, 1);  // racer 0's idle timer stands still
  const int32_t idle[][2] = {{2250, 0}, {2251, 5}, {2340, 5}, {2341, 4},
                             {2700, 1}, {2789, 1}, {2790, 0}};
  for (const auto& c : idle) {
    r.idle_timer = c[0];
    r.finish_timer = c[0] + 5400;  // the same distance to its limit of 8100
    step();
    EXPECT_EQ(r.idle_timer, c[0]);
    EXPECT_EQ(r.idle_digit, c[1]) << c[0];
    EXPECT_EQ(r.finish_digit, c[1]) << c[0] + 5400;
  }
}

TEST_F(RaceProgressTest, TheIdleTimerRunsForTheLocalRacerWithoutBuoyResults) {
  r.idle_timer = 100;
  step();
  EXPECT_EQ(r.idle_timer, 100 + kTicks);
  racer(base, 0).state = 11;  // off the craft: stands still
  step();
  EXPECT_EQ(r.idle_timer, 100 + kTicks);
  racer(base, 0).state = 2;
  r.buoy_result = 1;  // last update's buoy result resets it
  step();
  EXPECT_EQ(r.idle_timer, 0);
  race_status(base).all_finished = 1;
  step();
  EXPECT_EQ(r.idle_timer, 0);
  EXPECT_EQ(r.finish_timer, 0);
  race_control(base).someone_finished = 1;
  step();
  EXPECT_EQ(r.finish_timer, kTicks);
}

TEST_F(RaceProgressTest, OffCourseDigitsAfterTheFirstCostACharge) {
  // Off side plane A: the timer runs from 440, its digit falls to 1 (a
  // change of digit, one charge) and on; the first digit 5 costs none.
  JetRacer& jr = racer(base, 0);
  jr.boosts_left = 3;
  at(15.0f, 6.0f);
  rig(base, 0).contact_bits = 0x400;
  r.off_course_timer = 2;
  step();
  EXPECT_EQ(r.off_course_digit, 5);  // 16 ticks
  EXPECT_EQ(jr.boosts_left, 3);
  r.off_course_timer = 440;
  step();
  EXPECT_EQ(r.off_course_digit, 1);  // 454 ticks
  EXPECT_EQ(jr.boosts_left, 2);
  step();
  EXPECT_EQ(r.off_course_digit, 1);  // no change of digit
  EXPECT_EQ(jr.boosts_left, 2);
  jr.boosts_left = 0;
  r.off_course_timer = 100;
  step();
  EXPECT_EQ(r.off_course_digit, 4);
  EXPECT_EQ(jr.boosts_left, 0);  // never below zero
}

// A buoy of the segment behind the racer, judged at once by the side the
// racer is on: passed on side `side` (+1 or -1) or missed.
class BuoyChainTest : public RaceProgressTest {
 protected:
  void SetUp() override {
    RaceProgressTest::SetUp();
    put_u32(kBuoyLists + 4 * static_cast<uint32_t>(r.segment[0]), kBuoy);
    CourseBuoy& b = guest::at<CourseBuoy>(base, kBuoy);
    b.position = {5.0f, 0.0f, 0.0f, 1.0f};
    b.plane = {1.0f, 0.0f, 0.0f, 0.0f};
  }
  void pass(int side, bool passed = true) {
    CourseBuoy& b = guest::at<CourseBuoy>(base, kBuoy);
    for (uint8_t& m : b.marks) m = 0;
    b.side = side < 0 ? -1.0f : 1.0f;
    // The lateral vector is (0, 0, -s): z = -s passes, z = s misses.
    at(15.0f, passed ? -static_cast<float>(side) : static_cast<float>(side));
    step();
  }
};

TEST_F(BuoyChainTest, AlternatingSidesCountEveryOtherBuoy) {
  const int sides[] = {1, -1, 1, -1};
  const int32_t chains[] = {0, 1, 1, 2};
  for (int n = 0; n < 4; ++n) {
    pass(sides[n]);
    EXPECT_EQ(r.buoy_result, 1);
    EXPECT_EQ(r.side_chain, chains[n]) << n;
  }
  EXPECT_EQ(r.last_buoy, kBuoy);
  EXPECT_EQ(r.judged_buoy, kBuoy);
  // Two buoys on one side in a row count nothing.
  pass(1);
  pass(1);
  EXPECT_EQ(r.side_chain, 2);
}

TEST_F(BuoyChainTest, TheSeventhAlternationEarnsAChargeUpToTheCraftsCap) {
  JetRacer& jr = racer(base, 0);
  jr.choice_row = 1;
  jr.choice_column = 2;
  put_u32(kChoiceTable + 44 * 5 + 24, 2);  // cap of craft 5
  jr.boosts_left = 1;
  r.side_chain = 6;
  pass(1);
  pass(-1);
  EXPECT_EQ(jr.boosts_left, 2);
  EXPECT_EQ(r.side_chain, 0);
  EXPECT_EQ(r.charge_gained, 1);
  r.side_chain = 6;
  pass(1);
  EXPECT_EQ(r.charge_gained, 0);
  pass(-1);
  EXPECT_EQ(jr.boosts_left, 2);  // at the cap: the chain waits one short
  EXPECT_EQ(r.side_chain, 6);
  EXPECT_EQ(r.charge_gained, 0);
}

TEST_F(BuoyChainTest, NoChainWhileTheEffectDelayRuns) {
  racer(base, 0).boost_timer = 6;  // 0.6 > 0.5
  pass(1);
  pass(-1);
  EXPECT_EQ(r.side_chain, 0);
  racer(base, 0).boost_timer = 5;
  pass(1);
  EXPECT_EQ(r.side_chain, 1);  // -1 then +1 in the ring
}

TEST_F(BuoyChainTest, AMissedBuoyRaisesTheMissCountToAtMostFiveAndClearsTheChain) {
  r.missed_buoys = 3;
  pass(1);
  pass(-1);
  ASSERT_EQ(r.side_chain, 1);
  pass(1, false);
  EXPECT_EQ(r.buoy_result, 2);
  EXPECT_EQ(r.missed_buoys, 4);
  EXPECT_EQ(r.side_chain, 0);
  EXPECT_EQ(r.side_index, 9);
  for (int8_t side : r.side_ring) EXPECT_EQ(side, 0);
  pass(1, false);
  pass(1, false);
  EXPECT_EQ(r.missed_buoys, 5);
}

TEST_F(BuoyChainTest, AWrongWayRacerJudgesNoBuoyAndScoresNothing) {
  rig(base, 0).world_z_axis = {-1.0f, 0.0f, 0.0f, 0.0f};
  rig(base, 0).velocity = {-1.0f, 0.0f, 0.0f, 0.0f};
  pass(1);
  EXPECT_NE(r.wrong_way, 0);
  EXPECT_EQ(r.buoy_result, 0);
  EXPECT_EQ(guest::at<CourseBuoy>(base, kBuoy).marks[0], 0);
  EXPECT_EQ(score(base, 0).buoy_count, 0);
}

// ---- Progress state step ----

// The course's successor rule steps through the one group, so that the
// position tracking of the state step moves a racer over a gate.
class ProgressStateTest : public ProgressFixture {
 protected:
  // Racer 0 at x = 25 while seated in segment 1: its tracking moves it on to
  // segment 2.
  void past_the_next_gate() { at(25.0f, 0.0f); }
  bool tracked() const { return r.segment[1] == 2 && r.gate[1] == 2 && r.last_segment == 1; }
  void run(uint32_t i = 0) {
    calls.clear();
    ctx.r3 = kRacerProgress + 288 * i;
    ctx.r4 = kRaceStatus;
    sub_826456A8(ctx, base);
  }
  RacerProgress& r = progress(base, 0);
};

TEST_F(ProgressStateTest, StateTransitions) {
  struct Case {
    int32_t phase, laps, off_course, idle, slot_state, expected;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1, 1},       // waits for the race state 2
      {1, 0, 0, 0, 2, 2},       // starts racing
      {2, 3, 465, 2700, 2, 3},  // the lap test comes first
      {2, 2, 465, 0, 2, 5},     // too long off course
      {2, 2, 0, 2700, 2, 5},    // too long idle
      {2, 2, 464, 2699, 2, 2},  //
      {3, 0, 999, 9999, 2, 3},  // finished stays
  };
  for (const Case& c : cases) {
    r.phase = c.phase;
    r.laps = c.laps;
    r.highest_lap = c.laps > 2 ? 2 : c.laps;
    r.off_course_timer = c.off_course;
    r.idle_timer = c.idle;
    race_slot(base, 0).mode = c.slot_state;
    put_u32(kLocalRacer.address, 3);  // the idle timer stays as set
    run();
    EXPECT_EQ(r.phase, c.expected) << c.phase << " " << c.laps;
  }
}

TEST_F(ProgressStateTest, ARacerJustStartedGetsItsFirstRacingUpdateAtOnce) {
  r.phase = 1;
  race_slot(base, 0).mode = 2;
  r.buoy_points = 7;
  r.centre_bonus = 7;
  r.lap_event = 2;
  race_control(base).someone_finished = 1;
  past_the_next_gate();
  run();
  EXPECT_EQ(r.phase, 2);
  EXPECT_EQ(r.finish_timer, kTicks);  // the course progress step ran
  EXPECT_EQ(r.buoy_points, 0);
  EXPECT_EQ(r.centre_bonus, 0);
  EXPECT_EQ(r.lap_event, 0);
  // Tracked with its own position, and the step it gave taken by the
  // progress step.
  EXPECT_TRUE(tracked());
  EXPECT_EQ(r.segment[0], 1);
  EXPECT_EQ(r.segment[2], 3);
  EXPECT_EQ(r.segment_step, 0);
}

TEST_F(ProgressStateTest, TheFinishTimerEndsTheRaceByTheTimeOutFinish) {
  r.finish_timer = 8100;
  r.laps = 1;
  r.highest_lap = 1;
  race_status(base).fraction[0] = 0.5f;
  r.race_time = 30.0f;
  run();
  EXPECT_EQ(r.phase, 3);
  EXPECT_FLOAT_EQ(r.lap_times.end_time[2], 60.0f);
}

TEST_F(ProgressStateTest, ARetiredRacerIsBroughtBackWhenItStaysOffTheCourse) {
  r.phase = 5;
  at(15.0f, 6.0f);
  rig(base, 0).contact_bits = 1;
  race_slot(base, 0).input_allowed = 1;
  r.off_course_timer = 460;  // 474 after this update's watch
  run();
  EXPECT_EQ(racer(base, 0).respawn_stage, 1);
  EXPECT_EQ(r.off_course_timer, 0);
  racer(base, 0).respawn_stage = 2;
  r.phase = 4;
  r.off_course_timer = 460;
  run();
  EXPECT_EQ(racer(base, 0).respawn_stage, 2);  // a running sequence is kept
  EXPECT_EQ(r.off_course_timer, 0);
  race_slot(base, 0).input_allowed = 0;  // no watch at all
  r.off_course_timer = 470;
  run();
  EXPECT_EQ(r.off_course_timer, 470);
}

TEST_F(ProgressStateTest, NoTrackingOutsideTheRaceOrWhilePaused) {
  past_the_next_gate();
  r.phase = 0;
  run();
  EXPECT_FALSE(tracked());
  r.phase = 3;
  put_u8(kPauseByte.address, 1);
  run();
  EXPECT_FALSE(tracked());
  EXPECT_EQ(r.segment_step, 0);
  put_u8(kPauseByte.address, 0);
  run();
  EXPECT_TRUE(tracked());
  EXPECT_EQ(r.segment_step, 1);  // finished: no progress step takes it
}

}  // namespace
}  // namespace velra::test
