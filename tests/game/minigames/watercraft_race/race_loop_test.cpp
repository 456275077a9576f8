// The race loop fiber's pass: its fixed order, what the pause and the race
// active word hold, the session's leave request, and a restart request,
// which is served before any other work of the pass.
#include <algorithm>

#include "core/main_loop/main_loop_test.h"
#include "minigames/watercraft_race/race_flow_fixture.h"
#include "minigames/watercraft_race/race_loop.h"
#include "minigames/watercraft_race/race_records.h"
#include "vibration_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kSession = 0x83E00000;
constexpr uint32_t kCoastDrag = 0x821CE114;      // the route step's coasting drag
constexpr uint32_t kVibrationHull = 0x834D99B4;  // the pad vibration's hull value

// The race sound driver counts its calls here.
constexpr uint32_t kSoundFrameCounter = 0x839865CC;

class RaceLoopTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    kSessionRecord(base) = kSession;
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kRacerPresent + 4 * k, 0);
      guest::at<JetRacer>(base, racer_address(k)).state = 14;  // takes no part
    }
    RaceSlot& s = race_slot(base, 1);  // one racer in a state without action
    s.taking_part = 1;
    s.index = 1;
    s.mode = 4;
    s.previous_state = 4;
  }
  void pass() {
    calls.clear();
    race_loop_pass(ctx, base);
  }
};

// The pass runs every step of the race work: each leaves its mark on the
// guest state, the pad vibration its started pattern.
TEST_F(RaceLoopTest, APassRunsTheRaceWorkInItsFixedOrder) {
  kRaceActive(base) = 1;
  kRacersSetUp(base) = 1;
  command(base, 3).place = 5;     // the command hand-over clears it
  route(base, 3).last_index = 4;  // the route step drags its coasting speed
  route_state(base, 3).speed = 1.0f;
  put_f32(kCoastDrag, 0.5f);
  for (uint32_t k = 0; k < 4; ++k) progress(base, k).buoy_points = 9;  // cleared per record
  race_status(base).all_finished = 7;                                  // the standings write 0 or 1
  put_f32(kVibrationHull, 0.25f);      // the vibration step moves it one word down
  put_f32(kRaceHudBlock + 52, 0.75f);  // the HUD moves its gauge one word up
  display(base, 3).rank = 9;           // the display copy takes the status block's rank
  // One letter per translated step whose mark is there: the command
  // hand-over, the racer state step, the route step, the progress of all four
  // records, the standings, their display copy, the sound driver, the pad
  // vibration and the HUD.
  auto marks = [&] {
    bool progressed = true;
    for (uint32_t k = 0; k < 4; ++k) progressed &= progress(base, k).buoy_points == 0;
    std::string m;
    m += command(base, 3).place == 0u ? 'C' : '-';
    m += race_slot(base, 1).state_time == 3 ? 'S' : '-';
    m += route_state(base, 3).speed == 0.5f ? 'R' : '-';
    m += progressed ? 'P' : '-';
    m += race_status(base).all_finished == 1 ? 'O' : '-';
    m += display(base, 3).rank == race_status(base).rank[3] ? 'T' : '-';
    m += u32(kSoundFrameCounter) == 1 ? 'D' : '-';
    m += guest::load_f32(base, kVibrationHull - 4) == 0.25f ? 'V' : '-';
    m += guest::load_f32(base, kRaceHudBlock + 56) == 0.75f ? 'H' : '-';
    return m;
  };
  make_vibration_patterns(base);
  pass();
  EXPECT_EQ(playing_channels(base).size(), 1u) << "the pad vibration started its pattern";
  EXPECT_EQ(marks(), "CSRPOTDVH");
  EXPECT_EQ(race_slot(base, 0).state_time.get(), 0) << "a slot not taking part is not stepped";
}

// The pause holds the racer states and the standings, the race active word
// the standings alone; everything else runs on. The standings are seen by
// their display copy of the ranks and by the progress step clearing each
// record's points of the update, the sound driver by its frame counter.
TEST_F(RaceLoopTest, PauseHoldsStatesAndStandingsAndAnInactiveRaceTheStandings) {
  struct Case {
    uint8_t pause;
    uint32_t active;
    int32_t time;  // state time after the pass
    bool standings;
  } cases[] = {{1, 1, 0, false}, {1, 0, 0, false}, {0, 0, 3, false}, {0, 1, 3, true}};
  for (const Case& c : cases) {
    race_slot(base, 1).state_time = 0;
    progress(base, 3).buoy_points = 9;
    display(base, 3).rank = 9;
    kPauseByte(base) = c.pause;
    kRaceActive(base) = c.active;
    const uint32_t sounds_before = u32(kSoundFrameCounter);
    pass();
    EXPECT_EQ(u32(kSoundFrameCounter), sounds_before + 1) << int(c.pause) << " " << c.active;
    EXPECT_EQ(race_slot(base, 1).state_time.get(), c.time);
    EXPECT_EQ(progress(base, 3).buoy_points.get(), c.standings ? 0 : 9);
    EXPECT_EQ(display(base, 3).rank.get(), c.standings ? race_status(base).rank[3].get() : 9);
  }
}

