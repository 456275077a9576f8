// The cards a seat keeps in the draw: the human seat's suggested holds from
// its hand value, an opponent's draw evaluation (flush and straight draws,
// high cards, the character's give-up roll) with the chance of improving,
// and the four-card draws of the draw-phase opponent.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "minigames/casino_games/poker_opponents.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr int32_t kAce = 1, kKing = 13;
constexpr int32_t kAceHigh = 14;
constexpr int32_t kNoWindow = 14;  // what a card outside the window adds to its score
constexpr int32_t kCloseWindow = 19, kFairWindow = 28;
constexpr uint32_t kPercentRoll = 99;
constexpr uint32_t kSuits = 4;

// Chances of improving, floats of the image.
constexpr uint32_t kFourSuited = 0x823EC59C;
constexpr uint32_t kFourOpen = 0x821E2EC8, kFourGapped = 0x823EC598;
constexpr uint32_t kThreeOpen = 0x823EC594;
constexpr uint32_t kThreeSuited = 0x823EC590;
constexpr uint32_t kThreeGapped = 0x823EC58C;
constexpr uint32_t kTwoSuitedOpen = 0x823EC588, kTwoSuitedGapped = 0x823EC584;

uint32_t seat_address(uint32_t table, uint32_t seat) {
  return table + offsetof(PokerTable, seats) + sizeof(PokerSeat) * seat;
}

uint32_t active_opponents(const PokerTable& t) {
  return t.player_count.get() - t.fold_count.get() - 1;
}

void card_routine(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                  uint32_t table, uint32_t seat) {
  ctx.r3 = table;
  ctx.r4 = seat_address(table, seat);
  ctx.r5 =
      std::min(guest::at<PokerTable>(base, table).seats[seat].card_count.get(), kPokerHandCards);
  ctx.r6 = 0;
  routine(ctx, base);
}

void hold(PokerSeat& s, std::initializer_list<int> cards) {
  for (int k : cards) s.hand[k].hold = 1;
}

