// Classification of a seat's five cards into a hand value (0 = dropped, 1 no
// pair .. 10 royal flush) and the comparison of two seats' hands: by value,
// then by card ranks (groups weighted before kickers), then by the suit of
// the fifth card.
#include <array>

#include "minigames/casino_games/poker_card_sort.h"
#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr int32_t kAce = 1;
constexpr int32_t kAceHigh = 14;
// Ranks of A, 10, J, Q and K added up: the ace-high straight.
constexpr int32_t kBroadwaySum = 1 + 10 + 11 + 12 + 13;
// A-2-3-4-5 with the ace as 14 adds up to 28; it counts as the lowest
// straight (sum 15, below 2-3-4-5-6's 20).
constexpr int32_t kWheelHighSum = 14 + 2 + 3 + 4 + 5;
constexpr int32_t kWheelLowSum = 15;
constexpr int32_t kGroupWeight = 13;

PokerSeat* seat_of(uint8_t* base, uint32_t table, uint32_t index) {
  if (index >= kPokerSeatCount) return nullptr;
  return &guest::at<PokerTable>(base, table).seats[index];
}

// The value of a hand from its five cards (the card count is not read).
uint32_t hand_value(const PokerSeat& seat) {
  if (seat.folded.get() != 0) return kHandNone;
  const PokerCard* cards = seat.hand;
  bool flush = true;
  int32_t same = 0;
  for (uint32_t i = 0; i < kPokerHandCards; ++i) {
    flush = flush && cards[i].suit.get() == cards[0].suit.get();
    for (uint32_t j = 0; j < kPokerHandCards; ++j)
      same += cards[i].rank.get() == cards[j].rank.get();
  }
  // Each card counts the cards of its rank, itself included: 5 for five
  // different ranks, 7 one pair, 9 two pairs, 11 trips, 13 full house, 17 quads.
  switch (same - 7) {
    case 0: return kHandOnePair;
    case 2: return kHandTwoPairs;
    case 4: return kHandThreeOfAKind;
    case 6: return kHandFullHouse;
    case 10: return kHandFourOfAKind;
    default: break;
  }
  bool straight = true;
  for (uint32_t i = 0; i < kPokerHandCards; ++i)
    for (uint32_t j = 0; j < kPokerHandCards; ++j)
      straight = straight && cards[i].rank.get() - cards[j].rank.get() <= 4;
  if (straight) return flush ? kHandStraightFlush : kHandStraight;
  int32_t high = 0;
  for (uint32_t i = 0; i < kPokerHandCards; ++i) {
    const int32_t rank = cards[i].rank.get();
    if (rank == kAce || rank >= 10) high += rank;
  }
  if (high == kBroadwaySum) return flush ? kHandRoyalFlush : kHandStraight;
  return flush ? kHandFlush : kHandHighCard;
}

std::array<int32_t, kPokerHandCards> rank_keys(const PokerSeat& seat, bool weight_groups) {
  std::array<int32_t, kPokerHandCards> keys{};
  for (uint32_t i = 0; i < kPokerHandCards; ++i) {
    const int32_t rank = seat.hand[i].rank.get();
    keys[i] = rank == kAce ? kAceHigh : rank;
    if (!weight_groups) continue;
    for (uint32_t j = 0; j < kPokerHandCards; ++j)
      if (j != i && seat.hand[j].rank.get() == rank) keys[i] += kGroupWeight;
  }
  return keys;
}

int32_t straight_sum(const std::array<int32_t, kPokerHandCards>& keys) {
  int32_t sum = 0;
  for (int32_t k : keys) sum += k;
  return sum == kWheelHighSum ? kWheelLowSum : sum;
}