// The session's leave request retires the local racer once, in place of the
// state step; from the next pass the states are stepped again although the
// request stays. The retirement is seen by its marks: the racer retired and
// ranked, and the results of the racers no pad drives completed.
TEST_F(RaceLoopTest, ALeaveRequestRetiresTheLocalRacerOnce) {
  put_u64(kSession + kSessionLeaveWord, 1);
  kLocalRacer(base) = 2;
  kRacersSetUp(base) = 1;
  progress(base, 2).laps = 2;
  pass();
  EXPECT_EQ(progress(base, 2).phase.get(), 4);
  EXPECT_EQ(race_status(base).progress_key[2].get(), 20000);
  EXPECT_EQ(progress(base, 0).word_168.get(), 1);
  EXPECT_EQ(race_control(base).local_retired.get(), 1u);
  EXPECT_EQ(race_slot(base, 1).state_time.get(), 0) << "no state step in that pass";
  progress(base, 0).word_168 = 0;
  pass();
  EXPECT_EQ(progress(base, 0).word_168.get(), 0) << "no second retirement";
  EXPECT_EQ(race_slot(base, 1).state_time.get(), 3);
}

// On the race loop's fiber: a restart request runs the start sequence at the
// beginning of the pass. Its start-up waits for the asset streaming here, so
// the pass yields inside it before the hand-over or anything else ran.
class RaceLoopFiberTest : public MainLoopTest {};

TEST_F(RaceLoopFiberTest, ARestartRequestIsServedFirstInThePass) {
  constexpr uint32_t kPassEntry = 0x82A79400;
  put_u8(kRaceStartList, 0xFF);
  put_u32(0x8398A414, 0x83E10000);  // sound option defaults
  put_u8(0x839472D8, 1);            // the asset streaming is busy
  kPlayMode(base) = 3;
  kRaceReady(base) = 1;
  kSceneStateByte(base) = 3;
  kRestartRequest(base) = 1;
  kCourseIndex(base) = 17;
  fake(
      kPassEntry, +[](PPCContext& c, uint8_t* b) {
        for (;;) {
          race_loop_pass(c, b);
          wait_frames(c, b, 1);
        }
      });
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, kRaceFiberSlot, kPassEntry);
    sub_8258CC00(c, b);
    EXPECT_TRUE(marks().empty()) << "nothing else ran";
    EXPECT_EQ(kCourseIndex(b).get(), 0) << "the course choice ran";
    EXPECT_EQ(kRaceReady(b), 0) << "the start-up began";
    EXPECT_EQ(kSceneStateByte(b), 0);
    EXPECT_EQ(kRestartRequest(b).get(), 1u) << "cleared only after the sequence";
    c.r3 = kRaceFiberSlot;
    sub_8258CE60(c, b);
  });
}

// The fiber's entry clears the restart word and runs the start sequence,
// which holds the game-flow fiber of slot 9 while the start-up yields.
TEST_F(RaceLoopFiberTest, TheFiberStartsWithTheStartSequenceHoldingSlotNine) {
  constexpr uint32_t kIdle = 0x82A79410;
  put_u8(kRaceStartList, 0xFF);
  put_u32(0x8398A414, 0x83E10000);
  put_u8(0x839472D8, 1);
  kPlayMode(base) = 3;
  kRestartRequest(base) = 5;
  kCourseIndex(base) = 17;
  fake(
      kIdle, +[](PPCContext& c, uint8_t* b) {
        for (;;) wait_frames(c, b, 1);
      });
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, kHeldFiberSlot, kIdle);
    create_task(c, b, kRaceFiberSlot, 0x82642228);
    sub_8258CC00(c, b);
    EXPECT_EQ(kRestartRequest(b).get(), 0u);
    EXPECT_EQ(kCourseIndex(b).get(), 0) << "the course choice ran";
    EXPECT_EQ(count("826328D8"), 0);
    EXPECT_NE(velra::game::task(b, kHeldFiberSlot).flags.get() & velra::game::kTaskSuspended, 0u);
    for (const uint32_t slot : {kRaceFiberSlot, kHeldFiberSlot}) {
      c.r3 = slot;
      sub_8258CE60(c, b);
    }
  });
}

}  // namespace
}  // namespace velra::test
