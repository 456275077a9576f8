// Around the poker table's betting rounds: the computer girls' holds in the
// draw, the start of the second betting round, the showdown's reactions and
// the idle chatter while the user thinks.
#include <algorithm>

#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kRules = 0x82D66520;          // 36 per category, 12 per player count
constexpr uint32_t kChatterSpread = 0x8228988C;  // bound of the chatter delay draw
constexpr uint32_t kChatterPause = 150;          // frames at least between two lines
constexpr uint32_t kSayIdle = 12;                // voice situation of the chatter

uint32_t player_count(const PokerTable& table) {
  return std::min(table.player_count.get(), kPokerSeatCount);
}

void call_player(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                 uint32_t table, uint32_t p, uint32_t r5 = 0, uint32_t r6 = 0) {
  ctx.r3 = table;
  ctx.r4 = p;
  ctx.r5 = r5;
  ctx.r6 = r6;
  routine(ctx, base);
}

// Classifies player p's hand and stores the category.
uint32_t classify(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t p) {
  call_player(ctx, base, sub_8245F1F8, table, p);
  const uint32_t category = r32(ctx.r3);
  guest::at<PokerTable>(base, table).seats[p].category = category;
  return category;
}

void hold(PokerSeat& seat, uint32_t first, uint32_t last) {
  for (uint32_t k = first; k <= last; ++k) seat.hand[k].hold = 1;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Draw holds of the computer girl at the current seat (r3 = the table):
// marks the cards she keeps by her hand's category. Answers 1.
PPC_FUNC_IMPL(__imp__sub_8245BBE0) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  auto answer = [&] { ctx.r3 = 1; };
  const uint32_t p = seat_player(t(), t().current_seat.get());
  if (p == kEmptySeat) return answer();
  if (t().seats[p].folded.get() != 0) {
    hold(t().seats[p], 0, 4);
    return answer();
  }

  call_player(ctx, base, sub_8245F1F8, table, p);
  const uint32_t category = r32(ctx.r3);
  call_player(ctx, base, sub_8245F8B8, table, p, 0);
  PokerSeat& seat = t().seats[p];
  switch (category) {
    case kHandFourOfAKind: hold(seat, 0, 3); break;
    case kHandStraight:
    case kHandFlush:
    case kHandFullHouse:
    case kHandStraightFlush:
    case kHandRoyalFlush: hold(seat, 0, 4); break;
    case kHandThreeOfAKind: hold(seat, 0, 2); break;
    case kHandTwoPairs: {
      // Against three others still in, a low deciding pair (an ace counts 1)
      // is all that is kept.
      const uint32_t in = t().player_count.get() - t().fold_count.get() - 1;
      if (in == 3 && seat.hand[0].rank.get() <= 5)
        hold(seat, 0, 1);
      else
        hold(seat, 0, 3);
      break;
    }
    case kHandOnePair:
      call_player(ctx, base, sub_8245CCD0, table, p);
      if (r32(ctx.r3) == 0) hold(t().seats[p], 0, 1);
      break;
    default: call_player(ctx, base, sub_8245BF60, table, p, 1, 0); break;
  }
  answer();
}

// Start of the second betting round (r3 = the table), right after the draw
// entered state 6.
PPC_FUNC_IMPL(__imp__sub_8245D368) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t bound_word = frame.local(0x50);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };

  if (t().bet_cap.get() > t().current_bet.get()) t().current_bet = t().current_bet.get() + 1;
  t().phase = kPhaseSecondRound;
  t().round_start_bet = t().current_bet.get();
  t().opener = kNobody;
  t().user_action_word = 0;
  t().current_seat = (t().dealer_seat.get() + 1) % kPokerSeatCount;

  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    const uint32_t p = seat_player(t(), k);
    if (p == kEmptySeat) continue;
    t().seats[p].acted = 0;
    t().seats[p].action = 0;
    t().seats[p].action_copy = 0;
    classify(ctx, base, table, p);
    call_player(ctx, base, sub_8245F8B8, table, p, t().seats[p].user_flag.get() != 0 ? 1 : 0);
  }
  if (t().table_mode.get() == 0) return;

  t().user_best = 1;
  for (uint32_t i = 1; i < player_count(t()); ++i) {
    call_player(ctx, base, sub_8245F458, table, i, 0);
    const auto k = static_cast<int32_t>(r32(ctx.r3));
    t().seats[i].comparison = k;
    if (k > 0) t().user_best = 0;
  }
  t().word16044 = 0;

  const bool best = t().user_best.get() != 0;
  t().second_round_mode = 0;
  if ((t().style.get() == 1) != best) {
    t().second_round_mode = 5;
    if (poker_draw_upto(ctx, base, bound_word, 99) < 30) t().second_round_mode = 0;
  }
}

// Showdown (r3 = the table), the action into state 9: classifies and shows
// every hand still in and settles the girls' raise and hand reactions.
PPC_FUNC_IMPL(__imp__sub_8245DD38) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  const auto players = static_cast<int32_t>(t().player_count.get());

  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    const uint32_t p = seat_player(t(), k);
    if (p == kEmptySeat) continue;
    const uint32_t category = classify(ctx, base, table, p);
    call_player(ctx, base, sub_8245F8B8, table, p, 1);
    if (t().seats[p].folded.get() != 0) continue;
    t().seats[p].shown = 1;
    if (t().seats[p].raise_reaction.get() == 1) {
      // A raise small for the final hand (below its rule percentage) shows 3.
      ctx.r3 =
          kRules + static_cast<uint32_t>(36 * static_cast<int32_t>(category) + 12 * (players - 2));
      ctx.r4 = t().seats[p].key.get();
      sub_824582B0(ctx, base);
      t().seats[p].raise_reaction = t().seats[p].largest_raise.get() < r32(ctx.r3) ? 3 : 2;
    }
    if (t().seats[p].hand_reaction.get() == 1)
      t().seats[p].hand_reaction = category >= kHandStraight ? 3 : 2;
  }
  t().wait = 60;
}

// Idle chatter (r3 = the table), every frame of the user's turn: now and
// then a computer girl other than the last speaker says a line.
PPC_FUNC_IMPL(__imp__sub_82460400) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t bound_word = frame.local(0x50);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };

  const uint32_t counter = t().chatter_counter.get() + 1;
  t().chatter_counter = counter;
  if (t().next_chatter.get() >= counter) return;

  const uint32_t players = player_count(t());
  if (players >= 3) {
    const uint32_t last = t().last_speaker.get();
    const uint32_t r =
        poker_draw_below(ctx, base, bound_word, last == kNobody ? players - 1 : players - 2);
    const uint32_t speaker = r + 1 == last ? r + 2 : r + 1;
    uint32_t seat = kPokerSeatCount;
    for (uint32_t k = 0; k < kPokerSeatCount; ++k)
      if (t().seat_players[k].get() == speaker) {
        seat = k;
        break;
      }
    call_player(ctx, base, sub_82460180, table, speaker, kSayIdle);
    ctx.r4 = ctx.r3;
    ctx.r3 = table;
    ctx.r5 = seat;
    sub_824602B8(ctx, base);
    t().last_speaker = speaker;
  }

  const uint32_t delay =
      poker_draw_upto(ctx, base, bound_word, guest::load_u32(base, kChatterSpread));
  t().next_chatter = counter + kChatterPause + delay;
}
