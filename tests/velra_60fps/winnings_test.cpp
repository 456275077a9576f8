// The winnings multiplier: which multipliers act, the scaled increase and its
// cap, nesting of payouts, the screen amounts, the pool prize and the card
// game's pending extra.
#include "hook_rows.h"
#include "native60_test.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"
#include "winnings.h"

namespace velra::test {
namespace {

namespace money = native60::velra_money;
using money::PayoutKind;
using money::PayoutRow;

// One 32-bit money word per girl starts here, so girl 3's word is 12 bytes further on.
constexpr uint32_t kMoney = 0x83986D9C;
// A table payout adds its extra to this counter, then sets kStepA to a fifth of the distance from
// kRefA to the new counter value.
constexpr uint32_t kCounterA = 0x83A704FC;
constexpr uint32_t kRefA = 0x83A70500;
constexpr uint32_t kStepA = 0x83A70504;
constexpr uint32_t kCounterB = 0x83A70508;
constexpr uint32_t kStepB = 0x83A70510;
// The record whose address a table payout takes in r3. Its word at +1032 receives the same extra
// as the girl's money.
constexpr uint32_t kRecord = 0x40200000;
constexpr uint32_t kAmounts = 0x40210000;
constexpr uint32_t kPoolPrize = 0x839576BC;

uint32_t money_word(int girl) { return kMoney + 4 * girl; }
// The sum wraps modulo 2^32, so a caller can subtract by passing a negative number cast to
// uint32_t.
void add(uint8_t* base, uint32_t a, uint32_t v) {
  guest::store_u32(base, a, guest::load_u32(base, a) + v);
}

// Payout bodies: wins of one or two girls.
void girl3_wins_500(PPCContext&, uint8_t* base) { add(base, money_word(3), 500); }
void girl0_wins_10000(PPCContext&, uint8_t* base) { add(base, money_word(0), 10'000); }
// Two different amounts in one body show that each girl's increase is measured, scaled and logged
// separately.
void girl0_and_girl5_win(PPCContext&, uint8_t* base) {
  add(base, money_word(0), 7);
  add(base, money_word(5), 30);
}
void girl1_wins_400(PPCContext&, uint8_t* base) { add(base, money_word(1), 400); }
// An outer payout that pays 100 and runs an inner payout that pays 400.
void pays_100_then_inner(PPCContext& ctx, uint8_t* base) {
  add(base, money_word(1), 100);
  // This call starts while the outer payout is still running, so its 400 must stay unscaled here
  // and be scaled once, by the outer one.
  money::Payout(ctx, base, PayoutRow{0x82435360, PayoutKind::kTable}, &girl1_wins_400);
}
// Add money: r3 to girl 1.
void add_money_body(PPCContext& ctx, uint8_t* base) {
  add(base, money_word(1), static_cast<uint32_t>(ctx.r3));
}
uint64_t g_add_money_r3 = 0;
// Keeps the r3 that AddMoney leaves, so the test can tell whether the amount itself was scaled or
// only the resulting change in money.
void add_money_inside(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 200;
  money::AddMoney(ctx, base, &add_money_body);
  g_add_money_r3 = ctx.r3;
}
uint32_t g_prize_seen = 0;
void pool_body(PPCContext&, uint8_t* base) {
  g_prize_seen = guest::load_u32(base, kPoolPrize);
  guest::store_u32(base, kPoolPrize, 1);  // the body may change the word
}
void chips_move(PPCContext&, uint8_t* base) { add(base, kCounterA, static_cast<uint32_t>(-300)); }
void body_nothing(PPCContext&, uint8_t*) {}

class WinningsTest : public Native60Test {
 protected:
  void multiplier(int m) { set_flag("velra_money_multiplier", std::to_string(m)); }
};

// With these values each entry point must act as if unhooked: the win stays 500, the record, the
// counter, the screen amount and r3 keep their values, and nothing is logged. The inputs are set
// again in each round because the payout body changes the money.
TEST_F(WinningsTest, OnlyTheListedMultipliersAct) {
  for (int m : {1, 2, 5, 0, -10}) {
    SCOPED_TRACE(m);
    multiplier(m);
    put_u32(money_word(3), 1000);
    put_u32(kRecord + 1032, 1000);
    put_u32(kCounterA, 70);
    ctx.r3 = kRecord;
    money::Payout(ctx, base, PayoutRow{0x82435360, PayoutKind::kTable}, &girl3_wins_500);
    EXPECT_EQ(u32(money_word(3)), 1500u);
    EXPECT_EQ(u32(kRecord + 1032), 1000u);
    EXPECT_EQ(u32(kCounterA), 70u);
    put_u32(kAmounts, 300);
    ctx.r5 = kAmounts;
    ctx.r7 = 1;
    money::PayoutScreen(ctx, base, &body_nothing);
    EXPECT_EQ(u32(kAmounts), 300u);
    ctx.r3 = 200;
    money::AddMoney(ctx, base, &body_nothing);
    EXPECT_EQ(ctx.r3, 200u);
  }
  EXPECT_TRUE(core_lines("VELRA winnings").empty());
}

// The scaling works on the difference between a girl's money before and after the body: 1,000
// becomes 1,500, the increase of 500 becomes 5,000, and the result is 6,000.
TEST_F(WinningsTest, AnIncreaseIsScaledAndLoggedPerGirl) {
  multiplier(10);
  put_u32(money_word(3), 1000);
  money::Payout(ctx, base, PayoutRow{0x82455330, PayoutKind::kPlain}, &girl3_wins_500);
  EXPECT_EQ(u32(money_word(3)), 6000u);
  EXPECT_EQ(core_lines("VELRA winnings x10 (sub_82455330): girl 3 +500 -> +5000").size(), 1u);

  // Girl 0 goes from 20 to 20 + 10 x 7 = 90 and girl 5 from 40 to 40 + 10 x 30 = 340, with one log
  // line each.
  put_u32(money_word(0), 20);
  put_u32(money_word(5), 40);
  money::Payout(ctx, base, PayoutRow{0x826A7748, PayoutKind::kPlain}, &girl0_and_girl5_win);
  EXPECT_EQ(u32(money_word(0)), 90u);
  EXPECT_EQ(u32(money_word(5)), 340u);
  EXPECT_EQ(core_lines("girl 0 +7 -> +70").size(), 1u);
  EXPECT_EQ(core_lines("girl 5 +30 -> +300").size(), 1u);
}

// Unlimited scaling would give 99,000,000 + 100 x 10,000 = 100,000,000, just one above the cap.
TEST_F(WinningsTest, TheScaledMoneyStopsAtTheCap) {
  multiplier(100);
  put_u32(money_word(0), 99'000'000);
  money::Payout(ctx, base, PayoutRow{0x82455330, PayoutKind::kPlain}, &girl0_wins_10000);
  EXPECT_EQ(u32(money_word(0)), 99'999'999u);
}

// The body adds 500 and scaling makes it 5,000, so the extra is 4,500. The record starts at 1,500
// because it stands for a record that already holds the plain win, and only the extra may be added
// to it.
TEST_F(WinningsTest, TableExtraFollowsIntoTheRecordAndChipCounter) {
  multiplier(10);
  put_u32(money_word(3), 1000);
  put_u32(kRecord + 1032, 1500);
  put_u32(kCounterA, 100);
  put_u32(kRefA, 40);
  ctx.r3 = kRecord;
  money::Payout(ctx, base, PayoutRow{0x82433CD0, PayoutKind::kTable}, &girl3_wins_500);
  EXPECT_EQ(u32(kRecord + 1032), 6000u);  // + the extra 4,500
  EXPECT_EQ(u32(kCounterA), 4600u);
  EXPECT_EQ(u32(kStepA), 912u);  // (4,600 - 40) / 5
}

// Scaling at both levels would multiply the inner 400 twice. Only the outermost payout scales and
// logs, using the total change of 500, and the depth has to return to zero or later payouts would
// count as nested.
TEST_F(WinningsTest, AnInnerPayoutOrAddMoneyIsScaledOnceByTheOuterPayout) {
  multiplier(10);
  put_u32(money_word(1), 1000);
  ctx.r3 = kRecord;
  money::Payout(ctx, base, PayoutRow{0x82433740, PayoutKind::kTable}, &pays_100_then_inner);
  EXPECT_EQ(u32(money_word(1)), 6000u);  // 1,000 + 10 x (100 + 400)
  EXPECT_EQ(core_lines("VELRA winnings").size(), 1u);
  EXPECT_EQ(core_lines("(sub_82433740): girl 1 +500 -> +5000").size(), 1u);
  EXPECT_EQ(money::PayoutDepth(), 0);

  // Inside a payout AddMoney passes r3 on unchanged. The outer payout sees the 200 arrive and
  // makes it 2,000, so 1,000 becomes 3,000.
  put_u32(money_word(1), 1000);
  money::Payout(ctx, base, PayoutRow{0x82455330, PayoutKind::kPlain}, &add_money_inside);
  EXPECT_EQ(g_add_money_r3, 200u);
  EXPECT_EQ(u32(money_word(1)), 3000u);
  EXPECT_TRUE(core_lines("(add money)").empty());

  // With no payout around it, AddMoney scales r3 itself before the body runs. The empty body
  // leaves r3 alone, so the 2,000 read back is what the body was given.
  ctx.r3 = 200;
  money::AddMoney(ctx, base, &body_nothing);
  EXPECT_EQ(ctx.r3, 2000u);
  EXPECT_EQ(core_lines("VELRA winnings x10 (add money): +200 -> +2000").size(), 1u);
}

// r7 asks for five amounts but the fifth, 999, stays as it is. Zero and negative amounts are also
// kept, yet they still count towards the 4 in the log line.
TEST_F(WinningsTest, ScreenScalesTheFirstFourPositiveAmounts) {
  multiplier(10);
  const int32_t amounts[] = {300, 0, -7, 41, 999};
  for (int k = 0; k < 5; ++k) put_u32(kAmounts + 4 * k, static_cast<uint32_t>(amounts[k]));
  ctx.r3 = 6;
  ctx.r4 = 55;
  ctx.r5 = kAmounts;
  ctx.r7 = 5;
  money::PayoutScreen(ctx, base, &body_nothing);
  EXPECT_EQ(u32(kAmounts), 3000u);
  EXPECT_EQ(u32(kAmounts + 4), 0u);
  EXPECT_EQ(static_cast<int32_t>(u32(kAmounts + 8)), -7);
  EXPECT_EQ(u32(kAmounts + 12), 410u);
  EXPECT_EQ(u32(kAmounts + 16), 999u);
  EXPECT_EQ(ctx.r4, 55u);
  EXPECT_EQ(core_lines("VELRA winnings x10 (payout screen, minigame 6): 4 amounts").size(), 1u);
}

// The body sees 15 x 120 = 1,800 and then overwrites the word with 1. The old 120 must come back
// afterwards, also with multiplier 1, where the body sees the plain prize.
TEST_F(WinningsTest, ThePoolPrizeIsScaledForTheCallAndRestored) {
  for (int m : {15, 1}) {
    SCOPED_TRACE(m);
    multiplier(m);
    put_u32(kPoolPrize, 120);
    money::PoolPrize(ctx, base, &pool_body);
    EXPECT_EQ(g_prize_seen, m == 15 ? 1800u : 120u);
    EXPECT_EQ(u32(kPoolPrize), 120u);
  }
}

// From 100 to 130 the increase of 30 becomes 600, giving 700. A drop to 60 is left alone, and so
// is a total that the body itself already put above the 99,999,999 cap.
TEST_F(WinningsTest, RouletteScalesIncreasesOnly) {
  constexpr uint32_t kWin = 0x82E22714;
  multiplier(20);
  struct Case {
    uint32_t before, after, expected;
  };
  // Static, so the lambda below can read it without a capture and still convert to a plain
  // function pointer.
  static uint32_t next = 0;
  for (const Case& c :
       {Case{100, 130, 700}, Case{100, 60, 60}, Case{0, 100'000'000, 100'000'000}}) {
    put_u32(kWin, c.before);
    next = c.after;
    money::Roulette(ctx, base, [](PPCContext&, uint8_t* b) { guest::store_u32(b, kWin, next); });
    EXPECT_EQ(u32(kWin), c.expected) << c.before << " -> " << c.after;
  }
}

// The cap limits the first win to 99,999,999, so its extra is that minus the plain 9,000,000, or
// 90,999,999. A second equal extra would take the pending sum past the cap, so the sum stops
// there.
TEST_F(WinningsTest, PendingCardExtraSaturatesAndMovesWithTheTransfer) {
  multiplier(100);
  put_u32(money_word(0), 0);
  put_u32(money_word(1), 0);
  static const auto girl0 = [](PPCContext&, uint8_t* b) { add(b, money_word(0), 9'000'000); };
  static const auto girl1 = [](PPCContext&, uint8_t* b) { add(b, money_word(1), 9'000'000); };
  money::Payout(ctx, base, PayoutRow{0x82459010, PayoutKind::kCards}, +girl0);
  EXPECT_EQ(money::PendingCasinoExtra(), 90'999'999u);
  money::Payout(ctx, base, PayoutRow{0x82459698, PayoutKind::kCards}, +girl1);
  EXPECT_EQ(money::PendingCasinoExtra(), 99'999'999u);  // not 181,999,998
  EXPECT_EQ(u32(kCounterA), 99'999'999u);

  // The game moves 300 chips from A; the pending extra goes along with them.
  put_u32(kCounterA, 5000);
  // The body takes 300 from A, leaving 4,700. The pending extra is larger, so all 4,700 moves to
  // B, which had 10. The pending extra is then cleared completely, not just reduced by the amount
  // moved.
  put_u32(kCounterB, 10);
  money::Transfer(ctx, base, &chips_move);
  EXPECT_EQ(u32(kCounterA), 0u);  // 4,700 - min(4,700, pending)
  EXPECT_EQ(u32(kCounterB), 4710u);
  EXPECT_EQ(u32(kStepB), 4710u / 5);
  EXPECT_EQ(money::PendingCasinoExtra(), 0u);
}

// The hook over the game's own payout screen: the screen keeps the scaled
// amounts, its base amount and its result are the game's.
TEST_F(WinningsTest, PayoutScreenHookHandsTheScreenTheScaledAmounts) {
  namespace ui = game::ui;
  namespace rs = game::result_screens;
  constexpr uint32_t kWindowId = 3;
  put_f32(ui::kRestProgress, 0.0f);
  put_f32(ui::kFullProgress, 1.0f);
  // Every slot gets 0xFF first, so the payout slot is the only one that leads to the window
  // prepared here.
  for (uint32_t slot = 0; slot < ui::kWindowCount; ++slot) put_u8(ui::kSlotMap + slot, 0xFF);
  put_u8(ui::kSlotMap + rs::kPayoutSlot, kWindowId);
  ui::window(base, kWindowId).state = ui::kWindowClosed;
  multiplier(10);
  const int32_t amounts[] = {300, 0, -7, 41};
  for (int k = 0; k < 4; ++k) put_u32(kAmounts + 4 * k, static_cast<uint32_t>(amounts[k]));
  ctx.r3 = 5;
  ctx.r4 = 1234;
  ctx.r5 = kAmounts;
  ctx.r6 = kAmounts + 0x100;
  ctx.r7 = 4;
  // Called by its routine name, so the hook and the game's own body both run, unlike the tests
  // above that pass a fixture body.
  sub_824F19F0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  const auto& record = guest::at<rs::PayoutRecord>(base, rs::kPayoutRecord);
  const int32_t expected[] = {3000, 0, -7, 410};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(record.amounts[k], expected[k]) << k;
  EXPECT_EQ(record.base_money, 1234);
  EXPECT_EQ(record.amount_count, 4);
}

// A payout's log line names the routine from its row, so a row with another routine's address
// would report wins under the wrong name.
TEST_F(WinningsTest, EveryPayoutRowIsItsRoutinesHook) {
  EXPECT_EQ(game::rows::winnings_payouts.size(), 9u);
  for (const auto& member : game::rows::winnings_payouts) {
    EXPECT_EQ(member.row.routine, member.routine);
  }
}

}  // namespace
}  // namespace velra::test
