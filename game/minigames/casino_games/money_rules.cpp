// Money rules of the blackjack table (see money_rules.h). The player's own
// money is the current character's money word of the game state; the money
// counter at 0x83A704F8 shows it beside the amount on the table.
#include "minigames/casino_games/money_rules.h"

#include <limits>

#include "minigames/casino_games/casino_table.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

namespace {

using guest::r32;

constexpr int32_t kPlayerSeat = 0;

// Adds `amount` to the table display (r4 signed) or to the money display.
void add_to_table_display(PPCContext& ctx, uint8_t* base, int32_t amount) {
  ctx.r3 = kMoneyPanel;
  ctx.r4 = guest::sign_extend(amount);
  sub_82444E08(ctx, base);
}
void add_to_money_display(PPCContext& ctx, uint8_t* base, int32_t amount) {
  ctx.r3 = kMoneyPanel;
  ctx.r4 = guest::sign_extend(amount);
  sub_82444D90(ctx, base);
}

// Negation with the guest's wrap-around (the negation of INT32_MIN is itself).
int32_t negated(int32_t value) { return static_cast<int32_t>(0u - static_cast<uint32_t>(value)); }

}  // namespace

int32_t bet_amount(PPCContext&, uint8_t* base, uint32_t table) {
  const CasinoTableState& t = table_at(base, table);
  const uint32_t product =
      static_cast<uint32_t>(t.bet_units.get()) * static_cast<uint32_t>(t.unit_stake.get());
  return static_cast<int32_t>(product);
}

int32_t scaled_amount(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t factor_address) {
  const float bet = static_cast<float>(bet_amount(ctx, base, table));
  const float product = bet * guest::load_f32(base, factor_address);
  return guest::to_s32(product);
}

void change_player_money(PPCContext& ctx, uint8_t* base, uint32_t, int32_t seat, int32_t amount,
                         bool stake_taken) {
  if (seat != kPlayerSeat || kPlayedWithoutMoney(base) != 0) return;
  sub_826ED880(ctx, base);
  const int64_t money = static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3)));
  // The sum is kept within 32 bits before the clamp to 0..99,999,999: a
  // saturated payout added to the money must not wrap into a loss.
  int64_t sum = money + amount;
  if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) sum = std::numeric_limits<int32_t>::min();
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(sum));
  sub_826CAA50(ctx, base);
  if (stake_taken) {
    ctx.r3 = kCasinoBlock;
    sub_82442290(ctx, base);
  }
}

void show_stake(PPCContext& ctx, uint8_t* base, uint32_t, int32_t seat, int32_t stake) {
  if (seat != kPlayerSeat) return;
  add_to_table_display(ctx, base, stake);
  add_to_money_display(ctx, base, negated(stake));
}

void show_payout(PPCContext& ctx, uint8_t* base, uint32_t table, int32_t seat, int32_t payout) {
  if (seat != kPlayerSeat) return;
  CasinoTableState& t = table_at(base, table);
  const CasinoSeat& player = t.seats[kPlayerSeat];
  auto& counter = guest::at<MoneyPanel>(base, kMoneyPanel);
  const int32_t first_result = player.hands[0].result;
  if (first_result >= kHandNatural && first_result <= kHandInsurancePaid)
    add_to_table_display(ctx, base, negated(counter.first.target));
  // The current hand number indexes the player's three hands; another value
  // names no hand of the seat and reads as one without paid insurance.
  const uint32_t h = static_cast<uint32_t>(t.hand.get());
  const bool insurance_paid =
      h < kHandsPerSeat && player.hands[h].result.get() == kHandInsurancePaid;
  counter.label = insurance_paid ? 3 : 1;
  add_to_table_display(ctx, base, payout);
}

}  // namespace velra::game::casino_games
