// The poker table's betting turn, shared by both betting rounds: each frame
// at most one step of the current seat's turn. It obtains the action (the
// pad for the user's girl, a decision routine for a computer girl), applies
// a call, raise or fold to the pot, bets, chips and money, passes the turn
// and tells when the round is over. The user's girl pays her calls and
// raises inside the round's handler (the port's winnings multiplier
// compares money around it). State 4, the first round, ends in the draw.
#include <algorithm>

#include "minigames/casino_games/poker_betting.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "minigames/casino_games/poker_turn_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kMoneyOverride = 0x833B7458;
constexpr uint32_t kCasinoBlock = 0x82E22540;
// Voice situations.
constexpr uint32_t kSayCall = 1, kSayFirstChips = 2, kSayFold = 4, kSayHesitate = 14;
constexpr uint32_t kBigRaise = 21;  // chips from which a raise arms the reaction

}  // namespace

// The chosen routine leaves its answer in r3. With kNoAction the betting step applies nothing, so
// the same slot is asked again on a later call.
uint32_t poker_computer_decision(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const PokerTable& t = guest::at<PokerTable>(base, table);
  ctx.r3 = table;
  switch (t.phase.get()) {
    case kPhaseDraw: sub_8245BBE0(ctx, base); break;
    case kPhaseFirstRound:
      if (t.table_mode.get() != 0)
        sub_8245A430(ctx, base);
      else
        sub_8245A170(ctx, base);
      break;
    case kPhaseSecondRound:
      if (t.table_mode.get() != 0)
        sub_8245B1A0(ctx, base);
      else
        sub_8245AA40(ctx, base);
      break;
    default: return kNoAction;
  }
  return r32(ctx.r3);
}

// A computer girl's turn spans several calls: one stores her decision in the seat, a later one
// finds it there and applies it. The user's girl has hers read and applied within one call. Once
// an action is applied the turn moves to s0 + 1, which may lie past the last slot until
// poker_round_open wraps it.
uint32_t poker_betting_step(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t bound_word,
                            bool second_round) {
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  auto draw = [&](uint32_t n) { return poker_draw_upto(ctx, base, bound_word, n); };
  auto call_player = [&](void (*routine)(PPCContext&, uint8_t*), uint32_t p) {
    // r3 is set again for each call because the guest routines also return their results in it.
    ctx.r3 = table;
    ctx.r4 = p;
    routine(ctx, base);
  };
  // The table-mode step after an action of the user's girl.
  auto table_mode_step = [&](uint32_t p) {
    if (t().table_mode.get() != 0 && t().seats[p].user_flag.get() != 0)
      call_player(sub_8245BA68, p);
  };
  auto pass = [&](uint32_t s0) {
    t().current_seat = s0 + 1;
    t().raise_amount = 0;
  };

  const uint32_t s0 = t().current_seat.get();
  const uint32_t p = seat_player(t(), s0);

  // The empty-slot test must come first, as kEmptySeat is no index into seats. Passing leaves wait
  // alone, so a skipped slot adds no pause.
  if (p == kEmptySeat || t().seats[p].folded.get() != 0) {
    if (p != kEmptySeat) table_mode_step(p);
    pass(s0);
    return s0;
  }
  if (second_round && t().seats[p].round_bet.get() == static_cast<int32_t>(t().bet_cap.get())) {
    // Without this mark poker_round_open would keep the round open for a player who has nothing
    // left to add.
    t().seats[p].acted = 1;
    pass(s0);
    return s0;
  }

  uint32_t before = t().seats[p].action.get();
  if (t().seats[p].user_flag.get() != 0) {
    call_player(sub_82459D38, p);
    const uint32_t action = r32(ctx.r3);
    t().seats[p].action = action;
    t().seats[p].action_copy = action;
    // Making both values equal lets the pad's action through the freshness test below in this same
    // call.
    before = action;
    ctx.r3 = table;
    sub_82460400(ctx, base);
    t().voice_busy = 0;
  } else if (before == kNoAction) {
    if (draw(99) < 3) {
      say_poker_line(ctx, base, table, p, kSayHesitate, s0);
      // The action stays kNoAction here, so the decision is still to be made on a later call.
      t().follow_up_wait = 60;
    } else {
      const uint32_t action = poker_computer_decision(ctx, base, table);
      t().seats[p].action = action;
      t().seats[p].action_copy = action;
      // The round's handler does nothing while wait is nonzero, so the fold is applied only after
      // this delay of at least 10.
      if (action == kFold) t().wait = 10 + draw(30);
    }
  }

  // A fresh decision of a computer girl is applied on a later frame.
  const uint32_t action = t().seats[p].action.get();
  if (action != before || (action != kCall && action != kRaise && action != kFold)) return s0;

  const int32_t bet = static_cast<int32_t>(t().current_bet.get());
  const int32_t unit = static_cast<int32_t>(t().bet_unit.get());
  uint32_t situation = kSayFold;
  if (action == kFold) {
    t().seats[p].folded = 1;
    t().seats[p].fold_marker = start_poker_presentation(ctx, base, table, kShowFold, s0, p);
    t().fold_count = t().fold_count.get() + 1;
    table_mode_step(p);
  } else {
    const int32_t raise = action == kRaise ? static_cast<int32_t>(t().raise_amount.get()) : 0;
    // The player pays up to the new bet less what already stands. With a bet of 10, a raise of 5
    // and 4 already in, 11 chips move; a call would move 6.
    const int32_t chips = bet + raise - t().seats[p].round_bet.get();
    t().seats[p].moved_chips = static_cast<uint32_t>(chips);
    t().seats[p].amount_handle = start_poker_presentation(ctx, base, table, kShowChips, s0, p);
    t().pot = t().pot.get() + static_cast<uint32_t>(chips);
    // Unsigned arithmetic makes an oversized product wrap instead of being undefined signed
    // overflow.
    const int32_t money =
        static_cast<int32_t>(static_cast<uint32_t>(chips) * static_cast<uint32_t>(unit));
    t().seats[p].money = static_cast<int32_t>(static_cast<uint32_t>(t().seats[p].money.get()) -
                                              static_cast<uint32_t>(money));
    t().seats[p].chips = t().seats[p].chips.get() - chips;
    // Every seat's own money has already dropped above; the girls' money follows only for player
    // 0, and only while the override word is 0.
    if (guest::load_u32(base, kMoneyOverride) == 0 && p == 0) {
      change_girls_money(ctx, base, 0u - static_cast<uint32_t>(money));
      ctx.r3 = kCasinoBlock;
      sub_82442290(ctx, base);
    }
    auto& seat = t().seats[p];
    if (action == kRaise) {
      seat.round_bet = bet + raise;
      seat.raise_sum = seat.raise_sum.get() + static_cast<uint32_t>(raise);
      seat.largest_raise = std::max(seat.largest_raise.get(), static_cast<uint32_t>(raise));
      if (static_cast<uint32_t>(raise) >= kBigRaise && seat.raise_reaction.get() == 0)
        seat.raise_reaction = 1;
      // Raising the current bet puts players who already acted below it, which reopens the round
      // for them: after 10 plus 5, a round bet of 10 is short of 15.
      t().current_bet = static_cast<uint32_t>(bet + raise);
      if (second_round) t().raise_count = t().raise_count.get() + 1;
    } else {
      seat.round_bet = bet;
    }
    seat.acted = 1;
    table_mode_step(p);
    // A raise keeps this line even when an opener exists; only a call after the opening switches
    // to kSayCall.
    situation = kSayFirstChips;
    if (t().opener.get() == kNobody)
      t().opener = p;
    else if (action == kCall)
      situation = kSayCall;
  }
  say_poker_line(ctx, base, table, p, situation, s0);
  t().wait = 10;
  t().current_seat = s0 + 1;
  ctx.r3 = table;
  ctx.r4 = 0;
  sub_82460370(ctx, base);
  // The raise must not carry over to the next slot, whose own raise is read from the same field.
  t().raise_amount = 0;
  return s0;
}

