// The close of a poker hand: the pot goes to the winning slot's player (the
// user's girl's money credited inside this call, which the port's winnings
// multiplier compares around), the winner or a loser comments, the losers'
// hands are tossed and a computer winner's hand goes to the showcase, the
// money panel takes the win, and every player's models of the other girls'
// play take in the hand.
#include <algorithm>

#include "minigames/casino_games/money_panel.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_turn_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kRules = 0x82D66520;       // 36 per category, 12 per player count
constexpr uint32_t kModelDecay = 0x821CD7A4;  // factor of the overbet sums per update
constexpr uint32_t kBigPot = 51;              // bet level of a big pot
constexpr uint32_t kUserCaption = 9;          // caption index of the user's win
constexpr uint32_t kSecondOverbetStyle = 6;
// Line kinds.
constexpr uint32_t kSayWon = 6, kSayLost = 7, kSayWonBig = 8, kSayLostBig = 9;
constexpr uint32_t kSayLostGood = 10, kSayLostStrong = 11, kSayWonByFolds = 17;
// Money panel modes.
constexpr int32_t kPanelUserWin = 1, kPanelOtherWin = 4;

// The user's win rolls onto the panel's table amount: in thirds for the
// round amounts, in fifths otherwise.
void show_user_win(MoneyPanel& panel, int32_t amount) {
  const int32_t change = amount - panel.first.target.get();
  panel.first.target = std::min(amount, kMoneyPanelCap);
  const bool round = change == 100 || change == 500 || change == 1000 || change == 10000;
  panel.first.step = (panel.first.target.get() - panel.first.current.get()) / (round ? 3 : 5);
}

