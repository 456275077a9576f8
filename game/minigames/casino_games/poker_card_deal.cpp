// The deal of one card from the shuffled deck into a seat's hand: into the
// next empty place while the hand holds fewer than five cards, otherwise over
// the first card marked for replacement in the draw.
#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;

// r3 = table, r4 = seat record; returns r3 = the card index 0-4 that took the
// card, or -1 when the deck is used up or a full hand has no replace mark
// (nothing changes then). The whole 24-byte descriptor is copied, its
// handle and marks included.
PPC_FUNC_IMPL(__imp__sub_8245F080) {
  auto& table = guest::at<PokerTable>(base, guest::r32(ctx.r3));
  auto& seat = guest::at<PokerSeat>(base, guest::r32(ctx.r4));
  const uint32_t position = table.next_card;
  if (position >= kPokerDeckCards) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  // A deck word outside 0-51 would read past the descriptors: it deals the
  // card of its low bits' place instead.
  const uint32_t card = table.deal_order[position].get() % kPokerDeckCards;

  int32_t target = -1;
  const uint32_t held = seat.card_count;
  if (held < kPokerHandCards) {
    target = static_cast<int32_t>(held);
    seat.card_count = held + 1;
  } else {
    for (uint32_t k = 0; k < kPokerHandCards; ++k) {
      if (seat.hand[k].replace.get() != 0) {
        target = static_cast<int32_t>(k);
        break;
      }
    }
    if (target < 0) {
      ctx.r3 = guest::sign_extend(-1);
      return;
    }
    seat.replace_left = seat.replace_left.get() - 1;
  }
  seat.hand[target] = table.deck[card];
  table.next_card = position + 1;
  ctx.r3 = guest::sign_extend(target);
}
