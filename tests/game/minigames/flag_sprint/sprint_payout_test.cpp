// The flag sprint's payout: the winnings paid when the payout screen opens,
// the screen's steps, and the count-up list beside it.
#include <algorithm>
#include <string>
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "runner_fixture.h"
#include "current_girl_money.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

namespace rs = game::result_screens;

// Tests the payout from the moment its screen opens to the last step. pay() works out the
// winnings, adds them to the money word at once and resets the countdown, the step word and the
// count-up list. step() then runs one frame of the screen, which moves through its steps by
// countdown, timer or button press, so what is shown trails the money already paid. The count-up
// list is tested on its own with small entries, through the routine that advances it by one frame.
constexpr uint32_t kMoneyGirl = 4;
constexpr uint32_t kMoneyWord = velra::test::money_word_of(kMoneyGirl);
constexpr uint32_t kNoMoneyBase = 0x833B7458;
constexpr uint32_t kCountdown = 0x8341F984;
constexpr uint32_t kStep = 0x8341F9F8;
constexpr uint32_t kCreditOffset = 0x821CE610;
constexpr uint32_t kResultWait = 0x82AB1714;
constexpr uint32_t kPayoutWindow = 3;  // the window bound to slot 8

class SprintPayout : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    velra::test::make_money_girl(base, kMoneyGirl);
    // Every slot starts at 0xFF, and bind_window puts a window number into slot 8 alone. Tests
    // that do not call it run without a payout window.
    for (uint32_t slot = 0; slot < 34; ++slot) put_u8(game::ui::kSlotMap + slot, 0xFF);
    put_u32(kMoneyWord, 1234567);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t*) { calls.push_back(address); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    RunnerFixture::TearDown();
  }
  void pay() {
    ctx.r3 = kFlagSprintState;
    sub_826AB328(ctx, base);
  }
  void step() {
    ctx.r3 = kFlagSprintState;
    sub_826AB488(ctx, base);
  }
  rs::PayoutRecord& record() { return guest::at<rs::PayoutRecord>(base, rs::kPayoutRecord); }
  game::ui::UiWindow& payout_window() { return game::ui::window(base, kPayoutWindow); }
  void bind_window(uint32_t state) {
    put_u8(game::ui::kSlotMap + 8, kPayoutWindow);
    payout_window().state = state;
  }
  uint32_t step_word() { return guest::load_u32(base, kStep); }

  std::vector<uint32_t> calls;
};

// The pose bonus needs both a win and a pose from 4 to 6, so poses 3 and 7 earn none and neither
// does pose 5 with result 2. The early bonus depends on its flag alone.
TEST_F(SprintPayout, WinningsByWinnerPoseAndEarlyFlag) {
  const struct {
    uint32_t result, pose, early;
    float lead1;  // runner 1's run, against runner 0's 5
    uint32_t win, early_bonus, pose_bonus;
  } cases[] = {
      {1, 4, 0, 0, 20000, 0, 5000},     // 25,000
      {1, 6, 1, 0, 20000, 5000, 5000},  // 30,000
      {1, 7, 0, 0, 20000, 0, 0},        // 20,000
      {1, 3, 1, 0, 20000, 5000, 0},     // 25,000
      {2, 5, 1, 0, 0, 5000, 0},         // the early bonus without a win
      {3, 4, 0, 0, 0, 0, 0},
      {0, 5, 0, 5, 20000, 0, 5000},  // open result, a tie: runner 0 leads
      {0, 5, 0, 6, 0, 0, 0},         // open result, runner 1 ahead
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result * 100 + c.pose * 10 + c.early);
    state().result_code = c.result;
    state().early_flag = c.early;
    runner_at(0).result_pose = c.pose;
    // The run vectors matter only for result 0, where the longer run decides: 5 against 5 still
    // pays runner 0, 5 against 6 does not.
    run_vector(0, 5, 0, 0);
    run_vector(1, c.lead1, 0, 0);
    // The money word is not reset between cases, so each case measures its own difference.
    const uint32_t before = u32(kMoneyWord);
    pay();
    const uint32_t total = c.win + c.early_bonus + c.pose_bonus;
    // The money goes in at once, when the screen opens.
    EXPECT_EQ(u32(kMoneyWord) - before, total);
    EXPECT_EQ(record().amounts[0], static_cast<int32_t>(c.win));
    EXPECT_EQ(record().amounts[1], static_cast<int32_t>(c.early_bonus));
    EXPECT_EQ(record().amounts[2], static_cast<int32_t>(c.pose_bonus));
    EXPECT_EQ(record().amounts[3], 0);
    EXPECT_EQ(record().minigame, 6);
    EXPECT_EQ(record().amount_count, 3);
    EXPECT_EQ(record().label_table, 0x82AC0164u);
  }
}

