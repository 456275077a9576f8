// The payout screen's record and window: what the opener keeps, the start
// and follow of the money roll, the drawer chosen by the minigame number,
// the finish at once and the closed test.
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"
#include "minigames/minigame_presentation/counter_rolls.h"

namespace velra::test {
namespace {

using namespace velra::game::result_screens;
namespace ui = velra::game::ui;

constexpr uint32_t kWindowId = 3;
constexpr uint32_t kAmounts = 0x83E01000;
constexpr uint32_t kLabels = 0x83E01100;
constexpr uint32_t kCounter = 0x83975640;  // HUD counter 0
// The wide buffer of the number text that the plain panel fills.
constexpr uint32_t kNumberText = 0x83DC902C;

class PayoutScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(ui::kRestProgress, 0.0f);
    put_f32(ui::kFullProgress, 1.0f);
    // A 2D world for the drawers that some numbers reach.
    set_up_drawn_2d_world(base);
    put_u32(0x82BF6D78, 1280);
    put_u32(0x82BF6D7C, 720);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    for (uint32_t slot = 0; slot < ui::kWindowCount; ++slot) put_u8(ui::kSlotMap + slot, 0xFF);
    put_u8(ui::kSlotMap + kPayoutSlot, kWindowId);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  PayoutRecord& record() { return guest::at<PayoutRecord>(base, kPayoutRecord); }
  // Counter 0 set to `value` at once.
  void expect_counter_set(int32_t value) {
    for (uint32_t word : {0u, 4u, 8u}) EXPECT_EQ(static_cast<int32_t>(u32(kCounter + word)), value);
    EXPECT_EQ(u32(kCounter + 12), 0u);
  }
  void open(int32_t minigame, int32_t money, int32_t count) {
    ctx.r3 = static_cast<uint64_t>(minigame);
    ctx.r4 = static_cast<uint64_t>(money);
    ctx.r5 = kAmounts;
    ctx.r6 = kLabels;
    ctx.r7 = static_cast<uint64_t>(static_cast<int64_t>(count));
    sub_824F19F0(ctx, base);
  }
  // One frame of the window's per-frame callback.
  void frame(float fade = 1.0f) {
    ui::window(base, kWindowId).progress = fade;
    ctx.r3 = ui::window_address(kWindowId);
    ctx.r4 = kPayoutRecord;
    sub_824F1BD8(ctx, base);
  }
};

TEST_F(PayoutScreenTest, OpenerKeepsAtMostFourAmountsAndHandsTheRecordToTheWindow) {
  for (uint32_t i = 0; i < 6; ++i) put_u32(kAmounts + 4 * i, 100 * (i + 1));
  struct Case {
    int32_t count, stored;
    int32_t amounts[4];
  } cases[] = {
      {6, 4, {100, 200, 300, 400}},
      {2, 2, {100, 200, 0, 0}},
      {0, 0, {0, 0, 0, 0}},
      {-3, -3, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // What an earlier open left.
    for (uint32_t b = 0; b < sizeof(PayoutRecord); ++b) put_u8(kPayoutRecord + b, 0x5A);
    ui::window(base, kWindowId).state = ui::kWindowClosed;
    open(5, 1234, c.count);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(ui::window(base, kWindowId).state, ui::kWindowOpening);
    EXPECT_EQ(uint32_t{ui::window_callbacks(base, kWindowId).argument}, kPayoutRecord);
    EXPECT_EQ(record().minigame, 5);
    EXPECT_EQ(record().shown_money, 1234);
    EXPECT_EQ(record().base_money, 1234);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record().amounts[i], c.amounts[i]) << i;
    EXPECT_EQ(record().amount_count, c.stored);
    EXPECT_EQ(record().count_state, kPayoutWaiting);
    EXPECT_EQ(record().byte28, 0);
    EXPECT_EQ(record().start_request, 0);
    EXPECT_EQ(record().label_table, kLabels);
  }
}

TEST_F(PayoutScreenTest, OpenerWithoutAWindowInItsSlotFailsAndTouchesNoDescriptor) {
  put_u8(ui::kSlotMap + kPayoutSlot, 0xFF);
  const uint32_t stray = ui::callbacks_address(0xFF) + 12;
  put_u32(stray, 0x11223344);
  open(1, 10, 1);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(stray), 0x11223344u);
}

