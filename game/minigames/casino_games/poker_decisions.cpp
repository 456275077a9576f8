// The computer girls' decisions in the first betting round: call, raise or
// fold from the hand (category and key), the round's bet and the girl's
// personality record. The rule, personality, fold-chance and raise-size
// tables are guest data of the game image.
#include <algorithm>

#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kPersonalities = 0x82D667C0;    // 40-byte records by girl code
constexpr uint32_t kRules = 0x82D66520;            // 36 per category, 12 per player count
constexpr uint32_t kFoldChances = 0x82D666C0;      // pairs {limit, chance}
constexpr uint32_t kRaiseSizes = 0x82D66720;       // words
constexpr uint32_t kCategoryWeights = 0x82D669CC;  // 8-byte records by category
constexpr uint32_t kRaiseSpreads = 0x82D66A20;     // {base, spread} by personality word +32
constexpr uint32_t kGiveUpChance = 0x823E9434;     // float handed to the give-up test
constexpr uint32_t kPercent = 0x821CE4A4;          // float scaling it to a percentage
// The fold-chance pairs end where the raise sizes begin: a walk that finds
// no closing chance of 100 stops there.
constexpr uint32_t kFoldChancePairs = (kRaiseSizes - kFoldChances) / 8;

int32_t s32_at(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(load_u32(base, address));
}