TEST_F(SprintPayout, TheScreenOpensOnTheMoneyUnlessNoBaseIsShown) {
  state().result_code = kResultRunner0Won;
  constexpr uint32_t kList = 0x82E53B24;
  for (const uint32_t no_base : {0u, 1u}) {
    put_u32(kNoMoneyBase, no_base);
    // The 9s make sure that the zeros and the running total checked below were written by this
    // call.
    for (uint32_t word = 4; word < 7; ++word) put_u32(kList + 4 * word, 9);
    calls.clear();
    pay();
    // The base is the money before the payment: 1234567 is expected although the word already
    // holds 20000 more.
    const uint32_t money = no_base == 0 ? 1234567 : 0;
    EXPECT_EQ(record().base_money, static_cast<int32_t>(money));
    EXPECT_EQ(guest::load_u32(base, kList + 16), 0u);     // current entry
    EXPECT_EQ(guest::load_u32(base, kList + 20), money);  // running total
    EXPECT_EQ(guest::load_u32(base, kList + 24), 0u);
    EXPECT_EQ(guest::load_u32(base, kCountdown), 90u);
    EXPECT_EQ(step_word(), 0u);
  }
}

TEST_F(SprintPayout, StepZeroLasts90FramesOrEndsAtAPress) {
  state().result_code = kResultRunner0Won;
  pay();
  // 89 steps take the countdown from 90 to 1, which must not yet end step 0. The 90th does.
  for (int frame = 1; frame < 90; ++frame) step();
  EXPECT_EQ(step_word(), 0u);
  EXPECT_EQ(record().start_request, 0);
  step();
  EXPECT_EQ(step_word(), 1u);
  EXPECT_EQ(record().start_request, 1);  // the screen starts its count

  // Opening the screen again puts the step back to 0 and the countdown to 90, so the press is
  // tested from a fresh start.
  pay();
  press(0x100);
  step();
  EXPECT_EQ(step_word(), 1u);
  // The countdown still drops by one in the frame of the press, from 90 to 89.
  EXPECT_EQ(guest::load_u32(base, kCountdown), 89u);
}

TEST_F(SprintPayout, StepOneCreditsAfterTheResultWaitThenShowsFor60Frames) {
  state().result_code = kResultRunner0Won;
  put_f32(kCreditOffset, 2.0f);
  put_f32(kResultWait, 10.0f);
  pay();
  put_u32(kStep, 1);
  state().phase_timer = 8.0f;  // 8 + 2 is not past 10
  step();
  EXPECT_EQ(step_word(), 1u);
  EXPECT_EQ(record().count_state, rs::kPayoutWaiting);
  // 8.5 + 2 = 10.5 is past 10. The comparison is strict, as the sum of exactly 10 above kept
  // waiting.
  state().phase_timer = 8.5f;
  step();
  EXPECT_EQ(record().count_state, rs::kPayoutFinished);
  // This is the base taken at opening plus the winnings. The money word itself was credited back
  // in pay().
  EXPECT_EQ(record().shown_money, 1234567 + 20000);
  EXPECT_EQ(step_word(), 2u);
  EXPECT_EQ(guest::load_u32(base, kCountdown), 60u);
}

TEST_F(SprintPayout, StepsTwoAndThreeCloseTheWindowAndFinish) {
  state().result_code = kResultRunner0Won;
  bind_window(game::ui::kWindowOpen);
  put_u32(kStep, 2);
  // Two frames remain: the first step leaves 1 and stays in step 2, the second reaches 0 and
  // closes the window.
  put_u32(kCountdown, 2);
  step();
  EXPECT_EQ(step_word(), 2u);
  step();  // the countdown runs out
  EXPECT_EQ(step_word(), 3u);
  EXPECT_EQ(payout_window().state, game::ui::kWindowClosing);
  EXPECT_EQ(payout_window().frames, 30);
  step();
  EXPECT_EQ(step_word(), 3u);  // still closing
  payout_window().state = game::ui::kWindowClosed;
  step();  // a closed window stops the steps
  EXPECT_EQ(step_word(), 3u);

  // A press in step 3 hurries on: payout skip, step 4.
  payout_window().state = game::ui::kWindowClosing;
  press(0x10);
  step();
  EXPECT_EQ(state().payout_skip, 1u);
  EXPECT_EQ(step_word(), 4u);
}

// The press does not wait for the 49 frames left, and it sets payout_skip just as a press in step
// 3 does.
TEST_F(SprintPayout, APressInStepTwoClosesAtOnce) {
  bind_window(game::ui::kWindowOpen);
  put_u32(kStep, 2);
  put_u32(kCountdown, 50);
  press(0x10);
  step();
  EXPECT_EQ(state().payout_skip, 1u);
  EXPECT_EQ(step_word(), 3u);
  EXPECT_EQ(guest::load_u32(base, kCountdown), 49u);
}