// A card's value in a window anchored at `anchor`: the ace counts 14 when
// the anchor ranks above 9.
int32_t window_value(const PokerCard& card, int32_t anchor) {
  const int32_t rank = card.rank.get();
  return rank == kAce && anchor > 9 ? kAceHigh : rank;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// r3 = table: seat 0's suggested holds when the draw opens, with its hand
// arranged matched cards first: four of a kind and two pairs keep four
// cards, three of a kind three, a pair two, no pair none, the made hands
// all five; a dropped seat keeps all five.
PPC_FUNC_IMPL(__imp__sub_8245BE08) {
  const uint32_t table = r32(ctx.r3);
  auto seat = [&]() -> PokerSeat& { return guest::at<PokerTable>(base, table).seats[0]; };
  if (seat().folded.get() != 0) {
    hold(seat(), {0, 1, 2, 3, 4});
    return;
  }
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = table;
  ctx.r4 = 0;
  sub_8245F1F8(ctx, base);
  const uint32_t value = r32(ctx.r3);
  ctx.r3 = table;
  ctx.r4 = 0;
  ctx.r5 = 1;
  sub_8245F8B8(ctx, base);
  switch (value) {
    case kHandFourOfAKind:
    case kHandTwoPairs: hold(seat(), {0, 1, 2, 3}); break;
    case kHandThreeOfAKind: hold(seat(), {0, 1, 2}); break;
    case kHandOnePair: hold(seat(), {0, 1}); break;
    case kHandStraight:
    case kHandFlush:
    case kHandFullHouse:
    case kHandStraightFlush:
    case kHandRoyalFlush: hold(seat(), {0, 1, 2, 3, 4}); break;
    default: break;
  }
}

// r3 = table, r4 = seat, r5 = non-zero to set hold marks, r6 = float for the
// chance of improving (0 = none). Looks for four or three to a flush, the
// closest five-rank window for a straight, then high cards; r3 = 1 when the
// character's give-up roll says to give the hand up, else 0 (always 0 where
// a chance is reported and whenever r5 is set).
PPC_FUNC_IMPL(__imp__sub_8245BF60) {
  const uint32_t table = r32(ctx.r3), seat_index = r32(ctx.r4);
  const bool mark = r32(ctx.r5) != 0;
  const uint32_t chance_word = r32(ctx.r6);
  if (seat_index >= kPokerSeatCount) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0xA0);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  auto seat = [&]() -> PokerSeat& { return t().seats[seat_index]; };
  auto report = [&](uint32_t chance) {
    if (chance_word != 0) guest::store_u32(base, chance_word, guest::load_u32(base, chance));
    ctx.r3 = 0;
  };

  // Four or three of one suit.
  std::array<int, kSuits> suits{};
  for (const PokerCard& c : seat().hand) {
    const auto suit = static_cast<uint32_t>(c.suit.get());
    if (suit < kSuits) ++suits[suit];
  }
  const auto top_suit =
      static_cast<int32_t>(std::max_element(suits.begin(), suits.end()) - suits.begin());
  const int top_count = suits[static_cast<uint32_t>(top_suit)];
  auto hold_suit = [&]() {
    if (!mark) return;
    for (PokerCard& c : seat().hand)
      if (c.suit.get() == top_suit) c.hold = 1;
  };
  if (top_count == 4) {
    hold_suit();
    report(kFourSuited);
    return;
  }

  // The straight window closest to the hand: for each anchor card and each
  // of its five windows, the others' distances from the anchor (14 for a
  // card outside it).
  int32_t best = 70, top = 0, best_anchor = 0, best_shift = 0;
  for (int i = 0; i < 5; ++i) {
    const int32_t anchor = seat().hand[i].rank.get();
    for (int32_t w = 0; w < 5; ++w) {
      const int32_t low = anchor - w;
      int32_t score = 0;
      for (int j = 0; j < 5; ++j) {
        if (j == i) continue;
        const int32_t v = window_value(seat().hand[j], anchor);
        score += v >= low && v <= low + 4 ? std::abs(anchor - v) : kNoWindow;
      }
      const int32_t window_top = anchor + 4 - w;
      const bool take =
          score < kCloseWindow || (score < kFairWindow && window_top > top) ||
          (score >= kFairWindow && (score < best || (score == best && window_top > top)));
      if (take) {
        best = score;
        top = window_top;
        best_anchor = anchor;
        best_shift = w;
      }
    }
    if (best < kCloseWindow) break;
  }

  // The cards inside the best window, their suits and the gaps between and
  // around them.
  const int32_t low = best_anchor - best_shift;
  std::array<bool, 5> filled{};
  std::array<bool, 5> in_window{};
  std::array<int, kSuits> window_suits{};
  int n = 0;
  for (int j = 0; j < 5; ++j) {
    const int32_t v = window_value(seat().hand[j], best_anchor);
    if (v < low || v > low + 4) continue;
    filled[static_cast<uint32_t>(v - low)] = true;
    in_window[static_cast<uint32_t>(j)] = true;
    ++n;
    const auto suit = static_cast<uint32_t>(seat().hand[j].suit.get());
    if (suit < kSuits) ++window_suits[suit];
  }
  const int s = *std::max_element(window_suits.begin(), window_suits.end());
  int32_t g_in = 0, lo = -1, hi = -1, previous = -1;
  for (int32_t k = 0; k < 5; ++k) {
    if (!filled[static_cast<uint32_t>(k)]) continue;
    const int32_t value = low + k;
    if (previous >= 0) g_in += value - previous - 1;
    if (lo < 0) lo = value;
    hi = value;
    previous = value;
  }
  const int32_t room = std::min(lo - 1, kAceHigh - hi);
  const int32_t g_edge = 5 - n >= room ? 5 - n - room : 0;
  const int32_t g = std::max(g_in, g_edge);
  auto hold_window = [&]() {
    if (!mark) return;
    for (int j = 0; j < 5; ++j)
      if (in_window[static_cast<uint32_t>(j)]) seat().hand[j].hold = 1;
  };

  if (n == 4) {
    hold_window();
    report(g == 0 ? kFourOpen : kFourGapped);
    return;
  }
  if (n == 3 && g == 0) {
    hold_window();
    report(kThreeOpen);
    return;
  }
  if (top_count == 3) {
    hold_suit();
    report(kThreeSuited);
    return;
  }
  if (n == 3 && g == 1) {
    hold_window();
    report(kThreeGapped);
    return;
  }
  if (n == 2 && s == 2 && g < 2) {
    hold_window();
    report(g == 0 ? kTwoSuitedOpen : kTwoSuitedGapped);
    return;
  }

  const uint32_t opponents = active_opponents(t());
  const uint32_t give_up = character_params(base, seat().girl_code.get()).give_up_percent.get();
  if (opponents == 3 && n == 3 && g == 2) {
    if (mark) {
      hold_window();
    } else if (give_up > poker_draw_upto(ctx, base, frame.local(0x50), kPercentRoll)) {
      ctx.r3 = 1;
      return;
    }
  }

  // High cards: of the two highest, an ace or a rank above opponents + 9.
  card_routine(ctx, base, sub_8245FCC0, table, seat_index);
  bool high = false;
  for (int k = 0; k < 2; ++k) {
    const int32_t rank = seat().hand[k].rank.get();
    if (rank == kAce || rank > static_cast<int32_t>(opponents) + 9) {
      if (mark) seat().hand[k].hold = 1;
      high = true;
    }
  }
  card_routine(ctx, base, sub_8245FA90, table, seat_index);
  if (mark) {
    ctx.r3 = 0;
    return;
  }
  uint32_t c = give_up;
  if (c != 0 && !high) c += 30;
  if (opponents == 2) c /= 2;
  if (opponents < 2) c = 0;
  ctx.r3 = c > poker_draw_upto(ctx, base, frame.local(0x50), kPercentRoll) ? 1 : 0;
}

