// The racer race-state machine: intro, countdown, results in modes 0 and 3,
// the payout of the local racer, the change detection that restarts the
// state time, the water focus and a slot whose racer index names no racer.
#include "minigames/watercraft_race/race_flow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPadRecord = 0x834A3508;  // participant 0's cast record

class RaceStatesTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    put_u32(0x83426238, 1);  // participant slot 0 bound to cast record 0
    put_u32(0x83426248, 0);
  }
  // Slot 0 for racer 0 (the local racer) in `state`, already entered.
  RaceSlot& enter(uint32_t state, int32_t mode) {
    kPlayMode(base) = mode;
    RaceSlot& s = race_slot(base, 0);
    s.taking_part = 1;
    s.index = 0;
    s.mode = state;
    s.previous_state = state;
    s.state_time = 0;
    s.countdown = 267;
    return s;
  }
  void step() {
    ctx.r3 = kRaceSlots;
    ctx.r4 = kRaceControl;
    sub_82640B70(ctx, base);
  }
  // Steps until the state changes (at most `limit` steps): the number of the
  // step that changed it, 0 when none did.
  int steps_until_change(int limit) {
    const uint32_t from = race_slot(base, 0).mode;
    for (int i = 1; i <= limit; ++i) {
      step();
      if (race_slot(base, 0).mode != from) return i;
    }
    return 0;
  }
  // The confirm button on participant 0's pad, which the racers' button
  // query reads (racer 0 takes part).
  void confirm(bool held) { put_u32(kPadRecord + 8, held ? 0x100 : 0); }
};

TEST_F(RaceStatesTest, CountdownShowsThreeTwoOneAndStartsTheRaceInTheEightyNinthStep) {
  RaceSlot& s = enter(1, 0);
  std::vector<int32_t> digits;
  int started = 0, entered = 0;
  for (int i = 1; i <= 100 && started == 0; ++i) {
    step();
    digits.push_back(s.countdown_digit);
    if (s.mode == 2) started = i;
    // Entering state 2 puts the racers into their racing state.
    if (entered == 0 && racer(base, 1).state == 2) entered = i;
  }
  EXPECT_EQ(started, 89);
  EXPECT_EQ(s.countdown.get(), 0);
  std::vector<int32_t> expected(29, 3);
  expected.insert(expected.end(), 30, 2);
  expected.insert(expected.end(), 29, 1);
  expected.push_back(0);
  EXPECT_EQ(digits, expected);
  EXPECT_EQ(entered, 89) << "the entry actions of state 2 run in the step that starts the race";
  EXPECT_EQ(s.state_time.get(), 0) << "the entry step restarts the state time";
}

TEST_F(RaceStatesTest, IntroIgnoresConfirmBelowFifteenAndEndsAtSixHundredThirty) {
  confirm(true);
  enter(0, 0);
  EXPECT_EQ(steps_until_change(100), 6) << "state times 0, 3, 6, 9, 12 ignore the confirm";
  EXPECT_EQ(race_slot(base, 0).mode.get(), 1u);

  confirm(false);
  enter(0, 0);
  EXPECT_EQ(steps_until_change(400), 211) << "the step at state time 630";
}

TEST_F(RaceStatesTest, ResultsEndAtSixHundredThirtyThreeInModeThreeAndWaitForEverInModeZero) {
  enter(8, 3);
  EXPECT_EQ(steps_until_change(400), 212) << "the first step with the state time above 630";
  EXPECT_EQ(race_slot(base, 0).mode.get(), 11u);

  enter(8, 0);
  EXPECT_EQ(steps_until_change(3000), 0);
  EXPECT_EQ(race_slot(base, 0).state_time.get(), 9000);
  // With the confirm bit on the pad the results end from state time 150.
  put_u32(kPadRecord + 8, 0x100);
  enter(8, 0);
  EXPECT_EQ(steps_until_change(100), 51);
  EXPECT_EQ(race_slot(base, 0).mode.get(), 11u);
}