// The done flag is tested before anything else: a countdown about to run out and a press together
// change nothing, not even the countdown.
TEST_F(SprintPayout, NothingStepsOnceTheResultsAreDone) {
  state().results_done = 1;
  put_u32(kCountdown, 1);
  press(0x10);
  step();
  EXPECT_EQ(step_word(), 0u);
  EXPECT_EQ(guest::load_u32(base, kCountdown), 1u);
}

// Replaces the list header with a small list of its own: entry address, entry count, step table,
// delay table, current entry and running total, one word each. An entry is 20 bytes: amount,
// remaining amount, frame, step count and delay.
class SprintCountUp : public SprintPayout {
 protected:
  static constexpr uint32_t kEntries = 0x40400000, kSteps = 0x40401000, kDelays = 0x40402000;
  void SetUp() override {
    SprintPayout::SetUp();
    put_u32(0x82E53B24, kEntries);
    put_u32(0x82E53B28, 2);
    put_u32(0x82E53B2C, kSteps);
    put_u32(0x82E53B30, kDelays);
    put_u32(0x82E53B38, 1000);  // running total
    entry(0, 100, 4, 5);
    entry(1, 30, 3, 0);
  }
  void entry(uint32_t i, uint32_t amount, uint32_t steps, uint32_t delay) {
    put_u32(kEntries + 20 * i, amount);
    put_u32(kEntries + 20 * i + 4, amount);
    put_u32(kSteps + 4 * i, steps);
    put_u32(kDelays + 4 * i, delay);
  }
  void count(uint32_t finish = 0) {
    ctx.r3 = 0x82E53B24;
    ctx.r4 = finish;
    sub_826AB1B8(ctx, base);
  }
  uint32_t total() { return guest::load_u32(base, 0x82E53B38); }
  uint32_t current() { return guest::load_u32(base, 0x82E53B34); }
  uint32_t remaining(uint32_t i) { return guest::load_u32(base, kEntries + 20 * i + 4); }
};

// Entry 0 adds 100 / 4 = 25 a frame. Frames 1 to 6 pass its delay of 5, frames 7 to 10 count to
// 1100, and the tenth also moves the list on. Entry 1 waits in frame 11 and adds 30 / 3 = 10 in
// frame 12.
TEST_F(SprintCountUp, ADelayOfFiveCountsFirstInTheSeventhFrame) {
  std::vector<uint32_t> totals, currents;
  for (int frame = 0; frame < 12; ++frame) {
    count();
    totals.push_back(total());
    currents.push_back(current());
  }
  EXPECT_EQ(totals, (std::vector<uint32_t>{1000, 1000, 1000, 1000, 1000, 1000, 1025, 1050, 1075,
                                           1100, 1100, 1110}));
  // The second entry starts after the first is counted out; without a delay
  // it still waits its first frame.
  EXPECT_EQ(currents, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
}

TEST_F(SprintCountUp, TheFinishFlagCompletesEveryEntry) {
  for (int frame = 0; frame < 7; ++frame) count();
  ASSERT_EQ(total(), 1025u);
  // Entry 0 still has 75 left and entry 1 its full 30, so one call takes 1025 to 1130.
  count(1);
  EXPECT_EQ(total(), 1130u);
  // A current entry equal to the entry count means the list is through.
  EXPECT_EQ(current(), 2u);
  EXPECT_EQ(remaining(0), 0u);
  EXPECT_EQ(remaining(1), 0u);
  EXPECT_EQ(guest::load_u32(base, kEntries + 8), 5u + 4u);  // entry 0's frame: delay + steps
  // Once through the list nothing counts, with the finish flag or without.
  put_u32(kEntries + 24, 40);
  count(1);
  count();
  EXPECT_EQ(total(), 1130u);
}

TEST_F(SprintCountUp, AnEntryOfZeroStepsReportsTheTrapAndCountsNothing) {
  // A fresh entry of zero steps moves on after its delay frame; one already
  // past its delay divides.
  put_u32(kEntries + 8, 2);   // frame
  // Step count and delay go into the entry itself, since the tables still say 4 and 5. With a
  // frame of 2 the entry has already started and works from its own words.
  put_u32(kEntries + 12, 0);  // step count
  put_u32(kEntries + 16, 1);  // delay
  count();
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 6)"));
  EXPECT_EQ(total(), 1000u);
  // The amount stays unpaid in the entry although the list moves on, so it is missing from the
  // running total.
  EXPECT_EQ(remaining(0), 100u);
  EXPECT_EQ(current(), 1u);  // and the list moves on
}

}  // namespace
}  // namespace velra::test
