// For the tests of the poker table's hand routines: the table record, a way
// to deal a hand to a seat, and answers for the card sorts and the hand
// classification that are not translated yet. The sorts are answered as the
// table's rules order cards (highest first, lowest first, by same-rank
// groups), so the tests see the order the game shows.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/poker_card_sort.h"
#include "minigames/casino_games/poker_table.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct PokerCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6;
};

struct Card {
  int32_t rank, suit;
  friend bool operator==(const Card&, const Card&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Card& c) {
    return os << c.rank << "/" << c.suit;
  }
};

class PokerTableTest : public GameTest {
 protected:
  using PokerSeat = game::casino_games::PokerSeat;
  using PokerCard = game::casino_games::PokerCard;
  static constexpr uint32_t kTable = game::casino_games::kPokerTable;
  static constexpr uint32_t kSortHighFirst = 0x8245FCC0;
  static constexpr uint32_t kSortLowFirst = 0x8245FDB8;
  static constexpr uint32_t kSortGroups = 0x8245FEB0;
  static constexpr uint32_t kHandValue = 0x8245F1F8;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(
          {address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)});
      const uint32_t first = guest::r32(c.r4);
      const auto count = static_cast<int32_t>(guest::r32(c.r5));
      const bool flag = guest::r32(c.r6) != 0;
      if (address == kSortHighFirst || address == kSortLowFirst)
        sort_by_rank(b, first, count, flag, address == kSortHighFirst);
      if (address == kSortGroups) sort_by_groups(b, first, count, flag);
      if (address == kHandValue) c.r3 = hand_value;
      if (answer) answer(address, c);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  static uint32_t hand_address(uint32_t player) { return kTable + 32 + 3992 * player; }
  PokerSeat& seat(uint32_t player) { return guest::at<PokerSeat>(base, hand_address(player)); }

  void deal(uint32_t player, std::initializer_list<Card> cards, uint32_t category) {
    int k = 0;
    for (const Card& card : cards) {
      seat(player).hand[k].rank = card.rank;
      seat(player).hand[k].suit = card.suit;
      seat(player).hand[k].face = 0x100 + k;  // tells the records apart
      ++k;
    }
    seat(player).card_count = 5;
    seat(player).category = category;
  }
  std::vector<Card> hand_of(uint32_t player) {
    std::vector<Card> out;
    for (const PokerCard& card : seat(player).hand) out.push_back({card.rank, card.suit});
    return out;
  }
  std::vector<PokerCall> calls_to(uint32_t address) const {
    std::vector<PokerCall> out;
    for (const PokerCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }

  std::vector<PokerCall> calls;
  uint32_t hand_value = 0;
  std::function<void(uint32_t, PPCContext&)> answer;  // further answers of a test

 private:
  static void sort_by_rank(uint8_t* b, uint32_t first, int32_t count, bool ace_low,
                           bool high_first) {
    using game::casino_games::sort_rank;
    game::casino_games::exchange_sort_cards(
        b, first, count, [&](const PokerCard& i, const PokerCard& j) {
          return high_first ? sort_rank(i, ace_low) < sort_rank(j, ace_low)
                            : sort_rank(i, ace_low) > sort_rank(j, ace_low);
        });
  }
  // Weight 14 for every other card of the same rank, plus 13 for an ace
  // (flag 0) or for every card but an ace (flag 1); flag 0 orders by
  // rank + weight largest first (ace 14), flag 1 by rank - weight smallest
  // first.
  static void sort_by_groups(uint8_t* b, uint32_t first, int32_t count, bool flag) {
    using game::casino_games::card_at;
    std::vector<int32_t> weight(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
      const int32_t rank = card_at(b, first, k).rank;
      weight[k] = ((rank == 1) != flag) ? 13 : 0;
      for (int32_t m = 0; m < count; ++m)
        if (m != k && card_at(b, first, m).rank == rank) weight[k] += 14;
    }
    auto value = [&](int32_t k) {
      const int32_t rank = card_at(b, first, k).rank;
      return flag ? rank - weight[k] : rank + weight[k];
    };
    game::casino_games::exchange_sort(
        count,
        [&](int32_t i, int32_t j) { return flag ? value(i) > value(j) : value(i) < value(j); },
        [&](int32_t i, int32_t j) {
          std::swap(card_at(b, first, i), card_at(b, first, j));
          std::swap(weight[i], weight[j]);
        });
  }
};

}  // namespace velra::test