// A state stored by other code is entered by the next step like a change of
// its own; absent such a change the state time counts on.
TEST_F(RaceStatesTest, AStateStoredFromOutsideIsEnteredByTheNextStep) {
  // Entering state 10 starts the text channel's item 0 over 20 frames.
  const uint32_t item = 0x833BC7AC;
  RaceSlot& s = enter(4, 0);
  step();
  step();
  EXPECT_EQ(s.state_time.get(), 6);
  EXPECT_EQ(u16(item + 16), 0u) << "no entry while the state stays";
  s.mode = 10;
  step();
  EXPECT_EQ(s.state_time.get(), 0);
  EXPECT_EQ(s.previous_state.get(), 10u);
  EXPECT_EQ(u16(item + 16), 20u) << "the entry actions of state 10 ran";
}

// The intro feeds the water the active camera track's focus point; an index
// of -1 or an inactive slot gives four copies of the zero constant.
TEST_F(RaceStatesTest, IntroFeedsTheWaterTheActiveCameraTracksFocus) {
  constexpr uint32_t kSlots = 0x83E00000;
  put_u32(kCameraSlotsWord, kSlots);
  put_f32(0x823E9434, -0.5f);
  for (uint32_t i = 0; i < 4; ++i) put_f32(kSlots + 4144 * 2 + 208 + 4 * i, 1.0f + i);
  struct Case {
    uint32_t index, active;
    float x;
  } cases[] = {{2, 1, 1.0f}, {2, 0, -0.5f}, {0xFFFFFFFF, 1, -0.5f}};
  for (const Case& c : cases) {
    put_u32(kCameraIndexWord, c.index);
    put_u32(kSlots + 4144 * 2 + 3620, c.active);
    put_u32(0x834F80B4, 0);
    enter(0, 0);
    step();
    EXPECT_EQ(f32(0x834F8120), c.x) << c.index << " " << c.active;
    EXPECT_EQ(f32(0x834F812C), c.active && c.index == 2 ? 4.0f : -0.5f);
    EXPECT_EQ(u32(0x834F80B4), 0xFFFFFFFFu);
  }
}

// The local racer of a mode-0 race: finished, the payout starts at state
// time 270 with the result ready, a confirm credits it, the hold runs out,
// then the results.
TEST_F(RaceStatesTest, LocalPayoutStartsWithTheResultReadyAndEndsInTheResults) {
  RaceSlot& s = enter(3, 0);
  s.results_ready = 1;
  EXPECT_EQ(steps_until_change(90), 0);
  EXPECT_EQ(u32(kPayoutPhase), 0u) << "state times 0 to 267 wait";
  step();  // state time 270
  EXPECT_EQ(u32(kPayoutPhase), 1u);
  EXPECT_EQ(u8(kPayoutStartByte), 1);
  EXPECT_EQ(s.results_ready.get(), 0u);
  EXPECT_EQ(s.mode.get(), 3u) << "no confirm yet";
  confirm(true);
  step();
  EXPECT_EQ(s.mode.get(), 6u);
  EXPECT_EQ(u32(kPayoutPhase), 2u);
  confirm(false);
  put_u32(kPayoutHold, 2);
  step();  // hold 2 -> 1
  EXPECT_EQ(s.mode.get(), 6u);
  step();  // hold 1 -> 0: results
  EXPECT_EQ(s.mode.get(), 8u);
  EXPECT_EQ(u32(kPayoutPhase), 4u);
}

// A slot whose racer index names no racer runs no state action (the
// countdown stays) but still counts its time.
TEST_F(RaceStatesTest, ASlotWithAnUnknownRacerIndexRunsNoAction) {
  RaceSlot& s = enter(1, 3);
  s.index = 9;
  step();
  step();
  EXPECT_EQ(s.countdown.get(), 267);
  EXPECT_EQ(s.state_time.get(), 6);
}

}  // namespace
}  // namespace velra::test
