// The key of a poker hand and the suit grouping of its cards. The key is the
// rank that decides between two hands of one category (read by the computer
// players' decisions and the showdown); computing it also puts the five
// cards into the order in which the table shows them.
#include <algorithm>

#include "minigames/casino_games/poker_card_sort.h"
#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kSuitCount = 4;
constexpr int32_t kAceLowStraightSum = 1 + 2 + 3 + 4 + 5;

// Calls one of the card sorts (r3 table, r4 first card, r5 count, r6 flag).
void call_sort(PPCContext& ctx, uint8_t* base, void (*sort)(PPCContext&, uint8_t*), uint32_t table,
               uint32_t first, int32_t count, uint32_t flag) {
  ctx.r3 = table;
  ctx.r4 = first;
  ctx.r5 = guest::sign_extend(count);
  ctx.r6 = flag;
  sort(ctx, base);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Groups `count` cards by suit (suits ascending), then orders each suit's run
// by rank: lowest first when the order flag is set, else highest first, the
// ace counting 14 either way. Only suits 0-3 are counted and ranked; a card
// with another suit value keeps the place the suit sort gives it.
PPC_FUNC_IMPL(__imp__sub_8245FA90) {
  const uint32_t table = r32(ctx.r3);
  const uint32_t first = r32(ctx.r4);
  const int32_t count = static_cast<int32_t>(r32(ctx.r5));
  const bool ascending = r32(ctx.r6) != 0;

  exchange_sort_cards(base, first, count, [](const PokerCard& a, const PokerCard& b) {
    return a.suit.get() > b.suit.get();
  });

  int32_t per_suit[kSuitCount] = {};
  int32_t run_start[kSuitCount] = {};
  for (int32_t k = count - 1; k >= 0; --k) {
    const int32_t suit = card_at(base, first, k).suit.get();
    if (suit < 0 || suit >= static_cast<int32_t>(kSuitCount)) continue;
    ++per_suit[suit];
    run_start[suit] = k;  // ends on the first card of the suit
  }
  for (uint32_t suit = 0; suit < kSuitCount; ++suit) {
    if (per_suit[suit] == 0) continue;
    const uint32_t run = first + static_cast<uint32_t>(run_start[suit]) * sizeof(PokerCard);
    call_sort(ctx, base, ascending ? sub_8245FDB8 : sub_8245FCC0, table, run, per_suit[suit], 0);
  }
}

// Computes the key of player p's hand (r3 table, r4 p, r5 order flag: 1 for
// the ascending display order, 0 for descending), reorders the hand and
// stores the key. The cached category is used when there is one; a fresh
// classification is not stored. Only players 0-3 have a seat and only the
// five hand cards are sorted, whatever the card count word says.
PPC_FUNC_IMPL(__imp__sub_8245F8B8) {
  const uint32_t table = r32(ctx.r3);
  const uint32_t player = r32(ctx.r4);
  const uint32_t order = r32(ctx.r5);
  if (player >= kPokerSeatCount) return;

  auto seat = [&]() -> PokerSeat& { return guest::at<PokerTable>(base, table).seats[player]; };
  const uint32_t hand = table + static_cast<uint32_t>(offsetof(PokerTable, seats)) +
                        player * static_cast<uint32_t>(sizeof(PokerSeat));
  const int32_t count =
      static_cast<int32_t>(std::min<uint32_t>(seat().card_count.get(), kPokerHandCards));

  uint32_t category = seat().category.get();
  if (category == kHandNone) {
    ctx.r3 = table;
    ctx.r4 = player;
    sub_8245F1F8(ctx, base);
    category = r32(ctx.r3);
  }

  int32_t key = 0;
  switch (category) {
    case kHandOnePair:
    case kHandTwoPairs:
    case kHandThreeOfAKind:
    case kHandFullHouse:
    case kHandFourOfAKind:
      call_sort(ctx, base, sub_8245FA90, table, hand, count, order);
      call_sort(ctx, base, sub_8245FEB0, table, hand, count, order);
      key = seat().hand[0].rank.get();
      break;
    case kHandStraight:
    case kHandStraightFlush:
    case kHandFlush:
    case kHandRoyalFlush: {
      bool ace_low = false;
      if (category == kHandStraight || category == kHandStraightFlush) {
        int32_t sum = 0;
        for (int32_t k = 0; k < count; ++k) sum += seat().hand[k].rank.get();
        ace_low = sum == kAceLowStraightSum;  // only A-2-3-4-5
      }
      if (order != 0) {
        call_sort(ctx, base, sub_8245FDB8, table, hand, count, ace_low ? 1 : 0);
        key = seat().hand[4].rank.get();
      } else {
        call_sort(ctx, base, sub_8245FCC0, table, hand, count, ace_low ? 1 : 0);
        key = seat().hand[0].rank.get();
      }
      break;
    }
    default: {
      call_sort(ctx, base, sub_8245FA90, table, hand, count, order);
      if (order != 0) call_sort(ctx, base, sub_8245FDB8, table, hand, count, 0);
      bool ace = false;
      key = seat().hand[0].rank.get();
      for (const PokerCard& card : seat().hand) {
        ace = ace || card.rank.get() == 1;
        key = std::max(key, card.rank.get());
      }
      if (ace) key = 14;
      break;
    }
  }
  seat().key = static_cast<HandKey>(key);
}