TEST_F(PayoutScreenTest, OpenCallbackShowsTheBalanceAndLiftsTheBackdropOverEvents) {
  for (uint32_t event : {0u, 1u}) {
    SCOPED_TRACE(event);
    mark_counter_rolls(base);
    put_u32(0x834204BC, event);
    record().shown_money = 777;
    record().backdrop_offset = 5;
    put_u32(kCounter + 8, 5);
    ctx.r4 = kPayoutRecord;
    sub_824F1B88(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(record().backdrop_offset, event ? -39 : 0);
    expect_counter_set(777);
    EXPECT_TRUE(prepared_counters(base).empty());
  }
}

TEST_F(PayoutScreenTest, RollStartsOnRequestAndFollowsTheCounterUntilItStops) {
  const int32_t amounts[3] = {500, 300, 200};
  for (uint32_t i = 0; i < 3; ++i) put_u32(kAmounts + 4 * i, static_cast<uint32_t>(amounts[i]));
  open(99, 1000, 3);  // a number without a drawer of its own: only the plain panel
  // Without a request the screen waits with the full amounts.
  frame();
  frame();
  EXPECT_EQ(record().count_state, kPayoutWaiting);
  EXPECT_EQ(record().shown_money, 1000);
  // The request starts the roll of the whole sum and is taken.
  put_u32(kCounter, 1000);
  put_u32(kCounter + 8, 1000);
  put_u32(kCounter + 12, 1);
  record().start_request = 1;
  mark_counter_rolls(base);
  frame();
  EXPECT_EQ(prepared_counters(base), std::vector<uint32_t>{0});
  EXPECT_EQ(u32(kCounter + 4), 1000u);  // from the shown money
  EXPECT_EQ(u32(kCounter + 8), 2000u);  // by the whole sum
  EXPECT_EQ(record().start_request, 0);
  EXPECT_EQ(record().count_state, kPayoutCounting);
  // The shown money follows the counter; the count ends when it stops.
  put_u32(kCounter, 1400);
  frame();
  EXPECT_EQ(record().shown_money, 1400);
  EXPECT_EQ(record().count_state, kPayoutCounting);
  put_u32(kCounter, 2000);
  put_u32(kCounter + 12, 0);
  frame();
  EXPECT_EQ(record().shown_money, 2000);
  EXPECT_EQ(record().count_state, kPayoutFinished);
  // Finished: the counter is no longer followed.
  put_u32(kCounter, 5);
  frame();
  EXPECT_EQ(record().shown_money, 2000);
}

TEST_F(PayoutScreenTest, RequestOnARollThatEndsAtOnceFinishesInTheSameFrame) {
  // A sum of 0 starts no roll: the counter stays idle on the money.
  put_u32(kAmounts, 0);
  open(99, 10, 1);
  put_u32(kCounter, 10);
  put_u32(kCounter + 8, 10);
  record().start_request = 1;
  mark_counter_rolls(base);
  frame();
  EXPECT_TRUE(prepared_counters(base).empty());
  EXPECT_EQ(record().shown_money, 10);
  EXPECT_EQ(record().count_state, kPayoutFinished);
}

TEST_F(PayoutScreenTest, NumbersOutsideTheDrawersShowOnlyThePlainCounterWithTheWindowFade) {
  struct Case {
    int32_t minigame;
    bool plain;
  } cases[] = {{7, true}, {-1, true}, {100, true}, {0, false}, {4, false}, {6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minigame);
    open(c.minigame, 0, 0);
    mark_counter_rolls(base);
    put_u16(kNumberText, 0xAAAA);
    frame(0.25f);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(f32(0x8340F334), 0.25f);
    EXPECT_EQ(u16(kNumberText) != 0xAAAA, c.plain);
  }
}

TEST_F(PayoutScreenTest, FinishJumpsToTheTotalInAnyState) {
  const int32_t amounts[4] = {500, -20, 300, 7};
  for (uint32_t i = 0; i < 4; ++i) put_u32(kAmounts + 4 * i, static_cast<uint32_t>(amounts[i]));
  for (int32_t state : {kPayoutWaiting, kPayoutCounting}) {
    SCOPED_TRACE(state);
    open(2, 1000, 4);
    record().count_state = state;
    mark_counter_rolls(base);
    sub_824F1B18(ctx, base);
    EXPECT_EQ(record().shown_money, 1787);
    EXPECT_EQ(record().count_state, kPayoutFinished);
    expect_counter_set(1787);
    EXPECT_TRUE(prepared_counters(base).empty());
  }
  // The total wraps as 32-bit arithmetic; the drawers clamp what they show.
  put_u32(kAmounts, 0x7FFFFFFF);
  open(2, 1, 1);
  sub_824F1B18(ctx, base);
  EXPECT_EQ(record().shown_money, INT32_MIN);
}

TEST_F(PayoutScreenTest, ClosedTestIsOneOnlyForAClosedOrAbsentWindow) {
  for (uint32_t state = 0; state <= 6; ++state) {
    SCOPED_TRACE(state);
    ui::window(base, kWindowId).state = state;
    sub_824F1AC8(ctx, base);
    EXPECT_EQ(ctx.r3, state == 5 || state == 6 ? 1u : 0u);
  }
  put_u8(ui::kSlotMap + kPayoutSlot, 0xFF);
  sub_824F1AC8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace
}  // namespace velra::test