// Puts both key arrays on the stack and compares them with the sorting
// comparison below, as the table's code does.
int32_t compare_keys(PPCContext& ctx, uint8_t* base, const std::array<int32_t, 5>& a,
                     const std::array<int32_t, 5>& b) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t at_a = frame.local(0x50), at_b = frame.local(0x70);
  for (uint32_t k = 0; k < kPokerHandCards; ++k) {
    guest::store_u32(base, at_a + 4 * k, static_cast<uint32_t>(a[k]));
    guest::store_u32(base, at_b + 4 * k, static_cast<uint32_t>(b[k]));
  }
  ctx.r4 = at_a;
  ctx.r5 = at_b;
  sub_8245F7B8(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// The hand comparison of seats a and b (never 0).
int32_t compare_hands(PPCContext& ctx, uint8_t* base, const PokerSeat& a, const PokerSeat& b) {
  if (b.folded.get() != 0) return 1;
  const int32_t va = static_cast<int32_t>(a.category.get());
  const int32_t vb = static_cast<int32_t>(b.category.get());
  if (va > vb) return va - vb + 1;
  if (va < vb) return va - vb - 1;
  switch (va) {
    case kHandOnePair:
    case kHandTwoPairs:
    case kHandThreeOfAKind:
    case kHandFullHouse:
    case kHandFourOfAKind:
    case kHandHighCard:
    case kHandFlush: {
      const bool groups = va != kHandHighCard && va != kHandFlush;
      const int32_t r = compare_keys(ctx, base, rank_keys(a, groups), rank_keys(b, groups));
      if (r != 0) return r;
      break;
    }
    case kHandStraight:
    case kHandStraightFlush: {
      const int32_t sa = straight_sum(rank_keys(a, false));
      const int32_t sb = straight_sum(rank_keys(b, false));
      if (sa != sb) return sa > sb ? 1 : -1;
      break;
    }
    default: break;
  }
  return a.hand[4].suit.get() < b.hand[4].suit.get() ? 1 : -1;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// r3 = table, r4 = seat index; returns r3 = the hand value 0-10 of the
// seat's five cards. An index past the four seats has no hand: 0.
PPC_FUNC_IMPL(__imp__sub_8245F1F8) {
  const PokerSeat* seat = seat_of(base, guest::r32(ctx.r3), guest::r32(ctx.r4));
  ctx.r3 = seat ? hand_value(*seat) : kHandNone;
}

// r3 = table, r4 = seat A, r5 = seat B; returns r3 > 0 when A's hand beats
// B's, < 0 when B's beats A's, from the hand values stored in +0x80. A seat
// index past the four seats loses, like a dropped hand.
PPC_FUNC_IMPL(__imp__sub_8245F458) {
  const uint32_t table = guest::r32(ctx.r3);
  const PokerSeat* a = seat_of(base, table, guest::r32(ctx.r4));
  const PokerSeat* b = seat_of(base, table, guest::r32(ctx.r5));
  int32_t result;
  if (!b)
    result = 1;
  else if (!a)
    result = -1;
  else
    result = compare_hands(ctx, base, *a, *b);
  ctx.r3 = guest::sign_extend(result);
}

// r4, r5 = two arrays of five words; sorts both in place, largest first, and
// returns r3 = 1 when A is greater, -1 when B is, 0 when equal, comparing
// element by element (unsigned).
PPC_FUNC_IMPL(__imp__sub_8245F7B8) {
  const uint32_t arrays[2] = {guest::r32(ctx.r4), guest::r32(ctx.r5)};
  for (uint32_t at : arrays) {
    auto word = [&](int32_t k) { return at + 4 * static_cast<uint32_t>(k); };
    exchange_sort(
        kPokerHandCards,
        [&](int32_t i, int32_t j) {
          return guest::load_u32(base, word(i)) < guest::load_u32(base, word(j));
        },
        [&](int32_t i, int32_t j) {
          const uint32_t t = guest::load_u32(base, word(i));
          guest::store_u32(base, word(i), guest::load_u32(base, word(j)));
          guest::store_u32(base, word(j), t);
        });
  }
  int32_t result = 0;
  for (uint32_t k = 0; k < kPokerHandCards && result == 0; ++k) {
    const uint32_t a = guest::load_u32(base, arrays[0] + 4 * k);
    const uint32_t b = guest::load_u32(base, arrays[1] + 4 * k);
    if (a != b) result = a > b ? 1 : -1;
  }
  ctx.r3 = guest::sign_extend(result);
}
