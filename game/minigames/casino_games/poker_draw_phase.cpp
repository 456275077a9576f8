// The draw of a poker hand (state 5 of the table): slot by slot each player
// chooses the cards she keeps, the others are marked, and the replacements
// are dealt one a call, each with its card presentation, into the marked
// places. When every player holds five cards again the hands are shown
// redrawn and the second betting round opens.
#include "minigames/casino_games/poker_betting.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "minigames/casino_games/poker_turn_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

// Line kinds.
constexpr uint32_t kSayExchange = 3, kSayAllNew = 13, kSayHesitate = 14;
constexpr uint32_t kStoodPat = 1;  // hand_reaction of a player who kept all five

bool complete(const PokerSeat& seat) {
  const auto held =
      static_cast<int32_t>(seat.card_count.get()) - static_cast<int32_t>(seat.replace_left.get());
  return held >= static_cast<int32_t>(kPokerHandCards) && seat.draw_done.get() != 0;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// State 5 handler: r3 = the table.
PPC_FUNC_IMPL(__imp__sub_8245CEC0) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t bound_word = frame.local(0x50);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };

  count_down_poker_labels(t());
  if (t().wait.get() != 0) return;

  const uint32_t s = t().current_seat.get();
  const uint32_t p = seat_player(t(), s);
  if (p == kEmptySeat) {
    // A slot past the four reads as empty too: its word lies outside the
    // slot words.
    t().raise_amount = 0;
    t().current_seat = s + 1;
  } else {
    PokerSeat& seat = t().seats[p];
    if (seat.user_flag.get() != 0 && seat.card_cursor.get() == kPokerHandCards) {
      uint32_t first = 0;
      for (uint32_t k = 0; k < kPokerHandCards; ++k)
        if (seat.hand[k].hold.get() == 0) {
          first = k;
          break;
        }
      seat.card_cursor = first;
    }
    if (seat.folded.get() != 0) seat.draw_done = 1;

    if (seat.draw_done.get() != 0) {
      const auto held = static_cast<int32_t>(seat.card_count.get()) -
                        static_cast<int32_t>(seat.replace_left.get());
      if (held < static_cast<int32_t>(kPokerHandCards)) {
        ctx.r3 = table;
        ctx.r4 = poker_seat_address(table, p);
        sub_8245F080(ctx, base);
        const auto card = static_cast<int32_t>(r32(ctx.r3));
        if (card >= 0 && card < static_cast<int32_t>(kPokerHandCards)) {
          const uint32_t handle =
              start_poker_presentation(ctx, base, table, kShowCard, s, p, uint32_t(card));
          t().seats[p].hand[card].handle = handle;
        }
      } else {
        t().current_seat = s + 1;
      }
    } else {
      uint32_t decision = 0;
      bool decided = true;
      if (seat.user_flag.get() != 0) {
        ctx.r3 = table;
        ctx.r4 = p;
        sub_82459D38(ctx, base);
        decision = r32(ctx.r3);
        ctx.r3 = table;
        sub_82460400(ctx, base);
        t().voice_busy = 0;
      } else if (poker_draw_upto(ctx, base, bound_word, 99) < 3) {
        say_poker_line(ctx, base, table, p, kSayHesitate, s);
        t().follow_up_wait = 60;
        decided = false;
      } else {
        decision = poker_computer_decision(ctx, base, table);
      }

      if (decided && decision == 1) {
        // Marks from the last card down; the deal fills them from card 0 up.
        PokerSeat& chooser = t().seats[p];
        uint32_t let_go = 0;
        for (int32_t k = kPokerHandCards - 1; k >= 0; --k) {
          PokerCard& card = chooser.hand[k];
          if (static_cast<uint32_t>(k) >= chooser.card_count.get() || card.hold.get() != 0)
            continue;
          card.replace = 1;
          chooser.replace_left = chooser.replace_left.get() + 1;
          t().hand_words[2 * p] = t().hand_words[2 * p].get() + 1;
          ++let_go;
        }
        if (let_go > 0) {
          t().seats[p].fold_marker =
              start_poker_presentation(ctx, base, table, kShowExchange, s, p);
          say_poker_line(ctx, base, table, p, let_go == kPokerHandCards ? kSayAllNew : kSayExchange,
                         s);
        } else {
          t().seats[p].hand_reaction = kStoodPat;
        }
        t().seats[p].draw_done = 1;
        t().seats[p].card_cursor = kPokerHandCards;
        // The idle talk starts over (counter, next line, voice flag).
        ctx.r3 = table;
        ctx.r4 = 0;
        sub_82460370(ctx, base);
      }
    }
  }

  for (uint32_t i = 0; i < poker_players(t()); ++i) {
    if (complete(t().seats[i])) continue;
    // Past the last slot the turn wraps (a slot word past the four never
    // holds a player, so no later slot could bring the draw to its end).
    if (t().current_seat.get() >= kPokerSeatCount) t().current_seat = 0;
    return;
  }
  if (t().wait.get() != 0) return;

  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    const uint32_t q = seat_player(t(), k);
    if (q == kEmptySeat) continue;
    if (t().seats[q].hand_reaction.get() == kStoodPat || t().seats[q].folded.get() != 0) continue;
    t().seats[q].fold_marker = start_poker_presentation(ctx, base, table, kShowRedrawn, k, q);
  }
  t().state = kPokerSecondBetting;
  ctx.r3 = table;
  sub_8245D368(ctx, base);
}