// Folded players are passed over, so a table with nobody left in counts as closed. Besides
// answering, it changes the turn: the wrap to slot 0 happens only while the round is open.
bool poker_round_open(PokerTable& table) {
  bool open = false;
  for (uint32_t i = 0; i < poker_players(table) && !open; ++i) {
    const PokerSeat& seat = table.seats[i];
    if (seat.folded.get() != 0) continue;
    open = seat.round_bet.get() < static_cast<int32_t>(table.current_bet.get()) ||
           seat.acted.get() == 0;
  }
  if (open && table.current_seat.get() >= kPokerSeatCount) {
    table.current_seat = 0;
    table.raise_amount = 0;
  }
  return open;
}

void poker_pass_turn(PokerTable& table, uint32_t s0) {
  // An unchanged slot may hold a computer decision waiting to be applied; clearing it would make
  // her decide again.
  if (table.current_seat.get() == s0) return;
  const uint32_t next = seat_player(table, table.current_seat.get());
  if (next == kEmptySeat) return;
  // An action left from the previous lap would look like a settled decision and be applied at
  // once.
  table.seats[next].action = 0;
  table.seats[next].action_copy = 0;
}

}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// State 4 handler: r3 = the table.
PPC_FUNC_IMPL(__imp__sub_82459698) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (t().wait.get() != 0) return;
  const uint32_t s0 = poker_betting_step(ctx, base, table, frame.local(0x50), false);
  const bool open = poker_round_open(t());

  // Checked before the round's end, since one remaining player finishes the betting even if the
  // round is still open: with 4 players, at 3 folds.
  if (t().fold_count.get() == t().player_count.get() - 1) {
    t().state = kPokerEndOfBetting;
    ctx.r3 = table;
    sub_8245E540(ctx, base);
    t().display_countdown = 30;
  } else if (!open) {
    t().phase = kPhaseDraw;
    t().state = kPokerDraw;
    // The draw starts at the slot after the dealer's, and a dealer in the last slot gives slot 0.
    t().current_seat = (t().dealer_seat.get() + 1) % kPokerSeatCount;
    ctx.r3 = table;
    sub_8245BE08(ctx, base);
    for (uint32_t i = 0; i < poker_players(t()); ++i) t().seats[i].action = 0;
    t().display_countdown = 30;
  } else {
    // This relies on poker_round_open having wrapped the slot already, so that the slot looked up
    // is a real one.
    poker_pass_turn(t(), s0);
  }
}