// A random integer in [0, n] from the shared generator.
int32_t draw(PPCContext& ctx, uint8_t* base, uint32_t bound_word, int32_t n) {
  guest::store_u32(base, bound_word, static_cast<uint32_t>(n));
  ctx.r3 = bound_word;
  sub_8273FAB8(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// The player at the current seat; 4 (nobody) for a seat past the four.
uint32_t seated_player(const PokerTable& table) {
  const uint32_t seat = table.current_seat.get();
  return seat < kPokerSeatCount ? table.seat_players[seat].get() : kEmptySeat;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Rule percentage (r3 rule record, r4 hand key x): base + m * max(0, x - t),
// base the record's word +8, (m, t) from its kind word +4; other kinds give
// the base alone.
PPC_FUNC_IMPL(__imp__sub_824582B0) {
  const uint32_t rule = r32(ctx.r3);
  const int32_t x = static_cast<int32_t>(r32(ctx.r4));
  const int32_t kind = s32_at(base, rule + 4);
  int32_t result = s32_at(base, rule + 8);
  if (kind >= 1 && kind <= 9) {
    const int32_t threshold = 10 + (kind - 1) % 3;
    const int32_t factor = 1 + (kind - 1) / 3;
    result += factor * std::max(0, x - threshold);
  }
  ctx.r3 = guest::sign_extend(result);
}

// First-round decision on ordinary tables (r3 table; the player at the
// current seat decides). Answers 2 (call), 3 (raise, amount at +17744) or
// 4 (fold). A current seat or seat word outside the four seats folds.
PPC_FUNC_IMPL(__imp__sub_8245A170) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t bound_word = frame.local(0x50);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };

  const uint32_t player = seated_player(t());
  if (player >= kPokerSeatCount) {
    ctx.r3 = kFold;
    return;
  }
  const int32_t players = static_cast<int32_t>(t().player_count.get());

  ctx.r3 = table;
  ctx.r4 = player;
  sub_8245B040(ctx, base);
  const int32_t position = static_cast<int32_t>(r32(ctx.r3));
  ctx.r3 = table;
  ctx.r4 = player;
  sub_8245F1F8(ctx, base);
  const int32_t category = static_cast<int32_t>(r32(ctx.r3));

  const uint32_t key = t().seats[player].key.get();
  const uint32_t bet = t().current_bet.get();
  const uint32_t cap = t().bet_cap.get();
  const uint32_t personality = kPersonalities + 40 * t().seats[player].girl_code.get();
  const uint32_t rule = kRules + static_cast<uint32_t>(36 * category + 12 * (players - 2));

  uint32_t action = kCall;
  if (bet > 2) {
    if (category < 2) {
      action = kFold;
    } else {
      ctx.r3 = rule;
      ctx.r4 = key;
      sub_824582B0(ctx, base);
      const uint32_t q = guest::divwu(100 * bet, r32(ctx.r3));
      int32_t chance = 100;
      if (s32_at(base, kFoldChances + 4) <= 99) {
        for (uint32_t k = 0; k < kFoldChancePairs; ++k) {
          const uint32_t pair = kFoldChances + 8 * k;
          if (load_u32(base, pair) > q) {
            chance = s32_at(base, pair + 4);
            if (chance <= 99) chance = guest::divw(chance * (10 + std::max(position, -3)), 10);
            break;
          }
          if (k + 1 == kFoldChancePairs || s32_at(base, pair + 12) >= 100) break;
        }
      }
      if (chance > draw(ctx, base, bound_word, 99)) action = kFold;
    }
  } else if (category == 1) {
    ctx.r3 = table;
    ctx.r4 = player;
    ctx.r5 = 0;
    ctx.r6 = 0;
    sub_8245BF60(ctx, base);
    if (r32(ctx.r3) != 0) action = kFold;
  } else if (category >= 2 && category <= 4) {
    // A raise only when both the personality's chance and the rule's pass.
    if (s32_at(base, personality + 16) > draw(ctx, base, bound_word, 99)) {
      ctx.r3 = rule;
      ctx.r4 = key;
      sub_82458188(ctx, base);
      const int32_t rate = static_cast<int32_t>(r32(ctx.r3));
      if (rate > draw(ctx, base, bound_word, 99)) {
        int32_t x = s32_at(base, personality + 32) / 2;
        x += draw(ctx, base, bound_word, 5);
        x += draw(ctx, base, bound_word, 5);
        x = std::clamp(x, 4, 12);
        const int32_t size =
            s32_at(base, kRaiseSizes + 4 * static_cast<uint32_t>(x + category - 2));
        // The raise never takes the bet past the cap (none is left once the
        // bet has reached it).
        const int32_t room = std::max(static_cast<int32_t>(cap) - static_cast<int32_t>(bet), 0);
        const int32_t raise = std::min(size, room);
        if (raise > 0) {
          t().raise_amount = static_cast<uint32_t>(raise);
          action = kRaise;
        }
      }
    }
  }
  ctx.r3 = action;
}

// First-round decision in table mode (r3 table; the player at the current
// seat decides): the hand, the style of the hand, whether the girl's hand is
// the best at the table and the user's play weigh in; answers as
// sub_8245A170 does. A current seat or seat word outside the four seats folds.
PPC_FUNC_IMPL(__imp__sub_8245A430) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t bound_word = frame.local(0x50);
  const uint32_t chance_word = frame.local(0x54);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };

  const uint32_t player = seated_player(t());
  if (player >= kPokerSeatCount) {
    ctx.r3 = kFold;
    return;
  }
  const uint32_t players = std::min(t().player_count.get(), kPokerSeatCount);
  ctx.r3 = table;
  ctx.r4 = player;
  sub_8245F1F8(ctx, base);
  const int32_t category = static_cast<int32_t>(r32(ctx.r3));
  const int32_t bet = static_cast<int32_t>(t().current_bet.get());
  const int32_t cap = static_cast<int32_t>(t().bet_cap.get());
  const uint32_t personality = kPersonalities + 40 * t().seats[player].girl_code.get();
  const uint32_t rule =
      kRules + static_cast<uint32_t>(36 * category +
                                     12 * (static_cast<int32_t>(t().player_count.get()) - 2));
  auto p_word = [&](uint32_t offset) { return s32_at(base, personality + offset); };
  auto draw_to = [&](int32_t n) { return draw(ctx, base, bound_word, n); };
  auto raise_allowed = [&]() {
    ctx.r3 = table;
    ctx.r4 = player;
    sub_824600D0(ctx, base);
    return r32(ctx.r3) != 0;
  };
  auto give_up = [&](uint32_t float_word) {
    ctx.r3 = table;
    ctx.r4 = player;
    ctx.r5 = 0;
    ctx.r6 = float_word;
    sub_8245BF60(ctx, base);
    return r32(ctx.r3) != 0;
  };
  // The raise: a base size, half the time widened twice by the spread, and
  // never past the cap; nothing left to raise is a call.
  auto raise_choice = [&]() -> uint32_t {
    const int32_t s = draw_to(2);
    const uint32_t spread_row = kRaiseSpreads + 8 * static_cast<uint32_t>(p_word(32));
    int32_t amount = s32_at(base, spread_row);
    if (s != 0) {
      const int32_t spread = s32_at(base, spread_row + 4);
      amount += draw_to(spread);
      amount += draw_to(spread);
    }
    amount = std::min(amount, std::max(cap - bet, 0));
    if (amount <= 0) return kCall;
    t().raise_amount = static_cast<uint32_t>(amount);
    return kRaise;
  };
  auto raise_test = [&](int32_t bound) -> uint32_t {
    if (t().seats[player].round_bet.get() >= draw_to(bound)) return kCall;
    return raise_choice();
  };

  const int32_t weight = s32_at(base, kCategoryWeights + 8 * static_cast<uint32_t>(category));
  const uint32_t style = t().style.get();
  const bool user_best = t().user_best.get() != 0;
  int32_t gate = 0;
  if ((style == 1 && !user_best) || (style == 2 && user_best))
    gate = 7 * weight;
  else if (style == 1 || style == 2)
    gate = weight >= 3 ? 7 * (weight - 3) : 0;

  bool best = true;
  for (uint32_t other = 0; other < players && best; ++other) {
    if (other == player) continue;
    ctx.r3 = table;
    ctx.r4 = player;
    ctx.r5 = other;
    sub_8245F458(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) best = false;
  }

  const auto decide = [&]() -> uint32_t {
    const int32_t k = std::max(t().user_action_word.get() - 10, 0);
    if (draw_to(99) < k + k / 2 && !best && p_word(8) > draw_to(99)) {
      const int32_t rule_base = s32_at(base, rule + 8);
      const int32_t keep = rule_base != 0 ? rule_base + 30 : 0;
      if (!(keep > draw_to(99))) return kFold;
    }
    if (bet < 12) {
      if (category == 1) {
        guest::store_u32(base, chance_word, guest::load_u32(base, kGiveUpChance));
        if (give_up(chance_word)) return kFold;
        const int32_t d = draw_to(99);
        const float product = guest::load_f32(base, chance_word) * guest::load_f32(base, kPercent);
        if (guest::to_s32(product) <= d) return kCall;
        return p_word(20) > draw_to(99) ? raise_choice() : kCall;
      }
      if (category == 0) return kCall;
      if (p_word(16) <= draw_to(99) && p_word(20) <= draw_to(99)) return kCall;
      return p_word(20) > draw_to(199) ? raise_choice() : kCall;
    }
    if (category >= 2) {
      if (p_word(24) > draw_to(99)) {
        if (gate <= draw_to(99)) return kCall;
        return p_word(0) > draw_to(99) || raise_allowed() ? raise_test(119) : kCall;
      }
      if (gate <= draw_to(99)) {
        if (!best) return kFold;
        return p_word(8) <= draw_to(199) ? kFold : kCall;
      }
      return p_word(0) > draw_to(199) || raise_allowed() ? raise_test(119) : kCall;
    }
    if (give_up(0) || p_word(24) <= draw_to(99)) return kFold;
    if (style == 1 && t().seats[0].category.get() > 1) {
      if (!raise_allowed()) return kFold;
      return p_word(0) > draw_to(99) || raise_allowed() ? raise_test(99) : kCall;
    }
    return p_word(0) > draw_to(99) || raise_allowed() ? raise_test(119) : kCall;
  };
  ctx.r3 = decide();
}
