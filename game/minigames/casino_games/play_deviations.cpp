// Computer play deviations and whether a seat can afford a bet.
//
// A computer character does not always play the strategy tables: after a
// table has given a code for the hand under decision, a few rules may turn
// it into another code, each with a chance in tenths from the character's
// row. The rules are rows of one table (code, condition on the dealer's up
// card and the hand's value, chance word, resulting code) run by one engine.
#include <array>
#include <initializer_list>

#include "minigames/casino_games/money_rules.h"
#include "minigames/casino_games/table_decisions.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;

namespace {

// Dealer up-card values as a set: bit u for point value u.
constexpr uint32_t dealer(std::initializer_list<int32_t> values) {
  uint32_t mask = 0;
  for (const int32_t u : values) mask |= 1u << u;
  return mask;
}

constexpr uint32_t kAnyDealer = ~0u;
// Bounds of a value range that does not limit the value.
constexpr int32_t kLowestValue = -0x7FFFFFFF - 1;
constexpr int32_t kHighestValue = 0x7FFFFFFF;

struct DeviationRule {
  int32_t code;          // the table code the rule applies to
  uint32_t dealer_mask;  // dealer up-card values for which it applies
  int32_t low, high;     // soft-counted hand values for which it applies
  bool soft_applies;     // a hand counting an ace as 11 applies whatever its value
  uint32_t chance;       // chance word of the character's row
  int32_t result;        // the code it turns into
};

// For each code the first rule whose condition holds draws; the rules of one
// code exclude each other.
constexpr std::array<DeviationRule, 6> kDeviationRules{{
    {kCodeNoSplit, dealer({5, 6}), kLowestValue, kHighestValue, false, kToSplitChance, kCodeSplit},
    {kCodeSplit, dealer({9, 10, 1}), 16, 16, false, kToNoSplitChance, kCodeNoSplit},
    {kCodeHit, dealer({7, 8}), 8, 10, false, kToDoubleChance, kCodeDoubleOrHit},
    {kCodeHit, kAnyDealer, 14, 16, false, kHitToStandChance, kCodeStand},
    {kCodeStand, dealer({5, 6}), kLowestValue, 13, true, kToDoubleChance, kCodeDoubleOrStand},
    {kCodeStand, dealer({7, 8}), 8, 10, false, kToDoubleChance, kCodeDoubleOrStand},
}};

bool rule_applies(const DeviationRule& rule, int32_t code, uint32_t up, int32_t value, bool soft) {
  if (rule.code != code) return false;
  if (rule.dealer_mask != kAnyDealer && (up >= 32 || (rule.dealer_mask & (1u << up)) == 0))
    return false;
  return (rule.soft_applies && soft) || (value >= rule.low && value <= rule.high);
}

// The two hit rules exclude each other by the hand's value (8 to 10, 14 to
// 16), the two stand rules by the dealer's card.
static_assert(kDeviationRules[3].low > kDeviationRules[2].high);
static_assert((kDeviationRules[4].dealer_mask & kDeviationRules[5].dealer_mask) == 0);

}  // namespace

// Deviation: r3 = table, r4 = code of the strategy tables. r3 = the code the
// character at the current position acts on. A draw is made only when a
// rule's condition holds; a hand that is not there deviates from nothing.
PPC_FUNC_IMPL(__imp__sub_82436D50) {
  const uint32_t table = guest::r32(ctx.r3);
  const auto code = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t hand_at = current_hand(base, table);
  ctx.r3 = guest::sign_extend(code);
  if (hand_at == 0) return;
  const auto& hand = guest::at<CasinoHand>(base, hand_at);
  const int32_t value = soft_total(hand);
  const bool soft = counts_ace_high(hand);
  const uint32_t up = guest::load_u32(base, table + kDealerUpValue);
  const int32_t character =
      guest::at<CasinoSeat>(base, seat_address(table, current_seat(base, table))).character;
  for (const DeviationRule& rule : kDeviationRules) {
    if (!rule_applies(rule, code, up, value, soft)) continue;
    const auto chance = static_cast<uint32_t>(character_word(base, character, rule.chance));
    const auto x = static_cast<uint32_t>(draw_tenth(ctx, base));
    ctx.r3 = guest::sign_extend(chance > x ? rule.result : code);
    return;
  }
}

// Affordability: r3 = table, r4 = skip flag, f1 = factor. r3 = 1 when the
// current character's money covers the bet times the factor, else 0. Without
// money (0x833B7458 set) or with the skip flag every bet is affordable.
PPC_FUNC_IMPL(__imp__sub_82437308) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t skip = guest::r32(ctx.r4);
  const double factor = ctx.f1;
  if (kPlayedWithoutMoney(base).get() != 0) {
    ctx.r3 = 1;
    return;
  }
  sub_826ED880(ctx, base);
  const uint32_t money_word = guest::r32(ctx.r3);
  if (skip != 0) {
    ctx.r3 = 1;
    return;
  }
  // The bet times the factor register, narrowed to single as the guest's
  // single multiply does; the conversion saturates.
  const float bet = static_cast<float>(bet_amount(ctx, base, table));
  const float scaled = static_cast<float>(static_cast<double>(bet) * factor);
  const int32_t need = guest::to_s32(scaled);
  const auto money = static_cast<int32_t>(guest::load_u32(base, money_word));
  ctx.r3 = money >= need ? 1 : 0;
}
