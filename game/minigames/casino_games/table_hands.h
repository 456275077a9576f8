// Hand values, the clearing of a hand and the in-place money word that the
// dealing, settling and state routines of the blackjack table share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/items/items.h"
#include "minigames/casino_games/casino_table.h"
#include "velra_pch.h"

PPC_EXTERN_FUNC(sub_82437118);
PPC_EXTERN_FUNC(sub_82437250);
PPC_EXTERN_FUNC(sub_82437FC0);

namespace velra::game::casino_games {

constexpr int32_t kBlackjack = 21;
constexpr int32_t kDealerStands = 17;
constexpr int32_t kMoneyLimit = 99'999'999;

// The current character's money words in the game state block, one per
// character 0 to 8.
constexpr uint32_t kCharacterMoney = 0x83986D9C;

// The soft-counted total: an ace counts 11 while that does not pass 21.
inline int32_t soft_total(const CasinoHand& hand) {
  const int32_t hard = hand.hard_total;
  return hard <= 11 && hand.has_ace != 0 ? hard + 10 : hard;
}

// The display handle of a hand's display of `kind` at table position
// `position`.
inline uint32_t display_handle(PPCContext& ctx, uint8_t* base, uint32_t position, uint32_t hand,
                               uint32_t kind) {
  ctx.r3 = position;
  ctx.r4 = hand;
  ctx.r5 = kind;
  sub_82437FC0(ctx, base);
  return guest::r32(ctx.r3);
}

// A hand's cards keep their suit and back words; everything else is cleared.
inline void clear_hand(CasinoHand& hand) {
  for (CasinoCard& card : hand.cards) {
    card.rank = 0;
    card.points = 0;
    card.display = 0;
  }
  hand.card_count = 0;
  hand.hard_total = 0;
  hand.has_ace = 0;
  hand.split_declined = 0;
  hand.doubled = 0;
  hand.result = kHandOpen;
  hand.display = 0;
  hand.spare = 0;
}

// The money word of the current character, found the way the game state
// does it: no character, or a code outside the table, gives the first word.
inline uint32_t current_money_word(const uint8_t* base) {
  const uint32_t character = items::current_girl(base);
  return kCharacterMoney + 4 * (character < static_cast<uint32_t>(kCharacterCount) ? character : 0);
}

// The money word moved by x in place, kept within 0 to 99,999,999. The sum
// is taken wide so that a large payout cannot wrap to a loss.
inline void add_money_in_place(uint8_t* base, int64_t x) {
  auto& money = guest::at<be<int32_t>>(base, current_money_word(base));
  money = static_cast<int32_t>(std::clamp<int64_t>(money.get() + x, 0, kMoneyLimit));
}

// The first table position holding seat s; 0 when none does.
inline uint32_t position_of_seat(const CasinoTableState& table, int32_t s) {
  for (uint32_t p = 0; p < kPositionCount; ++p)
    if (table.positions[p] == s) return p;
  return 0;
}

// Seat s picks a comment of `kind` and speaks it at table position p.
inline void seat_comment(PPCContext& ctx, uint8_t* base, uint32_t table, int32_t s, int32_t kind,
                         uint32_t p) {
  ctx.r3 = table;
  ctx.r4 = guest::sign_extend(s);
  ctx.r5 = guest::sign_extend(kind);
  sub_82437118(ctx, base);
  const uint64_t comment = ctx.r3;
  ctx.r3 = table;
  ctx.r4 = comment;
  ctx.r5 = p;
  sub_82437250(ctx, base);
}

}  // namespace velra::game::casino_games
