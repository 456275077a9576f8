// The race loop fiber's pass: its fixed order, what the pause and the race
// active word hold, the session's leave request, and a restart request,
// which is served before any other work of the pass.
#include <algorithm>
#include <set>

#include "core/main_loop/main_loop_test.h"
#include "minigames/watercraft_race/race_flow_fixture.h"
#include "minigames/watercraft_race/race_loop.h"

namespace velra::test {
namespace {

constexpr uint32_t kSession = 0x83E00000;

// The routines of the pass that are not translated yet; the racer update
// (translated) may call others, which the order test leaves out.
const std::set<std::string> kPassRoutines = {
    "826328D8", "82638CE0", "82643028", "8263B1A0", "8263C310", "826456A8", "82646CB0",
    "82647410", "82642E08", "826496A0", "826448A8", "8263D340", "82646DE8", "826474C8"};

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
  std::vector<std::string> pass() {
    calls.clear();
    race_loop_pass(ctx, base);
    std::vector<std::string> out;
    for (const std::string& call : calls) {
      if (kPassRoutines.count(call.substr(0, 8))) out.push_back(two_args(call));
    }
    return out;
  }
};

TEST_F(RaceLoopTest, APassRunsTheRaceWorkInItsFixedOrder) {
  kRaceActive(base) = 1;
  const auto trace = pass();
  std::vector<std::string> names;
  for (const auto& t : trace) names.push_back(t.substr(0, 8));
  EXPECT_EQ(names,
            (std::vector<std::string>{"826328D8", "82638CE0", "82643028", "8263B1A0", "8263C310",
                                      "826456A8", "826456A8", "826456A8", "826456A8", "82646CB0",
                                      "82647410", "82642E08", "826496A0", "826448A8", "8263D340"}));
  EXPECT_EQ(trace[5], "826456A8(834D9D00,83CA4FD0)");
  EXPECT_EQ(trace[8], "826456A8(834DA060,83CA4FD0)");
  EXPECT_EQ(trace[9], "82646CB0(83CA4FD0,834D9D00)");
  EXPECT_EQ(race_slot(base, 1).state_time.get(), 3) << "the racer states were stepped";
  EXPECT_EQ(race_slot(base, 0).state_time.get(), 0) << "a slot not taking part is not";
}

// The pause holds the racer states and the standings, the race active word
// the standings alone; everything else runs on.
TEST_F(RaceLoopTest, PauseHoldsStatesAndStandingsAndAnInactiveRaceTheStandings) {
  const std::vector<std::string> without_standings = {"826328D8", "82638CE0", "82643028",
                                                      "8263B1A0", "8263C310", "82642E08",
                                                      "826496A0", "826448A8", "8263D340"};
  struct Case {
    uint8_t pause;
    uint32_t active;
    int32_t time;  // state time after the pass
  } cases[] = {{1, 1, 0}, {1, 0, 0}, {0, 0, 3}};
  for (const Case& c : cases) {
    race_slot(base, 1).state_time = 0;
    kPauseByte(base) = c.pause;
    kRaceActive(base) = c.active;
    std::vector<std::string> names;
    for (const auto& t : pass()) names.push_back(t.substr(0, 8));
    EXPECT_EQ(names, without_standings) << int(c.pause) << " " << c.active;
    EXPECT_EQ(race_slot(base, 1).state_time.get(), c.time);
  }
}

// The session's leave request retires the local racer once, in place of the
// state step; from the next pass the states are stepped again although the
// request stays.
TEST_F(RaceLoopTest, ALeaveRequestRetiresTheLocalRacerOnce) {
  put_u64(kSession + kSessionLeaveWord, 1);
  kLocalRacer(base) = 2;
  auto names = [](const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const auto& t : trace) out.push_back(t.substr(0, 8));
    return out;
  };
  const auto first = names(pass());
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 3),
            (std::vector<std::string>{"826328D8", "82646DE8", "826474C8"}));
  EXPECT_EQ(progress(base, 2).phase.get(), 4);
  EXPECT_EQ(race_control(base).local_retired.get(), 1u);
  EXPECT_EQ(race_slot(base, 1).state_time.get(), 0) << "no state step in that pass";
  const auto second = names(pass());
  EXPECT_EQ(std::count(second.begin(), second.end(), "82646DE8"), 0);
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
    EXPECT_EQ(marks(), std::vector<std::string>{"826CC098"}) << "the course choice, nothing else";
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
    EXPECT_EQ(count("826CC098"), 1);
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
