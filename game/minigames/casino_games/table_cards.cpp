// The blackjack table's cards: the card table of the two decks, the shuffle
// of the shoe, dealing the next card into a hand, the value of a hand without
// its last card (the dealer's shown value while the hole card is face down)
// and the step of the turn to the next hand of the current seat. Both random
// routines draw from the engine's shared generator; the number and order of
// their draws are part of the game.
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/table_hands.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino_games;

constexpr int32_t kAceRank = 1;
constexpr int32_t kTenPoints = 10;
constexpr uint32_t kRanksPerSuit = 13;
constexpr uint32_t kCardsPerDeck = 52;
constexpr uint32_t kPlayerPosition = 2;
constexpr uint32_t kFadeDisplay = 4;  // display selector of the fade after a split

// A draw from the shared generator below `count` (sub_8273FB98), through the
// bound word at `bound`. The generator's single-precision scaling can give
// `count` itself for its largest words; that draw is taken as count - 1 so that
// no index leaves its list.
uint32_t draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound, uint32_t count) {
  guest::store_u32(base, bound, count);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  const uint32_t j = r32(ctx.r3);
  return j < count ? j : count - 1;
}

}  // namespace

// Deals the next card of the shoe: r3 = table, r4 = hand. r3 = 1 when a card
// was dealt; 0 when the shoe is used up, and also when the hand's 15 card
// slots are full (the card stays in the shoe), with the hand unchanged.
PPC_FUNC_IMPL(__imp__sub_82436AB8) {
  CasinoTableState& t = table_at(base, r32(ctx.r3));
  auto& hand = guest::at<CasinoHand>(base, r32(ctx.r4));
  const uint32_t next = static_cast<uint32_t>(t.next_card.get());
  const uint32_t slot = static_cast<uint32_t>(hand.card_count.get());
  if (next >= kCardCount || slot >= kHandCardSlots) {
    ctx.r3 = 0;
    return;
  }
  // Shoe words are card numbers from the shuffle; the modulo only keeps a
  // stray word inside the card table.
  const CasinoCard& card = t.card_table[static_cast<uint32_t>(t.shoe[next].get()) % kCardCount];
  hand.cards[slot] = card;
  hand.card_count = static_cast<int32_t>(slot + 1);
  hand.hard_total = static_cast<int32_t>(static_cast<uint32_t>(hand.hard_total.get()) +
                                         static_cast<uint32_t>(card.points.get()));
  if (card.rank.get() == kAceRank) hand.has_ace = 1;
  t.next_card = static_cast<int32_t>(next + 1);
  ctx.r3 = 1;
}

// Builds the card table of the two decks: r3 = table. Each deck gets a back
// design: deck 0 design 0 or 2, deck 1 design 1 or 3, one draw deciding which
// deck (if either) takes its second design.
PPC_FUNC_IMPL(__imp__sub_82436BA0) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t bound = frame.local(80);
  uint32_t backs[kDeckCount] = {0, 1};
  guest::store_u32(base, bound, 2);
  ctx.r3 = bound;
  sub_8273FAB8(ctx, base);  // 0 to 2
  const uint32_t x = r32(ctx.r3);
  if (x < kDeckCount) backs[x] += 2;
  CasinoTableState& t = table_at(base, table);
  for (uint32_t k = 0; k < kCardCount; ++k) {
    const uint32_t in_deck = k % kCardsPerDeck;
    const int32_t rank = static_cast<int32_t>(in_deck % kRanksPerSuit + 1);
    CasinoCard& card = t.card_table[k];
    card.rank = rank;
    card.points = rank <= 9 ? rank : kTenPoints;
    card.suit = static_cast<int32_t>(in_deck / kRanksPerSuit);
    card.back = static_cast<int32_t>(backs[k / kCardsPerDeck]);
  }
}

// Shuffles the shoe: r3 = table. Each of the 104 places takes a card drawn
// from those still in a local list, the list's last card filling the gap; the
// next-card index and the counts of cards left per point value start over.
PPC_FUNC_IMPL(__imp__sub_82436C80) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 544);
  const uint32_t bound = frame.local(80), list = frame.local(96);
  for (uint32_t k = 0; k < kCardCount; ++k) guest::store_u32(base, list + 4 * k, k);
  for (uint32_t k = 0; k < kCardCount; ++k) {
    const uint32_t last = kCardCount - 1 - k;
    const uint32_t j = draw_below(ctx, base, bound, last + 1);
    table_at(base, table).shoe[k] = static_cast<int32_t>(guest::load_u32(base, list + 4 * j));
    if (j != last) guest::store_u32(base, list + 4 * j, guest::load_u32(base, list + 4 * last));
  }
  CasinoTableState& t = table_at(base, table);
  t.next_card = 0;
  for (uint32_t v = 0; v < 9; ++v) t.left_per_points[v] = 8;
  t.left_per_points[9] = 32;
  t.cards_left = static_cast<int32_t>(kCardCount);
}

// Moves the turn to the next hand of the seat at the current table position:
// r3 = table. On the player's position, in the seats' turns, the end of the
// player's hands starts the highlight fade of the hand played last.
PPC_FUNC_IMPL(__imp__sub_82437028) {
  CasinoTableState& t = table_at(base, r32(ctx.r3));
  t.next_hand_ready = 0;
  const uint32_t h = static_cast<uint32_t>(t.hand.get()) + 1;
  t.hand = static_cast<int32_t>(h);
  // Position 5 (all positions done) names no seat: its word would be the
  // first card-table word, so it is taken as an empty position.
  const uint32_t p = static_cast<uint32_t>(t.position.get());
  if (p >= kPositionCount) return;
  const uint32_t s = static_cast<uint32_t>(t.positions[p].get());
  if (s >= kSeatCount) return;
  CasinoSeat& seat = t.seats[s];
  seat.decision = 0;
  if (h < static_cast<uint32_t>(seat.hands_in_play.get())) {
    if (h < kHandsPerSeat && seat.hands[h].card_count.get() >= 2) t.next_hand_ready = 1;
    return;
  }
  if (p != kPlayerPosition || h == 0 || t.state.get() != kTableSeatTurns) return;
  if (h - 1 >= kHandsPerSeat) return;
  CasinoHand& played = seat.hands[h - 1];
  if (played.display.get() != 0) return;
  played.display = display_handle(ctx, base, kPlayerPosition, h - 1, kFadeDisplay);
}

// The value of a hand without its last card: r3 = hand; r3 = the value, an
// ace counting 11 where that stays below 22. A hand without cards has no last
// card to leave out and gives its own value.
PPC_FUNC_IMPL(__imp__sub_82437EF0) {
  const auto& hand = guest::at<CasinoHand>(base, r32(ctx.r3));
  uint32_t n = static_cast<uint32_t>(hand.card_count.get());
  if (n > kHandCardSlots) n = kHandCardSlots;  // only 15 slots exist
  uint32_t v = static_cast<uint32_t>(hand.hard_total.get());
  int32_t ace = hand.has_ace.get();
  if (n > 0) {
    const CasinoCard& last = hand.cards[n - 1];
    v -= static_cast<uint32_t>(last.points.get());
    if (last.rank.get() == kAceRank) {
      bool earlier_ace = false;
      for (uint32_t i = 0; i + 1 < n; ++i) earlier_ace |= hand.cards[i].rank.get() == kAceRank;
      if (!earlier_ace) ace = 0;
    }
  }
  if (v < 12 && ace != 0) v += 10;
  ctx.r3 = v;
}
