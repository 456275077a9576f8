// The computer girls' decisions in the first betting round: call, raise or
// fold from the hand (category and key), the round's bet and the girl's
// personality record. The rule, personality, fold-chance and raise-size
// tables are guest data of the game image.
#include <algorithm>

#include "minigames/casino_games/poker_table.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kPersonalities = 0x82D667C0;  // 40-byte records by girl code
constexpr uint32_t kRules = 0x82D66520;          // 36 per category, 12 per player count
constexpr uint32_t kFoldChances = 0x82D666C0;    // pairs {limit, chance}
constexpr uint32_t kRaiseSizes = 0x82D66720;     // words
// The fold-chance pairs end where the raise sizes begin: a walk that finds
// no closing chance of 100 stops there.
constexpr uint32_t kFoldChancePairs = (kRaiseSizes - kFoldChances) / 8;

enum PokerAction : uint32_t { kCall = 2, kRaise = 3, kFold = 4 };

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

  const uint32_t current_seat = t().current_seat.get();
  const uint32_t player =
      current_seat < kPokerSeatCount ? t().seat_players[current_seat].get() : kEmptySeat;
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

PPC_FUNC_IMPL(__imp__sub_8245A430) { velra::game::unbuilt_routine(ctx, base, 0x8245A430); }
