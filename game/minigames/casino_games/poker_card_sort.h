// The exchange sort of the poker table's card routines: every pair (i, j)
// with i < j is visited in order and swapped when it is out of order, so
// equal entries are never exchanged. Card sorts move whole 24-byte records
// in guest memory; sorts that carry a parallel array (weights) swap it in
// the same step through the generic form.
#pragma once

#include <cstdint>
#include <utility>

#include "minigames/casino_games/poker_table.h"

namespace velra::game::casino_games {

// Sorts `count` entries: for i = 0 .. count - 2 and j = i + 1 .. count - 1,
// calls swap(i, j) when out_of_order(i, j). A count below 2 does nothing.
template <class OutOfOrder, class Swap>
void exchange_sort(int32_t count, OutOfOrder&& out_of_order, Swap&& swap) {
  for (int32_t i = 0; i < count - 1; ++i)
    for (int32_t j = i + 1; j < count; ++j)
      if (out_of_order(i, j)) swap(i, j);
}

// The guest card record `index` of the run starting at `first`.
inline PokerCard& card_at(uint8_t* base, uint32_t first, int32_t index) {
  return guest::at<PokerCard>(base, first + static_cast<uint32_t>(index) * sizeof(PokerCard));
}

// Exchange sort of the `count` cards at guest `first`; out_of_order(a, b)
// receives card i and card j and answers whether they swap.
template <class OutOfOrder>
void exchange_sort_cards(uint8_t* base, uint32_t first, int32_t count, OutOfOrder&& out_of_order) {
  exchange_sort(
      count,
      [&](int32_t i, int32_t j) {
        return out_of_order(card_at(base, first, i), card_at(base, first, j));
      },
      [&](int32_t i, int32_t j) { std::swap(card_at(base, first, i), card_at(base, first, j)); });
}

// The rank a sort compares: the ace (1) counts 14, or 1 when ace_low.
inline int32_t sort_rank(const PokerCard& card, bool ace_low) {
  const int32_t rank = card.rank.get();
  return rank == 1 && !ace_low ? 14 : rank;
}

}  // namespace velra::game::casino_games