// Seat k's model of the girl that player `seen` plays takes in the hand.
void observe(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t k, uint32_t seen,
             bool lost_showdown) {
  PokerTable& t = guest::at<PokerTable>(base, table);
  const PokerSeat& s = t.seats[seen];
  const uint32_t girl = s.girl_code.get();
  // A record without a girl has no model among the nine.
  if (girl >= kPokerSeatEntries) return;
  PokerOpponentModel& model = t.seats[k].models[girl];
  // A bucket word past the ten starts over at bucket 0.
  if (model.bucket.get() >= kPokerModelBuckets) model.bucket = 0;
  PokerModelBucket& bucket = model.buckets[model.bucket.get()];

  auto add = [](be<uint32_t>& word, uint32_t n = 1) { word = word.get() + n; };
  if (const uint32_t mark = s.raise_reaction.get(); mark != 0) {
    add(model.big_raises), add(bucket.big_raises);
    if (mark == 2) add(model.big_raises_2), add(bucket.big_raises_2);
    if (mark == 3) add(model.big_raises_3), add(bucket.big_raises_3);
  }
  if (const uint32_t mark = s.hand_reaction.get(); mark != 0) {
    add(model.pats), add(bucket.pats);
    if (mark == 2) add(model.pats_2), add(bucket.pats_2);
    if (mark == 3) add(model.pats_3), add(bucket.pats_3);
  }
  const auto stake = static_cast<uint32_t>(s.round_bet.get());
  if (lost_showdown) {
    const uint32_t players = t.player_count.get();
    ctx.r3 = kRules + 12 * (3 * s.category.get() + players - 2);
    ctx.r4 = s.key.get();
    sub_824582B0(ctx, base);
    if (r32(ctx.r3) < stake) {
      be<float>& sum =
          s.raise_marker.get() == kSecondOverbetStyle ? model.overbet_style6 : model.overbet;
      sum = static_cast<float>(double(sum.get()) + double(s.round_bet.get()));
    }
  }
  model.staked = model.staked.get() + stake;
  add(bucket.staked, stake);
  model.raised = model.raised.get() + s.raise_sum.get();
  add(bucket.raised, s.raise_sum.get());
  add(model.hands), add(bucket.hands);
  if (bucket.hands.get() == kPokerBucketHands) {
    const uint32_t next = (model.bucket.get() + 1) % kPokerModelBuckets;
    model.bucket = next;
    model.buckets[next] = PokerModelBucket{};
  }
  const float decay = guest::load_f32(base, kModelDecay);
  model.overbet = model.overbet.get() * decay;
  model.overbet_style6 = model.overbet_style6.get() * decay;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Pot settlement: r3 = the table.
PPC_FUNC_IMPL(__imp__sub_8245DE40) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  const uint32_t w = t().seat_of_interest.get();
  // A winning slot without a player (or past the four) pays nobody.
  const uint32_t winner = seat_player(t(), w);
  const uint32_t unit = t().bet_unit.get();
  const uint32_t pot = t().pot.get();
  const uint32_t amount = pot * unit;
  const uint32_t players = t().player_count.get();
  const bool by_folds = t().fold_count.get() == players - 1;
  const bool big_pot = t().current_bet.get() >= kBigPot;

  if (winner != kEmptySeat) {
    PokerSeat& seat = t().seats[winner];
    seat.money = static_cast<int32_t>(static_cast<uint32_t>(seat.money.get()) + amount);
    seat.chips = static_cast<int32_t>(static_cast<uint32_t>(seat.chips.get()) + pot);
    if (winner == 0) change_girls_money(ctx, base, amount);
  }
  const auto user_stake = static_cast<uint32_t>(t().seats[0].round_bet.get());
  uint32_t balance = static_cast<uint32_t>(t().balance.get()) - unit * user_stake;
  if (winner == 0) balance += amount;
  t().balance = static_cast<int32_t>(balance);

  const uint32_t won_kind = by_folds ? kSayWonByFolds : big_pot ? kSayWonBig : kSayWon;
  const bool spoke = winner != kEmptySeat && say_poker_line(ctx, base, table, winner, won_kind, w);
  if (!spoke) {
    for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
      if (k == w || !poker_slot_in_hand(t(), k)) continue;
      const uint32_t p = seat_player(t(), k);
      const uint32_t value = t().seats[p].category.get();
      const uint32_t kind = value >= kHandFullHouse  ? kSayLostStrong
                            : value >= kHandStraight ? kSayLostGood
                            : big_pot                ? kSayLostBig
                                                     : kSayLost;
      if (say_poker_line(ctx, base, table, p, kind, k)) break;
    }
  }

  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    if (!poker_slot_in_hand(t(), k)) continue;
    const uint32_t p = seat_player(t(), k);
    uint32_t kind = 0;
    if (k != w)
      kind = kShowToss;
    else if (winner != 0 && !by_folds)
      kind = kShowWinner;
    if (kind != 0)
      t().seats[p].fold_marker = start_poker_presentation(ctx, base, table, kind, k, p);
  }

  auto& panel = guest::at<MoneyPanel>(base, kMoneyPanel);
  if (winner != 0) {
    // The caption names the winning girl; nobody's win has none.
    if (winner != kEmptySeat) {
      ctx.r3 = t().seats[winner].girl_code.get();
      sub_824457E8(ctx, base);
    }
    panel.first.target = 0;
    panel.first.current = 0;
    panel.first.step = 0;
    panel.label = kPanelOtherWin;
  } else {
    ctx.r3 = kUserCaption;
    sub_824457E8(ctx, base);
    panel.label = kPanelUserWin;
    show_user_win(panel, static_cast<int32_t>(amount));
  }
  t().wait = 100;

  const uint32_t n = poker_players(t());
  for (uint32_t slot = 0; slot < kPokerSeatCount; ++slot) {
    const uint32_t j = seat_player(t(), slot);
    if (j == kEmptySeat) continue;
    const bool lost_showdown = t().seats[j].folded.get() == 0 && slot != w;
    for (uint32_t k = 0; k < n; ++k)
      if (k != j) observe(ctx, base, table, k, j, lost_showdown);
  }
}
