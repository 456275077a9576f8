// The insurance and even-money phase (state 4, after the dealer shows an
// ace): position by position each seat is offered insurance, or even money
// when its hand is 21, one position a frame. Then the dealer's second card
// decides: a ten turns the hole card, pays the insurance and settles the
// hands at once; otherwise the seats' turns follow. The winnings multiplier
// wraps this routine through the function table, so it stays a routine of
// its own.
#include "minigames/casino_games/money_rules.h"
#include "minigames/casino_games/table_decisions.h"
#include "minigames/casino_games/table_play.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

// Multiples of the bet.
constexpr uint32_t kInsuranceStake = 0x820BD90C;
constexpr uint32_t kInsurancePayout = 0x82200B94;
constexpr uint32_t kEvenMoneyPayout = 0x821CE4A4;

constexpr int32_t kCommentInsures = 12;
constexpr int32_t kCommentEvenMoney = 13;
constexpr int32_t kTenPoints = 10;

// Serves table position p: one answer a frame, acted on at once for the
// player and in the frame after it is drawn for a computer character.
void serve(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t p) {
  auto& t = table_at(base, table);
  const auto s = static_cast<uint32_t>(t.positions[p].get());
  if (s >= kSeatCount) {  // empty
    t.position = static_cast<int32_t>(p + 1);
    return;
  }
  CasinoSeat& seat = t.seats[s];
  const int32_t y = store_option(ctx, base, table);
  int32_t d = 0;
  if (seat.is_player != 0) {
    d = player_decision(ctx, base, table, s);
    seat.decision = d;
  } else if (seat.decision == 0) {
    d = computer_decision(ctx, base, table, s);
    seat.decision = d;
    if (d != 0) return;
  } else {
    d = seat.decision;
  }

  int32_t kind = 0;
  if (y == kOptionInsurance && d == kActionInsurance) {
    seat.insured = 1;
    const int32_t stake = scaled_amount(ctx, base, table, kInsuranceStake);
    take_chips(seat, stake);
    change_player_money(ctx, base, table, static_cast<int32_t>(s), -stake, true);
    show_stake(ctx, base, table, static_cast<int32_t>(s), stake);
    kind = kCommentInsures;
  } else if (y == kOptionEvenMoney && d == kActionEvenMoney) {
    seat.hands[0].result = kHandEvenMoney;
    const int32_t payout = scaled_amount(ctx, base, table, kEvenMoneyPayout);
    add_chips(seat, payout);
    change_player_money(ctx, base, table, static_cast<int32_t>(s), payout, false);
    show_payout(ctx, base, table, static_cast<int32_t>(s), payout);
    kind = kCommentEvenMoney;
  } else if (d == kActionDecline) {
    t.position = static_cast<int32_t>(p + 1);
    return;
  } else {
    return;  // no answer yet, or one that does not fit the offer
  }
  seat_comment(ctx, base, table, s, kind, p);
  t.position = static_cast<int32_t>(p + 1);
}

// The dealer has blackjack: every seat that took insurance and whose first
// hand has no result yet (even money taken is one) is paid.
void pay_insurance(PPCContext& ctx, uint8_t* base, uint32_t table) {
  for (uint32_t i = 0; i < kPositionCount; ++i) {
    auto& t = table_at(base, table);
    const auto s = static_cast<uint32_t>(t.positions[i].get());
    if (s >= kSeatCount) continue;
    CasinoSeat& seat = t.seats[s];
    if (seat.hands[0].result != kHandOpen || seat.insured == 0) continue;
    seat.hands[0].result = kHandInsurancePaid;
    const int32_t payout = scaled_amount(ctx, base, table, kInsurancePayout);
    add_chips(seat, payout);
    change_player_money(ctx, base, table, static_cast<int32_t>(s), payout, false);
    show_payout(ctx, base, table, static_cast<int32_t>(s), payout);
  }
}

}  // namespace

// Insurance and even money: r3 = table. No result. Called every frame in
// state 4.
PPC_FUNC_IMPL(__imp__sub_82433740) {
  const uint32_t table = r32(ctx.r3);
  auto& t = table_at(base, table);
  if (t.wait != 0) return;
  // Position 5 ends the offers; a larger word names no position either.
  const auto p = static_cast<uint32_t>(t.position.get());
  if (p < kPositionCount) {
    serve(ctx, base, table, p);
    return;
  }
  if (t.dealer.cards[1].points == kTenPoints) {
    t.hole_card_hidden = 0;
    t.dealer.display = display_handle(ctx, base, kDealerPosition, 0, kShowHoleCardTurn);
    t.state = kTableCollect;
    pay_insurance(ctx, base, table);
    ctx.r3 = table;
    sub_82435360(ctx, base);
    return;
  }
  t.state = kTableSeatTurns;
  ctx.r3 = table;
  sub_82433C08(ctx, base);
}