// r3 = table, r4 = seat: with three opponents, four cards of one suit among
// cards 0, 2-4 or 1-4, or an ace-less hand whose ranks connect, are held for
// the draw; with one opponent, the first three cards when the middle card
// is an ace or a king. r3 = 1 when holds were set.
PPC_FUNC_IMPL(__imp__sub_8245CCD0) {
  const uint32_t table = r32(ctx.r3), seat_index = r32(ctx.r4);
  ctx.r3 = 0;
  if (seat_index >= kPokerSeatCount) return;
  auto seat = [&]() -> PokerSeat& { return guest::at<PokerTable>(base, table).seats[seat_index]; };
  const uint32_t opponents = active_opponents(guest::at<PokerTable>(base, table));
  auto suit = [&](int k) { return seat().hand[k].suit.get(); };
  auto rank = [&](int k) { return seat().hand[k].rank.get(); };
  if (opponents == 3) {
    if (suit(2) == suit(0) && suit(3) == suit(0) && suit(4) == suit(0)) {
      hold(seat(), {0, 2, 3, 4});
      ctx.r3 = 1;
      return;
    }
    if (suit(1) == suit(2) && suit(3) == suit(1) && suit(4) == suit(1)) {
      hold(seat(), {1, 2, 3, 4});
      ctx.r3 = 1;
      return;
    }
    for (int k = 0; k < 5; ++k)
      if (rank(k) == kAce) return;
    guest::Frame frame(ctx, base, 112);
    card_routine(ctx, base, sub_8245FCC0, table, seat_index);
    bool connected = true;
    for (int k = 0; k < 4; ++k)
      if (rank(k + 1) + 1 < rank(k)) connected = false;
    card_routine(ctx, base, sub_8245FEB0, table, seat_index);
    if (connected) {
      hold(seat(), {1, 2, 3, 4});
      ctx.r3 = 1;
    } else {
      ctx.r3 = 0;
    }
    return;
  }
  if (opponents == 1 && (rank(2) == kAce || rank(2) == kKing)) {
    hold(seat(), {0, 1, 2});
    ctx.r3 = 1;
  }
}
