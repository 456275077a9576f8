// The computer opponents' betting after the draw: the seat's position
// score, the hand and raise confidences, the bluff budget's step and the two
// opponent models (basic and advanced) that answer call, raise or drop from
// random rolls against the character's numbers and the hand's rows. All the
// tables are guest data of the game image.
#include <algorithm>

#include "minigames/casino_games/poker_opponents.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kHandRows = 0x82D66520;       // 12 bytes: base, kind, drop resistance
constexpr uint32_t kStrengthSteps = 0x82D669C8;  // 8 bytes by hand value: threshold, step
constexpr uint32_t kRaiseSizes = 0x82D66A20;     // 8 bytes: base, spread
constexpr uint32_t kBasicRaises = 0x82D66730;    // words
constexpr uint32_t kBasicDrops = 0x82D666C0;     // {bound, percent}, ends at percent >= 100
constexpr uint32_t kBasicBands = 0x82D6677C;     // {bound, value}
// The drop rows end where the raise words begin; the band rows are walked
// no further than this many rows.
constexpr uint32_t kBasicDropRows = (0x82D66720 - kBasicDrops) / 8;
constexpr uint32_t kBasicBandRows = 16;

constexpr uint32_t kPercentRoll = 99;
constexpr uint32_t kMilleRoll = 999;
constexpr uint32_t kHighCard = 1;  // hand value without a pair
constexpr uint32_t kKing = 13;
constexpr uint32_t kSafeMode = 1;
constexpr uint32_t kRolledRaise = 2;  // raise marker of a seat that raised or called on a roll

int32_t s32_at(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(load_u32(base, address));
}

uint32_t hand_row(int32_t row) { return kHandRows + static_cast<uint32_t>(12 * row); }

be<uint32_t>& position_word(PokerTable& t, uint32_t seat) { return t.hand_words[2 * seat + 1]; }

uint32_t seats_in_play(const PokerTable& t) {
  return std::min(t.player_count.get(), kPokerSeatCount);
}

bool in_hand(const PokerTable& t, uint32_t seat) { return t.seats[seat].folded.get() == 0; }

// Another seat in the hand whose stake is below the bet level (among seats
// from `first`).
bool someone_to_call(const PokerTable& t, uint32_t seat, uint32_t first = 0) {
  for (uint32_t i = first; i < seats_in_play(t); ++i)
    if (i != seat && in_hand(t, i) &&
        static_cast<uint32_t>(t.seats[i].round_bet.get()) < t.current_bet.get())
      return true;
  return false;
}

