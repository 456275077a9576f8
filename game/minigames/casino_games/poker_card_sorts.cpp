// Rank sorts of a run of the poker table's card entries, in place: highest
// first, lowest first, and by same-rank groups. All are the one exchange
// sort of poker_card_sort.h and move whole 24-byte entries.
#include <algorithm>
#include <array>

#include "minigames/casino_games/poker_card_sort.h"
#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

constexpr int32_t kAce = 1;
constexpr int32_t kAceWeight = 13;    // lifts a lone ace above the king (flag 0)
constexpr int32_t kGroupWeight = 14;  // per other card of the same rank
constexpr uint32_t kUnsignedBias = 0x10000;

struct SortArgs {
  uint32_t first;
  int32_t count;
  bool flag;
};

// r4 = first entry, r5 = count, r6 = flag. A run is one hand: a count past
// its five cards sorts the five (it would move entries beyond the hand).
SortArgs sort_args(const PPCContext& ctx) {
  const auto count = static_cast<int32_t>(guest::r32(ctx.r5));
  return {guest::r32(ctx.r4), std::min(count, static_cast<int32_t>(kPokerHandCards)),
          guest::r32(ctx.r6) != 0};
}

void sort_by_rank(uint8_t* base, const SortArgs& a, bool high_first) {
  exchange_sort_cards(base, a.first, a.count, [&](const PokerCard& i, const PokerCard& j) {
    const int32_t ri = sort_rank(i, a.flag), rj = sort_rank(j, a.flag);
    return high_first ? ri < rj : ri > rj;
  });
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Highest rank first; r6 = 0 counts the ace 14, non-zero 1. Equal ranks are
// never swapped.
PPC_FUNC_IMPL(__imp__sub_8245FCC0) { sort_by_rank(base, sort_args(ctx), true); }

// Lowest rank first, the ace as in the descending sort.
PPC_FUNC_IMPL(__imp__sub_8245FDB8) { sort_by_rank(base, sort_args(ctx), false); }

// Same-rank groups first. Each card weighs 14 per other card of its rank,
// plus 13 for an ace (flag 0) or for every card but an ace (flag non-zero).
// Flag 0 sorts by rank + weight, largest first: bigger groups first, each by
// rank, the ace highest. Flag non-zero sorts by rank - weight, smallest
// first: bigger groups first, lower ranks first, the single cards from low
// to high with the ace last.
PPC_FUNC_IMPL(__imp__sub_8245FEB0) {
  const SortArgs a = sort_args(ctx);
  std::array<int32_t, kPokerHandCards> weight{};
  for (int32_t k = 0; k < a.count; ++k) {
    const int32_t rank = card_at(base, a.first, k).rank.get();
    weight[k] = ((rank == kAce) != a.flag) ? kAceWeight : 0;
    for (int32_t m = 0; m < a.count; ++m)
      if (m != k && card_at(base, a.first, m).rank.get() == rank) weight[k] += kGroupWeight;
  }
  auto key = [&](int32_t k) {
    const int32_t rank = card_at(base, a.first, k).rank.get();
    return a.flag ? static_cast<uint32_t>(rank - weight[k]) + kUnsignedBias
                  : static_cast<uint32_t>(rank + weight[k]);
  };
  exchange_sort(
      a.count, [&](int32_t i, int32_t j) { return a.flag ? key(i) > key(j) : key(i) < key(j); },
      [&](int32_t i, int32_t j) {
        std::swap(card_at(base, a.first, i), card_at(base, a.first, j));
        std::swap(weight[i], weight[j]);
      });
}