int32_t call_result(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                    uint32_t r3, uint32_t r4, uint32_t r5 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  routine(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// What both models know of the acting seat.
struct Turn {
  uint32_t table, seat;
  uint32_t others;  // opponents still in the hand
  uint32_t value, rank;
  uint32_t character;
  uint32_t level;
  uint32_t bound_word;
};

enum Result : uint32_t { kCallResult = 2, kRaiseResult = 3, kDropResult = 4 };

// The drop of a weak hand: no pair and a deciding card below the king.
bool weak(const Turn& turn) { return turn.value == kHighCard && turn.rank < kKing; }

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Position score (r3 = table, r4 = seat s): with the seat level with the
// round's opening bet, the raises since its last decision plus the other
// in-hand seats' scores (not stored); otherwise its place among the seats
// still in, walking at most the four slots from the one after the dealer,
// stored for the seat.
PPC_FUNC_IMPL(__imp__sub_8245B040) {
  const uint32_t table = r32(ctx.r3), seat = r32(ctx.r4);
  auto& t = guest::at<PokerTable>(base, table);
  if (seat >= kPokerSeatCount) {
    ctx.r3 = 0;
    return;
  }
  const PokerSeat& s = t.seats[seat];
  if (t.round_start_bet.get() <= static_cast<uint32_t>(s.round_bet.get())) {
    int32_t score = static_cast<int32_t>(t.raise_count.get() - s.decision_raises.get());
    for (uint32_t i = 0; i < seats_in_play(t); ++i)
      if (i != seat && in_hand(t, i)) score += static_cast<int32_t>(position_word(t, i).get());
    ctx.r3 = guest::sign_extend(score);
    return;
  }
  const auto n = static_cast<int32_t>(t.player_count.get() - t.fold_count.get());
  int32_t score = n - 3;
  if (s.turn_order.get() != 0) {
    int32_t counter = 0, first = -1, others = 0;
    uint32_t slot = (t.dealer_seat.get() + 1) & 3;
    for (uint32_t walked = 0; walked < kPokerSeatCount; ++walked, slot = (slot + 1) & 3) {
      const uint32_t i = seat_player(t, slot);
      if (i == kEmptySeat) continue;
      if (i == seat) break;
      if (in_hand(t, i)) {
        if (first < 0)
          first = counter;
        else
          ++others;
      }
      ++counter;
    }
    score = (first == 0 ? n - 3 : first == 2 ? n - 5 : n - 4) + others;
  }
  position_word(t, seat) = static_cast<uint32_t>(score);
  ctx.r3 = guest::sign_extend(score);
}

// Hand confidence (r3 = hand row, r4 = deciding rank v): the row's base plus
// a bonus for high ranks by the row's kind; a sum above 100 as an unsigned
// value (a negative one too) gives 100.
PPC_FUNC_IMPL(__imp__sub_82458188) {
  const uint32_t row = r32(ctx.r3);
  const auto v = static_cast<int32_t>(r32(ctx.r4));
  int32_t bonus = 0;
  switch (s32_at(base, row + 4)) {
    case 1: bonus = v <= 10 ? 2 * v - 4 : 7 * v - 54; break;
    case 2: bonus = v <= 12 ? v - 2 : 6 * v - 62; break;
    case 3: bonus = v <= 12 ? 0 : 3 * v - 36; break;
    case 4: bonus = v <= 10 ? 0 : 5 * v - 50; break;
    case 5: bonus = v <= 11 ? 0 : 5 * v - 55; break;
    case 6: bonus = v <= 11 ? 0 : 4 * v - 44; break;
    default: break;
  }
  const uint32_t sum = load_u32(base, row) + static_cast<uint32_t>(bonus);
  ctx.r3 = sum > 100 ? 100 : sum;
}

// Raise confidence (r3 = table, r4 = amount x, r5 = hand value h): steps of
// the hand's strength row above its threshold plus three quarters of the
// round's opening level: 0 below it, then 40, 50, 60, 70 and 80 from four
// steps.
PPC_FUNC_IMPL(__imp__sub_8245BB40) {
  const uint32_t table = r32(ctx.r3);
  const auto x = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t h = r32(ctx.r5);
  const auto opening =
      static_cast<int32_t>(guest::at<PokerTable>(base, table).round_start_bet.get());
  const int32_t a = s32_at(base, kStrengthSteps + 8 * h);
  const int32_t b = s32_at(base, kStrengthSteps + 8 * h + 4);
  const int32_t q = guest::divw(x - (a + guest::divw(3 * opening, 4)), b);
  ctx.r3 = q > 3 ? 80 : q < 0 ? 0 : static_cast<uint32_t>(40 + 10 * q);
}

// Bluff budget step (r3 = table, r4 = seat): with a budget, a draw up to the
// seat's bet in strength steps above its threshold spends part of it; the
// budget ends when the seat is out, the draw reaches it, or what is left
// falls below a draw of 0-9.
PPC_FUNC_IMPL(__imp__sub_8245BA68) {
  const uint32_t table = r32(ctx.r3), seat = r32(ctx.r4);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (t().second_round_mode.get() == 0) return;
  guest::Frame frame(ctx, base, 112);
  if (seat < kPokerSeatCount && in_hand(t(), seat)) {
    const uint32_t h = t().seats[seat].category.get();
    const int32_t bet = t().seats[seat].round_bet.get();
    const int32_t a = s32_at(base, kStrengthSteps + 8 * h);
    const int32_t b = s32_at(base, kStrengthSteps + 8 * h + 4);
    int32_t n = 1;
    if (a < bet) n = b == 0 ? 1 : guest::divw(bet - a, b) + 1;
    const uint32_t d = poker_draw_upto(ctx, base, frame.local(0x50), static_cast<uint32_t>(n));
    if (d < t().second_round_mode.get()) {
      t().second_round_mode = t().second_round_mode.get() - d;
      if (t().second_round_mode.get() >= poker_draw_upto(ctx, base, frame.local(0x50), 9)) return;
    }
  }
  t().second_round_mode = 0;
}

namespace velra::game::casino_games {
namespace {

// The acting seat of the slot to act; nullopt-like kEmptySeat when the slot
// holds no seat.
Turn turn_of(uint8_t* base, uint32_t table, uint32_t bound_word) {
  const auto& t = guest::at<PokerTable>(base, table);
  Turn turn{};
  turn.table = table;
  turn.seat = seat_player(t, t.current_seat.get());
  turn.others = t.player_count.get() - t.fold_count.get() - 1;
  turn.level = t.current_bet.get();
  turn.bound_word = bound_word;
  if (turn.seat != kEmptySeat) {
    const PokerSeat& s = t.seats[turn.seat];
    turn.value = s.category.get();
    turn.rank = s.key.get();
    turn.character = s.girl_code.get();
  }
  return turn;
}

}  // namespace
}  // namespace velra::game::casino_games

// Advanced opponent (r3 = table; the seat in the slot to act): r3 = 2 call,
// 3 raise (+0x4550 the raise) or 4 drop. Weighs the table's mode, a bluff at
// level 12, whether its hand is the best, pressure from the bluff budget or
// the style word, the raise and call confidences and the character's
// numbers.
PPC_FUNC_IMPL(__imp__sub_8245B1A0) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x90);
  const Turn turn = turn_of(base, table, frame.local(0x50));
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (turn.others == 0 || turn.seat == kEmptySeat) {
    ctx.r3 = kCallResult;
    return;
  }
  const uint32_t s = turn.seat;
  auto seat = [&]() -> PokerSeat& { return t().seats[s]; };
  auto roll = [&](uint32_t n) { return poker_draw_upto(ctx, base, turn.bound_word, n); };
  const PokerCharacterParams& p = character_params(base, turn.character);
  const uint32_t count = t().player_count.get();
  const uint32_t h = turn.value, v = turn.rank, level = turn.level;
  const int32_t pos = call_result(ctx, base, sub_8245B040, table, s);

  const bool mode = (t().style.get() == kSafeMode) == (t().user_best.get() != 0);
  bool bluff = false;
  if (level == 12 && roll(kPercentRoll) < p.early_drop_percent.get()) {
    const auto step = static_cast<uint32_t>(s32_at(base, kStrengthSteps + 8 * h + 4));
    bluff = step - static_cast<uint32_t>(pos) < roll(10);
  }
  bool best = true;
  for (uint32_t i = 0; i < seats_in_play(t()); ++i)
    if (i != s && call_result(ctx, base, sub_8245F458, table, s, i) < 0) best = false;

  const uint32_t human_raise = static_cast<uint32_t>(t().user_action_word.get());
  const uint32_t extra = human_raise > 10 ? human_raise - 10 : 0;
  const uint32_t resistance = load_u32(base, hand_row(static_cast<int32_t>(3 * h + count) - 2) + 8);
  if (roll(kPercentRoll) < extra + extra / 2 && !best &&
      roll(kPercentRoll) < p.peek_percent.get() && roll(kPercentRoll) >= resistance) {
    ctx.r3 = kDropResult;
    return;
  }

  bool pressure = t().second_round_mode.get() != 0;
  if (!pressure && t().word16044.get() != 0 && in_hand(t(), 0))
    pressure = level < roll(kPercentRoll);

  const uint32_t size_row = kRaiseSizes + 8 * p.raise_size_row.get();
  const uint32_t size_base = load_u32(base, size_row), spread = load_u32(base, size_row + 4);
  uint32_t raise = size_base;
  const bool bare = t().word16044.get() == 0 ? roll(2) == 0 : roll(2) != 0;
  if (!bare) {
    raise += roll(spread);
    raise += roll(spread);
  }
  raise = std::min(raise, t().bet_cap.get() - level);
  auto confidence = [&](uint32_t amount) {
    return std::clamp(call_result(ctx, base, sub_8245BB40, table, amount, h) + 5 * pos, 0, 90);
  };
  const auto callc = static_cast<uint32_t>(confidence(level));
  const auto raisec = static_cast<uint32_t>(confidence(level + raise));

  uint32_t result = kCallResult;
  auto do_raise = [&]() {
    t().raise_amount = raise;
    result = kRaiseResult;
  };
  // Raise, or call when there is nothing to raise.
  auto raise_exit = [&]() {
    if (raise != 0) do_raise();
  };
  auto weak_drop = [&]() {
    if (weak(turn)) result = kDropResult;
  };
  enum class Next { kFinish, kStep7, kStep8, kStep9 };
  Next next = Next::kStep8;

  if (pressure) {
    if (!in_hand(t(), 0) || someone_to_call(t(), s, 1)) {
      next = Next::kStep7;
    } else {
      next = Next::kFinish;
      if (raise != 0) {
        do_raise();
        if (seat().raise_marker.get() != kRolledRaise && roll(kPercentRoll) < raisec)
          seat().raise_marker = kRolledRaise;
      } else if (!someone_to_call(t(), s)) {
        weak_drop();
      }
    }
  }
  if (next == Next::kStep7) {
    if (turn.others >= 3) {
      next = Next::kStep8;
    } else {
      next = Next::kFinish;
      if (seat().raise_marker.get() == kRolledRaise) {
        if (raise != 0)
          do_raise();
        else if (!someone_to_call(t(), s))
          weak_drop();
      } else if (roll(kPercentRoll) < raisec && !someone_to_call(t(), s) && raise != 0) {
        do_raise();
        seat().raise_marker = kRolledRaise;
      } else if (roll(kPercentRoll) < callc) {
        seat().raise_marker = kRolledRaise;
      }
    }
  }
  if (next == Next::kStep8) {
    // Drops unless the best hand passes the peek roll or a big stake holds
    // the seat in.
    auto drop_test = [&]() {
      const int32_t stake = seat().round_bet.get();
      const bool stay = (best && roll(kPercentRoll) < p.peek_percent.get()) ||
                        (stake >= 80 && static_cast<int32_t>(roll(kPercentRoll)) < 4 * stake - 300);
      if (stay) {
        next = Next::kStep9;
      } else {
        result = kDropResult;
        next = Next::kFinish;
      }
    };
    next = Next::kStep9;
    if (bluff) {
      result = kDropResult;
      next = Next::kFinish;
    } else if (seat().raise_marker.get() == kRolledRaise) {
      if (roll(kMilleRoll) < (mode ? 15u : 30u) * p.aggression.get()) {
        raise_exit();
        next = Next::kFinish;
      } else {
        drop_test();
      }
    } else if (roll(kPercentRoll) < raisec) {
      if (roll(kMilleRoll) < (mode ? 5u : 15u) * p.aggression.get()) {
        if (raise != 0) {
          seat().raise_marker = kRolledRaise;
          do_raise();
        }
        next = Next::kFinish;
      } else if (roll(kPercentRoll) < callc) {
        drop_test();
      } else if (!someone_to_call(t(), s) && weak(turn)) {
        result = kDropResult;
        next = Next::kFinish;
      }
    } else if (call_result(ctx, base, sub_824600D0, table, s) != 0) {
      // A raise of nothing is a call.
      raise_exit();
      next = Next::kFinish;
    }
  }
  if (next == Next::kStep9 && raise != 0 &&
      roll(kPercentRoll) <
          static_cast<uint32_t>(call_result(
              ctx, base, sub_824582B0, hand_row(static_cast<int32_t>(3 * h + count) - 2), v)) &&
      !someone_to_call(t(), s))
    do_raise();

  seat().decision_raises = t().raise_count.get();
  ctx.r3 = result;
}

// Basic opponent (r3 = table; the seat in the slot to act): r3 = 2 call,
// 3 raise (+0x4550 the raise) or 4 drop, from the character's no-percentage,
// the hand rows' percentages scaled by the position and the basic drop,
// band and raise tables.
PPC_FUNC_IMPL(__imp__sub_8245AA40) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x90);
  const Turn turn = turn_of(base, table, frame.local(0x50));
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (turn.others == 0 || turn.seat == kEmptySeat) {
    ctx.r3 = kCallResult;
    return;
  }
  const uint32_t s = turn.seat;
  auto roll = [&](uint32_t n) { return poker_draw_upto(ctx, base, turn.bound_word, n); };
  const PokerCharacterParams& p = character_params(base, turn.character);
  const uint32_t count = t().player_count.get();
  const uint32_t h = turn.value, v = turn.rank, level = turn.level, cap = t().bet_cap.get();
  const int32_t pos = call_result(ctx, base, sub_8245B040, table, s);
  uint32_t row = hand_row(static_cast<int32_t>(3 * h + turn.others) - 1);
  auto raise_percent = [&]() {
    return static_cast<uint32_t>(call_result(ctx, base, sub_824582B0, row, v));
  };
  auto hand_confidence = [&]() {
    return static_cast<uint32_t>(call_result(ctx, base, sub_82458188, row, v));
  };

  uint32_t result = kCallResult;
  enum class Next { kFinish, kStep5, kStep6, kStep7 };
  Next next = Next::kStep5;
  const uint32_t no_threshold = guest::divwu(2 * level * p.no_percent.get(), cap);
  const bool willing = roll(kPercentRoll) >= no_threshold;
  int32_t d = 100;

  if (level == 3) {
    d = 100 - static_cast<int32_t>(hand_confidence());
    if (d < 100) {
      if (pos < -3)
        d = guest::divw(d, 10);
      else if (pos < 0)
        d = guest::divw((3 * pos + 10) * d, 10);
      else
        d = guest::divw((pos + 10) * d, 10);
    }
    if (static_cast<int32_t>(roll(kPercentRoll)) < d &&
        roll(kPercentRoll) < p.early_drop_percent.get()) {
      result = kDropResult;
      next = Next::kFinish;
    }
  } else if (!willing) {
    row = hand_row(static_cast<int32_t>(3 * h + count) - 2);
    const uint32_t r = raise_percent();
    next = Next::kFinish;
    if (r == 0) {
      result = kDropResult;
    } else {
      const uint32_t q = guest::divwu(level * 100, r);
      d = 100;
      for (uint32_t k = 0; k < kBasicDropRows; ++k) {
        const uint32_t pair = kBasicDrops + 8 * k;
        if (load_u32(base, pair) > q) {
          d = s32_at(base, pair + 4);
          break;
        }
        if (load_u32(base, pair + 4) >= 100) break;
      }
      if (d < 100) d = pos < -3 ? guest::divw(7 * d, 10) : guest::divw((pos + 10) * d, 10);
      if (static_cast<int32_t>(roll(kPercentRoll)) >= d) {
        next = Next::kStep5;
      } else if (someone_to_call(t(), s)) {
        result = kDropResult;
      } else if (roll(kPercentRoll) >= hand_confidence()) {
        result = kDropResult;
      } else {
        const uint32_t x =
            guest::divwu(20 * (level - static_cast<uint32_t>(t().seats[s].round_bet.get()) - 1) *
                             p.no_percent.get(),
                         100);
        if (x > roll(kPercentRoll)) result = kDropResult;
      }
    }
  }

  uint32_t band = 0;
  if (next == Next::kStep5) {
    next = Next::kStep6;
    if (d < 80) {
      const auto u = static_cast<uint32_t>(100 - d);
      if (roll(kPercentRoll) < u && roll(kPercentRoll) < u) {
        const uint32_t r = raise_percent();
        if (roll(kPercentRoll) < r || roll(kPercentRoll) < 100 - p.no_percent.get()) {
          if (level < r) {
            for (uint32_t k = 0; k < kBasicBandRows; ++k) {
              if (load_u32(base, kBasicBands + 8 * k) > r - level) {
                band = load_u32(base, kBasicBands + 8 * k + 4);
                break;
              }
            }
          }
          next = Next::kStep7;
        }
      }
    }
  }
  if (next == Next::kStep6) {
    const bool eager = willing && roll(kPercentRoll) < 100 - p.no_percent.get();
    const uint32_t r = raise_percent();
    next = (roll(kPercentRoll) < r && !someone_to_call(t(), s)) || eager ? Next::kStep7
                                                                         : Next::kFinish;
  }
  if (next == Next::kStep7) {
    int32_t x = static_cast<int32_t>(p.raise_size_row.get() / 2);
    x += static_cast<int32_t>(roll(5));
    x += static_cast<int32_t>(roll(5));
    x = std::clamp(x, 4, 12);
    uint32_t a = load_u32(
        base, kBasicRaises + 4 * static_cast<uint32_t>(x + static_cast<int32_t>(band) - 4));
    const uint32_t room = cap - level;
    a = std::min(a, room);
    if (a < 11) {
      if (p.aggression.get() > 4 * roll(kPercentRoll)) a = a >= 5 ? a + 10 : 10;
    } else if (4 * p.aggression.get() <= roll(kPercentRoll)) {
      a -= 10;
    }
    // The widened raise stays within the cap too.
    a = std::min(a, room);
    if (a != 0) {
      t().raise_amount = a;
      result = kRaiseResult;
    }
  }
  t().seats[s].decision_raises = t().raise_count.get();
  ctx.r3 = result;
}
